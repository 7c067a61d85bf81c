#include "chart/symbols.h"

#include <array>

namespace zorkan {
namespace {

constexpr std::array<std::string_view, 9> kStarPalaceLabels = {
    "天蓬", "天芮", "天冲", "天辅", "天禽", "天心", "天柱", "天任", "天英"};
constexpr std::array<std::string_view, 9> kStarRingLabels = {
    "天蓬", "禽芮", "天冲", "天辅", "", "天心", "天柱", "天任", "天英"};
constexpr std::array<std::string_view, 8> kDoorLabels = {
    "休门", "生门", "伤门", "杜门", "景门", "死门", "惊门", "開门"};
constexpr std::array<std::string_view, 8> kHeavenDeityLabels = {
    "值符", "螣蛇", "太阴", "六合", "白虎", "玄武", "九地", "九天"};
constexpr std::array<std::string_view, 8> kEarthDeityLabels = {
    "符", "蛇", "阴", "合", "虎", "武", "地", "天"};
constexpr std::array<std::string_view, 9> kTaiYiStarNames = {
    "太乙", "摄提", "轩辕", "招摇", "天符", "青龙", "咸池", "太阴", "天乙"};
constexpr std::array<std::string_view, 12> kDaySpiritNames = {
    "青龙", "明堂", "天刑", "朱雀", "金匮", "天德", "白虎", "玉堂", "天牢", "玄武", "司命", "勾陈"};

} // namespace

std::string_view starPalaceLabel(Palace home) { return kStarPalaceLabels.at(home.value() - 1); }
std::string_view starRingLabel(Palace home) { return kStarRingLabels.at(home.value() - 1); }

std::string_view doorLabel(Door d) { return kDoorLabels.at(d.value() - 1); }
Palace doorHome(Door d) { return RingOrder.at(d.value() - 1); }
Door doorOf(Palace home) { return Door(RingPos(home)); }

std::string_view heavenDeityLabel(Deity d) { return kHeavenDeityLabels.at(d.value() - 1); }
std::string_view earthDeityLabel(Deity d) { return kEarthDeityLabels.at(d.value() - 1); }

std::string_view nameOf(TaiYiStar s) { return kTaiYiStarNames.at(s.value() - 1); }
std::string_view nameOf(DaySpirit s) { return kDaySpiritNames.at(s.value() - 1); }

std::string_view labelOf(const ChartStar& s) {
    switch (s.set) {
    case ChartStar::Set::Ring: return starRingLabel(Palace(s.number));
    case ChartStar::Set::Flying: return starPalaceLabel(Palace(s.number));
    case ChartStar::Set::TaiYi: return nameOf(TaiYiStar(s.number));
    }
    return {};
}

} // namespace zorkan
