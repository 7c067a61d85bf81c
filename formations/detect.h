// Detection of the formations (格局) on a chart, and the stem-over-stem reading of each palace.
// The rules are tables (formations/rules.cpp); this is what they are evaluated on and what they give.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "chart/chart.h"
#include "formations/catalogue.h"

namespace zorkan::formations {

// Palace 0 stands for the whole chart: formations of the moment or of every palace together
// (五不遇时, 伏吟 of the stars) are reported there.
constexpr int kWholeChart = 0;
// Sets of palaces as bits: bit p for palace p, bit 0 for the whole chart.
constexpr std::uint16_t kEveryPalace = 0x3FE;              // 1..9
constexpr std::uint16_t kEveryPalaceAndWholeChart = 0x3FF; // 0..9

enum class DoorRelation : std::uint8_t {
    None,            // no door in the palace
    Same,            // one element (比和)
    DoorOvercomes,   // 门迫: the door's element overcomes the palace's
    PalaceOvercomes, // 宫迫门 (门制)
    DoorGenerates,   // 门生宫 (和)
    PalaceGenerates, // 宫生门 (义)
};

// What one palace carries, as bit sets the rules test in one step.
struct PalaceFacts {
    std::uint16_t heaven = 0; // bit s for each heaven-plate stem s (1..10), the lodged stem included
    std::uint16_t earth = 0;  // bit s for the earth-plate stem
    std::uint16_t stars = 0;  // bit h for each of the nine stars by home palace h (禽芮 sets 2 and 5)
    int door = 0;             // Door 1..8 (休 生 伤 杜 景 死 惊 開), 0 for none
    int deity = 0;            // heaven-ring Deity 1..8 (值符 螣蛇 太阴 六合 白虎 玄武 九地 九天), 0 for none
    bool isVoid = false;      // the day's or the working pillar's void (〇 or Ｏ)
    DoorRelation doorRelation = DoorRelation::None;
};
using ChartFacts = std::array<PalaceFacts, 10>; // index: palace 1..9; 0 unused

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
