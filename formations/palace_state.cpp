#include "formations/palace_state.h"

#include "formations/elements.h"
#include "formations/rules.h"

namespace zorkan::formations {
namespace {

constexpr std::array<std::string_view, 6> kVigourLabels = {"旺", "相", "休", "囚", "死", "废"};
constexpr std::array<std::string_view, kLifeStages> kStageLabels = {"长生", "沐浴", "冠带", "临官", "帝旺", "衰",
                                                                    "病",   "死",   "墓",   "绝",   "胎",   "养"};
// The branch of each stem's 长生, by stem 1..10 (甲 亥, 乙 午, 丙 戊 寅, 丁 己 酉, 庚 巳, 辛 子, 壬 申, 癸 卯).
constexpr std::array<int, 11> kBirthBranch = {0, 12, 7, 3, 10, 3, 10, 6, 1, 9, 4};
// The palace's branches by palace 1..9, 0 for none.
constexpr std::array<std::array<int, 2>, 10> kPalaceBranches = {{
    {0, 0}, {1, 0}, {8, 9}, {4, 0}, {5, 6}, {0, 0}, {11, 12}, {10, 0}, {2, 3}, {7, 0},
}};
// The element of the 45 days from each of the eight 节, from 立春: 艮 震 巽 离 坤 兑 乾 坎.
constexpr std::array<Element, 8> kEightTermElements = {Earth, Wood, Wood, Fire, Earth, Metal, Metal, Water};
constexpr int kTermsPerEighth = 3;

// 当令者旺，令生者相，生令者休，克令者囚，令克者死: a door against the season.
Vigour doorVigour(Element door, Element season) {
    if (door == season) return Vigour::Prosperous;
    if (generates(season, door)) return Vigour::Strong;
    if (generates(door, season)) return Vigour::Resting;
    if (overcomes(door, season)) return Vigour::Confined;
    return Vigour::Dead;
}

// 与我同行即为相，我生之月诚为旺，废于父母休于财，囚于鬼 (《烟波钓叟歌》): a star against the season.
Vigour starVigour(Element star, Element season) {
    if (star == season) return Vigour::Strong;
    if (generates(star, season)) return Vigour::Prosperous;
    if (generates(season, star)) return Vigour::Abandoned;
    if (overcomes(star, season)) return Vigour::Resting;
    return Vigour::Confined;
}

StemState stemState(Stem s, const std::vector<Branch>& branches) {
    StemState state{s, {}};
    for (Branch b : branches) state.stages.push_back(lifeStageOf(s, b));
    return state;
}

} // namespace

std::string_view vigourLabel(Vigour v) { return kVigourLabels[static_cast<std::size_t>(v)]; }
std::string_view lifeStageLabel(LifeStage s) { return kStageLabels[static_cast<std::size_t>(s)]; }

LifeStage lifeStageOf(Stem s, Branch b) {
    const int birth = kBirthBranch[static_cast<std::size_t>(s.value())];
    const bool yang = s.value() % 2 == 1;
    const int steps = yang ? b.value() - birth : birth - b.value();
    return static_cast<LifeStage>(((steps % kLifeStages) + kLifeStages) % kLifeStages);
}

std::vector<Branch> palaceBranches(Palace p) {
    std::vector<Branch> branches;
    for (int b : kPalaceBranches[static_cast<std::size_t>(p.value())]) {
        if (b) branches.push_back(Branch(b));
    }
    return branches;
}

int seasonElement(SeasonRule rule, Branch monthBranch, SolarTerm term) {
    if (rule == SeasonRule::EightTerms) return kEightTermElements[static_cast<std::size_t>((term.value() - 1) / kTermsPerEighth)];
    return kBranchElement[static_cast<std::size_t>(monthBranch.value())];
}

std::array<PalaceState, 9> palaceStates(const Chart& chart, const FourPillars& pillars, SeasonRule rule) {
    const Element season = static_cast<Element>(seasonElement(rule, branchOf(pillars.month), chart.term));
    const ChartFacts facts = factsOf(chart);
    std::array<PalaceState, 9> states{};
    for (int p = 1; p <= 9; ++p) {
        const Palace palace(p);
        const PalaceRings& rings = chart.at(palace);
        const PalaceFacts& f = facts[static_cast<std::size_t>(p)];
        const std::vector<Branch> branches = palaceBranches(palace);
        PalaceState& s = states[static_cast<std::size_t>(p - 1)];
        s.palace = palace;
        if (f.door) {
            s.door = doorVigour(kDoorElement[static_cast<std::size_t>(f.door)], season);
            s.doorInTomb = rules::doorTombPalace(f.door) == p;
        }
        if (f.stars) {
            const int home = __builtin_ctz(f.stars); // 禽芮: 芮, of the same element as 禽
            s.star = starVigour(kStarElement[static_cast<std::size_t>(home)], season);
            s.starInTomb = rules::starTombPalace(home) == p;
        }
        if (rings.heavenStem) {
            s.heaven = stemState(*rings.heavenStem, branches);
            s.heavenInTomb = rules::stemTombPalace(*rings.heavenStem) == p;
            if (rules::punishmentPalace(*rings.heavenStem) == p) s.punished.push_back(*rings.heavenStem);
        }
        if (rings.lodgedStem) {
            s.lodged = stemState(*rings.lodgedStem, branches);
            s.lodgedInTomb = rules::stemTombPalace(*rings.lodgedStem) == p;
            if (rules::punishmentPalace(*rings.lodgedStem) == p) s.punished.push_back(*rings.lodgedStem);
        }
        if (rings.earthStem) s.earth = stemState(*rings.earthStem, branches);
        s.dayVoid = rings.dayVoid;
        s.pillarVoid = rings.pillarVoid;
        s.dayHorse = rings.dayHorse;
        s.pillarHorse = rings.pillarHorse;
        s.doorRelation = f.doorRelation;
    }
    return states;
}

std::string_view doorRelationLabel(DoorRelation r) {
    switch (r) {
    case DoorRelation::None: return {};
    case DoorRelation::Same: return "比和";
    case DoorRelation::DoorGenerates: return "门生宫";
    case DoorRelation::PalaceGenerates: return "宫生门";
    case DoorRelation::DoorOvercomes: return "门迫";
    case DoorRelation::PalaceOvercomes: return "门制";
    }
    return {};
}

} // namespace zorkan::formations
