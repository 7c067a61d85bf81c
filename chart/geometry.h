// The nine palaces, the two orders in which a layout walks them, the earth-plate order of stems,
// and the character offsets of every slot and frame segment of the chart grid.
#pragma once

#include <array>
#include <string_view>

#include "calendar/cycles.h"

namespace zorkan {

// Lo Shu number of a palace; 5 is the centre, the other eight are the outer palaces.
using Palace = Cyclic<struct PalaceTag, 1, 9>;
constexpr Palace kCentre{5};

// A Lo Shu walk of n steps from p: Wrap9(p + n), always through the centre.
Palace walk(Palace p, int steps);

// The eight outer palaces clockwise as drawn: 1, 8, 3, 4, 9, 2, 7, 6.
extern const std::array<Palace, 8> RingOrder;
// 1-based place of a palace in RingOrder; the centre takes the place of palace 2 (6).
int RingPos(Palace p);
// The outer palace at ring position Wrap8(position); any integer is accepted.
Palace palaceAtRing(int position);

// Palace in which a branch lies (two branches share each corner palace).
Palace BranchPalace(Branch b);

// Order in which the nine stems are laid on the earth plate: 戊 己 庚 辛 壬 癸 丁 丙 乙.
using QiYi = Cyclic<struct QiYiTag, 1, 9>;
Stem stemOf(QiYi q);
// QiYi of a pillar's stem; a 甲 pillar takes its decade's hidden stem (QiYi = decade).
QiYi QiYiOf(JiaZi n);

// ---- The grid's character offsets (each line break counts as one character) ----

constexpr int kHeaderLength = 24;   // line 0
constexpr int kFrameLineLength = 22; // lines 1..13
constexpr int kGridLines = 14;
constexpr int kCellWidth = 6;
// Offset of the first character of line L (0..13).
constexpr int lineStart(int line) { return line == 0 ? 0 : kHeaderLength + 1 + (kFrameLineLength + 1) * (line - 1); }
constexpr int kGridLength = lineStart(kGridLines - 1) + kFrameLineLength; // 323 characters

// Offset of the first character of a palace's cell (line 0, column 0 of the cell).
int cellOffset(Palace p);

enum class Slot {
    OuterPillar, // line 0, columns 0-1: outer ring of pillars; joy god in the 太乙 family
    HeavenDeity, // line 0, columns 2-3
    Void,        // line 0, column 4: 〇 and Ｏ
    Horse,       // line 0, column 5: 马 and 馬
    OuterStem,   // line 1, column 0
    GateMark,    // line 1, column 1: heaven-gate mark or the outer ring's rider
    Star,        // line 1, columns 2-3
    LodgedStem,  // line 1, column 4
    HeavenStem,  // line 1, column 5
    EarthDeity,  // line 2, column 0
    DoorwayMark, // line 2, column 1
    Door,        // line 2, columns 2-3
    EarthStem,   // line 2, column 5
};
int slotOffset(Palace p, Slot s);
int slotLength(Slot s); // 1 or 2

// The noble text of the 太乙 family fills the centre cell's first line; its "贵人" ends it.
constexpr int kNobleTextOffset = 148;
constexpr int kNobleTextLength = 6;
constexpr int kNoblePairOffset = 152;

// Frame segments, one per branch clockwise from the lower left; each has a first character, a
// middle pair and a last character, used by the 太乙 family's marks.
enum class SegmentPlace { First, Middle, Last };
int frameOffset(Branch b, SegmentPlace place);

} // namespace zorkan
