#include <gtest/gtest.h>

#include <cmath>

#include "calendar/calendar_state.h"
#include "calendar/solar_terms.h"
#include "calendar/yuan_ju.h"

namespace zorkan {
namespace {

double at(int y, int mo, int d, int h = 0, int mi = 0) { return encodeDays({y, mo, d}, {h, mi, 0, 0}); }

// Inside the supported range every computation answers.
UtcInstant termStartOf(UtcInstant u) { return FindTermStart(u).value(); }
YuanJuChoice choose(ChartFamily family, const YuanJuInput& in) { return chooseYuanJu(family, in).value(); }

// The calendar facts of a UTC instant read with solar time equal to UTC.
YuanJuInput factsAt(double utcDays) {
    YuanJuInput in;
    in.utc = UtcInstant(utcDays);
    in.termStart = termStartOf(in.utc);
    const TermAndPillars tp = CalcTermAndPillars(in.utc);
    in.term = tp.term;
    in.year = tp.year;
    in.solarYear = tp.solarYear;
    in.month = tp.month;
    const DateTimeParts p = splitDays(utcDays);
    const bool late = p.time.hour >= 23;
    in.day = dayIndexOf(late ? civilFromDays(daysFromCivil(p.date) + 1) : p.date);
    in.hour = hourBranchOf(p.time);
    in.hourPillar = hourPillarOf(in.hour, in.day);
    return in;
}

int item(const YuanJuChoice& c) { return c.ju ? juChooserItem(*c.ju) : -1; }

TEST(JuTable, MiddleAndLowerFollowTheUpperByThreesAgainstThePolarity) {
    // Yang terms run 9 → 6 → 3 backwards, yin terms forwards, in steps of three palaces.
    const int upper[24] = {8, 9, 1, 3, 4, 5, 4, 5, 6, 9, 8, 7, 2, 1, 9, 7, 6, 5, 6, 5, 4, 1, 2, 3};
    for (int k = 1; k <= 24; ++k) {
        const SolarTerm t(k);
        const int step = isYang(t) ? -3 : 3;
        EXPECT_EQ(JuTable(t, Yuan(1)), upper[k - 1]) << k;
        EXPECT_EQ(JuTable(t, Yuan(2)), Wrap9(static_cast<int16_t>(upper[k - 1] + step))) << k;
        EXPECT_EQ(JuTable(t, Yuan(3)), Wrap9(static_cast<int16_t>(upper[k - 1] + 2 * step))) << k;
    }
    EXPECT_EQ(DailyJu(Polarity::Yang, Yuan(2)), (Ju{Polarity::Yang, 7}));
    EXPECT_EQ(DailyJu(Polarity::Yin, Yuan(3)), (Ju{Polarity::Yin, 6}));
}

TEST(DayHeadYuan, FiveDaysFromEachHead) {
    const struct {
        int day, yuan;
    } cases[] = {{0, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {14, 3}, {15, 1}, {29, 3}, {30, 1}, {59, 3}};
    for (auto c : cases) EXPECT_EQ(dayHeadYuan(DayIndex(c.day)).value(), c.yuan) << c.day;
}

TEST(ChaiBu, TermAndDayHeadYuan) {
    YuanJuInput in;
    in.term = SolarTerm(22);
    in.day = DayIndex(15); // 己卯: upper
    EXPECT_EQ(item(choose(ChartFamily::ChaiBu, in)), 1);
    in.term = SolarTerm(10);
    in.day = DayIndex(20); // middle
    const YuanJuChoice c = choose(ChartFamily::ChaiBu, in);
    EXPECT_EQ(item(c), 12); // yin 3
    EXPECT_EQ(c.yuan->value(), 2);
    in.day = DayIndex(14); // 戊寅: lower
    EXPECT_EQ(choose(ChartFamily::ChaiBu, in).yuan->value(), 3);
    EXPECT_FALSE(choose(ChartFamily::ChaiBu, in).pillar) << "keeps the hour pillar";
}

TEST(MonthlyAndYearly, JuByYear) {
    const struct {
        ChartFamily family;
        int solarYear, item;
    } cases[] = {
        {ChartFamily::Monthly, 2018, 16}, {ChartFamily::Monthly, 2021, 16}, {ChartFamily::Monthly, 2019, 13},
        {ChartFamily::Monthly, 2020, 10}, {ChartFamily::Monthly, 2022, 10}, {ChartFamily::Monthly, 2015, 16},
        {ChartFamily::Yearly, 1864, 10},  {ChartFamily::Yearly, 1923, 10},  {ChartFamily::Yearly, 1924, 13},
        {ChartFamily::Yearly, 1983, 13},  {ChartFamily::Yearly, 1984, 16},  {ChartFamily::Yearly, 2043, 16},
        {ChartFamily::Yearly, 2044, 10},  {ChartFamily::Yearly, 1863, 10},  {ChartFamily::Yearly, 1804, 13},
        {ChartFamily::Yearly, 1744, 16},
    };
    for (auto c : cases) {
        YuanJuInput in;
        in.solarYear = c.solarYear;
        in.month = JiaZi(27);
        in.year = JiaZi(38);
        const YuanJuChoice choice = choose(c.family, in);
        EXPECT_EQ(item(choice), c.item) << c.solarYear;
        EXPECT_FALSE(choice.yuan);
        EXPECT_EQ(choice.pillar->value(), c.family == ChartFamily::Monthly ? 27 : 38);
    }
}

TEST(TaiYi, OnlyThePillarChooser) {
    YuanJuInput in;
    in.day = DayIndex(41);
    const YuanJuChoice c = choose(ChartFamily::TaiYi, in);
    EXPECT_FALSE(c.ju);
    EXPECT_FALSE(c.yuan);
    EXPECT_EQ(c.pillar->value(), 42);
}

TEST(YinPan, SumOfYearBranchLunarDateAndHour) {
    // 2021-02-12 is the first day of the first month of 辛丑 (branch 2); 00:30 is the 子 hour.
    YuanJuInput in = factsAt(at(2021, 2, 12, 0, 30));
    ASSERT_EQ(in.year.value(), 38);
    ASSERT_EQ(in.hour.value(), 1);
    ASSERT_TRUE(isYang(in.term));
    EXPECT_EQ(item(choose(ChartFamily::YinPan, in)), 5);
    in.term = SolarTerm(10);
    EXPECT_EQ(item(choose(ChartFamily::YinPan, in)), 14);
    in.term = SolarTerm(1);
    in.hour = Branch(5); // 1 + 2 + 1 + 5 = 9: a multiple of nine is Ju 9
    EXPECT_EQ(item(choose(ChartFamily::YinPan, in)), 9);
}

TEST(MaoShan, FiveDaysPerYuanFromTheTermStart) {
    const UtcInstant start = termStartOf(UtcInstant(at(2021, 6, 30)));
    const struct {
        double after;
        int yuan;
    } cases[] = {{0, 1}, {4 + 23.0 / 24, 1}, {5, 2}, {10 - 1.0 / 1440, 2}, {10, 3}, {14.9, 3}, {15.2, 3}};
    for (auto c : cases) {
        YuanJuInput in = factsAt(start.days + c.after);
        ASSERT_NEAR(in.termStart.days, start.days, 1e-6);
        const YuanJuChoice choice = choose(ChartFamily::MaoShan, in);
        EXPECT_EQ(choice.yuan->value(), c.yuan) << c.after;
        EXPECT_EQ(*choice.ju, (Ju{Polarity::Yin, JuTable(in.term, Yuan(c.yuan))})) << c.after;
    }
}

TEST(YinYang, BlocksCountedFromTheSolsticeTerm) {
    // On the day of 夏至 the step back lands on the solstice itself: upper Yuan, yin 9.
    const UtcInstant summer = termStartOf(UtcInstant(at(2021, 6, 25)));
    YuanJuInput in = factsAt(summer.days + 0.3);
    ASSERT_EQ(in.term.value(), 10);
    YuanJuChoice c = choose(ChartFamily::YinYang, in);
    EXPECT_EQ(c.yuan->value(), 1);
    EXPECT_EQ(item(c), 18);
    EXPECT_EQ(c.pillar->value(), in.day.value() + 1);

    // Late in 大雪 the fifteen-day steps overshoot into 小暑; the blocks count from its start.
    const double late = at(2021, 12, 21, 6);
    in = factsAt(late);
    ASSERT_EQ(in.term.value(), 21);
    const UtcInstant xiaoShu = termStartOf(UtcInstant(at(2021, 7, 15)));
    ASSERT_NEAR(termStartOf(in.utc.minusDays(15 * 11)).days, xiaoShu.days, 1.0 / 1440);
    const int n = dayIndexOf(dateOf(xiaoShu)).value();
    const int expected = xiaoShu.days + 120 - n > late ? 1 : xiaoShu.days + 180 - n > late ? 2 : 3;
    c = choose(ChartFamily::YinYang, in);
    EXPECT_EQ(c.yuan->value(), expected);
    EXPECT_EQ(*c.ju, DailyJu(Polarity::Yin, Yuan(expected)));
}

TEST(ZhiRun, LookupTermFollowsTheDayHead) {
    // A middle-Yuan day whose day head lies after the term start uses the term in force; one whose
    // head lies before it uses the previous term.
    const UtcInstant start = termStartOf(UtcInstant(at(2021, 8, 20))); // 立秋 2021-08-07
    for (double after = 0.2; after < 14.5; after += 1.0) {
        YuanJuInput in = factsAt(start.days + after);
        const YuanJuChoice c = choose(ChartFamily::ZhiRun, in);
        ASSERT_TRUE(c.yuan && c.ju);
        EXPECT_EQ(*c.yuan, dayHeadYuan(in.day));
        SolarTerm t = in.term;
        if (c.yuan->value() == 1) t = SolarTerm(Wrap24(static_cast<int16_t>(t.value() + 1)));
        const int e = in.day.value() % 5;
        const bool headBeforeStart = in.utc.days - (e - 1) < start.days;
        const SolarTerm lookup = headBeforeStart ? SolarTerm(Wrap24(static_cast<int16_t>(t.value() - 1))) : t;
        EXPECT_EQ(*c.ju, (Ju{polarityOf(lookup), JuTable(lookup, *c.yuan)})) << after;
    }
}

TEST(ZhiRun, ShiftedTermsWorkedByHand) {
    // Synthetic facts: the term in force, the day pillar and how long before the moment the term
    // began. The rules: an upper-Yuan day looks one term ahead, except that 夏至 or 冬至 reached that
    // way falls back when the latest 甲子 day lies nine or more whole days before the term's start;
    // the lookup term steps back once more when the day head U - (d mod 5 - 1) lies before the start.
    const double u = at(2021, 1, 1, 12);
    const struct {
        int term, day;
        double startDaysBefore;
        Polarity polarity;
        int number;
    } cases[] = {
        {21, 15, 6.0, Polarity::Yin, 4},   // 甲子 day 9 days before 大雪 began: back to 大雪, upper 4
        {21, 15, 6.05, Polarity::Yang, 1}, // 8.95 days: 冬至 stays, upper 1
        {9, 30, 12.0, Polarity::Yang, 6},  // 18 days: back to 芒种, upper 6
        {9, 0, 3.0, Polarity::Yin, 9},     // 甲子 day after 芒种 began: 夏至 stays, upper 9
        {9, 3, 1.0, Polarity::Yang, 6},    // 夏至 kept (2 days), but the day head precedes 芒种's start
        {23, 39, 1.9, Polarity::Yang, 7},  // middle day, head 3 days back before 小寒: 冬至 middle 7
        {23, 39, 3.1, Polarity::Yang, 8},  // head after the start: 小寒 middle 8
        {11, 47, 0.5, Polarity::Yin, 8},   // upper: 大暑, head 1 day back before the start: 小暑 upper 8
        {24, 4, 1.0, Polarity::Yang, 3},   // upper: 立春, head before the start: 大寒 upper 3
        {21, 18, 1.0, Polarity::Yin, 5},   // back to 大雪 (17 days), head before the start: 小雪 upper 5
        {10, 10, 2.0, Polarity::Yin, 6},   // lower day, no shift: 夏至 lower 6
        {21, 25, 0.2, Polarity::Yin, 1},   // lower day in 大雪: 大雪 lower 1
    };
    for (auto c : cases) {
        YuanJuInput in;
        in.utc = UtcInstant(u);
        in.termStart = UtcInstant(u - c.startDaysBefore);
        in.term = SolarTerm(c.term);
        in.day = DayIndex(c.day);
        const Ju expected{c.polarity, c.number};
        const YuanJuChoice choice = choose(ChartFamily::ZhiRun, in);
        ASSERT_TRUE(choice.yuan && choice.ju);
        EXPECT_EQ(*choice.yuan, dayHeadYuan(in.day)) << c.term << " day " << c.day;
        EXPECT_EQ(*choice.ju, expected) << c.term << " day " << c.day << " started " << c.startDaysBefore;
        EXPECT_FALSE(choice.pillar);
    }
}

TEST(YinYang, YuanLimitsWorkedByHand) {
    // 冬至 2021 began on 2021-12-21 about 16:00 UTC (day pillar 39, 癸卯), so in the yang half the
    // upper Yuan runs to 81 days after its start (2022-03-12 about 16:00) and the middle to 141 days
    // (2022-05-11). In the yin half of 2021 the steps from late 大雪 land in 小暑, begun 2021-07-07
    // (day pillar 52): upper until 68 days after it, middle until 128 days (2021-11-12), lower after.
    const struct {
        double utc;
        int term, yuan;
        Ju ju;
    } cases[] = {
        {at(2022, 3, 1, 12), 2, 1, {Polarity::Yang, 1}},
        {at(2022, 3, 12, 14), 3, 1, {Polarity::Yang, 1}}, // the limit falls near 16:00 UTC
        {at(2022, 3, 12, 18), 3, 2, {Polarity::Yang, 7}},
        {at(2022, 3, 15, 12), 3, 2, {Polarity::Yang, 7}},
        {at(2022, 5, 10, 12), 7, 2, {Polarity::Yang, 7}},
        {at(2022, 5, 12, 12), 7, 3, {Polarity::Yang, 4}},
        {at(2021, 12, 21, 6), 21, 3, {Polarity::Yin, 6}},
    };
    for (auto c : cases) {
        const YuanJuInput in = factsAt(c.utc);
        ASSERT_EQ(in.term.value(), c.term) << formatDateTime(c.utc);
        const YuanJuChoice choice = choose(ChartFamily::YinYang, in);
        EXPECT_EQ(choice.yuan->value(), c.yuan) << formatDateTime(c.utc);
        EXPECT_EQ(*choice.ju, c.ju) << formatDateTime(c.utc);
    }
}

TEST(ChooseYuanJu, InstantsOutsideTheRangeAreRefused) {
    YuanJuInput in = factsAt(at(2021, 1, 16, 10));
    for (double days : {1e25 / 1440, std::nan(""), at(100, 1, 1) - 3}) {
        YuanJuInput far = in;
        far.utc = UtcInstant(days);
        for (int family = 0; family < kChartFamilyCount; ++family)
            EXPECT_FALSE(chooseYuanJu(static_cast<ChartFamily>(family), far)) << days << " family " << family;
    }
}

} // namespace
} // namespace zorkan

namespace zorkan {
namespace {

// How the Ju was reached, around 冬至 2021 (began 2021-12-21 about 16:00 UTC; 甲午 fell on 12-12,
// 己酉 on 12-27; days counted between dates), and 置闰法's steps on synthetic facts.
TEST(JuDerivation, HeadTermAndLeapWorkedByHand) {
    const struct {
        const char* name;
        ChartFamily family;
        double utc;
        int head; // 1..60
        HeadRelation relation;
        int days, yuan;
        Ju ju;
    } cases[] = {
        {"超神: 甲午 nine days before 冬至", ChartFamily::ChaiBu, at(2021, 12, 22, 12), 31, HeadRelation::Ahead, 9, 3,
         {Polarity::Yang, 4}},
        {"接气: 己酉 six days after 冬至", ChartFamily::ChaiBu, at(2021, 12, 27, 12), 46, HeadRelation::Behind, 6, 1,
         {Polarity::Yang, 1}},
        {"置闰法 reads the same head", ChartFamily::ZhiRun, at(2021, 12, 22, 12), 31, HeadRelation::Ahead, 9, 3,
         {Polarity::Yang, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const YuanJuChoice choice = choose(c.family, factsAt(c.utc));
        const JuDerivation& why = choice.derivation;
        EXPECT_EQ(why.family, c.family);
        EXPECT_EQ(why.term.value(), 22);
        ASSERT_TRUE(why.head);
        EXPECT_EQ(why.head->value(), c.head);
        EXPECT_EQ(why.relation, c.relation);
        EXPECT_EQ(why.relationDays, c.days);
        EXPECT_EQ(why.yuan->value(), c.yuan);
        EXPECT_EQ(why.ju, c.ju);
        EXPECT_EQ(why.ju, choice.ju);
    }

    // 茅山法 counts the days of the term; 阴阳法 names its half-year's start; 阴盘法 its four numbers.
    const YuanJuChoice maoShan = choose(ChartFamily::MaoShan, factsAt(at(2021, 12, 27, 12)));
    EXPECT_EQ(maoShan.derivation.daysIntoTerm, 5);
    EXPECT_FALSE(maoShan.derivation.head);
    const YuanJuChoice yinYang = choose(ChartFamily::YinYang, factsAt(at(2022, 3, 1, 12)));
    ASSERT_TRUE(yinYang.derivation.halfYearStart);
    EXPECT_NEAR(yinYang.derivation.halfYearStart->days, termStartOf(UtcInstant(at(2021, 12, 25))).days, 1e-9);
    const YuanJuChoice yinPan = choose(ChartFamily::YinPan, factsAt(at(2021, 12, 27, 12)));
    ASSERT_TRUE(yinPan.derivation.yinPanParts);
    const auto& parts = *yinPan.derivation.yinPanParts;
    const int n = (parts[0] + parts[1] + parts[2] + parts[3]) % 9;
    EXPECT_EQ(yinPan.ju->number, n == 0 ? 9 : n);
    EXPECT_EQ(parts[1], 2); // 辛丑 year: branch 丑

    // 置闰法: an upper-Yuan day in 大雪 looks to 冬至, unless its 甲子 day ran nine or more days ahead of
    // 大雪's start: then 大雪 repeats (置闰).
    const double u = at(2021, 1, 1, 12);
    const struct {
        double startDaysBefore;
        bool leap;
        int lookup, ahead;
    } zhiRun[] = {{6.0, true, 21, 9}, {6.05, false, 22, 8}};
    for (const auto& c : zhiRun) {
        YuanJuInput in;
        in.utc = UtcInstant(u);
        in.termStart = UtcInstant(u - c.startDaysBefore);
        in.term = SolarTerm(21);
        in.day = DayIndex(15); // 己卯, upper Yuan
        const JuDerivation why = choose(ChartFamily::ZhiRun, in).derivation;
        EXPECT_TRUE(why.nextTerm);
        EXPECT_EQ(why.leap, c.leap) << c.startDaysBefore;
        EXPECT_EQ(why.lookupTerm->value(), c.lookup) << c.startDaysBefore;
        EXPECT_EQ(why.jiaZiDaysAhead, c.ahead) << c.startDaysBefore;
        EXPECT_FALSE(why.headBeforeTerm);
    }
}

} // namespace
} // namespace zorkan
