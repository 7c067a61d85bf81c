// Palace orders, QiYi, and the grid's character offsets held against the reference rows.
#include <gtest/gtest.h>

#include "chart/geometry.h"
#include "chart/grid.h"
#include "chart/symbols.h"

namespace zorkan {
namespace {

TEST(PalaceOrders, RingPositionsAndTheCentre) {
    const int expected[9] = {1, 6, 3, 4, 6, 8, 7, 2, 5};
    for (int p = 1; p <= 9; ++p) EXPECT_EQ(RingPos(Palace(p)), expected[p - 1]) << "palace " << p;
    for (int pos = 1; pos <= 8; ++pos) EXPECT_EQ(RingPos(palaceAtRing(pos)), pos);
    EXPECT_EQ(palaceAtRing(0), Palace(6));
    EXPECT_EQ(palaceAtRing(-1), Palace(7));
    EXPECT_EQ(palaceAtRing(9), Palace(1));
    EXPECT_EQ(walk(Palace(9), 1), Palace(1));
    EXPECT_EQ(walk(Palace(1), -1), Palace(9));
}

TEST(PalaceOrders, BranchPalaces) {
    const int expected[12] = {1, 8, 8, 3, 4, 4, 9, 2, 2, 7, 6, 6};
    for (int b = 1; b <= 12; ++b) EXPECT_EQ(BranchPalace(Branch(b)).value(), expected[b - 1]) << nameOf(Branch(b));
}

TEST(QiYiTest, PillarsToEarthPlateOrder) {
    struct Case {
        int jiaZi;
        int qiYi;
    };
    const Case cases[] = {{1, 1}, {11, 2}, {21, 3}, {31, 4}, {41, 5}, {51, 6}, {10, 6}, {5, 1},
                          {2, 9}, {3, 8}, {4, 7}, {6, 2}, {7, 3}, {8, 4}, {9, 5}, {60, 6}};
    for (const Case& c : cases) EXPECT_EQ(QiYiOf(JiaZi(c.jiaZi)).value(), c.qiYi) << nameOf(JiaZi(c.jiaZi));
    const char* stems[9] = {"戊", "己", "庚", "辛", "壬", "癸", "丁", "丙", "乙"};
    for (int q = 1; q <= 9; ++q) EXPECT_EQ(nameOf(stemOf(QiYi(q))), stems[q - 1]);
    // Every non-甲 pillar's QiYi lays its own stem.
    for (int n = 1; n <= 60; ++n) {
        if (n % 10 == 1) continue;
        EXPECT_EQ(stemOf(QiYiOf(JiaZi(n))), stemOf(JiaZi(n))) << n;
    }
}

TEST(GridOffsets, CellStartsAndSlotsMatchTheReferenceRows) {
    const int cell[9] = {240, 63, 141, 49, 148, 247, 155, 233, 56};
    const int heavenDeity[9] = {242, 65, 143, 51, 150, 249, 157, 235, 58};
    const int star[9] = {265, 88, 166, 74, 173, 272, 180, 258, 81};
    const int heavenStem[9] = {268, 91, 169, 77, 176, 275, 183, 261, 84};
    const int door[9] = {288, 111, 189, 97, 196, 295, 203, 281, 104};
    const int earthStem[9] = {291, 114, 192, 100, 199, 298, 206, 284, 107};
    for (int p = 1; p <= 9; ++p) {
        SCOPED_TRACE("palace " + std::to_string(p));
        EXPECT_EQ(cellOffset(Palace(p)), cell[p - 1]);
        EXPECT_EQ(slotOffset(Palace(p), Slot::HeavenDeity), heavenDeity[p - 1]);
        EXPECT_EQ(slotOffset(Palace(p), Slot::Star), star[p - 1]);
        EXPECT_EQ(slotOffset(Palace(p), Slot::HeavenStem), heavenStem[p - 1]);
        EXPECT_EQ(slotOffset(Palace(p), Slot::Door), door[p - 1]);
        EXPECT_EQ(slotOffset(Palace(p), Slot::EarthStem), earthStem[p - 1]);
    }
}

TEST(GridOffsets, EverySlotLiesOnAnIdeographicSpaceOfItsOwnCell) {
    const ChartGrid& g = ChartGrid::emptyTemplate();
    const Slot slots[] = {Slot::OuterPillar, Slot::HeavenDeity, Slot::Void,   Slot::Horse,      Slot::OuterStem,
                          Slot::GateMark,    Slot::Star,        Slot::LodgedStem, Slot::HeavenStem, Slot::EarthDeity,
                          Slot::DoorwayMark, Slot::Door,        Slot::EarthStem};
    for (int p = 1; p <= 9; ++p) {
        for (Slot s : slots) {
            for (int i = 0; i < slotLength(s); ++i) {
                EXPECT_EQ(g.at(slotOffset(Palace(p), s) + i), kIdeographicSpace) << p << " " << static_cast<int>(s);
            }
        }
    }
}

TEST(GridOffsets, EmptyTemplateText) {
    const ChartGrid& g = ChartGrid::emptyTemplate();
    ASSERT_EQ(g.size(), 323);
    const std::vector<std::string> lines = g.lines();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], "干支：时　　 日　　 月　　 年　　 生年：　　");
    EXPECT_EQ(lines[1], "┏━━━━━━┳━━━━━━┳━━━━━━┓");
    EXPECT_EQ(lines[2], "┃　　　　　　┃　　　　　　┃　　　　　　┃");
    EXPECT_EQ(lines[5], "┣━━━━━━╋━━━━━━╋━━━━━━┫");
    EXPECT_EQ(lines[9], lines[5]);
    EXPECT_EQ(lines[12], lines[2]);
    EXPECT_EQ(lines[13], "┗━━━━━━┻━━━━━━┻━━━━━━┛");
    EXPECT_EQ(g.read(322, 1), "┛");
    EXPECT_EQ(g.read(299, 1), "┃");
    EXPECT_EQ(g.read(301, 1), "┗");
    EXPECT_EQ(g.read(19, 1), "生");
    EXPECT_EQ(g.at(24), U'\n');
    EXPECT_EQ(g.read(322, 5), "┛");
    EXPECT_EQ(g.read(323, 1), "");
    for (int p = 0; p < g.size(); ++p) {
        EXPECT_EQ(g.font(p), colours::Blue);
        EXPECT_FALSE(g.background(p).has_value());
    }
}

// Each frame place lies on the line and column its segment names: a side segment's first and
// last place on the frame column, its middle pair across the frame and the cell's edge character.
TEST(GridOffsets, FrameSegmentsFollowTheFrame) {
    struct Segment {
        int branch;
        int firstLine, firstColumn, middleLine, middleColumn, lastLine, lastColumn;
    };
    const Segment segments[] = {
        {3, 10, 0, 11, 0, 12, 0},   {4, 6, 0, 7, 0, 8, 0},      {5, 2, 0, 3, 0, 4, 0},
        {6, 1, 1, 1, 3, 1, 6},      {7, 1, 8, 1, 10, 1, 13},    {8, 1, 15, 1, 17, 1, 20},
        {9, 2, 21, 3, 20, 4, 21},   {10, 6, 21, 7, 20, 8, 21},  {11, 10, 21, 11, 20, 12, 21},
        {12, 13, 15, 13, 17, 13, 20}, {1, 13, 8, 13, 10, 13, 13}, {2, 13, 1, 13, 3, 13, 6},
    };
    for (const Segment& s : segments) {
        const Branch b(s.branch);
        SCOPED_TRACE(std::string(nameOf(b)));
        EXPECT_EQ(frameOffset(b, SegmentPlace::First), lineStart(s.firstLine) + s.firstColumn);
        EXPECT_EQ(frameOffset(b, SegmentPlace::Middle), lineStart(s.middleLine) + s.middleColumn);
        EXPECT_EQ(frameOffset(b, SegmentPlace::Last), lineStart(s.lastLine) + s.lastColumn);
    }
    // 午 lies above palace 9 and 子 below palace 1, on the horizontal frame lines.
    const ChartGrid& g = ChartGrid::emptyTemplate();
    EXPECT_EQ(g.read(frameOffset(Branch(7), SegmentPlace::First), 6), "━━━━━━");
    EXPECT_EQ(g.read(frameOffset(Branch(1), SegmentPlace::First), 6), "━━━━━━");
}

TEST(Symbols, TablesByHomePalace) {
    EXPECT_EQ(starPalaceLabel(Palace(5)), "天禽");
    EXPECT_EQ(starRingLabel(Palace(2)), "禽芮");
    EXPECT_EQ(starRingLabel(Palace(5)), "");
    EXPECT_EQ(doorLabel(doorOf(Palace(5))), "死门");
    EXPECT_EQ(doorLabel(doorOf(Palace(6))), "開门");
    EXPECT_EQ(doorHome(Door(2)), Palace(8));
    EXPECT_EQ(heavenDeityLabel(Deity(8)), "九天");
    EXPECT_EQ(earthDeityLabel(Deity(1)), "符");
    EXPECT_EQ(nameOf(TaiYiStar(9)), "天乙");
    EXPECT_EQ(nameOf(DaySpirit(12)), "勾陈");
}

} // namespace
} // namespace zorkan
