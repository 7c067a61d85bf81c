// The rotating-plate layout and its rings and marks, against the worked examples palace by palace.
#include <gtest/gtest.h>

#include <string>

#include "chart/layout.h"

namespace zorkan {
namespace {

constexpr Polarity kYang = Polarity::Yang;
constexpr Polarity kYin = Polarity::Yin;

Chart plate(int pillar, Polarity polarity, int ju, RingOptions options = {}, int dayIndex = 0, int term = 1) {
    LayoutInput in;
    in.workingPillar = JiaZi(pillar);
    in.ju = Ju{polarity, ju};
    in.day = DayIndex(dayIndex);
    in.term = SolarTerm(term);
    return layoutRotatingPlate(in, options);
}

std::string stem(const std::optional<Stem>& s) { return s ? std::string(nameOf(*s)) : "–"; }
std::string label(std::string_view s) { return s.empty() ? "–" : std::string(s); }

// Rows of the worked examples, palaces 1..9; "–" where the palace holds nothing.
using Row = std::array<const char*, 9>;

void expectRow(const Chart& c, const Row& row, std::string (*field)(const PalaceRings&), const char* name) {
    for (int p = 1; p <= 9; ++p) {
        EXPECT_EQ(field(c.at(Palace(p))), row[p - 1]) << name << " in palace " << p;
    }
}

TEST(RotatingPlate, YangThreeBingYin) {
    const Chart c = plate(3, kYang, 3);
    EXPECT_EQ(c.workingQiYi.value(), 8);
    EXPECT_EQ(c.decade, 1);
    EXPECT_EQ(c.workingStemPalace.value(), 1);
    EXPECT_EQ(c.leaderPalace.value(), 3);
    EXPECT_EQ(c.leadDoorPalace.value(), 5);
    EXPECT_EQ(c.leadStarPalace.value(), 1);
    EXPECT_EQ(c.plateShift, -2);
    EXPECT_EQ(c.doorShift, 3);

    expectRow(c, {"丙", "乙", "戊", "己", "庚", "辛", "壬", "癸", "丁"},
              [](const PalaceRings& r) { return stem(r.earthStem); }, "earth stem");
    expectRow(c, {"戊", "辛", "丁", "乙", "–", "癸", "丙", "己", "壬"},
              [](const PalaceRings& r) { return stem(r.heavenStem); }, "heaven stem");
    expectRow(c, {"–", "–", "–", "庚", "–", "–", "–", "–", "–"},
              [](const PalaceRings& r) { return stem(r.lodgedStem); }, "lodged stem");
    expectRow(c, {"天冲", "天心", "天英", "禽芮", "–", "天任", "天蓬", "天辅", "天柱"},
              [](const PalaceRings& r) { return label(starLabel(r)); }, "star");
    expectRow(c, {"死门", "伤门", "開门", "休门", "–", "景门", "杜门", "惊门", "生门"},
              [](const PalaceRings& r) { return label(doorLabel(r)); }, "door");
    expectRow(c, {"值符", "玄武", "太阴", "六合", "–", "九天", "九地", "螣蛇", "白虎"},
              [](const PalaceRings& r) { return label(heavenDeityLabel(r)); }, "heaven deity");
    expectRow(c, {"地", "合", "符", "蛇", "–", "武", "虎", "天", "阴"},
              [](const PalaceRings& r) { return label(earthDeityLabel(r)); }, "earth deity");
    // D = 5: the lead door (伤门, of palace 3) is in palace 2.
    EXPECT_EQ(c.leadMessage, "值符星 => 1 值使門 => 2 (5)");

    RingOptions fly;
    fly.flyStars = true;
    expectRow(plate(3, kYang, 3, fly), {"天冲", "天辅", "天禽", "天心", "天柱", "天任", "天英", "天蓬", "天芮"},
              [](const PalaceRings& r) { return label(starLabel(r)); }, "flying star");
}

TEST(RotatingPlate, YinNineGengWu) {
    const Chart c = plate(7, kYin, 9);
    EXPECT_EQ(c.workingQiYi.value(), 3);
    EXPECT_EQ(c.workingStemPalace.value(), 7);
    EXPECT_EQ(c.leaderPalace.value(), 9);
    EXPECT_EQ(c.leadDoorPalace.value(), 3);
    EXPECT_EQ(c.plateShift, 2);

    expectRow(c, {"乙", "丙", "丁", "癸", "壬", "辛", "庚", "己", "戊"},
              [](const PalaceRings& r) { return stem(r.earthStem); }, "earth stem");
    expectRow(c, {"庚", "癸", "乙", "己", "–", "丙", "戊", "辛", "丁"},
              [](const PalaceRings& r) { return stem(r.heavenStem); }, "heaven stem");
    expectRow(c, {"–", "–", "–", "–", "–", "壬", "–", "–", "–"},
              [](const PalaceRings& r) { return stem(r.lodgedStem); }, "lodged stem");
    expectRow(c, {"九地", "螣蛇", "白虎", "六合", "–", "九天", "值符", "玄武", "太阴"},
              [](const PalaceRings& r) { return label(heavenDeityLabel(r)); }, "heaven deity");
    EXPECT_EQ(doorLabel(c.at(Palace(3))), "景门");
    EXPECT_EQ(c.leadMessage, "值符星 => 7 值使門 => 3");

    RingOptions flyDun;
    flyDun.flyStars = true;
    flyDun.useDun = true;
    expectRow(plate(7, kYin, 9, flyDun), {"天心", "天禽", "天辅", "天冲", "天芮", "天蓬", "天英", "天任", "天柱"},
              [](const PalaceRings& r) { return label(starLabel(r)); }, "flying star, direction on");
    // Without the direction option the stars fly forwards from the leader's star in yin charts too.
    RingOptions fly;
    fly.flyStars = true;
    const Chart forwards = plate(7, kYin, 9, fly);
    EXPECT_EQ(starLabel(forwards.at(Palace(7))), "天英");
    EXPECT_EQ(starLabel(forwards.at(Palace(8))), "天蓬");
}

// A 甲 pillar keeps every turned ring at home, for every Ju of either polarity.
TEST(RotatingPlate, JiaPillarsKeepRingsAtHome) {
    for (int leader = 1; leader <= 51; leader += 10) {
        for (int item = 1; item <= 18; ++item) {
            const Ju ju = *juFromChooserItem(item);
            const Chart c = plate(leader, ju.polarity, ju.number);
            SCOPED_TRACE(std::string(nameOf(JiaZi(leader))) + " ju item " + std::to_string(item));
            EXPECT_EQ(c.plateShift, 0);
            EXPECT_EQ(c.leadDoorPalace, c.leaderPalace);
            EXPECT_EQ(c.workingStemPalace, c.leaderPalace);
            for (Palace p : RingOrder) {
                EXPECT_EQ(c.at(p).heavenStem, c.at(p).earthStem);
                EXPECT_EQ(starLabel(c.at(p)), starRingLabel(p));
                EXPECT_EQ(doorLabel(c.at(p)), doorLabel(doorOf(p)));
            }
            const Palace home = c.leaderPalace == kCentre ? Palace(2) : c.leaderPalace;
            EXPECT_EQ(heavenDeityLabel(c.at(home)), "值符");
            EXPECT_EQ(earthDeityLabel(c.at(home)), "符");
        }
    }
}

TEST(RotatingPlate, WorkingStemInTheCentreGoesToPalaceTwo) {
    const Chart c = plate(9, kYang, 1); // 壬申: A = 5, K = 5, M = 1, D = 9
    ASSERT_EQ(c.workingStemPalace, kCentre);
    EXPECT_EQ(c.leadStarPalace.value(), 2);
    EXPECT_EQ(heavenDeityLabel(c.at(Palace(2))), "值符");
    EXPECT_EQ(starLabel(c.at(Palace(2))), "天蓬"); // the lead star, of palace M = 1
    EXPECT_EQ(c.at(Palace(2)).lodgedStem, std::nullopt);
    EXPECT_EQ(c.leadMessage, "值符星 => 2 值使門 => 9");
}

TEST(RotatingPlate, LeaderInTheCentreLeadsWithPalaceTwo) {
    const Chart c = plate(3, kYang, 5); // 丙寅: M = 5, K = 3, D = 7
    ASSERT_EQ(c.leaderPalace, kCentre);
    EXPECT_EQ(doorLabel(c.at(Palace(7))), "死门");
    EXPECT_EQ(starLabel(c.at(Palace(3))), "禽芮");
    EXPECT_EQ(heavenDeityLabel(c.at(Palace(3))), "值符");
    EXPECT_EQ(earthDeityLabel(c.at(Palace(2))), "符");
    EXPECT_EQ(c.leadMessage, "值符星 => 3 值使門 => 7");
}

// Heaven stems, doors and stars are permutations of their rings; the centre never keeps one.
TEST(RotatingPlate, EveryChartPlacesEachSymbolOnce) {
    for (int n = 1; n <= 60; ++n) {
        for (int item = 1; item <= 18; ++item) {
            const Ju ju = *juFromChooserItem(item);
            const Chart c = plate(n, ju.polarity, ju.number);
            std::string doors, stars, deities, heaven;
            for (Palace p : RingOrder) {
                doors += doorLabel(c.at(p));
                stars += starLabel(c.at(p));
                deities += heavenDeityLabel(c.at(p));
                heaven += stem(c.at(p).heavenStem);
            }
            const PalaceRings& centre = c.at(kCentre);
            ASSERT_TRUE(!centre.door && !centre.star && !centre.heavenDeity && !centre.heavenStem)
                << n << " " << item;
            for (int k = 1; k <= 8; ++k) {
                ASSERT_NE(doors.find(doorLabel(Door(k))), std::string::npos) << n << " " << item;
                ASSERT_NE(deities.find(heavenDeityLabel(Deity(k))), std::string::npos) << n << " " << item;
                ASSERT_NE(stars.find(starRingLabel(doorHome(Door(k)))), std::string::npos) << n << " " << item;
            }
            // The working stem's palace shows the decade's hidden stem on the heaven plate.
            const Stem hidden = DecadeStem(c.decade);
            const Palace lead = c.leadStarPalace;
            ASSERT_TRUE(c.at(lead).heavenStem == hidden || c.at(lead).lodgedStem == hidden) << n << " " << item;
        }
    }
}

TEST(Marks, VoidsAndHorsesOfDayAndPillar) {
    const Chart c = plate(3, kYang, 3, {}, 0); // 丙寅 on day 甲子
    for (int p = 1; p <= 9; ++p) {
        SCOPED_TRACE("palace " + std::to_string(p));
        EXPECT_EQ(c.at(Palace(p)).dayVoid, p == 6);
        EXPECT_EQ(c.at(Palace(p)).pillarVoid, p == 6);
        EXPECT_EQ(c.at(Palace(p)).dayHorse, p == 8);
        EXPECT_EQ(c.at(Palace(p)).pillarHorse, p == 2);
    }
    // Void palaces by decade: 甲戌 2 7, 甲申 9 2, 甲午 4, 甲辰 3 8, 甲寅 1 8.
    const std::array<std::vector<int>, 6> voids = {{{6}, {2, 7}, {2, 9}, {4}, {3, 8}, {1, 8}}};
    for (int d = 1; d <= 6; ++d) {
        const Chart v = plate(10 * (d - 1) + 1, kYang, 1, {}, 10 * (d - 1));
        std::vector<int> marked;
        for (int p = 1; p <= 9; ++p) {
            if (v.at(Palace(p)).pillarVoid) marked.push_back(p);
            EXPECT_EQ(v.at(Palace(p)).dayVoid, v.at(Palace(p)).pillarVoid);
        }
        EXPECT_EQ(marked, voids[d - 1]) << "decade " << d;
    }
}

TEST(Marks, HaiBranchWrapsToTwelve) {
    const Chart c = plate(12, kYang, 1, {}, 0, 1); // 乙亥
    EXPECT_TRUE(c.at(Palace(4)).pillarHorse);
    EXPECT_EQ(c.at(Palace(1)).doorwayMark, "除"); // 除 on 子
    EXPECT_EQ(c.at(Palace(3)).doorwayMark, "定"); // 卯
    EXPECT_EQ(c.at(Palace(9)).doorwayMark, "危"); // 午
    EXPECT_EQ(c.at(Palace(7)).doorwayMark, "开"); // 酉
    // General 子 (term 1) on 亥: 沖 on 寅, 吉 on 午, 魁 on 申.
    EXPECT_EQ(c.at(Palace(8)).gateMark, "沖");
    EXPECT_EQ(c.at(Palace(9)).gateMark, "吉");
    EXPECT_EQ(c.at(Palace(2)).gateMark, "魁");
}

TEST(Marks, HeavenGates) {
    struct Case {
        int pillar;
        int term;
        std::array<const char*, 9> marks;
    };
    const Case cases[] = {
        {1, 22, {"", "魁", "", "", "", "", "", "沖", "吉"}},  // general 丑 on 子
        {13, 23, {"", "魁", "", "", "", "", "", "沖", "吉"}}, // 丙子, general 丑
        {4, 24, {"魁", "", "", "", "", "吉", "", "", "太"}},  // general 子 on 卯: 太冲 on 午
        {4, 1, {"魁", "", "", "", "", "吉", "", "", "太"}},
        {7, 14, {"", "吉", "", "沖", "", "魁", "", "", ""}},  // general 巳 on 午: 辰 申 戌
        {7, 18, {"魁", "", "", "", "", "吉", "", "", "太"}},  // general 卯 on 午: 午 戌 子
    };
    for (const Case& c : cases) {
        const Chart chart = plate(c.pillar, kYin, 4, {}, 0, c.term);
        for (int p = 1; p <= 9; ++p) {
            EXPECT_EQ(std::string(chart.at(Palace(p)).gateMark), c.marks[p - 1]) << c.pillar << " term " << c.term << " palace " << p;
        }
    }
}

TEST(Marks, OuterRingOfPillars) {
    const Chart c = plate(3, kYang, 3); // M = 3: 癸酉 first, then 乙丑 .. 壬申 along the walk
    const Row expected = {"辛未", "壬申", "癸酉", "乙丑", "丙寅", "丁卯", "戊辰", "己巳", "庚午"};
    for (int p = 1; p <= 9; ++p) EXPECT_EQ(nameOf(*c.at(Palace(p)).outerPillar), expected[p - 1]) << p;
    const Chart yin = plate(7, kYin, 9); // M = 9, walking backwards
    EXPECT_EQ(nameOf(*yin.at(Palace(9)).outerPillar), "癸酉");
    EXPECT_EQ(nameOf(*yin.at(Palace(8)).outerPillar), "乙丑");
    EXPECT_EQ(nameOf(*yin.at(Palace(1)).outerPillar), "壬申");
}

TEST(Marks, OuterRingOfStemsPlain) {
    const Chart c = plate(3, kYang, 3); // D = 5, so S = 2
    const Row expected = {"丁", "丙", "乙", "戊", "己", "庚", "辛", "壬", "癸"};
    for (int p = 1; p <= 9; ++p) EXPECT_EQ(stem(c.at(Palace(p)).outerStem), expected[p - 1]) << p;
    EXPECT_EQ(stem(plate(7, kYin, 9).at(Palace(3)).outerStem), "庚"); // S = D = 3
    // D on K's ring place: S = 5, or 2 when K = 5 and M = 2.
    EXPECT_EQ(stem(plate(1, kYang, 1).at(kCentre).outerStem), "戊");
    EXPECT_EQ(stem(plate(30, kYang, 9).at(Palace(2)).outerStem), "癸"); // 癸巳: K = 5, M = D = 2
}

TEST(Marks, OuterRingOfStemsTarvStyle) {
    RingOptions tarv;
    tarv.tarvStyle = true;
    const Chart c = plate(3, kYang, 3, tarv); // K = 1 turned to D′ = 2: shift 5
    for (Palace p : RingOrder) EXPECT_EQ(c.at(palaceAtRing(RingPos(p) + 5)).outerStem, c.at(p).earthStem);
    EXPECT_EQ(stem(c.at(Palace(2)).outerStem), "丙");
    EXPECT_EQ(stem(c.at(Palace(3)).outerRider), "庚");
    EXPECT_FALSE(c.at(kCentre).outerStem.has_value());
}

} // namespace
} // namespace zorkan
