/*
 * Turns the choosers' items into a laid-out chart and then into a coloured grid. layoutChart
 * checks the items and picks the layout; buildChart stops on its refusal, or else fills an empty
 * template with the header, the rings and the colours, in that order. Header writes share one
 * routine, writeHeader, which applyPillarChange also uses on a grid already shown. Places are
 * addressed by fixed character offsets, so a write has to keep the length of what it replaces.
 */
#include "chart/build.h"

#include "chart/layout.h"
#include "chart/render.h"

namespace zorkan {
namespace {

// Header places (offsets of line 0).
constexpr int kHourPlace = 4;
constexpr int kPillarsTextOffset = 7;
constexpr int kPillarsTextLength = 11; // "日.. 月.. 年.."
// The day's two characters follow 日 at offset 7; month and year repeat the pattern four places
// apart, at 12 and 16.
constexpr int kDayPlace = 8;
constexpr int kMonthPlace = 12;
constexpr int kYearPlace = 16;
constexpr int kBlankFrom = 3;          // "时" and the places after it
constexpr int kDestinyOffset = 19;     // "生年："
constexpr int kDestinyItemOffset = 21; // the colon, then the pillar
constexpr int kDestinyLength = 5;
constexpr int kHeaderEnd = 23;

// From offset 3, kB3 blanks 3..5, kB7 3..9 and kB11 3..13: the hour, then also the day, then also
// the month.
constexpr std::string_view kB3 = "　　　";
constexpr std::string_view kB5 = "　　　　　";
constexpr std::string_view kB7 = "　　　 　　　";
constexpr std::string_view kB11 = "　　　 　　　 　　　";
constexpr std::string_view kDestinyBlank = "生年：　　";
constexpr std::string_view kColon = "：";

// Where the working pillar also goes in the 太乙 family: the centre's door slot.
const int kCentrePillarOffset = slotOffset(kCentre, Slot::Door);

bool isPillarItem(int item) { return item >= JiaZi::kMin && item <= JiaZi::kMax; }

// The panel text over exactly its 11 places, so that no later offset moves.
std::u32string fittedPillarsText(std::string_view text) {
    // Decoded first so that places are counted in characters, not bytes; a text over 11 characters
    // is cut.
    std::u32string fitted = decodeUtf8(text);
    fitted.resize(kPillarsTextLength, kIdeographicSpace);
    return fitted;
}

void writeDestiny(ChartGrid& grid, int item) {
    // The reset wipes the previous choice and brings back the colon that a leader's item had
    // overwritten.
    grid.write(kDestinyOffset, kDestinyBlank);
    if (!isPillarItem(item)) return;
    // True for 1, 11, 21, 31, 41 and 51. Item 15 goes to the else branch: colon at 21, pillar at
    // 22 and 23.
    if (item % 10 == 1) {
        grid.write(kDestinyItemOffset, destinyChooserItem(item)); // 甲子戊: the leader with its stem
    } else {
        grid.write(kDestinyItemOffset, kColon);
        grid.write(kDestinyItemOffset + 1, nameOf(JiaZi(item)));
    }
}

enum class HeaderOccasion { Build, PillarChange };

void writeHeader(ChartGrid& grid, ChartFamily family, JiaZi pillar, std::string_view pillarsText,
                 int destinyItem, HeaderOccasion occasion) {
    const std::string_view P = nameOf(pillar);
    const std::u32string S = fittedPillarsText(pillarsText);
    switch (family) {
    case ChartFamily::ChaiBu:
    case ChartFamily::YinPan:
    case ChartFamily::ZhiRun:
    case ChartFamily::MaoShan:
        grid.write(kHourPlace, P);
        if (occasion == HeaderOccasion::Build) grid.write(kPillarsTextOffset, S);
        writeDestiny(grid, destinyItem);
        break;
    case ChartFamily::TaiYi:
        // This family shows no destiny year: its five places are blanked and destinyItem is
        // ignored.
        grid.write(kDestinyOffset, kB5);
        grid.write(kPillarsTextOffset, S);
        grid.write(kBlankFrom, kB3);
        grid.write(kDayPlace, P);
        grid.write(kCentrePillarOffset, P);
        break;
    case ChartFamily::Monthly:
        // The text spans 7..17, so the blanks must follow it and the pillar must come after both:
        // here 3..9 is cleared, 月 and 年 stay, and P replaces the month's pillar at 12.
        grid.write(kPillarsTextOffset, S);
        grid.write(kBlankFrom, kB7);
        grid.write(kMonthPlace, P);
        writeDestiny(grid, destinyItem);
        break;
    case ChartFamily::Yearly:
        grid.write(kPillarsTextOffset, S);
        grid.write(kBlankFrom, kB11);
        grid.write(kYearPlace, P);
        writeDestiny(grid, destinyItem);
        break;
    case ChartFamily::YinYang:
        grid.write(kPillarsTextOffset, S);
        grid.write(kBlankFrom, kB3);
        grid.write(kDayPlace, P);
        writeDestiny(grid, destinyItem);
        break;
    }
}

BuildResult refusal(BuildRefusal why) {
    BuildResult result;
    result.refusal = why;
    return result;
}

} // namespace

void writeBuildHeader(ChartGrid& grid, ChartFamily family, JiaZi pillar, std::string_view pillarsText,
                      int destinyItem) {
    writeHeader(grid, family, pillar, pillarsText, destinyItem, HeaderOccasion::Build);
}

bool applyPillarChange(ChartGrid& grid, ChartFamily family, int pillarItem, std::string_view pillarsText,
                       int destinyItem) {
    if (!isPillarItem(pillarItem)) return false;
    writeHeader(grid, family, JiaZi(pillarItem), pillarsText, destinyItem, HeaderOccasion::PillarChange);
    colourElements(grid, 0, kHeaderEnd);
    // The centre copy lies outside the header range just coloured: the cell starts at 148, and two
    // lines of 23 plus two columns further on gives 196 and 197.
    if (family == ChartFamily::TaiYi) colourElements(grid, kCentrePillarOffset, kCentrePillarOffset + 1);
    return true;
}

void applyDestinyYear(ChartGrid& grid, int destinyItem) {
    writeDestiny(grid, destinyItem);
    colourElements(grid, kDestinyOffset, kDestinyOffset + kDestinyLength - 1);
}

ChartLayout layoutChart(const BuildRequest& request) {
    LayoutInput input;
    input.family = request.family;
    input.day = request.day;
    input.term = request.term;
    ChartLayout layout;
    if (request.family == ChartFamily::TaiYi) {
        if (!isPillarItem(request.pillarItem)) {
            layout.why = BuildRefusal::NoDayPillar;
            return layout;
        }
        input.workingPillar = JiaZi(request.pillarItem);
        layout.chart = layoutTaiYi(input);
        return layout;
    }
    // The Ju is checked before the pillar, so with neither chosen the refusal is NoJu.
    const std::optional<Ju> ju = juFromChooserItem(request.juItem);
    if (!ju) {
        layout.why = BuildRefusal::NoJu;
        return layout;
    }
    if (!isPillarItem(request.pillarItem)) {
        layout.why = BuildRefusal::NoPillar;
        return layout;
    }
    input.workingPillar = JiaZi(request.pillarItem);
    input.ju = *ju;
    layout.chart = layoutRotatingPlate(input, request.options);
    return layout;
}

BuildResult buildChart(const BuildRequest& request) {
    const ChartLayout layout = layoutChart(request);
    if (!layout.chart) return refusal(layout.why);
    const Chart& chart = *layout.chart;
    BuildResult result;
    result.built = true;
    result.grid = ChartGrid::emptyTemplate();
    result.chart = chart;
    writeBuildHeader(result.grid, request.family, chart.workingPillar, request.pillarsText, request.destinyItem);
    if (request.family == ChartFamily::TaiYi) {
        // What writeChart returns is dropped for this family, so message stays none.
        writeChart(chart, request.options, result.grid);
        colourElements(result.grid);
        colourTaiYiItems(result.grid);
        return result;
    }
    result.message = writeChart(chart, request.options, result.grid);
    colourElements(result.grid);
    return result;
}

} // namespace zorkan
