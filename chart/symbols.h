// The symbol sets laid on a chart: stars, doors, deities, and the stars and spirits of the daily
// 太乙 family. Constant tables and lookups only.
#pragma once

#include <optional>
#include <string_view>

#include "chart/geometry.h"

namespace zorkan {

// A star is named by its home palace. The palace labels serve when the stars fly through all nine
// palaces; the ring labels when the eight outer stars turn, 天禽 riding with 天芮 as 禽芮.
std::string_view starPalaceLabel(Palace home); // 天蓬 天芮 天冲 天辅 天禽 天心 天柱 天任 天英
std::string_view starRingLabel(Palace home);   // as above, 禽芮 for palace 2, empty for the centre

// Doors numbered 1..8 in ring order from palace 1: 休 生 伤 杜 景 死 惊 開 (labels end in 门).
using Door = Cyclic<struct DoorTag, 1, 8>;
std::string_view doorLabel(Door d);
Palace doorHome(Door d);
Door doorOf(Palace home); // the centre's door is palace 2's (死门)

// Deities of the heaven ring numbered 1..8 in the order they follow each other along the ring.
using Deity = Cyclic<struct DeityTag, 1, 8>;
std::string_view heavenDeityLabel(Deity d); // 值符 螣蛇 太阴 六合 白虎 玄武 九地 九天
std::string_view earthDeityLabel(Deity d);  // 符 蛇 阴 合 虎 武 地 天

// Stars of the daily 太乙 family: 太乙 摄提 轩辕 招摇 天符 青龙 咸池 太阴 天乙.
using TaiYiStar = Cyclic<struct TaiYiStarTag, 1, 9>;
std::string_view nameOf(TaiYiStar s);

// Day spirits: 青龙 明堂 天刑 朱雀 金匮 天德 白虎 玉堂 天牢 玄武 司命 勾陈.
using DaySpirit = Cyclic<struct DaySpiritTag, 1, 12>;
std::string_view nameOf(DaySpirit s);

// The star a palace carries: one of the nine by its home palace, named by its ring label when the
// eight outer stars turn (禽芮 for palace 2) or by its palace label when the stars fly; or a star of
// the daily 太乙 family.
struct ChartStar {
    enum class Set : unsigned char { Ring, Flying, TaiYi };
    Set set = Set::Ring;
    int number = 1; // the home palace 1..9, or the TaiYiStar 1..9

    static ChartStar ring(Palace home) { return ChartStar{Set::Ring, home.value()}; }
    static ChartStar flying(Palace home) { return ChartStar{Set::Flying, home.value()}; }
    static ChartStar taiYi(TaiYiStar s) { return ChartStar{Set::TaiYi, s.value()}; }
    // The home palace of one of the nine stars; none for a star of the 太乙 family.
    std::optional<Palace> home() const {
        return set == Set::TaiYi ? std::nullopt : std::optional<Palace>(Palace(number));
    }
    friend bool operator==(const ChartStar& a, const ChartStar& b) { return a.set == b.set && a.number == b.number; }
    friend bool operator!=(const ChartStar& a, const ChartStar& b) { return !(a == b); }
};
std::string_view labelOf(const ChartStar& s);

} // namespace zorkan
