#include "chart/geometry.h"

namespace zorkan {
namespace {

struct SlotPlace {
    int line;   // 0..2 within the cell
    int column; // 0..5 within the cell
    int length;
};

// Indexed by Slot.
constexpr std::array<SlotPlace, 13> kSlotPlaces = {{
    {0, 0, 2}, // OuterPillar
    {0, 2, 2}, // HeavenDeity
    {0, 4, 1}, // Void
    {0, 5, 1}, // Horse
    {1, 0, 1}, // OuterStem
    {1, 1, 1}, // GateMark
    {1, 2, 2}, // Star
    {1, 4, 1}, // LodgedStem
    {1, 5, 1}, // HeavenStem
    {2, 0, 1}, // EarthDeity
    {2, 1, 1}, // DoorwayMark
    {2, 2, 2}, // Door
    {2, 5, 1}, // EarthStem
}};

// Grid row (0 top..2 bottom) and column (0 left..2 right) of palaces 1..9.
struct GridPlace {
    int row;
    int column;
};
constexpr std::array<GridPlace, 9> kGridPlaces = {{
    {2, 1}, {0, 2}, {1, 0}, {0, 0}, {1, 1}, {2, 2}, {1, 2}, {2, 0}, {0, 1},
}};

constexpr int kFirstCellLine = 2;  // cells start on lines 2, 6, 10
constexpr int kCellPitchLines = 4; // three cell lines and one frame line
constexpr int kCellPitchColumns = kCellWidth + 1;

// First, middle and last offsets of the frame segment of branches 子..亥.
constexpr std::array<std::array<int, 3>, 12> kFrameOffsets = {{
    {309, 311, 314}, // 子 bottom line, columns 8, 10-11, 13
    {302, 304, 307}, // 丑 bottom line, columns 1, 3-4, 6
    {232, 255, 278}, // 寅 left edge, lines 10, 11, 12
    {140, 163, 186}, // 卯 left edge, lines 6, 7, 8
    {48, 71, 94},    // 辰 left edge, lines 2, 3, 4
    {26, 28, 31},    // 巳 top line, columns 1, 3-4, 6
    {33, 35, 38},    // 午 top line, columns 8, 10-11, 13
    {40, 42, 45},    // 未 top line, columns 15, 17-18, 20
    {69, 91, 115},   // 申 right edge, lines 2, 3, 4
    {161, 183, 207}, // 酉 right edge, lines 6, 7, 8
    {253, 275, 299}, // 戌 right edge, lines 10, 11, 12
    {316, 318, 321}, // 亥 bottom line, columns 15, 17-18, 20
}};

constexpr std::array<int, 12> kBranchPalace = {1, 8, 8, 3, 4, 4, 9, 2, 2, 7, 6, 6};
constexpr std::array<int, 9> kRingPos = {1, 6, 3, 4, 6, 8, 7, 2, 5}; // palaces 1..9
constexpr std::array<int, 9> kQiYiStem = {5, 6, 7, 8, 9, 10, 4, 3, 2}; // 戊 己 庚 辛 壬 癸 丁 丙 乙

} // namespace

const std::array<Palace, 8> RingOrder = {Palace(1), Palace(8), Palace(3), Palace(4),
                                         Palace(9), Palace(2), Palace(7), Palace(6)};

Palace walk(Palace p, int steps) { return Palace(Wrap9(p.value() + steps)); }

int RingPos(Palace p) { return kRingPos.at(p.value() - 1); }

Palace palaceAtRing(int position) { return RingOrder[Wrap8(position) - 1]; }

Palace BranchPalace(Branch b) { return Palace(kBranchPalace.at(b.value() - 1)); }

Stem stemOf(QiYi q) { return Stem(kQiYiStem.at(q.value() - 1)); }

QiYi QiYiOf(JiaZi n) {
    // By n mod 10: 癸 6, 甲 its decade, 乙 9, 丙 8, 丁 7, 戊 1, 己 2, 庚 3, 辛 4, 壬 5.
    static constexpr std::array<int, 10> kByStem = {6, 0, 9, 8, 7, 1, 2, 3, 4, 5};
    const int m = n.value() % 10;
    return QiYi(m == 1 ? DecadeOf(n) : kByStem[m]);
}

int cellOffset(Palace p) {
    const GridPlace g = kGridPlaces.at(p.value() - 1);
    return lineStart(kFirstCellLine + kCellPitchLines * g.row) + 1 + kCellPitchColumns * g.column;
}

int slotOffset(Palace p, Slot s) {
    const SlotPlace place = kSlotPlaces[static_cast<int>(s)];
    return cellOffset(p) + (kFrameLineLength + 1) * place.line + place.column;
}

int slotLength(Slot s) { return kSlotPlaces[static_cast<int>(s)].length; }

int frameOffset(Branch b, SegmentPlace place) {
    return kFrameOffsets.at(b.value() - 1)[static_cast<int>(place)];
}

} // namespace zorkan
