// The caption a saved or printed chart carries: when and where it was cast (date, time, place or
// zone, longitude) and how it reads (family, term, Yuan, Ju, formations). The window's exports and
// printing and the command line's files write the same text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_state.h"
#include "chart/chart.h"
#include "chart/grid.h"
#include "document/styled_text.h"
#include "formations/detect.h"
#include "session/chart_session.h"

namespace zorkan::formations {

struct CaptionInput {
    CivilDate date;                            // the moment chosen, in civil time
    TimeOfDay time;
    std::optional<SessionSettings> settings;   // zone, longitude, place; none: no settings applied
    int familyItem = 0;
    const CalendarState* state = nullptr;      // the recomputation of the moment (term, Yuan, Ju)
    std::optional<Ju> ju;                      // the chart's Ju (a Ju picked in the chooser); none: the state's
    std::optional<ChartFormations> formations; // none: the chart was not read (a loaded file)
};

// The caption's facts of a chart a session built: its Ju and its formations read from it.
CaptionInput captionOfChart(CivilDate date, TimeOfDay time, const std::optional<SessionSettings>& settings,
                            int familyItem, const CalendarState& state, const std::optional<Chart>& chart);

// Three lines:
//   "21.03.2021 15:30 · Москва, Россия (Europe/Moscow) · долгота +37.37"
//   "拆补法 · 春分 · 上元 · 阳遁 3 局"
//   "格局: 9 南 天遁 三奇升殿; 全局 五不遇时"  ("格局: —" where the chart has none)
std::vector<std::string> chartCaptionLines(const CaptionInput& input);

// The lines as paragraphs in the captions' style (a plain font, dark grey, 10 pt), then an empty
// paragraph before the chart.
document::StyledText chartCaption(const CaptionInput& input);

// One chart under its caption.
document::StyledText captionedChart(const CaptionInput& caption, const ChartGrid& grid);

// The captions of the charts of a day, each with its own moment (00:10, 02:10, ...; `date` is the
// day's, each caption names its chart's civil date and time).
std::vector<document::StyledText> dayChartCaptions(const DayChartsResult& day, CivilDate date,
                                                   const std::optional<SessionSettings>& settings, int familyItem);

// The twelve charts of a day, each under its caption with its own time (00:10, 02:10, ...), as one
// document: what the window and the command line save and print of a day.
document::StyledText captionedDayCharts(const DayChartsResult& day, CivilDate date,
                                        const std::optional<SessionSettings>& settings, int familyItem);

} // namespace zorkan::formations
