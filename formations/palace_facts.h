// What the formation rules test in one palace, as bit sets: the facts detection reads off a chart
// (detect.h) and the rules' tables (rules.h) are written against.
#pragma once

#include <array>
#include <cstdint>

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

} // namespace zorkan::formations
