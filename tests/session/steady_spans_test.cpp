// A search's calendar worked out within the spans the session learned (the zone's offset, the term)
// against the whole recomputation of a fresh session, moment by moment: over sampled decades, every
// family, zones with daylight saving, half-hour offsets and local mean time, fixed zone minutes with
// a manual correction, both clocks of the terms. Every chart-deciding value agrees to the last bit.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "calendar/tzdb.h"
#include "session/chart_session.h"

namespace zorkan {
namespace {

const TzDatabase& database() {
    static const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    return tz;
}

struct Place {
    const char* name;
    SessionSettings settings;
    CivilDate from; // a decade from here
    bool steps = true; // false: true solar time, always recomputed in full
};

SessionSettings zone(const char* name, const char* longitude, const char* sign = "+") {
    SessionSettings s;
    s.solarTime.zoneName = name;
    s.solarTime.longitudeText = longitude;
    s.solarTime.longitudeSignText = sign;
    return withCorrectionFields(withAutomaticCorrection(s).settings);
}

std::vector<Place> places() {
    std::vector<Place> p;
    p.push_back({"Moscow, offsets changed in 2011 and 2014", zone("Europe/Moscow", "37.37"), {2005, 1, 1}});
    p.push_back({"New York, exact terms", zone("America/New_York", "74.00", "-"), {2015, 1, 1}});
    p.back().settings.termClock = TermClock::DynamicalTime;
    p.push_back({"Lord Howe, half-hour daylight saving", zone("Australia/Lord_Howe", "159.05"), {2020, 1, 1}});
    p.push_back({"Kolkata in the war years", zone("Asia/Kolkata", "88.22"), {1940, 1, 1}});
    p.push_back({"London in local mean time", zone("Europe/London", "0.07", "-"), {1840, 1, 1}});
    SessionSettings fixed;
    fixed.solarTime.zoneName = "";
    fixed.solarTime.zoneMinutesText = "-180";
    fixed.solarTime.manualCorrection = true;
    fixed.correction = SignedSpan{1, 30 * 60 + 17};
    p.push_back({"zone minutes and a manual correction", fixed, {1995, 1, 1}});
    p.push_back({"true solar time", zone("Asia/Shanghai", "116.23"), {2020, 1, 1}, false});
    p.back().settings.solarTime.trueSolarTime = true;
    return p;
}

constexpr std::int64_t kDayMinutes = 1440;

std::int64_t minuteOf(CivilDate date) { return daysFromCivil(date) * kDayMinutes; }

std::string at(std::int64_t minute) {
    const std::int64_t day = minute / kDayMinutes;
    const int ofDay = static_cast<int>(minute - day * kDayMinutes);
    return formatDate(civilFromDays(day)) + " " + std::to_string(ofDay / 60) + ":" + std::to_string(ofDay % 60);
}

TEST(SteadySpans, GiveWhatTheWholeRecomputationGives) {
    for (const Place& place : places()) {
        for (int family = 0; family < kChartFamilyCount; ++family) {
            SCOPED_TRACE(std::string(place.name) + ", family " + std::to_string(family));
            ChartSession stepping(database());
            stepping.setSettings(place.settings);
            stepping.setFamilyItem(family);
            // The whole recomputation, never within spans: a session that only recomputes in full.
            ChartSession direct(database());
            direct.setSettings(place.settings);
            direct.setFamilyItem(family);
            ChartChoices steppingChoices;
            ChartChoices directChoices;
            std::mt19937 random(static_cast<unsigned>(family * 17 + 3));
            std::uniform_int_distribution<std::int64_t> gap(1, 90 * kDayMinutes);
            std::uniform_int_distribution<std::int64_t> odd(1, 239);
            int stepped = 0;
            int compared = 0;
            const std::int64_t last = minuteOf({place.from.year + 10, 1, 1});
            for (std::int64_t m = minuteOf(place.from); m < last; m += gap(random)) {
                // Two weeks of double hours, with now and then a minute off the two-hour beat (where
                // a term starts, or a bisection looks).
                for (int k = 0; k < 180; ++k, m += k % 7 == 3 ? odd(random) : 120) {
                    const std::optional<ChooserItems> items = stepping.recomputeWithinSpans(m);
                    bool steppedHere = items.has_value();
                    if (items) {
                        steppingChoices.pillarItem = items->pillarItem;
                        if (items->juItem) steppingChoices.juItem = *items->juItem;
                    } else {
                        const std::int64_t day = m / kDayMinutes;
                        const int ofDay = static_cast<int>(m - day * kDayMinutes);
                        stepping.setMoment(civilFromDays(day), TimeOfDay{ofDay / 60, ofDay % 60, 0, 0});
                        const RecomputeResult r = stepping.recompute(RecomputeDetail::ChartOnly);
                        if (!r.error) steppingChoices = ChartSession::chosenAfter(r, steppingChoices);
                    }
                    stepped += steppedHere;

                    const std::int64_t day = m / kDayMinutes;
                    const int ofDay = static_cast<int>(m - day * kDayMinutes);
                    direct.setMoment(civilFromDays(day), TimeOfDay{ofDay / 60, ofDay % 60, 0, 0});
                    const RecomputeResult whole = direct.recompute();
                    ASSERT_EQ(steppedHere || !stepping.momentRefused(), !whole.error) << at(m);
                    if (whole.error) continue;
                    directChoices = ChartSession::chosenAfter(whole, directChoices);
                    const CalendarState& a = stepping.state();
                    const CalendarState& b = whole.state;
                    ASSERT_EQ(a.civilTime.days, b.civilTime.days) << at(m);
                    ASSERT_EQ(a.utcInstant.days, b.utcInstant.days) << at(m);
                    ASSERT_EQ(a.solarTime.days, b.solarTime.days) << at(m);
                    ASSERT_EQ(a.solarDayDate, b.solarDayDate) << at(m);
                    ASSERT_EQ(a.dayIndex, b.dayIndex) << at(m);
                    ASSERT_EQ(a.hourBranch, b.hourBranch) << at(m);
                    ASSERT_EQ(a.termIndex, b.termIndex) << at(m);
                    ASSERT_EQ(a.termStart.days, b.termStart.days) << at(m);
                    ASSERT_EQ(a.yearJiaZi, b.yearJiaZi) << at(m);
                    ASSERT_EQ(a.solarYear, b.solarYear) << at(m);
                    ASSERT_EQ(a.monthJiaZi, b.monthJiaZi) << at(m);
                    ASSERT_EQ(a.yuan, b.yuan) << at(m);
                    ASSERT_EQ(a.ju, b.ju) << at(m);
                    ASSERT_EQ(steppingChoices.pillarItem, directChoices.pillarItem) << at(m);
                    ASSERT_EQ(steppingChoices.juItem, directChoices.juItem) << at(m);
                    ++compared;
                }
            }
            EXPECT_GT(compared, 3000);
            if (place.steps) EXPECT_GT(stepped, compared * 9 / 10);
            else EXPECT_EQ(stepped, 0);
        }
    }
}

} // namespace
} // namespace zorkan
