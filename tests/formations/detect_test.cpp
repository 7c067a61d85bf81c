// Formations found on charts: a worked chart palace by palace, constructed palaces per rule family,
// whole-chart formations, and the reading of stem pairs.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "chart/layout.h"
#include "chart/symbols.h"
#include "formations/detect.h"

namespace {

using namespace zorkan;
using namespace zorkan::formations;

using Found = std::map<int, std::set<std::string>>; // palace -> Chinese names

Found namesOf(const ChartFormations& f) {
    Found out;
    for (std::size_t p = 0; p < f.at.size(); ++p) {
        for (FormationIndex i = 0; i < formationEntries().size(); ++i) {
            if (f.at[p].test(i)) out[static_cast<int>(p)].insert(formationEntries()[i].chinese);
        }
    }
    return out;
}

bool has(const ChartFormations& f, int palace, const char* name) {
    return f.at[static_cast<std::size_t>(palace)].test(*formationByName(name));
}

// Stems 1 甲 .. 10 癸.
constexpr int Jia = 1, Yi = 2, Bing = 3, Ding = 4, Wu = 5, Ji = 6, Geng = 7, Xin = 8, Ren = 9, Gui = 10;
// Doors 1 休 生 伤 杜 景 死 惊 開 8; deities 1 值符 螣蛇 太阴 六合 白虎 玄武 九地 九天 8.
constexpr int Rest = 1, Life = 2, Block = 4, View = 5, Fear = 7, Open = 8;
constexpr int ZhiFu = 1, TaiYin = 3, LiuHe = 4, JiuDi = 7, JiuTian = 8;

// One palace of an otherwise empty hourly chart.
struct Cell {
    int palace;
    int heaven = 0;
    int earth = 0;
    int door = 0;
    int deity = 0;
    int lodged = 0;
};

Chart chartWith(const Cell& c) {
    Chart chart;
    PalaceRings& r = chart.at(Palace(c.palace));
    if (c.heaven) r.heavenStem = Stem(c.heaven);
    if (c.earth) r.earthStem = Stem(c.earth);
    if (c.lodged) r.lodgedStem = Stem(c.lodged);
    if (c.door) r.door = Door(c.door);
    if (c.deity) r.heavenDeity = Deity(c.deity);
    return chart;
}

const FourPillars kPillars{JiaZi(3), JiaZi(1), JiaZi(4), JiaZi(38)}; // hour 丙寅, day 甲子, month 丁卯, year 辛丑

// Yang Ju 3, working pillar 丙寅 on day 甲子: earth 丙1 乙2 戊3 己4 庚5 辛6 壬7 癸8 丁9, heaven 戊1 辛2 丁3
// 乙4 (庚 lodged) 癸6 丙7 己8 壬9, doors 死1 伤2 開3 休4 景6 杜7 惊8 生9, deities 值符1 玄武2 太阴3 六合4
// 九天6 九地7 螣蛇8 白虎9, stars 天冲1 天心2 天英3 禽芮4 天任6 天蓬7 天辅8 天柱9. Read palace by palace
// with the tables of the reference pictures.
TEST(Detect, WorkedChartPalaceByPalace) {
    LayoutInput in;
    in.workingPillar = JiaZi(3);
    in.ju = Ju{Polarity::Yang, 3};
    in.day = DayIndex(0);
    in.term = SolarTerm(1);
    const Chart chart = layoutRotatingPlate(in, RingOptions{});
    const Found expected = {
        {1, {"门迫", "青龙返首", "相佐"}},           // 死 (土) presses 坎; 戊 over 丙, and 戊 is 值符's 仪
        {2, {"门迫", "白虎猖狂", "门入墓"}},         // 伤 (木) presses 坤 and lies in its tomb 未; 辛 over 乙
        {3, {"门迫", "欢怡"}},                       // 開 presses 震, and so spoils 真诈 (丁 開 太阴); 丁 over 值符's 戊
        {4, {"乙奇得使", "门生宫", "风遁", "休诈", "刑格", "门入墓", "星入墓"}}, // 乙 and lodged 庚 over 己, 休 六合, 禽芮
        {6, {"门迫", "门入墓"}},                     // 景 in 乾
        {7, {"宫迫门"}},                             // 杜 in 兑
        {8, {"宫生门", "门入墓"}},                   // 惊 in 艮
        {9, {"宫生门", "奇仪相合"}},                 // 生 in 离; 壬 over 丁
    };
    EXPECT_EQ(namesOf(detectFormations(chart, kPillars)), expected);
}

struct CellCase {
    const char* formation;
    Cell cell;
    bool found;
};

// The nine passages, three deceptions and five borrowings: all signs in one palace, spoiled by
// the 奇's tomb and by a door pressing the palace.
TEST(Detect, PassagesDeceptionsAndBorrowings) {
    const CellCase kCases[] = {
        {"天遁", {9, Bing, Ding, Life}, true},
        {"天遁", {6, Bing, Ding, Life}, false},  // 丙 in its tomb
        {"天遁", {1, Bing, Ding, Life}, false},  // 生门 presses 坎
        {"地遁", {7, Yi, Ji, Open}, true},
        {"地遁", {2, Yi, Ji, Open}, false},      // 乙 in its tomb
        {"人遁", {1, Ding, 0, Rest, TaiYin}, true},
        {"人遁", {9, Ding, 0, Rest, TaiYin}, false}, // 休门 presses 离
        {"神遁", {2, Bing, 0, Life, JiuTian}, true},
        {"鬼遁", {3, Ding, 0, Rest, JiuDi}, true},
        {"鬼遁", {9, Ding, 0, Block, JiuDi}, false}, // the 杜门 variant is not taken
        {"鬼遁", {7, Ding, 0, Open, JiuDi}, false},  // nor the 開门 one
        {"风遁", {4, Yi, 0, Life}, true},
        {"风遁", {4, Yi, 0, Open}, false},      // 開门 presses 巽
        {"云遁", {3, Yi, Xin, Rest}, true},
        {"龙遁", {1, Yi, 0, Rest}, true},
        {"龙遁", {3, Yi, Gui, Rest}, true},
        {"龙遁", {3, Yi, Ren, Rest}, false},
        {"虎遁", {8, Yi, Xin, Life}, true},
        {"虎遁", {3, Yi, Xin, Life}, false},
        {"真诈", {7, Ding, 0, Open, TaiYin}, true},
        {"重诈", {9, Bing, 0, Life, JiuDi}, true},
        {"休诈", {2, Bing, 0, Open, LiuHe}, true},
        {"休诈", {2, Yi, 0, Open, LiuHe}, false}, // 乙 in its tomb
        {"天假", {8, Yi, 0, View, JiuTian}, true},
        {"地假", {3, Ji, 0, Block, JiuDi}, true},
        {"地假", {3, Ji, 0, Block, TaiYin}, false},
        {"人假", {2, Ren, 0, Fear, JiuTian}, true},
        {"神假", {9, Gui, 0, 3, JiuDi}, true},  // 伤门
        {"鬼假", {7, Ding, 0, 6, JiuDi}, true},  // 死门
    };
    for (const CellCase& c : kCases) {
        EXPECT_EQ(has(detectFormations(chartWith(c.cell), kPillars), c.cell.palace, c.formation), c.found)
            << c.formation << " in " << c.cell.palace;
    }
}

// Stems in palaces and stems over stems, the lodged stem counting as a heaven stem.
TEST(Detect, StemsInPalacesAndOverStems) {
    const CellCase kCases[] = {
        {"三奇升殿", {3, Yi}, true},    {"三奇升殿", {9, Bing}, true},  {"三奇升殿", {7, Ding}, true},
        {"三奇升殿", {9, Ding}, false}, {"奇游禄位", {4, Bing}, true},  {"奇游禄位", {9, Ding}, true},
        {"乙奇入墓", {2, Yi}, true},    {"丙奇入墓", {6, Bing}, true},  {"丁奇入墓", {8, Ding}, true},
        {"丁奇入墓", {2, Ding}, false}, {"三奇受制", {7, Yi}, true},    {"三奇受制", {1, Bing}, true},
        {"六仪击刑", {3, Wu}, true},    {"六仪击刑", {2, Ji}, true},    {"六仪击刑", {8, Geng}, true},
        {"六仪击刑", {9, Xin}, true},   {"六仪击刑", {4, Ren}, true},   {"六仪击刑", {4, Gui}, true},
        {"六仪击刑", {4, Wu}, false},   {"六仪击刑", {2, Bing, 0, 0, 0, Ji}, true}, // lodged 己 in 坤
        {"乙奇得使", {1, Yi, Xin}, true}, {"丙奇得使", {1, Bing, Geng}, true}, {"丁奇得使", {1, Ding, Gui}, true},
        {"丁奇得使", {1, Ding, Wu}, false}, {"奇仪相合", {1, Ding, Ren}, true}, {"奇仪相合", {1, Ren, Ding}, true},
        {"奇仪相合", {1, Gui, Wu}, true},  {"奇仪相合", {1, Wu, Ren}, false}, {"奇格", {1, Geng, Yi}, true},
        {"奇格", {1, Xin, Yi}, false},
        {"飞鸟跌穴", {1, Gui, Wu, 0, 0, Bing}, true}, // lodged 丙 over 戊
        {"伏宫格", {1, Geng, Wu}, true}, {"飞宫格", {1, Wu, Geng}, true}, {"大格", {1, Geng, Gui}, true}, // 甲子 decade
        {"小格", {1, Geng, Ren}, true},  {"刑格", {1, Geng, Ji}, true},   {"荧入太白", {1, Bing, Geng}, true},
        {"太白入荧", {1, Geng, Bing}, true}, {"青龙逃走", {1, Yi, Xin}, true}, {"朱雀投江", {1, Ding, Gui}, true},
        {"螣蛇夭矫", {1, Gui, Ding}, true},
        {"值符伏吟", {1, Wu, Wu, 0, ZhiFu}, true}, {"值符伏吟", {1, Wu, Ji, 0, ZhiFu}, false},
    };
    for (const CellCase& c : kCases) {
        EXPECT_EQ(has(detectFormations(chartWith(c.cell), kPillars), c.cell.palace, c.formation), c.found)
            << c.formation << " in " << c.cell.palace;
    }
}

// 庚 over the stems of the pillars (a 甲 counting as its decade's 仪); only the pillars a family's
// chart knows are read.
TEST(Detect, StemsOverPillarsByFamily) {
    const FourPillars pillars{JiaZi(13), JiaZi(11), JiaZi(44), JiaZi(4)}; // hour 丙子, day 甲戌 (己), month 丁未, year 丁卯
    const struct {
        ChartFamily family;
        Cell cell;
        const char* formation;
        bool found;
    } kCases[] = {
        {ChartFamily::ChaiBu, {1, Geng, Ji}, "伏干格", true},
        {ChartFamily::ChaiBu, {1, Geng, Ji}, "伏宫格", true},   // 庚 over 值符's 己
        {ChartFamily::ChaiBu, {1, Geng, Wu}, "伏宫格", false},
        {ChartFamily::Monthly, {1, Ji, Geng}, "飞宫格", true},
        {ChartFamily::ChaiBu, {1, Geng, Ji}, "日格", true},
        {ChartFamily::ChaiBu, {1, Ji, Geng}, "飞干格", true},
        {ChartFamily::ChaiBu, {1, Geng, Bing}, "时格", true},
        {ChartFamily::YinYang, {1, Geng, Bing}, "时格", false}, // a daily chart has no hour
        {ChartFamily::YinYang, {1, Geng, Ji}, "日格", true},
        {ChartFamily::Monthly, {1, Geng, Ji}, "日格", false},
        {ChartFamily::Monthly, {1, Geng, Ding}, "月格", true},
        {ChartFamily::Yearly, {1, Geng, Ding}, "岁格", true},
        {ChartFamily::ChaiBu, {1, Bing, Ding}, "悖格", true},   // 丙 over the month's and year's 丁
        {ChartFamily::ChaiBu, {1, Gui, Bing}, "tianwang_sizhang_low", true},
        {ChartFamily::ChaiBu, {1, Gui, Bing}, "tianwang_sizhang", false},
        {ChartFamily::ChaiBu, {1, Ren, Bing}, "地网遮蔽", true},
        {ChartFamily::MaoShan, {1, Ren, Bing}, "地网遮蔽", true},
    };
    for (const auto& c : kCases) {
        Chart chart = chartWith(c.cell);
        chart.family = c.family;
        chart.decade = 2; // 值符 carries 己
        EXPECT_EQ(has(detectFormations(chart, pillars), 1, c.formation), c.found)
            << c.formation << " in family " << static_cast<int>(c.family);
    }
}

// Every door, star and heaven stem at home on a 甲 hour; the rings turned half way round for 反吟.
TEST(Detect, StillAndReturningChartsAndTheHour) {
    LayoutInput in;
    in.ju = Ju{Polarity::Yin, 7};
    in.workingPillar = JiaZi(21); // 甲申
    const Chart still = layoutRotatingPlate(in, RingOptions{});
    const Found stillFound = namesOf(detectFormations(still, kPillars));
    EXPECT_EQ(stillFound.at(0), (std::set<std::string>{"星伏吟", "门伏吟"}));
    EXPECT_TRUE(stillFound.at(still.leadStarPalace.value()).count("值符伏吟"));

    int returning = 0;
    for (int n = 1; n <= 60; ++n) {
        for (int j = 1; j <= 9; ++j) {
            in.workingPillar = JiaZi(n);
            in.ju = Ju{Polarity::Yang, j};
            for (bool fly : {false, true}) {
                RingOptions options;
                options.flyStars = fly;
                const Chart chart = layoutRotatingPlate(in, options);
                const ChartFormations f = detectFormations(chart, kPillars);
                const bool half = chart.plateShift % 8 == 4 || chart.plateShift % 8 == -4;
                if (!fly) {
                    EXPECT_EQ(has(f, 0, "星反吟"), half) << n << " " << j;
                }
                EXPECT_EQ(has(f, 0, "门反吟"), chart.doorShift % 8 == 4 || chart.doorShift % 8 == -4) << n << " " << j;
                returning += has(f, 0, "星反吟");
            }
        }
    }
    EXPECT_GT(returning, 0);

    const struct {
        int hour, day;
        ChartFamily family;
        const char* formation;
        bool found;
    } kHours[] = {
        {7, 1, ChartFamily::ChaiBu, "五不遇时", true},   // 甲 day, 庚午 hour
        {8, 2, ChartFamily::ZhiRun, "五不遇时", true},   // 乙 day, 辛未 hour
        {7, 1, ChartFamily::Monthly, "五不遇时", false}, // no hour in a monthly chart
        {1, 7, ChartFamily::ChaiBu, "五不遇时", false},  // 庚 day, 甲 hour: the other way round
        {14, 1, ChartFamily::ChaiBu, "时干入墓", true},  // 丁丑
        {35, 1, ChartFamily::YinPan, "时干入墓", true},  // 戊戌
        {15, 1, ChartFamily::ChaiBu, "时干入墓", false}, // 戊寅
        {6, 1, ChartFamily::ChaiBu, "天辅时", true},     // 甲 day, 己巳 hour
        {6, 1, ChartFamily::ChaiBu, "天显时格", false},
        {1, 6, ChartFamily::ChaiBu, "天显时格", true},   // 己 day, 甲子 hour
        {21, 2, ChartFamily::ChaiBu, "天辅时", true},    // 乙 day, 甲申 hour: both
        {21, 2, ChartFamily::ChaiBu, "天显时格", true},
        {21, 2, ChartFamily::TaiYi, "天辅时", false},
    };
    for (const auto& h : kHours) {
        Chart chart;
        chart.family = h.family;
        EXPECT_EQ(has(detectFormations(chart, FourPillars{JiaZi(h.hour), JiaZi(h.day), JiaZi(1), JiaZi(1)}), 0, h.formation),
                  h.found)
            << h.formation << " " << h.hour << " " << h.day;
    }
}

// Where the nature hangs on the place: 门生宫, 宫生门 and 宫迫门 follow the door (吉门被克吉不就，凶门被克
// 凶不起); the net of 天网四张 is low in 坎 and 坤, high in 艮 and 离.
TEST(Detect, NatureFollowsTheDoorAndTheNetItsPalace) {
    const struct {
        Cell cell;
        const char* id;
        Nature nature;
    } kCases[] = {
        {{2, 0, 0, View}, "men_sheng_gong_xiong", Nature::Unfavourable}, // 景 (火) feeds 坤 (土)
        {{9, 0, 0, 3}, "men_sheng_gong_xiong", Nature::Unfavourable},    // 伤 (木) feeds 离 (火)
        {{3, 0, 0, Rest}, "men_sheng_gong", Nature::Favourable},         // 休 (水) feeds 震 (木)
        {{8, 0, 0, Fear}, "gong_sheng_men_xiong", Nature::Unfavourable}, // 艮 (土) feeds 惊 (金)
        {{9, 0, 0, Life}, "gong_sheng_men", Nature::Favourable},         // 离 (火) feeds 生 (土)
        {{9, 0, 0, Open}, "gong_po_men", Nature::Unfavourable},          // 离 curbs 開: 吉不就
        {{6, 0, 0, Block}, "gong_po_men_xiong", Nature::Favourable},     // 乾 (金) curbs 杜: 凶不起
        {{1, 0, 0, Life}, "men_po", Nature::Unfavourable},               // 生 (土) presses 坎 (水)
    };
    for (const auto& c : kCases) {
        const ChartFormations f = detectFormations(chartWith(c.cell), kPillars);
        const FormationIndex i = *formationByName(c.id);
        EXPECT_TRUE(f.at[static_cast<std::size_t>(c.cell.palace)].test(i)) << c.id << " in " << c.cell.palace;
        EXPECT_EQ(formationEntries()[i].nature, c.nature) << c.id;
    }
    const FourPillars pillars{JiaZi(13), JiaZi(11), JiaZi(44), JiaZi(4)}; // hour 丙子
    for (const auto& [palace, id] : {std::pair{1, "tianwang_sizhang_low"}, std::pair{2, "tianwang_sizhang_low"},
                                     std::pair{3, "tianwang_sizhang"}, std::pair{7, "tianwang_sizhang"},
                                     std::pair{8, "tianwang_sizhang_high"}, std::pair{9, "tianwang_sizhang_high"}}) {
        const ChartFormations f = detectFormations(chartWith({palace, Gui, Bing}), pillars);
        EXPECT_TRUE(f.at[static_cast<std::size_t>(palace)].test(*formationByName(id))) << id << " in " << palace;
        EXPECT_EQ(formationsNamed("天网四张").size(), 3u);
    }
}

// 玉女守门: the lead door comes to the earth plate's 丁 once a decade, at the same hour whatever the
// Ju (庚午 己卯 戊子 丁酉 丙午 乙卯), except when 丁 lies in the centre.
TEST(Detect, JadeMaidenGuardsTheDoorAtItsHourOfEachDecade) {
    const std::set<int> hours = {7, 16, 25, 34, 43, 52};
    for (int n = 1; n <= 60; ++n) {
        for (int j = 1; j <= 9; ++j) {
            for (Polarity polarity : {Polarity::Yang, Polarity::Yin}) {
                LayoutInput in;
                in.workingPillar = JiaZi(n);
                in.ju = Ju{polarity, j};
                const Chart chart = layoutRotatingPlate(in, RingOptions{});
                const bool dingInCentre = chart.at(kCentre).earthStem == Stem(Ding);
                bool found = false;
                for (int p = 1; p <= 9; ++p) found = found || has(detectFormations(chart, kPillars), p, "玉女守门");
                EXPECT_EQ(found, hours.count(n) && !dingInCentre) << n << " " << j;
            }
        }
    }
}

// The daily doors are read like the hour doors; the chart has no stems, ring stars or deities.
TEST(Detect, TheDailyTaiYiChartHasOnlyItsDoors) {
    LayoutInput in;
    in.workingPillar = JiaZi(1); // 甲子, yang: 休 1, 生 8, 伤 3, 杜 4, 景 9, 死 2, 惊 7, 開 6, every door at home
    in.term = SolarTerm(1);
    const FourPillars pillars{JiaZi(1), JiaZi(1), JiaZi(3), JiaZi(38)};
    EXPECT_EQ(namesOf(detectFormations(layoutTaiYi(in), pillars)), (Found{{0, {"门伏吟"}}}));

    in.workingPillar = JiaZi(20); // 癸未, yin: 休 8, 生 1, 伤 6, 杜 7, 景 2, 死 9, 惊 4, 開 3
    in.term = SolarTerm(13);
    const Found expected = {{1, {"门迫"}},   {2, {"门生宫"}}, {3, {"门迫"}},   {4, {"门迫"}},
                            {6, {"宫迫门"}}, {7, {"宫迫门"}}, {8, {"宫迫门"}}, {9, {"宫生门"}}};
    EXPECT_EQ(namesOf(detectFormations(layoutTaiYi(in), pillars)), expected);
}

TEST(StemPairReadings, EachHeavenStemOverTheEarthStemTheLodgedSecond) {
    const Chart chart = chartWith({4, Yi, Ji, 0, 0, Geng});
    const std::vector<StemPairReading> readings = stemPairReadings(chart);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].entry->chinese, "日奇入雾");
    EXPECT_FALSE(readings[0].lodged);
    EXPECT_EQ(readings[1].entry->chinese, "刑格");
    EXPECT_TRUE(readings[1].lodged);
    EXPECT_TRUE(stemPairReadings(chartWith({4, Jia, Ji})).front().entry == nullptr);
}

} // namespace
