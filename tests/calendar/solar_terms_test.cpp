#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <random>

#include "calendar/solar_terms.h"
#include "calendar/supported_range.h"
#include "support/term_start_instants.h"

namespace zorkan {
namespace {

constexpr double kMinute = 1.0 / 1440;

double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return encodeDays({y, mo, d}, {h, mi, s, 0}); }

// Both searches return points of the minute grid through u, reached by different sums of steps, so
// they agree to far better than a second when they agree on the minute.
bool sameGridPoint(UtcInstant a, UtcInstant b) { return std::fabs(a.days - b.days) * 86400 < 0.5; }

TEST(DayPillar, EpochsAndNegativeRemainders) {
    struct Case {
        CivilDate date;
        int index;
    };
    const Case cases[] = {{{2021, 1, 16}, 0}, {{2021, 1, 15}, 59}, {{2000, 1, 1}, 54}, {{2021, 3, 17}, 0},
                          {{1899, 12, 30}, 0}, {{100, 1, 1}, 0}};
    for (const Case& c : cases) {
        // Independently: (Julian Day Number + 49) mod 60.
        const int expected = static_cast<int>((julianDayNumber(c.date) + 49) % 60);
        EXPECT_EQ(dayIndexOf(c.date).value(), expected) << formatDate(c.date);
        if (c.date.year >= 2000) {
            EXPECT_EQ(expected, c.index) << formatDate(c.date);
        }
    }
}

TEST(HourPillar, DoubleHoursAndTheFollowingDaysStems) {
    struct Case {
        TimeOfDay t;
        int branch;
    };
    const Case cases[] = {{{0, 0, 0}, 1},   {{0, 59, 59}, 1},  {{1, 0, 0}, 2},   {{2, 59, 59}, 2},
                          {{3, 0, 0}, 3},   {{11, 0, 0}, 7},   {{22, 59, 59}, 12}, {{23, 0, 0}, 1},
                          {{23, 59, 59}, 1}, {{21, 0, 0}, 12}, {{20, 59, 59}, 11}};
    for (const Case& c : cases) EXPECT_EQ(hourBranchOf(c.t).value(), c.branch) << c.t.hour << ":" << c.t.minute;
    // 癸亥 day at 22:59 is the 癸亥 hour; 23:30 belongs to the next day, 甲子, and its 甲子 hour.
    EXPECT_EQ(hourPillarOf(Branch(12), DayIndex(59)).value(), 60);
    EXPECT_EQ(hourPillarOf(Branch(1), DayIndex(0)).value(), 1);
}

TEST(TermAndPillars, YearChangesAtLiChunToTheMinute) {
    const UtcInstant crossing = longitudeCrossing(315, UtcInstant(at(2021, 2, 3)));
    EXPECT_EQ(dateOf(crossing), (CivilDate{2021, 2, 3}));
    const TermAndPillars before = CalcTermAndPillars(crossing.minusDays(kMinute));
    const TermAndPillars after = CalcTermAndPillars(crossing.plusDays(kMinute));
    EXPECT_EQ(before.year.value(), 37); // 庚子
    EXPECT_EQ(before.solarYear, 2020);
    EXPECT_EQ(before.term.value(), 24);
    EXPECT_EQ(after.year.value(), 38); // 辛丑
    EXPECT_EQ(after.solarYear, 2021);
    EXPECT_EQ(after.term.value(), 1);
    EXPECT_EQ(after.month.value(), 27); // 庚寅
}

TEST(TermAndPillars, MonthsAroundTheTurnOfTheYear) {
    struct Case {
        double utc;
        int term, year, solarYear, month;
    };
    const Case cases[] = {
        {at(2022, 1, 2, 12), 22, 38, 2021, 37},  // λ ≈ 281°: previous solar year, 子 month 庚子
        {at(2021, 12, 25, 12), 22, 38, 2021, 37}, // λ ≈ 273°: own year, also the 子 month
        {at(2022, 1, 10), 23, 38, 2021, 38},      // 丑 month of a 辛丑 year is 辛丑
        {at(2022, 2, 10), 1, 39, 2022, 39},       // 壬寅 year opens with 壬寅 month
        {at(2000, 6, 21, 12), 10, 17, 2000, 19},  // 庚辰 year, 午 month 壬午
    };
    for (const Case& c : cases) {
        const TermAndPillars r = CalcTermAndPillars(UtcInstant(c.utc));
        EXPECT_EQ(r.term.value(), c.term) << formatDateTime(c.utc);
        EXPECT_EQ(r.year.value(), c.year) << formatDateTime(c.utc);
        EXPECT_EQ(r.solarYear, c.solarYear) << formatDateTime(c.utc);
        EXPECT_EQ(r.month.value(), c.month) << formatDateTime(c.utc);
    }
    EXPECT_EQ(pillarsText(DayIndex(0), JiaZi(37), JiaZi(38)), "日甲子 月庚子 年辛丑");
}

TEST(FindTermStart, RootSearchMatchesSteppingOverFourCenturies) {
    // Random instants, instants in the first minute of a term, and just before a term starts.
    const std::vector<double> instants = test_support::termStartComparisonInstants();
    ASSERT_GT(instants.size(), 10000u);
    int mismatches = 0;
    for (double x : instants) {
        const UtcInstant fast = FindTermStart(UtcInstant(x)).value();
        const UtcInstant slow = FindTermStartByStepping(UtcInstant(x)).value();
        if (!sameGridPoint(fast, slow)) {
            if (++mismatches < 5) ADD_FAILURE() << formatDateTime(x, true) << ": " << formatDateTime(fast.days, true)
                                                << " vs " << formatDateTime(slow.days, true);
        }
    }
    std::printf("compared %zu instants, %d mismatches\n", instants.size(), mismatches);
    EXPECT_EQ(mismatches, 0);
}

TEST(FindTermStart, LandsWithinAMinuteAfterTheCrossingAndIsStable) {
    const std::vector<TermCrossing> crossings = termCrossingsInYears(2020, 2022).value();
    for (const TermCrossing& c : crossings) {
        const double tenDaysLater = std::floor((c.instant.days + 10) * 1440) / 1440;
        const UtcInstant start = FindTermStart(UtcInstant(tenDaysLater)).value();
        EXPECT_GE(start.days, c.instant.days - 1e-9) << formatDateTime(c.instant.days);
        EXPECT_LT(start.days - c.instant.days, kMinute) << formatDateTime(c.instant.days);
        EXPECT_TRUE(sameGridPoint(FindTermStart(start).value(), start));
        EXPECT_EQ(termOfLongitude(sunLongitudeAt(start)), c.term);
        // An instant in the first minute of the term is its own start.
        const UtcInstant firstMinute = c.instant.plusDays(20.0 / 86400);
        EXPECT_TRUE(sameGridPoint(FindTermStart(firstMinute).value(), firstMinute));
    }
}

TEST(TermCrossings, TwentyFourAYearInOrder) {
    const std::vector<TermCrossing> crossings = termCrossingsInYears(2021, 2021).value();
    ASSERT_EQ(crossings.size(), 24u);
    EXPECT_EQ(crossings.front().term.value(), 23); // 小寒 in early January
    for (size_t i = 1; i < crossings.size(); ++i) {
        EXPECT_EQ(crossings[i].term.value(), crossings[i - 1].term.value() % 24 + 1);
        EXPECT_GT(crossings[i].instant.days - crossings[i - 1].instant.days, 14.0);
        EXPECT_LT(crossings[i].instant.days - crossings[i - 1].instant.days, 16.0);
    }
    // The 2021 winter solstice, 冬至, came on 2021-12-21 at 15:59 UT.
    EXPECT_EQ(crossings[23].term.value(), 22);
    EXPECT_NEAR(crossings[23].instant.days, at(2021, 12, 21, 15, 59), 2 * kMinute);
}

// Far outside the range the minute grid stops moving (1e25 zone minutes hung the search): such
// instants are refused, while both ends of the range still answer.
TEST(FindTermStart, InstantsOutsideTheRangeAreRefused) {
    for (double days : {std::nan(""), std::numeric_limits<double>::infinity(), 1e25 / 1440, -1e9, kEndComputableDay,
                        kFirstComputableDay - 1e-6}) {
        EXPECT_FALSE(FindTermStart(UtcInstant(days))) << days;
        EXPECT_FALSE(FindTermStartByStepping(UtcInstant(days))) << days;
    }
    for (double days : {kFirstSupportedDay - kSupportedInstantMarginDays, kLastSupportedDay + 1 + kSupportedInstantMarginDays - kMinute}) {
        const std::optional<UtcInstant> start = FindTermStart(UtcInstant(days));
        ASSERT_TRUE(start) << days;
        EXPECT_TRUE(sameGridPoint(*start, FindTermStartByStepping(UtcInstant(days)).value())) << days;
        EXPECT_LT(days - start->days, 16.0) << days;
    }
    EXPECT_FALSE(termCrossingsInYears(99, 100));
    EXPECT_FALSE(termCrossingsInYears(9999, 10000));
    EXPECT_EQ(termCrossingsInYears(9999, 9999).value().size(), 24u);
}

} // namespace
} // namespace zorkan
