// The formation rules as data: each rule family is a table of rows, each row naming its formation
// by the catalogue id. detect.cpp evaluates them; nothing else reads them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "calendar/cycles.h"
#include "chart/geometry.h"
#include "formations/palace_facts.h"

namespace zorkan::formations::rules {

// Bit sets over the symbols, bit n for symbol number n.
constexpr std::uint16_t bit(int n) { return static_cast<std::uint16_t>(1u << n); }

// A stem of one of the four pillars, read at detection time (甲 counts as its decade's 仪); or the
// 仪 of the working pillar's decade, the stem 值符 carries (Leader: none in the decade of 甲申, whose
// 仪 is 庚 itself; DecadeYi: 庚 there too).
enum class PillarRef : std::uint8_t { None, Year, Month, Day, Hour, AnyPillar, Leader, DecadeYi };

enum Extra : std::uint8_t {
    kNoExtra = 0,
    kLeadDoor = 1,      // the door is the lead door (值使)
    kUnspoiled = 2,     // 不犯奇墓门迫: the matched 奇 is not in its tomb here, the door does not press the palace
    kHeavenIsEarth = 4, // the heaven stem stands over itself
};

// One placement in one palace. Zero sets and None references do not constrain; every given
// condition must hold in the same palace.
struct PalaceRule {
    const char* id;
    std::uint16_t heaven = 0;
    std::uint16_t earth = 0;
    PillarRef heavenPillar = PillarRef::None;
    PillarRef earthPillar = PillarRef::None;
    std::uint16_t doors = 0;
    std::uint16_t deities = 0;
    std::uint16_t stars = 0;
    std::uint16_t palaces = 0;
    DoorRelation relation = DoorRelation::None; // None: any
    std::uint8_t extra = kNoExtra;
};

enum class ChartRuleKind : std::uint8_t {
    StarsAtHome,      // every star in its home palace
    StarsOpposite,    // every outer palace holds the star of the palace opposite
    DoorsAtHome,
    DoorsOpposite,
    HourOvercomesDay, // the hour stem overcomes the day stem of the same polarity
    HourInTomb,       // the hour pillar sits on its own tomb
    TianFuHour,       // 天辅时: the hour of the day stem's pair in hoursOfTianFu()
    TianXianHour,     // 天显时格: the hour of the day stem's pair in hoursOfTianXian()
};
struct ChartRule {
    const char* id;
    ChartRuleKind kind;
};

// Each table is one rule family; palaceRules() is all of them in one list.
const std::vector<PalaceRule>& palaceRules();
const std::vector<ChartRule>& chartRules();

// Hour pillars whose stem sits on its tomb (时干入墓).
const std::vector<JiaZi>& hoursInTomb();
// The hour of 天辅时 and of 天显时格 by the day stem's pair (甲己, 乙庚, 丙辛, 丁壬, 戊癸: index
// (stem - 1) % 5).
const std::array<JiaZi, 5>& hoursOfTianFu();
const std::array<JiaZi, 5>& hoursOfTianXian();
// Where each symbol meets its tomb or its punishment, as palace numbers (0: nowhere). Doors by
// number 1..8 (门入墓: 伤 杜 in 坤2, 休 生 死 in 巽4 as earth follows water, 景 in 乾6, 惊 開 in
// 艮8); stars by home palace (星入墓 alike by element); stems 1..10 (入墓: the three 奇 as
// 三奇入墓 has them, 乙 in 坤2, 丙 in 乾6, 丁 in 艮8; the 仪 at the 墓 of their 十二长生: 戊 乾6,
// 己 庚 艮8, 辛 壬 巽4, 癸 坤2); 仪 of the heaven plate by stem (六仪击刑: 戊 震3, 己 坤2, 庚 艮8,
// 辛 离9, 壬 癸 巽4).
int doorTombPalace(int door);
int starTombPalace(int home);
int stemTombPalace(Stem s);
int punishmentPalace(Stem s);

// Stems of the three 奇 in their tomb, by palace (乙 in 2, 丙 in 6, 丁 in 8).
std::uint16_t qiInTombAt(Palace p);

} // namespace zorkan::formations::rules
