// Detection of the formations (格局) on a chart, and the stem-over-stem reading of each palace.
// The rules are tables (formations/rules.cpp); this is what they are evaluated on and what they give.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "chart/chart.h"
#include "formations/catalogue.h"
#include "formations/palace_facts.h"

namespace zorkan::formations {

// The facts of every palace, or only of those in `palaces` (the others stay empty).
ChartFacts factsOf(const Chart& chart, std::uint16_t palaces = kEveryPalace);

// Formations by palace: [0] the whole chart, [1..9] the palaces; bit i is formationEntries()[i].
using FormationSet = std::bitset<kMaxFormations>;
struct ChartFormations {
    std::array<FormationSet, 10> at;
    bool any() const;
};

// The four pillars a chart is read with: the moment's, with the family's own place (hour, day,
// month or year) holding the chart's working pillar, as the chart's header shows them. Rules that
// need a pillar finer than the family's own (the hour of a daily chart) are not evaluated.
ChartFormations detectFormations(const Chart& chart, const FourPillars& pillars);
ChartFormations detectFormations(const Chart& chart, const ChartFacts& facts, const FourPillars& pillars);
// Only the formations in `wanted`, and only in `palaces`: a search evaluates only what its query asks.
ChartFormations detectFormations(const Chart& chart, const ChartFacts& facts, const FourPillars& pillars,
                                 const FormationSet& wanted, std::uint16_t palaces = kEveryPalaceAndWholeChart);

// What a reading of the chart takes from its moment besides the chart's working pillar and Ju (and
// the family and ring options, fixed for a search): the day (its pillar: the day's void and horse
// marks, the day stem) or only its decade (the day's void marks), the term (the gates' marks; the
// 太乙 polarity), the month's and the year's pillars. Two moments of an hourly family that agree on
// the working pillar, the Ju and the parts read have the same answer; the other families read every
// part.
struct MomentReads {
    bool day = true;
    bool dayDecade = true;
    bool term = true;
    bool month = true;
    bool year = true;
};
// The parts the detection of `wanted` reads on a chart of the family; `dayVoid` adds what reading
// the void marks (a query's "not void") takes.
MomentReads momentReads(ChartFamily family, const FormationSet& wanted, bool dayVoid);

// The classical name of each heaven stem over the earth stem of its palace; a palace with a
// lodged stem has two readings, the lodged one second.
struct StemPairReading {
    Palace palace;
    Stem heaven;
    Stem earth;
    bool lodged = false;
    const CatalogueEntry* entry = nullptr;
};
std::vector<StemPairReading> stemPairReadings(const Chart& chart);

} // namespace zorkan::formations
