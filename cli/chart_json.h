// The JSON form of zorkan-cli's results: the calendar of a moment and the chart built from it, as
// objects whose names say what each value is. Pure functions of the recomputation and the laid-out
// chart (never of the grid's text); resources/zorkan-cli.schema.json describes every object.
//
// Every chart object and every palace object carries a "formations" array: the formations found
// on the whole chart and in that palace.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "calendar/calendar_state.h"
#include "chart/chart.h"
#include "cli/options.h"
#include "formations/palace_state.h"
#include "formations/question.h"

namespace zorkan::cli {

// The calendar of one moment: civil, UTC and solar times, the zone and correction, the pillars,
// the solar term with its start, and the family's Yuan and Ju where the recomputation chose them.
// `run` gives the zone name, the family and the clock of the terms; its date and time are not read
// (the state holds the moment).
nlohmann::ordered_json calendarJson(const CalendarRun& run, const RecomputeResult& calendar);

// The chart: family, working pillar, Ju, decade, lead star and door, and the nine palaces in Lo
// Shu order with every ring and mark the layout computed, whichever the ring options show; the
// daily 太乙 family adds its own marks.
nlohmann::ordered_json chartJson(const Chart& chart);

// How a chart is read besides its formations: the season of the palace states, the destiny year
// (item 1..60, 0 none) and the question asked (none: no "question" object).
struct ChartReading {
    formations::SeasonRule season = formations::SeasonRule::MonthBranch;
    int destinyItem = 0;
    const formations::Question* question = nullptr;
};

// One record of the chart and day subcommands: {"calendar": ..., "chart": ...}. Each palace has its
// "state"; the chart has "destiny" when a destiny year is chosen and "question" when one is asked.
nlohmann::ordered_json chartRecordJson(const CalendarRun& run, const RecomputeResult& calendar, const Chart& chart,
                                       const ChartReading& reading = {});

// A value on one line (UTF-8 as is, no escapes for non-ASCII), followed by a line break.
std::string jsonLine(const nlohmann::ordered_json& value);

} // namespace zorkan::cli
