// The five elements (五行) of the chart's symbols: palaces, doors, stars and stems, with the cycles
// of generating and overcoming. Shared by the formation rules and the palace states.
#pragma once

#include <array>

#include "calendar/cycles.h"

namespace zorkan::formations {

// 木 火 土 金 水: each generates the next and overcomes the one after it.
enum Element { Wood, Fire, Earth, Metal, Water };
constexpr int kElements = 5;

// By palace 1..9 (坎 水, 坤 土, 震 巽 木, 中 土, 乾 兑 金, 艮 土, 离 火); index 0 is unused.
constexpr std::array<Element, 10> kPalaceElement = {Earth, Water, Earth, Wood, Wood, Earth, Metal, Metal, Earth, Fire};
// By door 1..8 (休 水, 生 土, 伤 杜 木, 景 火, 死 土, 惊 開 金); index 0 is unused.
constexpr std::array<Element, 9> kDoorElement = {Earth, Water, Earth, Wood, Wood, Fire, Earth, Metal, Metal};
// By the star's home palace: a star has its home palace's element (蓬 水, 芮 禽 任 土, 冲 辅 木, 心 柱
// 金, 英 火).
inline constexpr const std::array<Element, 10>& kStarElement = kPalaceElement;
// By stem 1..10: 甲乙 木, 丙丁 火, 戊己 土, 庚辛 金, 壬癸 水.
constexpr Element stemElement(Stem s) { return static_cast<Element>((s.value() - 1) / 2); }
// By branch 1..12 (子 .. 亥): 寅卯 木, 巳午 火, 申酉 金, 亥子 水, 辰未戌丑 土.
constexpr std::array<Element, 13> kBranchElement = {Earth, Water, Earth, Wood, Wood, Earth, Fire,
                                                    Fire,  Earth, Metal, Metal, Earth, Water};

constexpr bool generates(Element a, Element b) { return (a + 1) % kElements == b; }
constexpr bool overcomes(Element a, Element b) { return (a + 2) % kElements == b; }

} // namespace zorkan::formations
