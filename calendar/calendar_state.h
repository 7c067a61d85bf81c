// The computed calendar values of the chosen moment, and the recomputation that derives them from
// the date and time editors and the solar-time settings.
#pragma once

#include <optional>
#include <string>

#include "calendar/chart_family.h"
#include "calendar/cycles.h"
#include "calendar/equation_of_time.h"
#include "calendar/instant.h"
#include "calendar/solar_terms.h"
#include "calendar/solar_time.h"
#include "calendar/supported_range.h"
#include "calendar/tzdb.h"
#include "calendar/yuan_ju.h"

namespace zorkan {

class TzDatabase;

struct CalendarState {
    CivilInstant civilTime;
    double zoneOffsetMinutes = 0.0; // UTC minus local civil time
    SignedSpan longitudeOffset;
    SignedSpan solarCorrection;
    UtcInstant utcInstant;
    SolarInstant solarTime;      // mean solar time, or true solar time when the settings ask for it
    std::optional<EquationOfTime> equationOfTime; // the one added to the mean solar time, if any
    CivilDate solarDayDate{1899, 12, 30};
    Branch hourBranch{1};
    DayIndex dayIndex{0};
    JiaZi yearJiaZi{1};
    int solarYear = 0;
    SolarTerm termIndex{1};
    JiaZi monthJiaZi{1};
    UtcInstant termStart;
    std::optional<Yuan> yuan;
    std::optional<Ju> ju;

    JiaZi hourPillar() const; // HourBranch + FiveRatOffset(DayIndex)
    FourPillars pillars() const;
};

// How much a recomputation works out: everything a face shows, or only what the chart and its
// stretch of time depend on (a search): then the status texts (correction, pillars), the term start
// in civil time and the zone minutes at the solar time are left out, and the state keeps the zone
// minutes it had.
enum class RecomputeDetail { Full, ChartOnly };

// What a caller stepping through nearby moments (a search) learned from earlier recomputations with
// the same settings: the zone's offset over a stretch of wall-clock time and the term over a stretch
// of UTC. A moment inside them is converted and given its term without asking the zone or the Sun;
// the results are those of the full recomputation.
struct SteadySpans {
    std::optional<LocalSpan> zone; // of the settings' zone
    std::optional<TermSpan> term;  // on the settings' clock of the terms
    bool fixedOffset = false;      // the settings name no zone the database knows: the zone minutes hold
    // The last answers worked out, for the next moments that share them: the solar day's date, and
    // the Yuan and Ju of the families whose choice reads nothing but the day, term, month and year.
    std::int64_t lastSolarDay = INT64_MIN;
    CivilDate lastSolarDate;
    struct DayChoice {
        int familyItem = -1;
        DayIndex day{0};
        SolarTerm term{1};
        JiaZi month{1};
        JiaZi year{1};
        int solarYear = 0;
        YuanJuChoice choice;
    };
    std::optional<DayChoice> lastDayChoice;
};

// What the recomputation reads: the moment, the family and the settings in force.
struct RecomputeInput {
    CivilDate date;            // the civil date of the moment
    TimeOfDay time;            // its time of day
    int familyItem = 0;        // the family, as the family chooser's item
    bool settingsKnown = true; // false before any settings are read: solar time is civil time
    SolarTimeSettings settings;
    TermClock termClock = TermClock::Utc; // the settings' exact-terms option: DynamicalTime
    RecomputeDetail detail = RecomputeDetail::Full;
    // The settings' longitude already read (longitudeToMinutes, then minutesToSpan), for callers
    // that recompute many moments with the same settings; none: it is read from the text each time.
    std::optional<SignedSpan> longitudeOffset;
    const SteadySpans* steady = nullptr;
};

// The longitude offset of the settings' longitude text, when it reads as one; none when the text is
// no number or the span cannot be formed (the recomputation then reads the text and refuses).
std::optional<SignedSpan> readLongitudeOffset(const SolarTimeSettings& settings);

// Values the window publishes into its controls. Empty optionals leave a control as it was.
struct CalendarPublication {
    std::optional<CivilDate> movedDate;    // the date editor is moved here (dates before 100-01-01)
    int navigatorYear = 0;                 // month and year navigator, year set first
    int navigatorMonth = 0;
    std::optional<SolarInstant> solarTime;  // the solar time (LabelInfo)
    // Published with the solar time: which solar time it is, and for true solar time the equation of time
    // that was added to the mean solar time.
    struct SolarTimeInForce {
        std::optional<EquationOfTime> equationOfTime; // none: mean solar time
    };
    std::optional<SolarTimeInForce> solarTimeInForce;
    bool zoneCorrection = false; // the zone exists: status panel 0 shows the settings' correction
    // The correction the solar time was formed with, from civil time to mean solar time to the
    // whole second (the equation of time, when added, is in solarTimeInForce).
    std::optional<SignedSpan> correctionInForce;
    std::optional<SolarTerm> term;         // status panel 1 and its hint
    std::optional<CivilInstant> termStartCivil; // TermStart shown in local civil time
    std::optional<std::string> pillarsText; // "日.. 月.. 年.." (status panel 2)
    std::optional<int> pillarChooserItem;  // ComboBoxTzyaTzy item
    std::optional<int> juChooserItem;      // ComboBoxJu item
    std::optional<Yuan> yuan;              // the Yuan chosen for the family (LabelYuan)
    std::optional<JuDerivation> juDerivation; // what the family's Ju was chosen from
};

struct RecomputeResult {
    CalendarState state;                // fields written before a failure keep their new values
    CalendarPublication publish;
    // Set on every refusal: the time-zone database's message, or empty where rangeRefusal says why
    // (the faces word it: captions/calendar_captions.h).
    std::optional<std::string> error;
    // Set with `error` when the moment lies outside the supported range (the state is then the
    // previous one and nothing but the navigator is published), or the correction reaches a day.
    std::optional<RangeRefusal> rangeRefusal;
    // Set with `error` when the zone skips the wall-clock time (a daylight-saving gap).
    bool timeSkipped = false;
};

// The whole recomputation of the calendar for one moment. `previous` carries the values that
// survive between runs (longitude offset, solar correction, zone minutes, and everything a failure
// leaves untouched). Busy is false in every result. `terms` keeps the term crossings found, so that
// callers stepping through time (the window, a day's charts) pass the same one each time; the
// results never depend on it.
RecomputeResult recomputeCalendar(const RecomputeInput& input, const CalendarState& previous,
                                  const TzDatabase& tz, TermCrossingCache& terms);
// The same for a single moment, with crossings kept only for this run.
RecomputeResult recomputeCalendar(const RecomputeInput& input, const CalendarState& previous,
                                  const TzDatabase& tz);

// The choosers' items a recomputation publishes (CalendarPublication's pillarChooserItem and
// juChooserItem), for callers that read nothing else of it.
struct ChooserItems {
    int pillarItem = 0;
    std::optional<int> juItem;
};

// The recomputation without texts (RecomputeDetail::ChartOnly) of a whole minute of the wall clock
// (minutes since 1899-12-30 00:00) that the spans decide. `state` holds the previous state on entry
// (what recomputeCalendar takes as `previous`) and the moment's on return, as recomputeCalendar
// leaves it; the items it would publish are returned. None, with `state` left as it was, where the
// spans do not decide the moment: outside them, with true solar time (its equation of time changes
// with every moment), without a longitude already read, or for a moment the recomputation would
// refuse. Then recomputeCalendar answers.
std::optional<ChooserItems> recomputeWithinSpans(std::int64_t civilMinute, const RecomputeInput& input,
                                                 SteadySpans& spans, TermCrossingCache& terms, CalendarState& state);

} // namespace zorkan
