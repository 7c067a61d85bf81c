// The true-solar-time setting: the equation of time added to the mean solar time decides the hour
// and the day.
#include <gtest/gtest.h>

#include <cmath>

#include "calendar/calendar_state.h"
#include "calendar/tzdb.h"

namespace zorkan {
namespace {

const TzDatabase& realZones() {
    static const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    return tz;
}

// Moscow (UTC+3 all year since 2014) at 45 degrees east: mean solar time equals the civil time.
RecomputeInput moscowAt45(CivilDate date, TimeOfDay time, bool trueSolarTime) {
    RecomputeInput in;
    in.date = date;
    in.time = time;
    in.settings.zoneName = "Europe/Moscow";
    in.settings.zoneMinutesText = "-180";
    in.settings.longitudeText = "45.0";
    in.settings.trueSolarTime = trueSolarTime;
    return in;
}

struct Moment {
    const char* name;
    RecomputeInput input;
    int dayIndexMean, pillarItemMean; // with the option off
    int dayIndexTrue, pillarItemTrue; // with it on
    double equationOfTimeSeconds;     // about
};

// Near the extremes of the year the equation of time moves a moment across a double-hour, and
// across the 23:00 day change.
TEST(TrueSolarTime, MovesTheHourAndTheDayAcrossTheirBoundaries) {
    RecomputeInput manual = moscowAt45({2021, 11, 3}, {12, 40}, false);
    manual.settings.zoneName = ""; // zone minutes and the correction as the settings hold them
    manual.settings.manualCorrection = true;
    CalendarState tenMinutesAhead;
    tenMinutesAhead.solarCorrection = SignedSpan{1, 600};
    const Moment moments[] = {
        // 22:50 mean: 丁亥 hour of the 乙卯 day (51); +16:27 makes it 23:06, the 戊子 hour of 丙辰 (52).
        {"early November, late evening", moscowAt45({2021, 11, 3}, {22, 50}, false), 51, 24, 52, 25, 987},
        // 13:05 mean: 癸未 hour of a 庚 day; -14:12 makes it 12:51, 壬午.
        {"mid February, after noon", moscowAt45({2021, 2, 11}, {13, 5}, false), 26, 20, 26, 19, -852},
        // A manual correction of +10 min: 12:50 mean is 午 (壬午 on the 乙卯 day), true 13:06 is 未.
        {"manual correction, no zone", manual, 51, 19, 51, 20, 987},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        const CalendarState previous = m.input.settings.manualCorrection ? tenMinutesAhead : CalendarState{};
        RecomputeInput in = m.input;
        const RecomputeResult mean = recomputeCalendar(in, previous, realZones());
        in.settings.trueSolarTime = true;
        const RecomputeResult truth = recomputeCalendar(in, previous, realZones());
        ASSERT_FALSE(mean.error);
        ASSERT_FALSE(truth.error);

        EXPECT_FALSE(mean.state.equationOfTime);
        ASSERT_TRUE(mean.publish.solarTimeInForce);
        EXPECT_FALSE(mean.publish.solarTimeInForce->equationOfTime);
        EXPECT_EQ(mean.state.dayIndex.value(), m.dayIndexMean);
        EXPECT_EQ(*mean.publish.pillarChooserItem, m.pillarItemMean);

        ASSERT_TRUE(truth.state.equationOfTime);
        const double eot = truth.state.equationOfTime->seconds;
        EXPECT_NEAR(eot, m.equationOfTimeSeconds, 2);
        EXPECT_EQ(truth.publish.solarTimeInForce->equationOfTime, truth.state.equationOfTime);
        EXPECT_NEAR((truth.state.solarTime - mean.state.solarTime) * kSecondsPerDay, eot, 1e-4);
        EXPECT_EQ(*truth.publish.solarTime, truth.state.solarTime);
        EXPECT_EQ(truth.state.utcInstant, mean.state.utcInstant);
        EXPECT_EQ(truth.state.dayIndex.value(), m.dayIndexTrue);
        EXPECT_EQ(*truth.publish.pillarChooserItem, m.pillarItemTrue);
        // The terms follow the UTC instant, whichever solar time is in force.
        EXPECT_EQ(truth.state.termStart, mean.state.termStart);
    }
}

// The option works with the exact-terms option and with a state left by a run with it on; before
// the settings window exists no correction at all applies.
TEST(TrueSolarTime, CombinesWithExactTermsAndIsForgottenWhenOff) {
    RecomputeInput in = moscowAt45({2021, 11, 3}, {22, 50}, true);
    in.termClock = TermClock::DynamicalTime;
    const RecomputeResult on = recomputeCalendar(in, CalendarState{}, realZones());
    ASSERT_TRUE(on.state.equationOfTime);
    EXPECT_EQ(on.state.dayIndex.value(), 52);

    in.settings.trueSolarTime = false;
    const RecomputeResult off = recomputeCalendar(in, on.state, realZones());
    EXPECT_FALSE(off.state.equationOfTime);
    EXPECT_EQ(off.state.dayIndex.value(), 51);

    in.settings.trueSolarTime = true;
    in.settingsKnown = false;
    const RecomputeResult startUp = recomputeCalendar(in, on.state, realZones());
    EXPECT_FALSE(startUp.state.equationOfTime);
    EXPECT_EQ(startUp.state.solarTime.days, encodeDays({2021, 11, 3}, {22, 50}));
}

} // namespace
} // namespace zorkan
