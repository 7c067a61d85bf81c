#include "formations/detect.h"

#include <stdexcept>
#include <string>

#include "chart/symbols.h"
#include "formations/elements.h"
#include "formations/rules.h"

namespace zorkan::formations {
namespace {

using rules::bit;

DoorRelation relationOf(Element door, Element palace) {
    if (door == palace) return DoorRelation::Same;
    if ((door + 1) % kElements == palace) return DoorRelation::DoorGenerates;
    if ((palace + 1) % kElements == door) return DoorRelation::PalaceGenerates;
    if ((door + 2) % kElements == palace) return DoorRelation::DoorOvercomes;
    return DoorRelation::PalaceOvercomes;
}

// The nine stars by home palace; 禽芮 on the turning ring is the pair of 2 and 5. The 太乙 family's
// stars are none of them.
std::uint16_t starBits(const std::optional<ChartStar>& star) {
    constexpr int kKun = 2;
    const std::optional<Palace> home = star ? star->home() : std::nullopt;
    if (!home) return 0;
    if (star->set == ChartStar::Set::Ring && home->value() == kKun) return bit(kKun) | bit(5);
    return bit(home->value());
}

std::uint16_t stemBit(const std::optional<Stem>& s) { return s ? bit(s->value()) : 0; }

// The stem a pillar stands for: 甲 hides under its decade's 仪.
Stem usedStem(JiaZi pillar) {
    const Stem s = stemOf(pillar);
    return s.value() == 1 ? DecadeStem(DecadeOf(pillar)) : s;
}

// How fine the family's own pillar is: 4 hour, 3 day, 2 month, 1 year.
int finestPillar(ChartFamily family) {
    switch (family) {
    case ChartFamily::TaiYi:
    case ChartFamily::YinYang:
        return 3;
    case ChartFamily::Monthly:
        return 2;
    case ChartFamily::Yearly:
        return 1;
    default:
        return 4;
    }
}

struct PillarStems {
    std::array<std::uint16_t, 8> mask{}; // by PillarRef; 0: not known to this chart
};

PillarStems pillarStems(const Chart& chart, const FourPillars& pillars) {
    PillarStems p;
    const int finest = finestPillar(chart.family);
    const std::array<JiaZi, 4> byFineness = {pillars.year, pillars.month, pillars.day, pillars.hour};
    for (int level = 1; level <= finest; ++level) {
        const std::uint16_t m = bit(usedStem(byFineness[static_cast<std::size_t>(level - 1)]).value());
        p.mask[static_cast<std::size_t>(level)] = m; // PillarRef Year 1 .. Hour 4
        p.mask[static_cast<std::size_t>(rules::PillarRef::AnyPillar)] |= m;
    }
    const Stem leader = DecadeStem(chart.decade);
    constexpr int kGeng = 7;
    if (chart.family != ChartFamily::TaiYi) {
        p.mask[static_cast<std::size_t>(rules::PillarRef::DecadeYi)] = bit(leader.value());
        if (leader.value() != kGeng) p.mask[static_cast<std::size_t>(rules::PillarRef::Leader)] = bit(leader.value());
    }
    return p;
}

// A palace rule with its formation found in the catalogue once.
struct CompiledPalaceRule {
    rules::PalaceRule rule;
    FormationIndex formation;
};
struct CompiledChartRule {
    rules::ChartRule rule;
    FormationIndex formation;
};

FormationIndex indexOf(const char* id) {
    const auto index = formationByName(id);
    if (!index) throw std::logic_error(std::string("formation rule without a catalogue entry: ") + id);
    return *index;
}

const std::vector<CompiledPalaceRule>& compiledPalaceRules() {
    static const std::vector<CompiledPalaceRule> kRules = [] {
        std::vector<CompiledPalaceRule> compiled;
        for (const rules::PalaceRule& r : rules::palaceRules()) compiled.push_back({r, indexOf(r.id)});
        return compiled;
    }();
    return kRules;
}

const std::vector<CompiledChartRule>& compiledChartRules() {
    static const std::vector<CompiledChartRule> kRules = [] {
        std::vector<CompiledChartRule> compiled;
        for (const rules::ChartRule& r : rules::chartRules()) compiled.push_back({r, indexOf(r.id)});
        return compiled;
    }();
    return kRules;
}

Palace opposite(Palace p) { return Palace(10 - p.value()); }

// The palaces holding each symbol, so that a rule visits only the palaces that can answer it.
struct PalaceIndex {
    std::array<std::uint16_t, 11> heaven{}; // by stem
    std::array<std::uint16_t, 11> earth{};
    std::array<std::uint16_t, 10> stars{};  // by home palace
    std::array<std::uint16_t, 9> doors{};
    std::array<std::uint16_t, 9> deities{};
};

PalaceIndex indexOf(const ChartFacts& facts) {
    PalaceIndex index;
    for (int p = 1; p <= 9; ++p) {
        const PalaceFacts& f = facts[static_cast<std::size_t>(p)];
        const std::uint16_t here = bit(p);
        for (unsigned bits = f.heaven; bits; bits &= bits - 1) index.heaven[static_cast<std::size_t>(__builtin_ctz(bits))] |= here;
        for (unsigned bits = f.earth; bits; bits &= bits - 1) index.earth[static_cast<std::size_t>(__builtin_ctz(bits))] |= here;
        for (unsigned bits = f.stars; bits; bits &= bits - 1) index.stars[static_cast<std::size_t>(__builtin_ctz(bits))] |= here;
        index.doors[static_cast<std::size_t>(f.door)] |= here;
        index.deities[static_cast<std::size_t>(f.deity)] |= here;
    }
    return index;
}

// The palaces holding any of the symbols in `wanted`.
template <std::size_t N>
std::uint16_t palacesWith(const std::array<std::uint16_t, N>& byNumber, std::uint16_t wanted) {
    std::uint16_t palaces = 0;
    for (unsigned bits = wanted; bits; bits &= bits - 1) {
        palaces |= byNumber[static_cast<std::size_t>(__builtin_ctz(bits))];
    }
    return palaces;
}

bool allStars(const ChartFacts& facts, bool oppositeHome) {
    bool any = false;
    for (int p = 1; p <= 9; ++p) {
        const std::uint16_t stars = facts[static_cast<std::size_t>(p)].stars;
        if (!stars) continue;
        if (oppositeHome && p == kCentre.value()) continue;
        any = true;
        const int home = oppositeHome ? opposite(Palace(p)).value() : p;
        if (!(stars & bit(home))) return false;
    }
    return any;
}

bool allDoors(const ChartFacts& facts, bool oppositeHome) {
    bool any = false;
    for (int p = 1; p <= 9; ++p) {
        const int door = facts[static_cast<std::size_t>(p)].door;
        if (!door) continue;
        any = true;
        const Palace home = doorHome(Door(door));
        if (home != (oppositeHome ? opposite(Palace(p)) : Palace(p))) return false;
    }
    return any;
}

bool chartRuleHolds(rules::ChartRuleKind kind, const ChartFacts& facts, const Chart& chart,
                    const FourPillars& pillars) {
    const bool hourly = finestPillar(chart.family) == 4;
    switch (kind) {
    case rules::ChartRuleKind::StarsAtHome:
        return allStars(facts, false);
    case rules::ChartRuleKind::StarsOpposite:
        return allStars(facts, true);
    case rules::ChartRuleKind::DoorsAtHome:
        return allDoors(facts, false);
    case rules::ChartRuleKind::DoorsOpposite:
        return allDoors(facts, true);
    case rules::ChartRuleKind::HourOvercomesDay: {
        constexpr int kOvercomingStep = 6; // 甲 day, 庚 hour; 乙 day, 辛 hour; ...
        return hourly && stemOf(pillars.hour).value() == (stemOf(pillars.day).value() - 1 + kOvercomingStep) % 10 + 1;
    }
    case rules::ChartRuleKind::TianFuHour:
    case rules::ChartRuleKind::TianXianHour: {
        const auto& hours = kind == rules::ChartRuleKind::TianFuHour ? rules::hoursOfTianFu() : rules::hoursOfTianXian();
        constexpr int kPairs = 5;
        return hourly && hours[static_cast<std::size_t>((stemOf(pillars.day).value() - 1) % kPairs)] == pillars.hour;
    }
    case rules::ChartRuleKind::HourInTomb:
        if (!hourly) return false;
        for (JiaZi h : rules::hoursInTomb()) {
            if (h == pillars.hour) return true;
        }
        return false;
    }
    return false;
}

} // namespace

bool ChartFormations::any() const {
    for (const FormationSet& s : at) {
        if (s.any()) return true;
    }
    return false;
}

ChartFacts factsOf(const Chart& chart, std::uint16_t palaces) {
    ChartFacts facts;
    for (unsigned bits = palaces & kEveryPalace; bits; bits &= bits - 1) {
        const int p = __builtin_ctz(bits);
        const PalaceRings& rings = chart.at(Palace(p));
        PalaceFacts& f = facts[static_cast<std::size_t>(p)];
        f.heaven = stemBit(rings.heavenStem) | stemBit(rings.lodgedStem);
        f.earth = stemBit(rings.earthStem);
        f.stars = starBits(rings.star);
        f.door = rings.door ? rings.door->value() : 0;
        f.deity = rings.heavenDeity ? rings.heavenDeity->value() : 0;
        f.isVoid = rings.dayVoid || rings.pillarVoid;
        f.doorRelation = f.door ? relationOf(kDoorElement[static_cast<std::size_t>(f.door)],
                                             kPalaceElement[static_cast<std::size_t>(p)])
                                : DoorRelation::None;
    }
    return facts;
}

ChartFormations detectFormations(const Chart& chart, const FourPillars& pillars) {
    return detectFormations(chart, factsOf(chart), pillars);
}

ChartFormations detectFormations(const Chart& chart, const ChartFacts& facts, const FourPillars& pillars) {
    return detectFormations(chart, facts, pillars, FormationSet().set());
}

ChartFormations detectFormations(const Chart& chart, const ChartFacts& facts, const FourPillars& pillars,
                                 const FormationSet& wanted, std::uint16_t palaces) {
    ChartFormations found;
    const PalaceIndex index = indexOf(facts);
    const PillarStems known = pillarStems(chart, pillars);
    const bool rotating = chart.family != ChartFamily::TaiYi;
    // The lead door's own palace: a door that reached the centre and is written in 坤 does not count.
    const int leadDoorPalace = chart.leadDoorPalace.value();

    for (const CompiledPalaceRule& compiled : compiledPalaceRules()) {
        if (!wanted.test(compiled.formation)) continue;
        const rules::PalaceRule& r = compiled.rule;
        std::uint16_t heaven = r.heaven;
        std::uint16_t earth = r.earth;
        if (r.heavenPillar != rules::PillarRef::None) {
            heaven = known.mask[static_cast<std::size_t>(r.heavenPillar)];
            if (!heaven) continue; // a pillar this chart does not know
        }
        if (r.earthPillar != rules::PillarRef::None) {
            earth = known.mask[static_cast<std::size_t>(r.earthPillar)];
            if (!earth) continue;
        }
        std::uint16_t candidates = (r.palaces ? r.palaces : kEveryPalace) & palaces;
        if (heaven) candidates &= palacesWith(index.heaven, heaven);
        if (earth) candidates &= palacesWith(index.earth, earth);
        if (r.doors) candidates &= palacesWith(index.doors, r.doors);
        if (r.deities) candidates &= palacesWith(index.deities, r.deities);
        if (r.stars) candidates &= palacesWith(index.stars, r.stars);
        for (unsigned bits = candidates; bits; bits &= bits - 1) {
            const int p = __builtin_ctz(bits);
            const PalaceFacts& f = facts[static_cast<std::size_t>(p)];
            if (r.relation != DoorRelation::None && f.doorRelation != r.relation) continue;
            if ((r.extra & rules::kLeadDoor) && !(rotating && f.door && p == leadDoorPalace)) continue;
            if ((r.extra & rules::kHeavenIsEarth) && !(f.heaven & f.earth)) continue;
            if (r.extra & rules::kUnspoiled) {
                if (f.doorRelation == DoorRelation::DoorOvercomes) continue;
                if (heaven && !(f.heaven & heaven & ~rules::qiInTombAt(Palace(p)))) continue;
            }
            found.at[static_cast<std::size_t>(p)].set(compiled.formation);
        }
    }
    for (const CompiledChartRule& compiled : compiledChartRules()) {
        if ((palaces & bit(kWholeChart)) && wanted.test(compiled.formation) && chartRuleHolds(compiled.rule.kind, facts, chart, pillars)) found.at[kWholeChart].set(compiled.formation);
    }
    return found;
}

namespace {

// What a pillar reference reads of the moment on an hourly chart: its hour is the working pillar
// and the leader's stem follows from it.
void addPillarRead(rules::PillarRef ref, MomentReads& reads) {
    switch (ref) {
    case rules::PillarRef::None:
    case rules::PillarRef::Hour:
    case rules::PillarRef::Leader:
    case rules::PillarRef::DecadeYi:
        return;
    case rules::PillarRef::Year:
        reads.year = true;
        return;
    case rules::PillarRef::Month:
        reads.month = true;
        return;
    case rules::PillarRef::Day:
        reads.day = true;
        return;
    case rules::PillarRef::AnyPillar:
        reads.year = reads.month = reads.day = true;
        return;
    }
    reads = MomentReads{}; // a reference not named above: everything
}

// What a chart rule reads of the moment on an hourly chart, besides its rings.
void addChartRuleRead(rules::ChartRuleKind kind, MomentReads& reads) {
    switch (kind) {
    case rules::ChartRuleKind::StarsAtHome:
    case rules::ChartRuleKind::StarsOpposite:
    case rules::ChartRuleKind::DoorsAtHome:
    case rules::ChartRuleKind::DoorsOpposite:
    case rules::ChartRuleKind::HourInTomb:
        return;
    case rules::ChartRuleKind::HourOvercomesDay:
    case rules::ChartRuleKind::TianFuHour:
    case rules::ChartRuleKind::TianXianHour:
        reads.day = true;
        return;
    }
    reads = MomentReads{}; // a kind not named above: everything
}

} // namespace

// The palace rules read stems, stars, doors, deities, the door's relation to the palace, the lead
// door and the leader (all from the working pillar and the Ju) and the pillars named by their
// references; no rule reads the void or horse marks, the gates or the term. A rule that comes to
// read another part of the moment must add it here.
MomentReads momentReads(ChartFamily family, const FormationSet& wanted, bool dayVoid) {
    if (finestPillar(family) != 4) return MomentReads{};
    MomentReads reads{false, false, false, false, false};
    reads.dayDecade = dayVoid;
    for (const CompiledPalaceRule& compiled : compiledPalaceRules()) {
        if (!wanted.test(compiled.formation)) continue;
        addPillarRead(compiled.rule.heavenPillar, reads);
        addPillarRead(compiled.rule.earthPillar, reads);
        if (compiled.rule.extra & ~(rules::kLeadDoor | rules::kUnspoiled | rules::kHeavenIsEarth)) return MomentReads{};
    }
    for (const CompiledChartRule& compiled : compiledChartRules()) {
        if (wanted.test(compiled.formation)) addChartRuleRead(compiled.rule.kind, reads);
    }
    return reads;
}

std::vector<StemPairReading> stemPairReadings(const Chart& chart) {
    std::vector<StemPairReading> readings;
    for (int p = 1; p <= 9; ++p) {
        const PalaceRings& rings = chart.at(Palace(p));
        if (!rings.earthStem) continue;
        for (const auto& [heaven, lodged] : {std::pair{rings.heavenStem, false}, std::pair{rings.lodgedStem, true}}) {
            if (!heaven) continue;
            readings.push_back({Palace(p), *heaven, *rings.earthStem, lodged, stemPairEntry(*heaven, *rings.earthStem)});
        }
    }
    return readings;
}

} // namespace zorkan::formations
