// The daily 太乙 layout and its marks.
#include <gtest/gtest.h>

#include <string>

#include "chart/layout.h"

namespace zorkan {
namespace {

constexpr int kYangTerm = 22; // 冬至
constexpr int kYinTerm = 10;  // 夏至

Chart taiYi(int day, int term) {
    LayoutInput in;
    in.family = ChartFamily::TaiYi;
    in.workingPillar = JiaZi(day);
    in.day = DayIndex(day - 1);
    in.term = SolarTerm(term);
    return layoutTaiYi(in);
}

// Palace of each item, in the order of the item numbers.
std::vector<int> palacesOf(const Chart& c, std::string_view (*labelOf)(const PalaceRings&), std::vector<std::string_view> items) {
    std::vector<int> out;
    for (std::string_view item : items) {
        int found = 0;
        for (int p = 1; p <= 9; ++p) {
            if (labelOf(c.at(Palace(p))) == item) found = found ? -1 : p; // -1: placed twice
        }
        out.push_back(found);
    }
    return out;
}

const std::vector<std::string_view> kDoors = {"休门", "生门", "伤门", "杜门", "景门", "死门", "惊门", "開门"};
const std::vector<std::string_view> kStars = {"太乙", "摄提", "轩辕", "招摇", "天符", "青龙", "咸池", "太阴", "天乙"};

TEST(TaiYiLayout, JiaZiInTheYangHalf) {
    const Chart c = taiYi(1, kYangTerm);
    EXPECT_TRUE(c.yang);
    EXPECT_EQ(palacesOf(c, &doorLabel, kDoors), (std::vector<int>{1, 8, 3, 4, 9, 2, 7, 6}));
    EXPECT_EQ(palacesOf(c, &starLabel, kStars), (std::vector<int>{8, 9, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(c.at(kCentre).door);
}

TEST(TaiYiLayout, GuiWeiInTheYinHalf) {
    const Chart c = taiYi(20, kYinTerm);
    EXPECT_FALSE(c.yang);
    EXPECT_EQ(palacesOf(c, &doorLabel, kDoors), (std::vector<int>{8, 1, 6, 7, 2, 9, 4, 3}));
    EXPECT_EQ(palacesOf(c, &starLabel, kStars), (std::vector<int>{6, 5, 4, 3, 2, 1, 9, 8, 7}));
}

TEST(TaiYiLayout, StartPalaceOfTaiYiStar) {
    struct Case {
        int day;
        int term;
        int palace;
    };
    const Case cases[] = {
        {60, kYangTerm, 1}, {60, kYinTerm, 1},   // 癸亥: palace 1 in both halves
        {50, kYangTerm, 3}, {50, kYinTerm, 7},   // 癸丑: column 5 with d = 0
        {23, kYinTerm, 3},  {29, kYinTerm, 6},   // days 20-29 of the yin half: 6 - d, wrapped
        {23, kYangTerm, 3}, {9, kYangTerm, 7},   // d + 0; d + 7 wrapped
        {9, kYinTerm, 3},   {15, kYinTerm, 6},   // 3 - 9 = -6 → 3; 2 - 5 = -3 → 6
        {59, kYangTerm, 3}, {41, kYinTerm, 7},   // d + 3 = 12 → 3; 8 - 1 = 7
    };
    for (const Case& c : cases) {
        const Chart chart = taiYi(c.day, c.term);
        EXPECT_EQ(starLabel(chart.at(Palace(c.palace))), "太乙") << nameOf(JiaZi(c.day)) << " term " << c.term;
    }
}

TEST(TaiYiLayout, XiuDoorByThreeDayGroups) {
    const int xiuPalace[8] = {1, 2, 3, 4, 6, 7, 8, 9};
    for (int day = 1; day <= 60; ++day) {
        const Chart c = taiYi(day, kYangTerm);
        const int group = ((day - 1) / 3) % 8;
        EXPECT_EQ(palacesOf(c, &doorLabel, {"休门"})[0], xiuPalace[group]) << nameOf(JiaZi(day));
        // Every door placed once, on an outer palace.
        for (int p : palacesOf(c, &doorLabel, kDoors)) EXPECT_TRUE(p > 0 && p != 5) << day;
        for (int p : palacesOf(c, &starLabel, kStars)) EXPECT_GT(p, 0) << day;
    }
}

TEST(TaiYiMarksTest, JiaZiAndGuiHai) {
    const Chart jiaZi = taiYi(1, kYangTerm);
    ASSERT_TRUE(jiaZi.taiYi);
    const TaiYiMarks& a = *jiaZi.taiYi;
    EXPECT_EQ(a.spiritOnBranch[9 - 1], DaySpirit(1)); // 青龙 on 申
    EXPECT_EQ(a.spiritOnBranch[10 - 1], DaySpirit(2)); // 明堂 on 酉
    EXPECT_EQ(a.spiritOnBranch[8 - 1], DaySpirit(12)); // 勾陈 on 未
    EXPECT_EQ(a.joyGodPalace.value(), 8);
    EXPECT_EQ(a.nobleText, "丑未时　贵人");
    EXPECT_EQ(a.nobleBranches[0], Branch(2));
    EXPECT_EQ(a.nobleBranches[1], Branch(8));
    ASSERT_EQ(a.roadVoidCount, 2);
    EXPECT_EQ(a.roadVoids[0], Branch(9));
    EXPECT_EQ(a.roadVoids[1], Branch(10));

    const Chart guiHai = taiYi(60, kYinTerm);
    const TaiYiMarks& b = *guiHai.taiYi;
    EXPECT_EQ(b.spiritOnBranch[7 - 1], DaySpirit(1)); // 巳 or 亥 day: 青龙 on 午
    EXPECT_EQ(b.joyGodPalace.value(), 4);
    EXPECT_EQ(b.nobleText, "卯巳时　贵人");
    EXPECT_EQ(b.nobleBranches[0], Branch(4));
    EXPECT_EQ(b.nobleBranches[1], Branch(6));
    ASSERT_EQ(b.roadVoidCount, 4);
    EXPECT_EQ(b.roadVoids[0], Branch(11));
    EXPECT_EQ(b.roadVoids[3], Branch(2));
}

TEST(TaiYiMarksTest, FirstSpiritByBranch) {
    // 子午 → 申, 丑未 → 戌, 寅申 → 子, 卯酉 → 寅, 辰戌 → 辰, 巳亥 → 午.
    const int firstBranch[12] = {9, 11, 1, 3, 5, 7, 9, 11, 1, 3, 5, 7};
    for (int day = 1; day <= 60; ++day) {
        const Chart c = taiYi(day, kYangTerm);
        const TaiYiMarks& m = *c.taiYi;
        const int b = branchOf(JiaZi(day)).value();
        EXPECT_EQ(m.spiritOnBranch[firstBranch[b - 1] - 1], DaySpirit(1)) << nameOf(JiaZi(day));
    }
}

} // namespace
} // namespace zorkan
