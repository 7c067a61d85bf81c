#include <gtest/gtest.h>

#include "calendar/calendar_state.h"
#include "calendar/tzdb.h"
#include "captions/calendar_captions.h"

namespace zorkan {
namespace {

constexpr double kMinute = 1.0 / 1440;

const TzDatabase& realZones() {
    static const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    return tz;
}

RecomputeInput inputAt(CivilDate date, TimeOfDay time, int family = 0) {
    RecomputeInput in;
    in.date = date;
    in.time = time;
    in.familyItem = family;
    return in;
}

double civil(CivilDate date, TimeOfDay time) { return encodeDays(date, time); }

TEST(Recompute, BeforeTheSettingsWindowSolarTimeIsCivilTimeAndUtcIsKept) {
    CalendarState previous;
    previous.utcInstant = UtcInstant(civil({2021, 1, 1}, {}));
    RecomputeInput in = inputAt({2021, 1, 15}, {23, 30});
    in.settingsKnown = false;
    const RecomputeResult r = recomputeCalendar(in, previous, realZones());
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.state.solarTime.days, civil({2021, 1, 15}, {23, 30}));
    EXPECT_EQ(r.state.utcInstant, previous.utcInstant);
    // 23:30 already belongs to the next day, 甲子, and its 甲子 hour.
    EXPECT_EQ(r.state.solarDayDate, (CivilDate{2021, 1, 16}));
    EXPECT_EQ(r.state.dayIndex.value(), 0);
    EXPECT_EQ(*r.publish.pillarChooserItem, 1);

    in.time = {22, 59};
    const RecomputeResult before = recomputeCalendar(in, previous, realZones());
    EXPECT_EQ(before.state.dayIndex.value(), 59);
    EXPECT_EQ(*before.publish.pillarChooserItem, 60); // 癸亥 day, 亥 hour
}

TEST(Recompute, ZoneFoundLongitudeGivesTheOffsetFromUtc) {
    RecomputeInput in = inputAt({2021, 6, 1}, {12, 0});
    in.settings.zoneName = "Europe/Moscow";
    in.settings.longitudeText = "37.75";
    in.settings.zoneMinutesText = "-180";
    in.settings.correctionSignText = "-";
    in.settings.correctionMagnitudeText = "00:27:00";
    const RecomputeResult r = recomputeCalendar(in, CalendarState{}, realZones());
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_EQ(r.state.longitudeOffset, (SignedSpan{1, 2 * 3600 + 33 * 60}));
    EXPECT_NEAR(r.state.utcInstant.days, civil({2021, 6, 1}, {9, 0}), 1e-9);
    EXPECT_NEAR(r.state.solarTime.days, civil({2021, 6, 1}, {11, 33}), 1e-9);
    EXPECT_EQ(r.state.zoneOffsetMinutes, -180);
    EXPECT_TRUE(r.publish.zoneCorrection);
    EXPECT_EQ(correctionStatusText(in.settings), "Поправка: -00:27:00");
    EXPECT_NEAR(r.publish.termStartCivil->days, r.state.termStart.days + 3.0 / 24, 1e-9);
}

TEST(Recompute, ZoneNotFoundUsesZoneMinutesAndTheSettingsCorrection) {
    for (const char* zone : {"", "Mars/Olympus_Mons"}) {
        CalendarState previous;
        previous.solarCorrection = SignedSpan{-1, 27 * 60};
        previous.longitudeOffset = SignedSpan{1, 99};
        RecomputeInput in = inputAt({2021, 6, 1}, {12, 0});
        in.settings.zoneName = zone;
        in.settings.zoneMinutesText = "-180";
        const RecomputeResult r = recomputeCalendar(in, previous, realZones());
        ASSERT_FALSE(r.error);
        EXPECT_NEAR(r.state.utcInstant.days, civil({2021, 6, 1}, {9, 0}), 1e-9) << zone;
        EXPECT_NEAR(r.state.solarTime.days, civil({2021, 6, 1}, {11, 33}), 1e-9) << zone;
        EXPECT_EQ(r.state.longitudeOffset, previous.longitudeOffset) << zone;
        EXPECT_FALSE(r.publish.zoneCorrection) << "panel 0 stays as the settings wrote it";
    }
    // Zone minutes that do not parse count as 0: UTC is the civil time.
    RecomputeInput in = inputAt({2021, 6, 1}, {12, 0});
    in.settings.zoneMinutesText = "three hours";
    CalendarState previous;
    previous.zoneOffsetMinutes = -180;
    const RecomputeResult r = recomputeCalendar(in, previous, realZones());
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.state.zoneOffsetMinutes, 0);
    EXPECT_EQ(r.state.utcInstant.days, civil({2021, 6, 1}, {12, 0}));
}

TEST(Recompute, ManualCorrectionAppliesToCivilTimeWithOrWithoutZone) {
    for (const char* zone : {"Europe/Moscow", ""}) {
        CalendarState previous;
        previous.solarCorrection = SignedSpan{-1, 600};
        RecomputeInput in = inputAt({2021, 6, 1}, {12, 0});
        in.settings.zoneName = zone;
        in.settings.manualCorrection = true;
        in.settings.longitudeText = "37.75";
        const RecomputeResult r = recomputeCalendar(in, previous, realZones());
        ASSERT_FALSE(r.error);
        EXPECT_NEAR(r.state.solarTime.days, civil({2021, 6, 1}, {11, 50}), 1e-9) << zone;
        EXPECT_EQ(r.state.longitudeOffset, SignedSpan{}) << "manual mode leaves the longitude offset";
    }
}

TEST(Recompute, RefusalsStopWhereTheyHappen) {
    CalendarState previous;
    previous.utcInstant = UtcInstant(1000);
    previous.dayIndex = DayIndex(7);
    previous.longitudeOffset = SignedSpan{1, 60};

    // A wall-clock time skipped by the zone.
    RecomputeInput in = inputAt({2021, 3, 28}, {2, 30});
    in.settings.zoneName = "Europe/Berlin";
    in.settings.longitudeText = "13.24";
    RecomputeResult r = recomputeCalendar(in, previous, realZones());
    ASSERT_TRUE(r.error);
    EXPECT_EQ(*r.error, "The time 2021-03-28 02:30:00 does not exist in Europe/Berlin");
    EXPECT_EQ(r.state.civilTime.days, civil({2021, 3, 28}, {2, 30})) << "written before the failure";
    EXPECT_NE(r.state.longitudeOffset, previous.longitudeOffset) << "written before the failure";
    EXPECT_EQ(r.state.utcInstant, previous.utcInstant);
    EXPECT_EQ(r.state.dayIndex, previous.dayIndex);
    EXPECT_FALSE(r.publish.pillarsText);

    // A solar time that falls into the gap is no refusal: the user never typed it, and the zone's
    // offset is the one in force just before the gap (CET, 60 minutes ahead).
    in = inputAt({2021, 3, 28}, {4, 0}); // 04:00 CEST is 02:00 UTC
    in.settings.zoneName = "Europe/Berlin";
    in.settings.manualCorrection = true;
    CalendarState manual = previous;
    manual.solarCorrection = SignedSpan{-1, 90 * 60};
    manual.zoneOffsetMinutes = 123;
    r = recomputeCalendar(in, manual, realZones());
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_NEAR(r.state.utcInstant.days, civil({2021, 3, 28}, {2, 0}), 1e-9);
    EXPECT_NEAR(r.state.solarTime.days, civil({2021, 3, 28}, {2, 30}), 1e-9);
    EXPECT_EQ(r.state.zoneOffsetMinutes, -60);
    EXPECT_TRUE(r.publish.zoneCorrection && r.publish.solarTime && r.publish.pillarsText);

    // The same in New York with an automatic correction for 74° W: 03:30 EDT is 07:30 UTC, solar
    // time 02:34 lies in the gap, and EST (300 minutes behind) is the offset before it.
    in = inputAt({2021, 3, 14}, {3, 30});
    in.settings.zoneName = "America/New_York";
    in.settings.longitudeText = "74.0";
    in.settings.longitudeSignText = "-";
    r = recomputeCalendar(in, previous, realZones());
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_NEAR(r.state.solarTime.days, civil({2021, 3, 14}, {2, 34}), 1e-9);
    EXPECT_EQ(r.state.zoneOffsetMinutes, 300);

    // A longitude of 360° or more cannot become a time span.
    in = inputAt({2021, 6, 1}, {12, 0});
    in.settings.zoneName = "Europe/Berlin";
    in.settings.longitudeText = "400";
    r = recomputeCalendar(in, previous, realZones());
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.state.longitudeOffset, previous.longitudeOffset);

    // An unparsable longitude keeps the previous offset and goes on.
    in.settings.longitudeText = "east";
    r = recomputeCalendar(in, previous, realZones());
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.state.longitudeOffset, previous.longitudeOffset);
}

TEST(Recompute, DatesBeforeTheYear100AreMovedUp) {
    RecomputeInput in = inputAt({50, 6, 1}, {12, 0});
    const RecomputeResult r = recomputeCalendar(in, CalendarState{}, realZones());
    ASSERT_TRUE(r.publish.movedDate);
    EXPECT_EQ(*r.publish.movedDate, (CivilDate{100, 1, 1}));
    EXPECT_EQ(r.publish.navigatorYear, 50);
    EXPECT_EQ(dateOf(r.state.civilTime), (CivilDate{100, 1, 1}));
}

TEST(Recompute, FamiliesPublishTheirChoices) {
    // 1 January 1984 lies before 立春: solar year 1983, yearly Ju yin 4.
    RecomputeResult r = recomputeCalendar(inputAt({1984, 1, 1}, {12, 0}, 3), CalendarState{}, realZones());
    EXPECT_EQ(r.state.solarYear, 1983);
    EXPECT_EQ(*r.publish.juChooserItem, 13);
    EXPECT_EQ(*r.publish.pillarChooserItem, r.state.yearJiaZi.value());
    EXPECT_FALSE(r.publish.yuan);

    // 太乙法 leaves the Ju chooser and the Yuan caption alone and works with the day pillar.
    r = recomputeCalendar(inputAt({2021, 2, 12}, {10, 0}, 1), CalendarState{}, realZones());
    EXPECT_FALSE(r.publish.juChooserItem);
    EXPECT_FALSE(r.publish.yuan);
    EXPECT_EQ(*r.publish.pillarChooserItem, r.state.dayIndex.value() + 1);

    // No family chosen: only the hour pillar.
    r = recomputeCalendar(inputAt({2021, 2, 12}, {10, 0}, -1), CalendarState{}, realZones());
    EXPECT_FALSE(r.publish.juChooserItem);
    EXPECT_EQ(*r.publish.pillarChooserItem, r.state.hourPillar().value());

    // 拆补法 publishes all three, and the status texts.
    r = recomputeCalendar(inputAt({2021, 2, 12}, {10, 0}, 0), CalendarState{}, realZones());
    EXPECT_TRUE(r.publish.juChooserItem && r.publish.yuan);
    EXPECT_EQ(*r.publish.pillarsText, "日辛卯 月庚寅 年辛丑");
    EXPECT_EQ(r.publish.term->value(), 1);
}

TEST(Recompute, ZoneOffsetIsReadAtTheSolarTime) {
    // Solar time 03:30 on the night clocks go back in New York is read as wall-clock time there.
    RecomputeInput in = inputAt({2021, 11, 7}, {5, 0});
    in.settings.zoneName = "America/New_York";
    in.settings.longitudeText = "0.0";
    in.settings.manualCorrection = true;
    CalendarState previous;
    previous.solarCorrection = SignedSpan{-1, 3600 + 30 * 60};
    const RecomputeResult r = recomputeCalendar(in, previous, realZones());
    ASSERT_FALSE(r.error);
    EXPECT_EQ(r.state.zoneOffsetMinutes, 300); // EST at 03:30 local
    EXPECT_NEAR(r.state.utcInstant.days, civil({2021, 11, 7}, {10, 0}), kMinute / 60);
}

TEST(Recompute, MomentsOutsideTheSupportedRangeAreRefusedAndChangeNothing) {
    CalendarState previous;
    previous.utcInstant = UtcInstant(1000);
    previous.dayIndex = DayIndex(7);
    previous.zoneOffsetMinutes = 42;
    const struct {
        const char* name;
        CivilDate date;
        const char* zoneMinutes;
        int family;
        RangeRefusal refusal;
    } cases[] = {
        {"date after 9999", {10000, 1, 1}, "0", 0, RangeRefusal::DateOutOfRange},
        {"zone minutes 1e25 (the term search hung)", {2021, 1, 16}, "1e25", 0, RangeRefusal::InstantOutOfRange},
        {"zone minutes 3e11 with 阴盘法 (crashed)", {2021, 1, 16}, "3e11", 4, RangeRefusal::InstantOutOfRange},
        {"three days before the range", {100, 1, 1}, "-4320", 6, RangeRefusal::InstantOutOfRange},
        {"three days after the range", {9999, 12, 31}, "4320", 4, RangeRefusal::InstantOutOfRange},
    };
    for (const auto& c : cases) {
        RecomputeInput in = inputAt(c.date, {10, 0}, c.family);
        in.settings.zoneMinutesText = c.zoneMinutes;
        in.settings.manualCorrection = true;
        const RecomputeResult r = recomputeCalendar(in, previous, realZones());
        ASSERT_TRUE(r.error) << c.name;
        EXPECT_EQ(r.rangeRefusal, c.refusal) << c.name;
        EXPECT_EQ(windowRefusalText(r), windowText(c.refusal)) << c.name;
        EXPECT_EQ(r.state.utcInstant, previous.utcInstant) << c.name;
        EXPECT_EQ(r.state.zoneOffsetMinutes, previous.zoneOffsetMinutes) << c.name;
        EXPECT_EQ(r.state.dayIndex, previous.dayIndex) << c.name;
        EXPECT_FALSE(r.publish.solarTime || r.publish.pillarsText || r.publish.juChooserItem) << c.name;
        EXPECT_EQ(r.publish.navigatorYear, c.date.year) << c.name;
    }
    EXPECT_EQ(windowText(RangeRefusal::InstantOutOfRange), "Момент вне поддерживаемого диапазона (0100-01-01 … 9999-12-31)");
}

TEST(Recompute, EveryFamilyAnswersAtBothEndsOfTheRange) {
    // A day of zone minutes either way carries UTC just beyond the dates; every family still answers.
    const struct {
        CivilDate date;
        TimeOfDay time;
        const char* zoneMinutes;
    } ends[] = {{{100, 1, 1}, {0, 0}, "-1439"}, {{9999, 12, 31}, {23, 59}, "1439"}};
    for (const auto& end : ends) {
        for (int family = 0; family < kChartFamilyCount; ++family) {
            RecomputeInput in = inputAt(end.date, end.time, family);
            in.settings.zoneMinutesText = end.zoneMinutes;
            const RecomputeResult r = recomputeCalendar(in, CalendarState{}, realZones());
            ASSERT_FALSE(r.error) << formatDate(end.date) << " family " << family << ": " << *r.error;
            EXPECT_TRUE(r.publish.pillarsText) << family;
        }
    }
    EXPECT_EQ(encodeDays(kFirstSupportedDate), kFirstSupportedDay);
    EXPECT_EQ(encodeDays(kLastSupportedDate), kLastSupportedDay);
    EXPECT_EQ(encodeDays({98, 1, 1}), kFirstComputableDay);
    EXPECT_EQ(encodeDays({10002, 1, 1}), kEndComputableDay);
}

} // namespace
} // namespace zorkan
