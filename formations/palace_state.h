// The state of each palace of a chart: the strength (旺相休囚死) of its door and star in the
// season, the 十二长生 stage of its stems in the palace's branches, void and horse, what stands in
// its tomb (入墓), the 仪 punished there (击刑), the door's relation to the palace (门迫, 门制, ...)
// and the stem lodged with 天禽. The rules are tables here and in formations/rules.cpp; their
// sources are in resources/SOURCES.md.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "chart/chart.h"
#include "formations/detect.h"

namespace zorkan::formations {

// How the season is found. MonthBranch: the month pillar's branch (寅卯 木, 巳午 火, 申酉 金, 亥子 水,
// the four 季 months 辰未戌丑 土). EightTerms: the trigram of the eight 节 whose 45 days hold the
// moment (立春 艮 土, 春分 震 木, 立夏 巽 木, 夏至 离 火, 立秋 坤 土, 秋分 兑 金, 立冬 乾 金, 冬至 坎 水).
enum class SeasonRule { MonthBranch, EightTerms };

// 旺 相 休 囚 死, and 废, which the stars have in place of 死.
enum class Vigour { Prosperous, Strong, Resting, Confined, Dead, Abandoned };
std::string_view vigourLabel(Vigour v); // 旺 相 休 囚 死 废

// 长生 沐浴 冠带 临官 帝旺 衰 病 死 墓 绝 胎 养
enum class LifeStage { Birth, Bath, Cap, Office, Peak, Decline, Sickness, Death, Tomb, Cut, Womb, Nurture };
constexpr int kLifeStages = 12;
std::string_view lifeStageLabel(LifeStage s);
// The stage of a stem at a branch: yang stems go forward from their 长生, yin stems backward; 戊 and
// 己 go with 丙 and 丁 (火土同宫).
LifeStage lifeStageOf(Stem s, Branch b);

// The branches a palace holds on the ring: one, or two for the corner palaces (坤 未申, 巽 辰巳,
// 乾 戌亥, 艮 丑寅), in the ring's order; none for the centre.
std::vector<Branch> palaceBranches(Palace p);

// A stem of the palace with its stage in each of the palace's branches.
struct StemState {
    Stem stem;
    std::vector<LifeStage> stages; // one per palace branch
};

struct PalaceState {
    Palace palace;
    std::optional<Vigour> door; // none where the palace shows no door of the eight
    std::optional<Vigour> star; // the star shown (禽芮: both are earth and share one state)
    std::optional<StemState> heaven;
    std::optional<StemState> lodged; // the centre's stem riding with 天禽
    std::optional<StemState> earth;
    bool dayVoid = false;
    bool pillarVoid = false;
    bool dayHorse = false;
    bool pillarHorse = false;
    // 入墓: the heaven stem, the lodged stem, the door or the star in its tomb here.
    bool heavenInTomb = false;
    bool lodgedInTomb = false;
    bool doorInTomb = false;
    bool starInTomb = false;
    // 击刑: a 仪 of the heaven plate (or the lodged one) in the palace that punishes it.
    std::vector<Stem> punished;
    DoorRelation doorRelation = DoorRelation::None;

    bool isVoid() const { return dayVoid || pillarVoid; }
    bool hasHorse() const { return dayHorse || pillarHorse; }
    bool anyTomb() const { return heavenInTomb || lodgedInTomb || doorInTomb || starInTomb; }
};

// The season's element, by the rule chosen.
int seasonElement(SeasonRule rule, Branch monthBranch, SolarTerm term);

// Every palace's state, 1..9 at index 0..8, read with the moment's month pillar and term.
std::array<PalaceState, 9> palaceStates(const Chart& chart, const FourPillars& pillars, SeasonRule rule);

// The door's relation to its palace by name: 比和 门生宫 宫生门 门迫 门制; empty for none.
std::string_view doorRelationLabel(DoorRelation r);

} // namespace zorkan::formations
