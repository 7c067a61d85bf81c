// The one place where the search turns a civil moment into the chart the program shows for it:
// the calendar recomputation, the choosers' items it publishes, and the build's layout.
#pragma once

#include <cstdint>
#include <optional>

#include "calendar/calendar_state.h"
#include "chart/build.h"
#include "chart/chart.h"
#include "chart/ring_options.h"
#include "session/chart_session.h"

namespace zorkan::formations {

// The settings a chart is computed with: the family, and the settings window's share (zone,
// longitude, correction, exact terms, rings).
struct ChartSettings {
    int familyItem = 0;
    SessionSettings session;
};

// The four pillars a chart is read with: the moment's, the family's own place (hour, day, month or
// year) holding the chart's working pillar, as the chart's header shows them.
FourPillars chartPillars(const CalendarState& state, const Chart& chart);
// The same for a chart of the family with that working pillar, before it is laid out.
FourPillars chartPillars(const CalendarState& state, ChartFamily family, JiaZi workingPillar);

// What decides a chart besides the settings: two moments with the same choosers' items, day and
// term have the same chart.
struct ChartKey {
    int pillarItem = 0;
    int juItem = 0;
    DayIndex day{0};
    SolarTerm term{1};
    friend bool operator==(const ChartKey& a, const ChartKey& b) {
        return a.pillarItem == b.pillarItem && a.juItem == b.juItem && a.day == b.day && a.term == b.term;
    }
};

// What the calendar gives a moment, before any chart: the key of its chart, the pillars the chart
// is read with, the clocks, and the term's start.
struct Moment {
    ChartKey key;
    FourPillars pillars; // as chartPillars gives them for the chart of `key`
    std::int64_t solarMilliseconds = 0; // the solar time, as the recomputation rounds it
    std::int64_t offsetMilliseconds = 0; // civil minus UTC
    UtcInstant utc;
    UtcInstant termStart; // the first moment of the term on the UTC minute grid of `utc`
};

struct MomentChart {
    Chart chart;
    FourPillars pillars;
    ChartKey key;
    std::int64_t solarMilliseconds = 0; // the solar time, as the recomputation rounds it
    std::int64_t offsetMilliseconds = 0; // civil minus UTC
};

// Charts of successive moments, computed in a chart session as the main window computes them
// when its date and time change: the state and the choosers' items carry over, and term
// crossings are kept.
class MomentCharts {
public:
    MomentCharts(const ChartSettings& settings, const TzDatabase& tz);

    // The calendar of the civil minute (the recomputation without its texts); none when the
    // recomputation refuses the moment (a time the zone skips, a moment beyond the supported range).
    std::optional<Moment> momentAt(CivilMinute minute);
    // The chart of a moment computed by momentAt; none when the build refuses.
    std::optional<Chart> chartOf(const Moment& moment) const;
    // Both: the chart of the civil minute; none when the recomputation or the build refuses.
    std::optional<MomentChart> at(CivilMinute minute);

    ChartFamily family() const { return family_; }

private:
    ChartSession session_;
    ChartChoices choices_;
    ChartFamily family_;
};

} // namespace zorkan::formations
