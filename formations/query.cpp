#include "formations/query.h"

#include <array>
#include <string>

#include "chart/symbols.h"
#include "formations/rules.h"
#include "formations/spelling.h"

namespace zorkan::formations {
namespace {

using rules::bit;

// Directions of the outer palaces, south at the top of the chart.
struct Direction {
    std::string_view name;
    int palace;
};
constexpr std::array<Direction, 9> kDirections = {{
    {"北", 1}, {"西南", 2}, {"东", 3}, {"东南", 4}, {"中", 5}, {"西北", 6}, {"西", 7}, {"东北", 8}, {"南", 9},
}};

std::string_view withoutSuffix(std::string_view s, std::string_view suffix) {
    if (s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix) s.remove_suffix(suffix.size());
    return s;
}

} // namespace

bool FormationQuery::hasPalaceConditions() const { return palaces || doors || stars || deities || notVoid || notMenPo; }

std::vector<PalaceMatch> matchQuery(const FormationQuery& query, const ChartFacts& facts, const ChartFormations& found) {
    std::vector<PalaceMatch> matches;
    const bool palaceConditions = query.hasPalaceConditions();
    if (!palaceConditions) {
        const FormationSet whole = found.at[kWholeChart] & query.formations;
        if (whole.any()) matches.push_back({kWholeChart, whole});
    }
    for (int p = 1; p <= 9; ++p) {
        const PalaceFacts& f = facts[static_cast<std::size_t>(p)];
        if (query.palaces && !(query.palaces & bit(p))) continue;
        if (query.doors && !(f.door && (query.doors & bit(f.door)))) continue;
        if (query.stars && !(query.stars & f.stars)) continue;
        if (query.deities && !(f.deity && (query.deities & bit(f.deity)))) continue;
        if (query.notVoid && f.isVoid) continue;
        if (query.notMenPo && f.doorRelation == DoorRelation::DoorOvercomes) continue;
        const FormationSet here = found.at[static_cast<std::size_t>(p)] & query.formations;
        if (query.formations.any() && here.none()) continue;
        matches.push_back({p, here});
    }
    return matches;
}

std::optional<int> palaceNamed(std::string_view name) {
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') return name[0] - '0';
    for (const Direction& d : kDirections) {
        if (d.name == name) return d.palace;
    }
    return std::nullopt;
}

std::optional<int> doorNamed(std::string_view name) {
    const std::string folded = foldedSpelling(name);
    const std::string_view bare = withoutSuffix(folded, "门");
    for (int k = Door::kMin; k <= Door::kMax; ++k) {
        const std::string label = foldedSpelling(doorLabel(Door(k)));
        if (withoutSuffix(label, "门") == bare) return k;
    }
    return std::nullopt;
}

std::optional<int> starNamed(std::string_view name) {
    constexpr std::string_view kHeaven = "天";
    const std::string folded = foldedSpelling(name);
    for (int h = Palace::kMin; h <= Palace::kMax; ++h) {
        const std::string label = foldedSpelling(starPalaceLabel(Palace(h)));
        if (label == folded || label.substr(kHeaven.size()) == folded) return h;
    }
    return std::nullopt;
}

std::optional<int> deityNamed(std::string_view name) {
    const std::string folded = foldedSpelling(name);
    for (int k = Deity::kMin; k <= Deity::kMax; ++k) {
        if (foldedSpelling(heavenDeityLabel(Deity(k))) == folded || foldedSpelling(earthDeityLabel(Deity(k))) == folded)
            return k;
    }
    return std::nullopt;
}

} // namespace zorkan::formations
