#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "calendar/solar_terms.h"
#include "calendar/supported_range.h"
#include "support/term_start_instants.h"

namespace zorkan {
namespace {

constexpr double kMinute = 1.0 / 1440;
constexpr double kSecond = 1.0 / 86400;

double at(int y, int mo, int d, int h = 0, int mi = 0) { return encodeDays({y, mo, d}, {h, mi, 0, 0}); }

// The stepping search reaches its grid point by other sums of steps: the same minute agrees to far
// better than a second.
bool sameGridPoint(UtcInstant a, UtcInstant b) { return std::fabs(a.days - b.days) * 86400 < 0.5; }

struct Expected {
    double instant;
    TermAndPillars pillars;
    UtcInstant start;
};

// Every instant answered by one cache, in the given order, against the searches that keep nothing:
// the same grid point as the stepping reference and as FindTermStart (bit for bit), and the pillars
// of CalcTermAndPillars.
int mismatchesOf(const std::vector<Expected>& expected, TermClock clock, const char* order) {
    TermCrossingCache cache;
    int mismatches = 0;
    for (const Expected& e : expected) {
        const UtcInstant u(e.instant);
        const std::optional<TermAt> got = cache.termAt(u, clock);
        const bool same = got && sameGridPoint(got->start, e.start) &&
                          got->start.days == FindTermStart(u, clock)->days && got->pillars.term == e.pillars.term &&
                          got->pillars.year == e.pillars.year && got->pillars.solarYear == e.pillars.solarYear &&
                          got->pillars.month == e.pillars.month;
        if (!same && ++mismatches < 5)
            ADD_FAILURE() << order << ": " << formatDateTime(e.instant, true) << " gives "
                          << (got ? formatDateTime(got->start.days, true) : "none") << ", expected "
                          << formatDateTime(e.start.days, true);
    }
    return mismatches;
}

std::vector<Expected> expectedFor(const std::vector<double>& instants, TermClock clock) {
    std::vector<Expected> expected;
    for (double x : instants)
        expected.push_back({x, CalcTermAndPillars(UtcInstant(x), clock), FindTermStartByStepping(UtcInstant(x), clock).value()});
    return expected;
}

void expectSameInEveryOrder(std::vector<Expected> expected, TermClock clock) {
    std::mt19937_64 random(15122026);
    std::shuffle(expected.begin(), expected.end(), random);
    EXPECT_EQ(mismatchesOf(expected, clock, "shuffled"), 0);
    const auto earlier = [](const Expected& a, const Expected& b) { return a.instant < b.instant; };
    std::sort(expected.begin(), expected.end(), earlier);
    EXPECT_EQ(mismatchesOf(expected, clock, "forwards"), 0);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(mismatchesOf(expected, clock, "backwards"), 0);
}

// The instants FindTermStart is compared on, moments within a second or so of a crossing (where the
// cache must ask the Sun), and the window's two-hour steps through two years.
TEST(TermCrossingCache, AnswersAsTheSearchesThatKeepNothing) {
    std::vector<double> instants = test_support::termStartComparisonInstants();
    const std::vector<TermCrossing> crossings = termCrossingsInYears(1995, 2004).value();
    for (const TermCrossing& c : crossings) {
        for (double s : {0.2, 0.9, 1.1, 3.0}) {
            instants.push_back(c.instant.days + s * kSecond);
            instants.push_back(c.instant.days - s * kSecond);
        }
    }
    for (double x = at(2020, 1, 1, 0, 10); x < at(2022, 1, 1); x += 2.0 / 24) instants.push_back(x);
    expectSameInEveryOrder(expectedFor(instants, TermClock::Utc), TermClock::Utc);
}

TEST(TermCrossingCache, DynamicalTimeStepsAndCrossings) {
    std::vector<double> instants;
    for (double x = at(1650, 1, 1, 0, 10); x < at(1651, 1, 1); x += 2.0 / 24) instants.push_back(x);
    const std::vector<TermCrossing> crossings = termCrossingsInYears(2021, 2021, TermClock::DynamicalTime).value();
    for (const TermCrossing& c : crossings)
        for (double s : {-30.0, -0.5, 0.5, 30.0}) instants.push_back(c.instant.days + s * kSecond);
    expectSameInEveryOrder(expectedFor(instants, TermClock::DynamicalTime), TermClock::DynamicalTime);
}

// A term whose crossing lies within a second of a whole UTC minute: the Sun decides its first
// grid point once, and every later moment of the term on that grid (and on a grid 17 s off it, a
// zone's mean local time) gets the grid point a fresh search gives, bit for bit.
TEST(TermCrossingCache, ATermStartingNearAWholeMinuteAnswersAsFreshSearches) {
    int nearWholeMinute = 0;
    const std::vector<TermCrossing> crossings = termCrossingsInYears(2020, 2035).value();
    for (const TermCrossing& c : crossings) {
        const double minute = std::round(c.instant.days * 1440) / 1440;
        if (std::fabs(c.instant.days - minute) >= kSecond) continue;
        ++nearWholeMinute;
        for (double gridOffset : {0.0, 17 * kSecond}) {
            TermCrossingCache cache;
            for (double x = minute + gridOffset - kMinute * 600; x < minute + 3; x += 7 * kMinute) {
                const UtcInstant u(x);
                const std::optional<TermAt> got = cache.termAt(u);
                ASSERT_TRUE(got);
                EXPECT_EQ(got->start.days, FindTermStart(u)->days) << formatDateTime(x, true);
                EXPECT_EQ(got->pillars.term, CalcTermAndPillars(u).term) << formatDateTime(x, true);
            }
        }
    }
    EXPECT_GT(nearWholeMinute, 3);
}

// Crossings kept by the listing of a year's terms answer as fresh searches do, next to each crossing
// and ten days after it (what the terms command asks), for both clocks.
TEST(TermCrossingCache, CrossingsKeptByTheYearsListingAnswerAsFreshSearches) {
    for (const TermClock clock : {TermClock::Utc, TermClock::DynamicalTime}) {
        TermCrossingCache kept;
        const std::vector<TermCrossing> crossings = termCrossingsInYears(2020, 2021, clock, &kept).value();
        const std::vector<TermCrossing> unkept = termCrossingsInYears(2020, 2021, clock).value();
        ASSERT_EQ(crossings.size(), unkept.size());
        for (size_t i = 0; i < crossings.size(); ++i) EXPECT_EQ(crossings[i].instant, unkept[i].instant);
        for (const TermCrossing& c : crossings) {
            const double tenDaysLater = std::floor((c.instant.days + 10) * 1440) / 1440;
            for (double x : {c.instant.days - 0.4 * kSecond, c.instant.days + 0.4 * kSecond,
                             c.instant.days + 1.1 * kSecond, c.instant.days + 5 * kMinute, tenDaysLater}) {
                const std::optional<UtcInstant> expected = FindTermStart(UtcInstant(x), clock);
                ASSERT_TRUE(expected);
                EXPECT_EQ(kept.termStart(UtcInstant(x), clock), expected) << formatDateTime(x, true);
            }
        }
    }
}

// Five-day steps through two centuries keep more crossings than the cache holds: it starts afresh
// and still answers the same.
TEST(TermCrossingCache, StartsAfreshWhenFull) {
    TermCrossingCache cache;
    int mismatches = 0;
    for (double x = at(1900, 1, 1, 12); x < at(2100, 1, 1); x += 5.0 - kMinute / 3) {
        const UtcInstant u(x);
        if (cache.termStart(u)->days != FindTermStart(u)->days && ++mismatches < 5)
            ADD_FAILURE() << formatDateTime(x, true);
    }
    EXPECT_EQ(mismatches, 0);
    for (double days : {std::nan(""), std::numeric_limits<double>::infinity(), kEndComputableDay, kFirstComputableDay - 1e-6})
        EXPECT_FALSE(cache.termAt(UtcInstant(days))) << days;
}

// The cache takes a moment less than 14 days after a crossing to lie in the term that crossing
// opened: no term of the years the calendar computes is that short.
TEST(TermCrossingCache, NoTermIsShorterThanFourteenDays) {
    double shortest = 100;
    for (int year = 100; year < 9999; year += 61) {
        const std::vector<TermCrossing> crossings = termCrossingsInYears(year, year + 1).value();
        for (size_t i = 1; i < crossings.size(); ++i)
            shortest = std::min(shortest, crossings[i].instant.days - crossings[i - 1].instant.days);
    }
    std::printf("shortest term: %.3f days\n", shortest);
    EXPECT_GT(shortest, 14.5);
}

} // namespace
} // namespace zorkan
