// The symbol sets of Chinese time reckoning and their modular arithmetic: stems, branches, the
// sixty-pair cycle, double-hours, solar terms, Yuan and Ju. Constant data and pure functions only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zorkan {

// A number on a small closed range, typed by what it counts so that a stem cannot stand where a
// branch is expected. Construction does not check the range; use the Wrap functions to bring
// arbitrary values into it.
template <class Tag, int Lo, int Hi>
class Cyclic {
public:
    static constexpr int kMin = Lo;
    static constexpr int kMax = Hi;
    static constexpr int kCount = Hi - Lo + 1;

    constexpr Cyclic() : value_(Lo) {}
    constexpr explicit Cyclic(int value) : value_(value) {}
    constexpr int value() const { return value_; }
    constexpr bool valid() const { return value_ >= Lo && value_ <= Hi; }

    friend constexpr bool operator==(Cyclic a, Cyclic b) { return a.value_ == b.value_; }
    friend constexpr bool operator!=(Cyclic a, Cyclic b) { return a.value_ != b.value_; }
    friend constexpr bool operator<(Cyclic a, Cyclic b) { return a.value_ < b.value_; }

private:
    int value_;
};

using Stem = Cyclic<struct StemTag, 1, 10>;           // 1 甲 .. 10 癸
using Branch = Cyclic<struct BranchTag, 1, 12>;       // 1 子 .. 12 亥; also a double-hour
using JiaZi = Cyclic<struct JiaZiTag, 1, 60>;         // 1 甲子 .. 60 癸亥
using DayIndex = Cyclic<struct DayIndexTag, 0, 59>;   // zero-based day pillar, 0 甲子
using SolarTerm = Cyclic<struct SolarTermTag, 1, 24>; // 1 立春 .. 24 大寒
using Yuan = Cyclic<struct YuanTag, 1, 3>;            // 1 upper, 2 middle, 3 lower
using Pillar = JiaZi;

struct FourPillars {
    Pillar hour;
    Pillar day;
    Pillar month;
    Pillar year;
};

enum class Polarity { Yang, Yin };

struct Ju {
    Polarity polarity = Polarity::Yang;
    int number = 1; // 1..9
    friend bool operator==(const Ju& a, const Ju& b) { return a.polarity == b.polarity && a.number == b.number; }
    friend bool operator!=(const Ju& a, const Ju& b) { return !(a == b); }
};

// Cyclic normalisation into 1..n in signed 16-bit arithmetic: values in range are unchanged,
// 0 becomes n, -1 becomes n - 1, n + 1 becomes 1.
int16_t Wrap60(int16_t v);
int16_t Wrap24(int16_t v);
int16_t Wrap12(int16_t v);
int16_t Wrap9(int16_t v);
int16_t Wrap8(int16_t v);

Stem stemOf(JiaZi k);        // ((k - 1) mod 10) + 1
Branch branchOf(JiaZi k);    // ((k - 1) mod 12) + 1
JiaZi jiaZiOf(DayIndex d);   // d + 1
Stem stemOf(DayIndex d);     // (d mod 10) + 1
JiaZi jiaZiOf(Stem s, Branch b); // the pair, when stem and branch have the same parity

int DecadeOf(JiaZi k);       // 1..6, one per row of the sixty-pair table
JiaZi DecadeLeader(int decade); // 甲子, 甲戌, 甲申, 甲午, 甲辰, 甲寅
Stem DecadeStem(int decade); // hidden stem: 戊 己 庚 辛 壬 癸

JiaZi FiveTigerBase(JiaZi year);   // pillar of the 寅 month of the year
int FiveRatOffset(DayIndex day);   // added to an hour branch to give the hour pillar: 0, 12, 24, 36, 48

bool isYang(SolarTerm t);          // 冬至..芒种 (22..24, 1..9)
Polarity polarityOf(SolarTerm t);

// Display texts (UTF-8).
extern const std::array<std::string_view, 10> StemNames;
extern const std::array<std::string_view, 12> BranchNames;
extern const std::array<std::string_view, 60> JiaZiNames; // index k - 1

std::string_view nameOf(Stem s);
std::string_view nameOf(Branch b);
std::string_view nameOf(JiaZi k);

struct SolarTermName {
    std::string_view chinese;
    int startDegrees; // apparent solar longitude at which the term begins
};
extern const std::array<SolarTermName, 24> SolarTermNames; // index k - 1
const SolarTermName& nameOf(SolarTerm t);

// The term whose 15-degree segment holds the longitude, lower bounds inclusive.
SolarTerm termOfLongitude(double degrees);

// Chart-number chooser encoding: item 0 is the caption, 1..9 yang 1..9, 10..18 yin 1..9.
constexpr int kJuChooserCaptionItem = 0;
int juChooserItem(Ju ju);
std::optional<Ju> juFromChooserItem(int item);

// Pillar chooser: item 0 its caption, items 1..60 the sixty pairs, so the item is the JiaZi.
// Destiny-year chooser: item 0 its caption (worded by the faces), items 1..60 with the hidden stem
// on decade leaders; empty for item 0 and outside 1..60.
std::string_view destinyChooserItem(int item);

} // namespace zorkan
