// The interpretation of a displayed chart: single characters read at fixed offsets of the chart's
// text, joined into keys, and each key's text from the two data files, palace by palace. The
// window puts the chart copies above these lines; the command line prints them the same way.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_state.h"
#include "chart/geometry.h"
#include "interpretation/data_file.h"

namespace zorkan {

// The data files, opened by their bare names in the working folder.
constexpr const char* kMenFileName = "men.int";
constexpr const char* kSteamsFileName = "steams.int";

// Offsets of the characters read in one palace's cell; -1 where the centre has none.
struct InterpretationSlots {
    int door;        // first character of the door slot (休 of 休门)
    int heavenStem;
    int lodgedStem;  // the centre's stem riding with 天禽 beside the heaven stem
    int earthStem;
    int outerStem;
    int gateMark;    // heaven-gate mark, or the outer ring's rider
    int doorwayMark; // earth-doorway mark
};
const InterpretationSlots& interpretationSlots(Palace p);

// "       Первый дом знака Кань:" ... "       Девятый дом знака Ли:"
std::string_view palaceHeading(Palace p);
// The door whose home is the palace (休 for 1 ...); empty for the centre.
std::string_view homeDoor(Palace p);

constexpr std::string_view kSpacerLine = "       ";         // seven spaces before every block
constexpr std::string_view kClosingLine = "                      ======== ======== ========";
constexpr int kChartSeparatorLength = 22;                   // ideographic spaces after a chart copy
std::string chartSeparatorLine();

// The interpretation runs in day mode for the daily 太乙 family and in hour mode for every other.
bool interpretsInDayMode(ChartFamily family);
// The hour family paired with a day chart by RadioGroupDayOption's item: 拆补法, 阴盘法, 置闰法,
// 茅山法; no item (or any other) gives 拆补法.
ChartFamily hourFamilyForDayOption(int item);

// One line of a palace block: the key, a space and the key's text. A key with an empty part (a
// slot of a ring that is not shown, or past the end of a short text) gets the file's general text;
// that text is said once for the whole chart, not in every palace.
struct InterpretationEntry {
    std::string key;
    std::string_view text;
    bool emptySlot = false;
    std::string line() const;
};

struct PalaceBlock {
    Palace palace;
    std::vector<InterpretationEntry> entries;
};

struct InterpretationFiles {
    const InterpretationFile& men;
    const InterpretationFile& steams;
};

// Hour mode: nine blocks; E2 to E8 of each palace read from the chart text, and beside E2 the
// lodged stem over the earth stem where a palace shows one. Where the heaven and earth stems are
// the same, the door with that stem is one entry, not two alike.
std::vector<PalaceBlock> hourBlocks(std::u32string_view chart, const InterpretationFiles& files);
// The blocks of the palaces in `leading` (1..9) first, in that order, then the others as they were:
// the palaces a question reads lead the interpretation.
std::vector<PalaceBlock> leadingFirst(std::vector<PalaceBlock> blocks, const std::vector<int>& leading);
// Day mode: the hour chart's door over the day chart's door (E1) in each outer palace; with the
// hour chart's entries, also E2 to E8 of the hour chart and the centre's block.
std::vector<PalaceBlock> dayBlocks(std::u32string_view dayChart, std::u32string_view hourChart,
                                   bool withHourEntries, const InterpretationFiles& files);

// What a generated line is, so that a face can set headings apart from the texts.
enum class InterpretationLineKind { Spacer, Heading, Entry, Note, Closing };
struct InterpretationLine {
    InterpretationLineKind kind;
    std::string text;
};

constexpr std::string_view kEmptySlotsHeading = "       Пустые места схемы:";

// The lines appended below the chart copies. When some keys have an empty part, first a spacer,
// the heading of empty places and each distinct general text once; then for each block a spacer,
// its heading and its other entries (a block left with none is not shown); then a spacer and the
// closing line.
std::vector<InterpretationLine> interpretationParagraphs(const std::vector<PalaceBlock>& blocks);
// The distinct texts of the entries with an empty part, in order of appearance.
std::vector<std::string_view> emptyPlaceTexts(const std::vector<PalaceBlock>& blocks);
// The same as plain lines.
std::vector<std::string> interpretationLines(const std::vector<PalaceBlock>& blocks);

// One generation from chart texts, with the data files read afresh from `folder` (empty: the
// working folder) in the order of the mode. A file that cannot be opened stops it: no lines, the
// message of the load.
struct Interpretation {
    std::vector<std::string> lines;
    std::vector<InterpretationLineKind> kinds; // one per line
    std::optional<std::string> error;
};
Interpretation interpretHourChart(std::u32string_view chart, const std::string& folder = {},
                                  const std::vector<int>& leading = {});
Interpretation interpretDayChart(std::u32string_view dayChart, std::u32string_view hourChart, bool withHourEntries,
                                 const std::string& folder = {});

// The whole text of the interpretation view as its lines: the chart copy, the separator line
// (day mode: the day chart, two separator lines and the hour chart), then the generated lines.
std::vector<std::string> interpretationViewLines(const std::vector<std::string>& firstChart,
                                                 const std::vector<std::string>* hourChart,
                                                 const std::vector<std::string>& generated);

} // namespace zorkan
