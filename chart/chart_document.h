// The chart grid as styled text, the one form from which the program and the command line write a
// chart as RTF.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_state.h"
#include "chart/grid.h"
#include "chart/ring_options.h"
#include "document/styled_text.h"

namespace zorkan {

class TzDatabase;

// The chart font (document::kChartFontFamily): 30 pixels at 120 pixels per inch = 18 pt, bold.
using document::kChartFontFamily;
constexpr int kChartHalfPoints = 36;
// Each line exactly 1.2 em high, as the window's rows: the ideographs with the highlight behind them
// fit whole, and the writer draws the frame's characters tall enough to join across the rows.
constexpr int kChartLineTwips = 432;


// The style of one chart character: the chart font with its colour and background.
document::CharStyle chartCharStyle(Rgb font, const std::optional<Rgb>& background);

// One centred paragraph per line of the grid, in runs of equal colour and background.
document::StyledText styledChart(const ChartGrid& grid);

// A loaded text of charts is refused when it holds more lines, or longer lines, than any text of
// charts the program writes: the twelve charts of a day, lines of at most 24 characters (64 leave
// room for a text edited by hand). A view would spend minutes laying out a file of line breaks.
constexpr size_t kMaxSavedChartLines = 12 * 14;
constexpr size_t kMaxSavedChartLineChars = 64;

struct SavedChartTextProblem {
    bool tooManyLines = false; // otherwise a line too long
    size_t found = 0;          // the lines of the text, or the characters of its longest line
    size_t limit = 0; // worded by the faces: captions/chart_captions.h
};
std::optional<SavedChartTextProblem> savedChartTextProblem(const std::vector<std::string>& lines);

} // namespace zorkan
