// Reading a chart for a question: the palace states (旺相休囚死, 十二长生, tomb, 击刑, the door's
// relation), the destiny palace, the question table and its use palaces, and the score that ranks
// the stretches of a range.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "calendar/tzdb.h"
#include "chart/layout.h"
#include "chart/symbols.h"
#include "formations/ranking.h"

namespace {

using namespace zorkan;
using namespace zorkan::formations;

// Stems 1 甲 .. 10 癸; branches 1 子 .. 12 亥.
constexpr int Jia = 1, Yi = 2, Bing = 3, Wu = 5, Ji = 6, Geng = 7, Ren = 9, Gui = 10;
constexpr int Zi = 1, Yin = 3, Mao = 4, Chen = 5, Si = 6, Wei = 8, Shen = 9, You = 10, Xu = 11, Hai = 12;

std::string stage(int stem, int branch) { return std::string(lifeStageLabel(lifeStageOf(Stem(stem), Branch(branch)))); }

// 长生 of the yang stems forward, of the yin stems backward, 戊 with 丙 and 己 with 丁; every stage
// once in the twelve branches.
TEST(PalaceState, TwelveStagesOfTheStems) {
    EXPECT_EQ(stage(Jia, Hai), "长生");
    EXPECT_EQ(stage(Jia, Mao), "帝旺");
    EXPECT_EQ(stage(Jia, Wei), "墓");
    EXPECT_EQ(stage(Yi, 7), "长生"); // 午
    EXPECT_EQ(stage(Yi, Mao), "临官");
    EXPECT_EQ(stage(Yi, Xu), "墓");
    EXPECT_EQ(stage(Wu, Yin), "长生");
    EXPECT_EQ(stage(Wu, Xu), "墓");
    EXPECT_EQ(stage(Ji, You), "长生");
    EXPECT_EQ(stage(Geng, Si), "长生");
    EXPECT_EQ(stage(Ren, Shen), "长生");
    EXPECT_EQ(stage(Ren, Chen), "墓");
    EXPECT_EQ(stage(Gui, Mao), "长生");
    EXPECT_EQ(stage(Gui, Wei), "墓");
    EXPECT_EQ(stage(Gui, Zi), "临官");
    for (int s = 1; s <= 10; ++s) {
        std::set<std::string> seen;
        for (int b = 1; b <= 12; ++b) seen.insert(stage(s, b));
        EXPECT_EQ(seen.size(), 12u) << s;
    }
}

Chart oneDoorAndStar(int palace, int door, int starHome) {
    Chart chart;
    PalaceRings& r = chart.at(Palace(palace));
    r.door = Door(door);
    r.star = ChartStar::ring(Palace(starHome));
    return chart;
}

// Doors by 当令者旺，令生者相，生令者休，克令者囚，令克者死; stars by 《烟波钓叟歌》: 天蓬 相 in 亥子, 旺 in
// 寅卯, 休 in 巳午.
TEST(PalaceState, DoorsAndStarsInTheSeason) {
    const struct {
        int monthBranch;
        const char* door; // 休门 (水)
        const char* star; // 天蓬 (水)
    } kCases[] = {
        {Zi, "旺", "相"}, {Hai, "旺", "相"}, {Yin, "休", "旺"}, {Mao, "休", "旺"}, {Si, "囚", "休"},
        {7, "囚", "休"},  {Shen, "相", "废"}, {You, "相", "废"}, {Chen, "死", "囚"}, {Wei, "死", "囚"},
    };
    const Chart chart = oneDoorAndStar(1, 1, 1);
    for (const auto& c : kCases) {
        const FourPillars pillars{JiaZi(1), JiaZi(1), jiaZiOf(Stem(c.monthBranch % 2 ? 1 : 2), Branch(c.monthBranch)), JiaZi(1)};
        const PalaceState s = palaceStates(chart, pillars, SeasonRule::MonthBranch)[0];
        EXPECT_EQ(vigourLabel(*s.door), c.door) << c.monthBranch;
        EXPECT_EQ(vigourLabel(*s.star), c.star) << c.monthBranch;
    }
    // By the eight 节: 冬至 water, 立春 earth (艮), 立夏 wood (巽).
    EXPECT_EQ(seasonElement(SeasonRule::EightTerms, Branch(Zi), SolarTerm(22)), 4);
    EXPECT_EQ(seasonElement(SeasonRule::EightTerms, Branch(Zi), SolarTerm(1)), 2);
    EXPECT_EQ(seasonElement(SeasonRule::EightTerms, Branch(Zi), SolarTerm(9)), 0);
    EXPECT_EQ(seasonElement(SeasonRule::MonthBranch, Branch(Chen), SolarTerm(22)), 2);
}

TEST(PalaceState, TombPunishmentDoorRelationAndTwoBranches) {
    Chart chart;
    chart.at(Palace(2)).heavenStem = Stem(Yi);   // 乙 in 坤: 三奇入墓
    chart.at(Palace(2)).earthStem = Stem(Gui);
    chart.at(Palace(2)).door = Door(3); // 伤 in its tomb 坤, 门迫 (木克土)
    chart.at(Palace(8)).heavenStem = Stem(Geng);   // 庚 in 艮: its 墓 丑 and its 击刑
    chart.at(Palace(8)).lodgedStem = Stem(Ji);     // 己 in 艮: 墓 丑
    chart.at(Palace(8)).dayVoid = true;
    chart.at(Palace(4)).heavenStem = Stem(Ren);  // 壬 in 巽: 击刑 and 墓 辰
    const auto states = palaceStates(chart, FourPillars{JiaZi(1), JiaZi(1), JiaZi(3), JiaZi(1)}, SeasonRule::MonthBranch);
    const PalaceState& kun = states[1];
    EXPECT_TRUE(kun.heavenInTomb);
    EXPECT_TRUE(kun.doorInTomb);
    EXPECT_EQ(kun.doorRelation, DoorRelation::DoorOvercomes);
    ASSERT_EQ(kun.earth->stages.size(), 2u); // 未 申
    EXPECT_EQ(lifeStageLabel(kun.earth->stages[0]), "墓");
    EXPECT_TRUE(kun.punished.empty());
    const PalaceState& gen = states[7];
    EXPECT_TRUE(gen.heavenInTomb);
    EXPECT_TRUE(gen.lodgedInTomb);
    EXPECT_EQ(gen.punished, std::vector<Stem>{Stem(Geng)});
    EXPECT_TRUE(gen.isVoid());
    EXPECT_EQ(states[3].punished, std::vector<Stem>{Stem(Ren)});
    EXPECT_TRUE(states[3].heavenInTomb);
    EXPECT_TRUE(states[4].earth == std::nullopt || states[4].earth->stages.empty()); // the centre has no branch
}

// The classical tables whole: every door and star of the 伏吟 chart in each of the five seasons
// (doors 当令者旺，令生者相，生令者休，克令者囚，令克者死; stars 与我同行即为相，我生之月诚为旺，
// 废于父母休于财，囚于鬼), and every stem's tomb (三奇入墓, the 仪 at their 十二长生 墓) and 击刑.
TEST(PalaceState, ClassicalTablesOfSeasonTombAndPunishment) {
    Chart chart;
    constexpr int kDoorHome[] = {0, 1, 8, 3, 4, 9, 2, 7, 6}; // 休 生 伤 杜 景 死 惊 開
    for (int d = 1; d <= 8; ++d) chart.at(Palace(kDoorHome[d])).door = Door(d);
    for (int p : {1, 2, 3, 4, 6, 7, 8, 9}) chart.at(Palace(p)).star = ChartStar::ring(Palace(p));
    constexpr int kSeasons[] = {Yin, 7, Wei, You, Zi}; // 木 火 土 金 水
    // By palace 1..9 (the door at home there, then the star at home there), one column a season.
    const char* const kDoors[10][5] = {
        {}, {"休", "囚", "死", "相", "旺"}, {"死", "相", "旺", "休", "囚"}, {"旺", "休", "囚", "死", "相"},
        {"旺", "休", "囚", "死", "相"}, {}, {"囚", "死", "相", "旺", "休"}, {"囚", "死", "相", "旺", "休"},
        {"死", "相", "旺", "休", "囚"}, {"相", "旺", "休", "囚", "死"},
    };
    const char* const kStars[10][5] = {
        {}, {"旺", "休", "囚", "废", "相"}, {"囚", "废", "相", "旺", "休"}, {"相", "旺", "休", "囚", "废"},
        {"相", "旺", "休", "囚", "废"}, {}, {"休", "囚", "废", "相", "旺"}, {"休", "囚", "废", "相", "旺"},
        {"囚", "废", "相", "旺", "休"}, {"废", "相", "旺", "休", "囚"},
    };
    for (int i = 0; i < 5; ++i) {
        const int b = kSeasons[i];
        const FourPillars pillars{JiaZi(1), JiaZi(1), jiaZiOf(Stem(b % 2 ? 1 : 2), Branch(b)), JiaZi(1)};
        const auto states = palaceStates(chart, pillars, SeasonRule::MonthBranch);
        for (int p : {1, 2, 3, 4, 6, 7, 8, 9}) {
            const PalaceState& s = states[static_cast<std::size_t>(p - 1)];
            ASSERT_TRUE(s.door && s.star) << p;
            EXPECT_EQ(vigourLabel(*s.door), kDoors[p][i]) << "palace " << p << " month " << b;
            EXPECT_EQ(vigourLabel(*s.star), kStars[p][i]) << "palace " << p << " month " << b;
        }
    }

    // 入墓 by stem 1..10: 乙 坤2 (木墓未, not its 十二长生 墓 戌), 丙 戊 乾6, 丁 己 庚 艮8, 辛 壬 巽4, 癸 坤2.
    // 击刑: 戊 震3 (子刑卯), 己 坤2 (戌刑未), 庚 艮8 (申刑寅), 辛 离9 (午自刑), 壬 巽4 (辰自刑), 癸 巽4 (寅刑巳).
    constexpr int kTomb[] = {0, 0, 2, 6, 8, 6, 8, 8, 4, 4, 2};
    constexpr int kPunished[] = {0, 0, 0, 0, 0, 3, 2, 8, 9, 4, 4};
    for (int stem = Yi; stem <= Gui; ++stem) {
        Chart all;
        for (int p = 1; p <= 9; ++p) all.at(Palace(p)).heavenStem = Stem(stem);
        const auto states = palaceStates(all, FourPillars{JiaZi(1), JiaZi(1), JiaZi(3), JiaZi(1)}, SeasonRule::MonthBranch);
        for (int p = 1; p <= 9; ++p) {
            const PalaceState& s = states[static_cast<std::size_t>(p - 1)];
            EXPECT_EQ(s.heavenInTomb, p == kTomb[stem]) << "stem " << stem << " palace " << p;
            EXPECT_EQ(s.punished.size(), p == kPunished[stem] ? 1u : 0u) << "stem " << stem << " palace " << p;
        }
    }
}

// 年命: the year's stem, 甲 as its 仪, on the heaven plate.
TEST(Destiny, TheYearStemOnTheHeavenPlate) {
    LayoutInput in;
    in.workingPillar = JiaZi(3);
    in.ju = Ju{Polarity::Yang, 3};
    in.term = SolarTerm(1);
    const Chart chart = layoutRotatingPlate(in, RingOptions{}); // heaven 戊1 辛2 丁3 乙4 (庚 lodged) 癸6 丙7 己8 壬9
    EXPECT_EQ(destinyPlace(chart, JiaZi(1)).palace, 1);  // 甲子: 戊
    EXPECT_EQ(destinyPlace(chart, JiaZi(17)).palace, 4); // 庚辰: the lodged 庚
    EXPECT_EQ(destinyPlace(chart, JiaZi(40)).palace, 6); // 癸卯
    EXPECT_EQ(nameOf(destinyPlace(chart, JiaZi(11)).stem), "己"); // 甲戌 hides under 己
}

TEST(Questions, TheTableAndItsUsePalaces) {
    std::set<std::string> ids;
    for (const Question& q : questions()) {
        EXPECT_TRUE(ids.insert(q.id).second) << q.id;
        EXPECT_FALSE(q.russian.empty() || q.chinese.empty() || q.judgement.empty() || q.sources.empty()) << q.id;
    }
    EXPECT_GE(questions().size(), 12u);
    for (const char* id : {"money", "marriage", "career", "exam", "lawsuit", "illness", "travel", "lost"})
        EXPECT_NE(questionById(id), nullptr) << id;
    EXPECT_EQ(questionById("nothing"), nullptr);

    LayoutInput in;
    in.workingPillar = JiaZi(3);
    in.ju = Ju{Polarity::Yang, 3};
    in.term = SolarTerm(1);
    const Chart chart = layoutRotatingPlate(in, RingOptions{}); // 生门 9, 戊 over palace 1, 天芮 with 禽 in 4
    const FourPillars pillars{JiaZi(3), JiaZi(1), JiaZi(4), JiaZi(38)};
    EXPECT_EQ(usePalaces(usePlaces(*questionById("money"), chart, pillars)), (std::vector<int>{9, 1}));
    EXPECT_EQ(usePalaces(usePlaces(*questionById("lost"), chart, pillars)), (std::vector<int>{7, 1, 2})); // 时干 丙, 日干 甲 (under 戊), 玄武
    const std::vector<UsePlace> illness = usePlaces(*questionById("illness"), chart, pillars);
    ASSERT_FALSE(illness.empty());
    EXPECT_EQ(illness.front().palace, 4);
    EXPECT_TRUE(illness.front().symbol->against);
}

// Every point is named and the total is their sum; a palace of what works against the asker
// counts its strength the other way; the best come first, ties in time order.
TEST(Ranking, NamedPointsAndTheBestFirst) {
    Chart chart;
    PalaceRings& kan = chart.at(Palace(1));
    kan.door = Door(2); // 生 (土) presses 坎: 门迫
    kan.heavenStem = Stem(Wu);
    kan.dayVoid = true;
    chart.at(Palace(4)).star = ChartStar::ring(Palace(2)); // 禽芮 in 巽, away from home
    chart.at(Palace(4)).pillarVoid = true;
    const FourPillars pillars{JiaZi(1), JiaZi(1), JiaZi(3), JiaZi(1)}; // month 丙寅: wood
    const ChartScore money = scoreChart(chart, pillars, *questionById("money"), 0, SeasonRule::MonthBranch);
    EXPECT_EQ(money.palaces, std::vector<int>{1});
    int sum = 0;
    std::set<ScoreReason> reasons;
    for (const ScorePoint& p : money.points) {
        sum += p.points;
        reasons.insert(p.reason);
        EXPECT_NE(p.points, 0);
    }
    EXPECT_EQ(money.total, sum);
    for (ScoreReason r : {ScoreReason::GoodDoor, ScoreReason::Void, ScoreReason::MenPo, ScoreReason::DoorVigour})
        EXPECT_TRUE(reasons.count(r)) << scoreReasonLabel(r);
    EXPECT_TRUE(scoreChart(chart, pillars, *questionById("money"), 1u << 3, SeasonRule::MonthBranch).palaces.empty());

    // 天芮 (土) in a wood month is 囚 and void: both count for the sick.
    const ChartScore illness = scoreChart(chart, pillars, *questionById("illness"), 1u << 4, SeasonRule::MonthBranch);
    ASSERT_EQ(illness.palaces, std::vector<int>{4});
    EXPECT_EQ(illness.total, 1 + 2);

    std::vector<RankedStretch> stretches(4);
    const int totals[] = {1, 5, 5, -2};
    for (int i = 0; i < 4; ++i) {
        stretches[static_cast<std::size_t>(i)].start = i;
        stretches[static_cast<std::size_t>(i)].score.total = totals[i];
    }
    const std::vector<RankedStretch> best = bestStretches(stretches, 3);
    ASSERT_EQ(best.size(), 3u);
    EXPECT_EQ(best[0].start, 1);
    EXPECT_EQ(best[1].start, 2);
    EXPECT_EQ(best[2].start, 0);
}

// The stretches of a range are scored on the chart each shows, as scoreChart scores it.
TEST(Ranking, StretchesOfARangeScoredOnTheirCharts) {
    static const TzDatabase kTz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    RankRequest r;
    r.settings.session.solarTime.zoneName = "Europe/Moscow";
    r.settings.session.solarTime.longitudeText = "37.37";
    r.from = {2027, 1, 11};
    r.to = {2027, 1, 12};
    r.question = questionById("travel");
    std::vector<RankedStretch> stretches;
    ASSERT_EQ(scoreStretches(r, kTz, {}, stretches).status, SearchStatus::Finished);
    ASSERT_GE(stretches.size(), 20u);
    MomentCharts charts(r.settings, kTz);
    for (const RankedStretch& s : stretches) {
        const auto m = charts.at(s.start);
        ASSERT_TRUE(m);
        EXPECT_EQ(scoreChart(m->chart, m->pillars, *r.question, 0, r.season).total, s.score.total);
        EXPECT_LT(s.start, s.end);
    }
    r.palaces = 1u << 9;
    std::vector<RankedStretch> south;
    scoreStretches(r, kTz, {}, south);
    EXPECT_LT(south.size(), stretches.size());
    for (const RankedStretch& s : south) EXPECT_EQ(s.score.palaces, std::vector<int>{9});
}

} // namespace
