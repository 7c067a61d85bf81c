// The chart session: what one face of the program (the main window, one zorkan-cli run) has chosen
// — moment, family, settings — with the calendar state and the term crossings kept between
// recomputations, and the operations every face calls. Each operation returns the values to
// publish or a refusal with its message; the faces only gather inputs and show results.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_state.h"
#include "calendar/lunar_date.h"
#include "calendar/solar_terms.h"
#include "calendar/solar_time.h"
#include "chart/build.h"
#include "chart/grid.h"
#include "chart/ring_options.h"

namespace zorkan {

class TzDatabase;

// What the settings window hands over: its solar-time fields, the zone minutes and the correction
// it has applied, the clock of the terms and the rings a build writes.
struct SessionSettings {
    SolarTimeSettings solarTime;
    double zoneOffsetMinutes = 0.0; // UTC minus local civil time, as last applied
    SignedSpan correction;          // the solar correction in force
    TermClock termClock = TermClock::Utc;
    RingOptions rings;
    // The place the zone and longitude were taken from, as captions name it ("Новосибирск,
    // Россия"); empty when they were given by hand.
    std::string placeName;
};

// The settings window's rule on a change of longitude, its sign or the zone minutes: the zone
// minutes are taken, and unless the correction is manual the correction fields receive the
// automatic correction (the correction in force follows them). A correction of a day or more is
// refused with `error` and changes nothing but the zone minutes.
struct CorrectionUpdate {
    SessionSettings settings;
    bool fieldsChanged = false; // the correction fields received the automatic correction
    bool error = false; // the correction would reach a day (RangeRefusal::CorrectionOfADay)
};
CorrectionUpdate withAutomaticCorrection(SessionSettings settings);

// The settings window's rule on closing: the correction fields, when they read as a time, become
// the correction in force; otherwise the correction stays.
SessionSettings withCorrectionFields(SessionSettings settings);

// The choosers a build reads, as items: 0 means none chosen.
struct ChartChoices {
    int pillarItem = 0;  // 1..60 the working pillar
    int juItem = 0;      // 1..9 yang, 10..18 yin
    int destinyItem = 0; // 1..60 the destiny year
};

// The current moment on the chosen clock: the wall clock of the settings' zone at the instant
// `utcNow` when the zone is known, otherwise UTC minus the settings' zone minutes; without settings
// (or with zone minutes that are no number) the computer's own wall clock `computerClock`.
DateTimeParts nowOnChosenClock(const TzDatabase& tz, const std::optional<SessionSettings>& settings,
                               UtcInstant utcNow, CivilInstant computerClock);

// The twelve charts of a day: 00:10, 02:10, ... 22:10 of the date.
constexpr int kDayChartCount = 12;
constexpr TimeOfDay kFirstDayChartTime{0, 10, 0, 0};

struct DayChartsResult {
    std::vector<ChartGrid> grids;     // twelve, when there is no error
    std::optional<std::string> error; // the refusal of the first double hour refused
    std::optional<RangeRefusal> rangeRefusal; // which, when it was a moment out of range
    // Beside each grid: the recomputation of its double hour, and the chart the grid shows (none
    // while the empty grid is shown).
    std::vector<RecomputeResult> calendars;
    std::vector<std::optional<Chart>> charts;
    // With SkippedHours::LeaveOut: the double hours the zone skips, whose charts are left out.
    std::vector<TimeOfDay> skipped;
};

// What the day's charts do with a double hour whose wall-clock time the zone skips (a change to
// daylight-saving time): refuse the whole day, as a file of one day does, or leave that chart out,
// as a range of days does.
enum class SkippedHours { Refuse, LeaveOut };

// The hour chart a daily chart is interpreted with: the session has turned to that hour family.
struct HourChartForDay {
    ChartFamily family = ChartFamily::ChaiBu;
    RecomputeResult calendar; // what the hour family's recomputation published (or its refusal)
    BuildResult build;        // the hour chart, unless the recomputation or the build refused
};

class ChartSession {
public:
    explicit ChartSession(const TzDatabase& tz);

    const TzDatabase& tz() const { return *tz_; }

    // A new item of the working-pillar chooser on the chart shown: the family's header writes, with
    // the pillars of the moment recomputed last. Item 0 writes nothing and gives false.
    bool choosePillar(ChartGrid& grid, int pillarItem, int destinyItem) const;
    // A new destiny year (0 none, 1..60) on the chart shown.
    static void chooseDestiny(ChartGrid& grid, int destinyItem);

    // The chosen moment (a date and a wall-clock time of day) and family item.
    void setMoment(CivilDate date, TimeOfDay time);
    void setFamilyItem(int item);
    // The settings window's values; without them (at start-up, before that window exists) the
    // recomputation applies no correction.
    void setSettings(const SessionSettings& settings);
    void clearSettings();
    // Forgets the calendar state (what survives between recomputations), keeping the term
    // crossings: the next recomputation is that of a fresh start.
    void startAfresh();

    CivilDate date() const { return date_; }
    TimeOfDay time() const { return time_; }
    int familyItem() const { return familyItem_; }
    std::optional<ChartFamily> family() const { return chartFamilyFromItem(familyItem_); }
    const std::optional<SessionSettings>& settings() const { return settings_; }
    RingOptions rings() const { return settings_ ? settings_->rings : RingOptions{}; }
    const CalendarState& state() const { return state_; }

    // The recomputation for the inputs as they stand. The state takes what the result holds
    // (a refusal keeps the fields written before it, as the calendar core defines).
    // With RecomputeDetail::ChartOnly the result publishes no texts (a search reads only the chart),
    // and moments near the last ones are recomputed from what those taught (the zone's offset, the
    // term) with the same results.
    RecomputeResult recompute(RecomputeDetail detail = RecomputeDetail::Full);
    // For a search: recompute(RecomputeDetail::ChartOnly) for a whole minute of the wall clock
    // (minutes since 1899-12-30 00:00) that what earlier such recomputations learned decides, with
    // the state it would leave; none, and nothing changed, when it does not decide it (then set the
    // moment and recompute). The session's date and time are not moved.
    std::optional<ChooserItems> recomputeWithinSpans(std::int64_t civilMinute);
    // The lunar date of the solar day of the last recomputation (the day whose pillar the chart
    // shows), for every face that shows it; worked out once for a day, however often it is asked.
    std::optional<LunarDate> lunarDate() const;

    // True while the last recomputation refused its moment (a wall-clock time the zone skips, a
    // date out of range): the state then matches no moment and a build refuses.
    bool momentRefused() const { return refusal_.has_value(); }
    const std::optional<std::string>& refusal() const { return refusal_; }
    // For a face that never shows a refused moment: after a refusal, the moment goes back to the
    // last one a recomputation accepted. False (and nothing changes) when there is none, or when
    // that is the moment refused (a change of settings refused it).
    bool returnToAcceptedMoment();

    // The build for the choosers' items, from the calendar state.
    BuildResult build(const ChartChoices& choices) const;
    // The chart that build lays out, without writing its grid: for readers of the chart model.
    std::optional<Chart> layout(const ChartChoices& choices) const;
    // The same for a day and term of the caller's (a moment recomputed earlier): a chart depends on
    // nothing else of the calendar state.
    std::optional<Chart> layout(const ChartChoices& choices, DayIndex day, SolarTerm term) const;
    // The choosers after the last recomputation, each item the one it published over `shown`.
    static ChartChoices chosenAfter(const RecomputeResult& calendar, ChartChoices shown);

    // The double-hour step of the arrows: the moment moves two hours (and a day across midnight),
    // then one recomputation. A double hour the zone skips that day is stepped over: the moment
    // moves two hours more.
    RecomputeResult step(bool up);

    // The twelve charts of a date, computed aside with the session's family, settings and
    // destiny item: the session's moment and state stay as they were. A refused double hour
    // refuses the whole day (no grids): a file of the day never holds a chart of another hour.
    DayChartsResult dayCharts(CivilDate date, int destinyItem, SkippedHours skipped = SkippedHours::Refuse);

    // The zone of the settings skips this wall-clock time of the date.
    bool skippedByZone(CivilDate date, TimeOfDay time) const;

    // For the interpretation of a daily chart: turns the session to the hour family of the day
    // option (the settings' 0 拆补法, 1 阴盘法, 2 置闰法, 3 茅山法), recomputes, and builds that hour's chart with the items it published over `shown`.
    HourChartForDay turnToHourFamily(int dayOption, const ChartChoices& shown);

private:
    BuildRequest requestFor(const ChartChoices& choices, DayIndex day, SolarTerm term) const;
    CalendarState previousFor() const;

    const TzDatabase* tz_;
    CivilDate date_{2000, 1, 1};
    TimeOfDay time_{0, 0, 0, 0};
    int familyItem_ = 0;
    std::optional<SessionSettings> settings_;
    // What the recomputation reads, kept up to date by the setters (the longitude read once).
    RecomputeInput input_;
    CalendarState state_;
    std::optional<std::string> refusal_; // of the last recomputation
    struct Moment {
        CivilDate date;
        TimeOfDay time;
    };
    std::optional<Moment> accepted_; // the moment of the last recomputation without a refusal
    struct LunarOfDay {
        CivilDate solarDay;
        std::optional<LunarDate> lunar;
    };
    mutable std::optional<LunarOfDay> lunar_; // the last lunar date asked for
    // The crossings found so far: stepping through time then asks the Sun almost nothing.
    TermCrossingCache terms_;
    // What recomputations without texts (a search) learned about the zone's offset and the term
    // around their moments, for the moments after them; forgotten with the settings.
    SteadySpans steady_;
    void learnSteadySpans();
};

} // namespace zorkan
