// One chart build from the main window's choices, as a pure function: the window gathers the
// inputs, calls buildChart and shows the grid and the first status-bar panel's text. Also the
// header updates that the pillar and destiny-year choosers apply to the grid on show.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calendar/calendar_state.h"
#include "chart/chart.h"
#include "chart/grid.h"
#include "chart/ring_options.h"

namespace zorkan {

// What a build reads: the choosers' item indices, the third status-bar panel, the calendar's day
// pillar and term, and the settings window's ring options.
struct BuildRequest {
    ChartFamily family = ChartFamily::ChaiBu;
    int pillarItem = 0;       // ComboBoxTzyaTzy: 0 none chosen, 1..60 the JiaZi
    int juItem = 0;           // ComboBoxJu: 0 none chosen, 1..9 yang, 10..18 yin
    int destinyItem = 0;      // YueMinComboBox: 0 none, 1..60 the JiaZi
    std::string pillarsText;  // "日.. 月.. 年..", 11 characters
    DayIndex day{0};
    SolarTerm term{1};
    RingOptions options;
};

// Why a build was refused (the faces word it: captions/chart_captions.h).
enum class BuildRefusal {
    None,
    NoDayPillar, // the 太乙 family without a chosen pillar
    NoJu,        // other families, no Ju chosen
    NoPillar,    // a Ju but no pillar chosen
};

struct BuildResult {
    bool built = false; // false: refused; the view keeps its grid and says why
    BuildRefusal refusal = BuildRefusal::None;
    ChartGrid grid;     // the written and coloured chart, when built
    // The lead message of a rotating-plate build that shows the stars (the first status-bar panel's
    // new text). None: the panel keeps the calendar's text.
    std::optional<std::string> message;
    // The laid-out chart the grid was written from, when built: every ring and mark, whichever
    // the ring options show.
    std::optional<Chart> chart;
};

BuildResult buildChart(const BuildRequest& request);

// The chart a build lays out from the request, before anything is written into a grid: the same
// choice of layout and the same refusals as buildChart. None when the build refuses, with why.
struct ChartLayout {
    std::optional<Chart> chart;
    BuildRefusal why = BuildRefusal::None;
};
ChartLayout layoutChart(const BuildRequest& request);

// The header writes of a build, in order, for the family: the working pillar into the family's
// own place (and for the 太乙 family into the centre), the pillars text, the blanked places and
// the destiny year. The pillars text is fitted to its 11 places (ideographic spaces pad a short
// one) so that no offset of the grid moves.
void writeBuildHeader(ChartGrid& grid, ChartFamily family, JiaZi pillar, std::string_view pillarsText,
                      int destinyItem);

// A new item in the pillar chooser: the family's header writes on the grid as it stands (the
// hourly families write only the pillar and the destiny year). Item 0 changes nothing and returns
// false. The written characters take their element colours, as a build would give them.
bool applyPillarChange(ChartGrid& grid, ChartFamily family, int pillarItem, std::string_view pillarsText,
                       int destinyItem);

// The destiny-year update: places 19..23 reset to "生年：　　", then item 1..60 written there
// (a decade leader as its three-character item, replacing the colon). Colours what it wrote.
void applyDestinyYear(ChartGrid& grid, int destinyItem);

} // namespace zorkan
