// The chart session: the operations every face calls give the same charts as the single steps
// they stand for, and the twelve charts of a day never carry a chart of another hour.
#include "session/chart_session.h"

#include <gtest/gtest.h>

#include "calendar/tzdb.h"
#include "chart/build.h"

namespace zorkan {
namespace {

const TzDatabase& database() {
    static const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    return tz;
}

// Moscow at 37°37′ east, as the settings window applies it on closing.
SessionSettings moscow() {
    SessionSettings settings;
    settings.solarTime.zoneName = "Europe/Moscow";
    settings.solarTime.zoneMinutesText = "-180";
    settings.solarTime.longitudeText = "37.37";
    return withCorrectionFields(withAutomaticCorrection(settings).settings);
}

ChartSession sessionAt(CivilDate date, TimeOfDay time, int familyItem = 0) {
    ChartSession session(database());
    session.setSettings(moscow());
    session.setFamilyItem(familyItem);
    session.setMoment(date, time);
    return session;
}

// The chart of one moment as a fresh session builds it with the choosers it published.
ChartGrid chartAt(CivilDate date, TimeOfDay time, int familyItem = 0) {
    ChartSession session = sessionAt(date, time, familyItem);
    const RecomputeResult calendar = session.recompute();
    EXPECT_FALSE(calendar.error);
    const BuildResult built = session.build(ChartSession::chosenAfter(calendar, {}));
    EXPECT_TRUE(built.built);
    return built.grid;
}

// "Now" is the current instant on the chosen clock, whatever the computer's own zone: a Moscow or
// Tokyo chart asked on a UTC computer is not hours off.
TEST(SessionNow, IsTheInstantOnTheChosenZonesClock) {
    const UtcInstant utcNow(encodeDays(CivilDate{2021, 3, 21}, TimeOfDay{6, 30, 15, 0}));
    const CivilInstant computerClock = reinterpretAs<TimeScale::Civil>(utcNow); // a UTC computer
    struct Case {
        const char* name;
        std::optional<SessionSettings> settings;
        TimeOfDay expected;
    };
    SessionSettings tokyo;
    tokyo.solarTime.zoneName = "Asia/Tokyo";
    SessionSettings fixedMinutes; // no zone chosen: the zone minutes say the clock
    fixedMinutes.solarTime.zoneMinutesText = "+300";
    SessionSettings unreadable;
    unreadable.solarTime.zoneMinutesText = "x";
    const Case cases[] = {
        {"Moscow", moscow(), {9, 30, 15, 0}},
        {"Tokyo", tokyo, {15, 30, 15, 0}},
        {"zone minutes", fixedMinutes, {1, 30, 15, 0}},
        {"no settings yet", std::nullopt, {6, 30, 15, 0}},
        {"unreadable minutes", unreadable, {6, 30, 15, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DateTimeParts now = nowOnChosenClock(database(), c.settings, utcNow, computerClock);
        EXPECT_EQ(now.date, (CivilDate{2021, 3, 21}));
        EXPECT_EQ(now.time.totalMilliseconds(), c.expected.totalMilliseconds());
    }
    // Across midnight the date follows the zone too; a DST zone takes the offset of the instant.
    SessionSettings berlin;
    berlin.solarTime.zoneName = "Europe/Berlin";
    const UtcInstant lateUtc(encodeDays(CivilDate{2021, 7, 1}, TimeOfDay{22, 30, 0, 0}));
    const DateTimeParts late = nowOnChosenClock(database(), berlin, lateUtc, reinterpretAs<TimeScale::Civil>(lateUtc));
    EXPECT_EQ(late.date, (CivilDate{2021, 7, 2}));
    EXPECT_EQ(late.time.hour, 0);
    EXPECT_EQ(late.time.minute, 30);
}

TEST(SessionSettings, AutomaticCorrectionFillsTheFieldsAndClosingTakesThem) {
    const SessionSettings settings = moscow();
    EXPECT_EQ(settings.zoneOffsetMinutes, -180.0);
    EXPECT_EQ(settings.correction, (SignedSpan{-1, 29 * 60 + 32}));
    EXPECT_EQ(settings.solarTime.correctionSignText, "-");
    EXPECT_EQ(settings.solarTime.correctionMagnitudeText, "00:29:32");

    // A manual correction keeps its fields; an unreadable field keeps the correction in force.
    SessionSettings manual = settings;
    manual.solarTime.manualCorrection = true;
    manual.solarTime.correctionMagnitudeText = "01:00:00";
    manual.solarTime.correctionSignText = "+";
    const CorrectionUpdate update = withAutomaticCorrection(manual);
    EXPECT_FALSE(update.fieldsChanged);
    EXPECT_EQ(withCorrectionFields(update.settings).correction, (SignedSpan{1, 3600}));
    manual.solarTime.correctionMagnitudeText = "1x";
    EXPECT_EQ(withCorrectionFields(manual).correction, settings.correction);
}

TEST(ChartSession, DayChartsAreTheChartsOfTheirDoubleHoursAndLeaveTheSessionAsItWas) {
    ChartSession session = sessionAt(CivilDate{2021, 3, 21}, TimeOfDay{15, 30, 0, 0});
    session.recompute();
    const CalendarState before = session.state();
    const DayChartsResult day = session.dayCharts(CivilDate{2021, 3, 21}, 0);
    ASSERT_FALSE(day.error);
    ASSERT_EQ(day.grids.size(), size_t{kDayChartCount});
    for (int k = 0; k < kDayChartCount; ++k)
        EXPECT_TRUE(day.grids[k] == chartAt(CivilDate{2021, 3, 21}, TimeOfDay{2 * k, 10, 0, 0})) << k;
    EXPECT_EQ(session.time().hour, 15);
    EXPECT_EQ(session.state().hourBranch, before.hourBranch);
    EXPECT_EQ(session.state().utcInstant.days, before.utcInstant.days);
}

TEST(ChartSession, DayChartsRefuseADayWithASkippedHour) {
    // Moscow skipped 02:00-03:00 on 28.03.2010: the 02:10 chart has no moment.
    ChartSession session = sessionAt(CivilDate{2010, 3, 28}, TimeOfDay{15, 30, 0, 0});
    session.recompute();
    const double before = session.state().utcInstant.days;
    const DayChartsResult day = session.dayCharts(CivilDate{2010, 3, 28}, 0);
    ASSERT_TRUE(day.error);
    EXPECT_TRUE(day.grids.empty());
    EXPECT_EQ(session.state().utcInstant.days, before);
}

TEST(ChartSession, StepMovesTwoHoursAcrossMidnightWithOneRecomputation) {
    struct Case {
        CivilDate date;
        TimeOfDay time;
        bool up;
        CivilDate expectedDate;
        TimeOfDay expectedTime;
    };
    const Case cases[] = {
        {{2021, 12, 31}, {23, 10, 0, 0}, true, {2022, 1, 1}, {1, 10, 0, 0}},
        {{2022, 1, 1}, {1, 10, 0, 0}, false, {2021, 12, 31}, {23, 10, 0, 0}},
        {{2021, 6, 1}, {12, 0, 0, 0}, true, {2021, 6, 1}, {14, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ChartSession session = sessionAt(c.date, c.time);
        session.recompute();
        const RecomputeResult stepped = session.step(c.up);
        EXPECT_FALSE(stepped.error);
        EXPECT_EQ(session.date(), c.expectedDate);
        EXPECT_EQ(session.time().hour, c.expectedTime.hour);
        const BuildResult built = session.build(ChartSession::chosenAfter(stepped, {}));
        EXPECT_TRUE(built.grid == chartAt(c.expectedDate, c.expectedTime));
    }
}

TEST(ChartSession, TurningToTheHourFamilyBuildsThatFamilysChart) {
    // The daily 太乙 family at 09:05; day option 1 is the 阴盘法 hour family.
    ChartSession session = sessionAt(CivilDate{2024, 3, 14}, TimeOfDay{9, 5, 0, 0}, static_cast<int>(ChartFamily::TaiYi));
    const RecomputeResult day = session.recompute();
    ASSERT_FALSE(day.error);
    const HourChartForDay hour = session.turnToHourFamily(1, ChartSession::chosenAfter(day, {}));
    EXPECT_EQ(hour.family, ChartFamily::YinPan);
    EXPECT_EQ(session.family(), ChartFamily::YinPan);
    ASSERT_TRUE(hour.build.built);
    EXPECT_TRUE(hour.build.grid ==
                chartAt(CivilDate{2024, 3, 14}, TimeOfDay{9, 5, 0, 0}, static_cast<int>(ChartFamily::YinPan)));
}

} // namespace
} // namespace zorkan

namespace zorkan {
namespace {

// Choosing a pillar writes the family's header with the pillars of the moment, as the window's
// status panel 2 shows them after the recomputation; the session needs no label text for that.
TEST(SessionChoosers, PillarWritesTheMomentsPillars) {
    for (const int family : {0, 1, 3}) {
        SCOPED_TRACE(family);
        ChartSession session = sessionAt(CivilDate{2021, 2, 12}, TimeOfDay{10, 0, 0, 0}, family);
        const RecomputeResult calendar = session.recompute();
        ASSERT_TRUE(calendar.publish.pillarsText);
        const BuildResult built = session.build(ChartSession::chosenAfter(calendar, {}));
        ASSERT_TRUE(built.built);
        ChartGrid chosen = built.grid;
        ChartGrid expected = built.grid;
        ASSERT_TRUE(session.choosePillar(chosen, 38, 12));
        ASSERT_TRUE(applyPillarChange(expected, *chartFamilyFromItem(family), 38, *calendar.publish.pillarsText, 12));
        EXPECT_TRUE(chosen == expected);
        EXPECT_FALSE(chosen == built.grid);
        // Item 0 chooses nothing.
        ChartGrid unchanged = built.grid;
        EXPECT_FALSE(session.choosePillar(unchanged, 0, 12));
        EXPECT_TRUE(unchanged == built.grid);
    }
}

} // namespace
} // namespace zorkan
