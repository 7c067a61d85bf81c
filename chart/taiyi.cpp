// The daily 太乙 chart: daily doors by three-day groups, the nine 太乙 stars from a start palace
// fixed by the decade and the day stem, and the day's spirits, joy god, nobles and road voids.
#include <array>

#include "chart/layout.h"

namespace zorkan {
namespace {

constexpr int kDaysPerDoorGroup = 3;
constexpr int kDoorGroups = 8;
// Ring position of 休门 by group ((c - 1) div 3) mod 8.
constexpr std::array<int, kDoorGroups> kDoorGroupStart = {1, 6, 3, 4, 8, 7, 2, 5};

// Start palace of 太乙 by column c div 10 (0..6): base + factor × (c mod 10), before Wrap9.
struct StarStart {
    int base;
    int stemFactor;
};
constexpr std::array<StarStart, 7> kYangStarStart = {{{7, 1}, {8, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 0}}};
constexpr std::array<StarStart, 7> kYinStarStart = {{{3, -1}, {2, -1}, {6, -1}, {9, -1}, {8, -1}, {7, -1}, {1, 0}}};

// Branch of 青龙 by c mod 6: 0 午, 1 申, 2 戌, 3 子, 4 寅, 5 辰.
constexpr std::array<int, 6> kFirstSpiritBranch = {7, 9, 11, 1, 3, 5};

// Stem pairs 甲己 乙庚 丙辛 丁壬 戊癸 share a row; indexed by c mod 5 (0 is 戊/癸).
constexpr std::array<int, 5> kJoyGodPalace = {4, 8, 6, 2, 9};
struct RoadVoids {
    std::array<int, 4> branches;
    int count;
};
constexpr std::array<RoadVoids, 5> kRoadVoids = {{
    {{11, 12, 1, 2}, 4}, // 戊 癸: 戌 亥 子 丑
    {{9, 10, 0, 0}, 2},  // 甲 己: 申 酉
    {{7, 8, 0, 0}, 2},   // 乙 庚: 午 未
    {{5, 6, 0, 0}, 2},   // 丙 辛: 辰 巳
    {{3, 4, 0, 0}, 2},   // 丁 壬: 寅 卯
}};

struct Nobles {
    std::string_view text;
    std::array<int, 2> branches;
};
constexpr std::array<Nobles, 5> kNobleRows = {{
    {"丑未时　贵人", {2, 8}},   // 甲 戊
    {"子申时　贵人", {1, 9}},   // 乙 己
    {"酉亥时　贵人", {10, 12}}, // 丙 丁
    {"寅午时　贵人", {3, 7}},   // 庚 辛
    {"卯巳时　贵人", {4, 6}},   // 壬 癸
}};
// Noble row by c mod 10 (0 is 癸).
constexpr std::array<int, 10> kNobleRowOfStem = {4, 0, 1, 2, 2, 0, 1, 3, 3, 4};

} // namespace

Chart layoutTaiYi(const LayoutInput& input) {
    Chart chart;
    chart.family = ChartFamily::TaiYi;
    chart.workingPillar = input.workingPillar;
    chart.ju = input.ju;
    chart.yang = isYang(input.term);
    chart.dayPillar = jiaZiOf(input.day);
    chart.term = input.term;
    chart.workingQiYi = QiYiOf(input.workingPillar);
    chart.decade = DecadeOf(input.workingPillar);

    const int c = input.workingPillar.value(); // 1..60
    const int stem = c % 10;                    // 1 甲 .. 9 壬, 0 癸

    // Doors: clockwise on days of yang stems (odd c), anticlockwise otherwise.
    const int doorStart = kDoorGroupStart[((c - 1) / kDaysPerDoorGroup) % kDoorGroups];
    const int doorStep = c % 2 == 1 ? 1 : -1;
    for (int k = 1; k <= Door::kMax; ++k) {
        chart.at(palaceAtRing(doorStart + doorStep * (k - 1))).door = Door(k);
    }

    // Stars along the Lo Shu walk, forwards in the yang half of the year.
    const StarStart start = (chart.yang ? kYangStarStart : kYinStarStart).at(c / 10);
    const Palace first(Wrap9(start.base + start.stemFactor * stem));
    const int starStep = chart.yang ? 1 : -1;
    for (int k = 1; k <= TaiYiStar::kMax; ++k) {
        chart.at(walk(first, starStep * (k - 1))).star = ChartStar::taiYi(TaiYiStar(k));
    }

    TaiYiMarks marks;
    const int firstSpirit = kFirstSpiritBranch[c % 6];
    for (int o = 1; o <= DaySpirit::kMax; ++o) {
        marks.spiritOnBranch[Wrap12(firstSpirit + o - 1) - 1] = DaySpirit(o);
    }
    marks.joyGodPalace = Palace(kJoyGodPalace[c % 5]);
    const Nobles& nobles = kNobleRows[kNobleRowOfStem[stem]];
    marks.nobleText = nobles.text;
    marks.nobleBranches = {Branch(nobles.branches[0]), Branch(nobles.branches[1])};
    const RoadVoids& voids = kRoadVoids[c % 5];
    marks.roadVoidCount = voids.count;
    for (int i = 0; i < voids.count; ++i) marks.roadVoids[i] = Branch(voids.branches[i]);
    chart.taiYi = marks;
    return chart;
}

} // namespace zorkan
