#include "calendar/cycles.h"

#include <cmath>

namespace zorkan {
namespace {

int16_t wrapTo(int16_t v, int16_t n) {
    if (v <= n) {
        while (v < 1) v = static_cast<int16_t>(v + n);
    } else {
        while (v > n) v = static_cast<int16_t>(v - n);
    }
    return v; // 1..n
}

int positiveMod(int a, int n) { return ((a % n) + n) % n; }

} // namespace

int16_t Wrap60(int16_t v) { return wrapTo(v, 60); }
int16_t Wrap24(int16_t v) { return wrapTo(v, 24); }
int16_t Wrap12(int16_t v) { return wrapTo(v, 12); }
int16_t Wrap9(int16_t v) { return wrapTo(v, 9); }
int16_t Wrap8(int16_t v) { return wrapTo(v, 8); }

Stem stemOf(JiaZi k) { return Stem(positiveMod(k.value() - 1, 10) + 1); }
Branch branchOf(JiaZi k) { return Branch(positiveMod(k.value() - 1, 12) + 1); }
JiaZi jiaZiOf(DayIndex d) { return JiaZi(d.value() + 1); }
Stem stemOf(DayIndex d) { return Stem(positiveMod(d.value(), 10) + 1); }

JiaZi jiaZiOf(Stem s, Branch b) {
    // k ≡ s (mod 10) and k ≡ b (mod 12): walk the six candidates with the right stem.
    for (int k = s.value(); k <= 60; k += 10) {
        if (branchOf(JiaZi(k)) == b) return JiaZi(k);
    }
    return JiaZi(0);
}

int DecadeOf(JiaZi k) { return (k.value() - 1) / 10 + 1; }
JiaZi DecadeLeader(int decade) { return JiaZi(10 * (decade - 1) + 1); }
Stem DecadeStem(int decade) { return Stem(decade + 4); } // 戊 is stem 5

JiaZi FiveTigerBase(JiaZi year) {
    // 甲/己 → 丙寅 3, 乙/庚 → 戊寅 15, 丙/辛 → 庚寅 27, 丁/壬 → 壬寅 39, 戊/癸 → 甲寅 51.
    static constexpr std::array<int, 5> kFirstMonth = {51, 3, 15, 27, 39}; // by k mod 5
    return JiaZi(kFirstMonth[positiveMod(year.value(), 5)]);
}

int FiveRatOffset(DayIndex day) {
    return 12 * positiveMod(day.value(), 5); // 甲/己 0, 乙/庚 12, 丙/辛 24, 丁/壬 36, 戊/癸 48
}

bool isYang(SolarTerm t) {
    const int k = t.value();
    return (k - 1 >= 0 && k - 1 <= 8) || (k - 22 >= 0 && k - 22 <= 2);
}

Polarity polarityOf(SolarTerm t) { return isYang(t) ? Polarity::Yang : Polarity::Yin; }

const std::array<std::string_view, 10> StemNames = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
const std::array<std::string_view, 12> BranchNames = {"子", "丑", "寅", "卯", "辰", "巳",
                                                      "午", "未", "申", "酉", "戌", "亥"};
const std::array<std::string_view, 60> JiaZiNames = {
    "甲子", "乙丑", "丙寅", "丁卯", "戊辰", "己巳", "庚午", "辛未", "壬申", "癸酉",
    "甲戌", "乙亥", "丙子", "丁丑", "戊寅", "己卯", "庚辰", "辛巳", "壬午", "癸未",
    "甲申", "乙酉", "丙戌", "丁亥", "戊子", "己丑", "庚寅", "辛卯", "壬辰", "癸巳",
    "甲午", "乙未", "丙申", "丁酉", "戊戌", "己亥", "庚子", "辛丑", "壬寅", "癸卯",
    "甲辰", "乙巳", "丙午", "丁未", "戊申", "己酉", "庚戌", "辛亥", "壬子", "癸丑",
    "甲寅", "乙卯", "丙辰", "丁巳", "戊午", "己未", "庚申", "辛酉", "壬戌", "癸亥",
};

std::string_view nameOf(Stem s) { return StemNames.at(s.value() - 1); }
std::string_view nameOf(Branch b) { return BranchNames.at(b.value() - 1); }
std::string_view nameOf(JiaZi k) { return JiaZiNames.at(k.value() - 1); }

const std::array<SolarTermName, 24> SolarTermNames = {{
    {"立春", 315},
    {"雨水", 330},
    {"惊蛰", 345},
    {"春分", 0},
    {"清明", 15},
    {"谷雨", 30},
    {"立夏", 45},
    {"小满", 60},
    {"芒种", 75},
    {"夏至", 90},
    {"小暑", 105},
    {"大暑", 120},
    {"立秋", 135},
    {"处暑", 150},
    {"白露", 165},
    {"秋分", 180},
    {"寒露", 195},
    {"霜降", 210},
    {"立冬", 225},
    {"小雪", 240},
    {"大雪", 255},
    {"冬至", 270},
    {"小寒", 285},
    {"大寒", 300},
}};

const SolarTermName& nameOf(SolarTerm t) { return SolarTermNames.at(t.value() - 1); }

SolarTerm termOfLongitude(double degrees) {
    // Segment s = floor(λ / 15) holds [15s, 15s + 15); 春分 (term 4) starts at 0°.
    int segment = static_cast<int>(std::floor(degrees / 15.0));
    segment = positiveMod(segment, 24);
    return SolarTerm(positiveMod(segment + 3, 24) + 1);
}

int juChooserItem(Ju ju) { return ju.polarity == Polarity::Yang ? ju.number : ju.number + 9; }

std::optional<Ju> juFromChooserItem(int item) {
    if (item >= 1 && item <= 9) return Ju{Polarity::Yang, item};
    if (item >= 10 && item <= 18) return Ju{Polarity::Yin, item - 9};
    return std::nullopt;
}

std::string_view destinyChooserItem(int item) {
    static const std::array<std::string_view, 6> kLeaders = {"甲子戊", "甲戌己", "甲申庚",
                                                             "甲午辛", "甲辰壬", "甲寅癸"};
    if (item < 1 || item > 60) return {};
    if ((item - 1) % 10 == 0) return kLeaders[(item - 1) / 10];
    return JiaZiNames[item - 1];
}

} // namespace zorkan
