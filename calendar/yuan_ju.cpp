#include "calendar/yuan_ju.h"

#include <array>
#include <cstdlib>

#include "calendar/chinese_date.h"
#include "calendar/solar_terms.h"
#include "calendar/supported_range.h"

namespace zorkan {
namespace {

// Ju numbers per term (立春 first) for the upper, middle and lower Yuan.
constexpr std::array<std::array<int, 3>, 24> kJuTable = {{
    {8, 5, 2}, {9, 6, 3}, {1, 7, 4}, {3, 9, 6}, {4, 1, 7}, {5, 2, 8}, // 立春..谷雨
    {4, 1, 7}, {5, 2, 8}, {6, 3, 9}, {9, 3, 6}, {8, 2, 5}, {7, 1, 4}, // 立夏..大暑
    {2, 5, 8}, {1, 4, 7}, {9, 3, 6}, {7, 1, 4}, {6, 9, 3}, {5, 8, 2}, // 立秋..霜降
    {6, 9, 3}, {5, 8, 2}, {4, 7, 1}, {1, 7, 4}, {2, 8, 5}, {3, 9, 6}, // 立冬..大寒
}};

constexpr std::array<int, 3> kDailyYang = {1, 7, 4};
constexpr std::array<int, 3> kDailyYin = {9, 3, 6};

int mod(int a, int n) { return ((a % n) + n) % n; }

Ju termJu(SolarTerm term, Yuan yuan) { return Ju{polarityOf(term), JuTable(term, yuan)}; }

SolarTerm shiftTerm(SolarTerm t, int by) { return SolarTerm(Wrap24(static_cast<int16_t>(t.value() + by))); }

// 置闰法: the term is shifted forward on upper-Yuan days and back while the day head lies before the
// term's start. Records each step in the derivation.
Ju zhiRunJu(const YuanJuInput& in, Yuan yuan, JuDerivation& why) {
    const int d = in.day.value();
    const UtcInstant termStart = in.termStart;
    SolarTerm t = in.term;
    const UtcInstant jiaZiDay = in.utc.minusDays(d); // same time on the latest 甲子 day
    if (jiaZiDay < termStart) why.jiaZiDaysAhead = wholeDaysBetween(jiaZiDay.days, termStart.days);
    if (yuan.value() == 1) {
        t = shiftTerm(t, 1);
        why.nextTerm = true;
        if (t.value() == 10 || t.value() == 22) {
            if (jiaZiDay < termStart && why.jiaZiDaysAhead >= 9) {
                t = shiftTerm(t, -1);
                why.leap = true;
            }
        }
    }
    const int e = d % 5;
    const UtcInstant dayHead = in.utc.minusDays(e - 1);
    why.headBeforeTerm = dayHead < termStart;
    const SolarTerm lookup = why.headBeforeTerm ? shiftTerm(t, -1) : t;
    why.lookupTerm = lookup;
    return termJu(lookup, yuan);
}

// The 符头 of the current upper Yuan and how it stands to the term's start.
void describeHead(const YuanJuInput& in, JuDerivation& why) {
    const int back = mod(in.day.value(), 15);
    why.head = jiaZiOf(DayIndex(in.day.value() - back));
    why.headInstant = in.utc.minusDays(back);
    why.headDaysBack = back;
    const int64_t today = in.pillarDay ? daysFromCivil(*in.pillarDay)
                                       : daysFromCivil(dateOf(SolarInstant(in.utc.days + in.solarOffsetDays)));
    const int64_t termDay = daysFromCivil(dateOf(SolarInstant(in.termStart.days + in.solarOffsetDays)));
    const int64_t ahead = termDay - (today - back); // > 0: the head came first
    why.relationDays = static_cast<int>(ahead < 0 ? -ahead : ahead);
    why.relation = ahead == 0 ? HeadRelation::OnTime : ahead > 0 ? HeadRelation::Ahead : HeadRelation::Behind;
}

// 阴阳法: Yuan by 60-day blocks counted from the start of the term that opened the half-year.
std::optional<Yuan> yinYangYuan(const YuanJuInput& in, TermCrossingCache& terms, JuDerivation& why) {
    const int t = in.term.value();
    int termsBack = 0;
    if (t <= 9) termsBack = t + 2;
    else if (t <= 21) termsBack = t - 10;
    else termsBack = t - 22;
    const std::optional<UtcInstant> found = terms.termStart(in.utc.minusDays(15.0 * termsBack), in.termClock);
    if (!found) return std::nullopt;
    const UtcInstant s = *found;
    why.halfYearStart = s;
    const int n = dayIndexOf(dateOf(s)).value();
    if (s.plusDays(120 - n) > in.utc) return Yuan(1);
    if (s.plusDays(180 - n) > in.utc) return Yuan(2);
    return Yuan(3);
}

// 茅山法: five days per Yuan from the start of the term. A term can last up to about 15.7 days; from
// the fifteenth whole day on, the lower Yuan and its Ju are kept.
Yuan maoShanYuan(const YuanJuInput& in) {
    const int elapsed = wholeDaysBetween(in.termStart.days, in.utc.days);
    const int yuan = elapsed / 5 + 1;
    return Yuan(yuan > 3 ? 3 : yuan);
}

// 阴盘法: year branch, lunar month, lunar day and hour branch summed mod 9.
std::optional<Ju> yinPanJu(const YuanJuInput& in, JuDerivation& why) {
    const std::optional<ChineseDate> found = chineseDateOf(dateOf(in.utc));
    if (!found) return std::nullopt;
    const ChineseDate& lunar = *found;
    const int b = in.year.value() % 12 == 0 ? 12 : in.year.value() % 12;
    why.yinPanParts = std::array<int, 4>{lunar.month, b, lunar.day, in.hour.value()};
    const int n = (lunar.month + b + lunar.day + in.hour.value()) % 9;
    return Ju{polarityOf(in.term), n == 0 ? 9 : n};
}

Ju monthlyJu(int solarYear) {
    const int k = std::abs(solarYear - 2018);
    if (k % 3 == 0) return Ju{Polarity::Yin, 7};
    return Ju{Polarity::Yin, k % 2 == 0 ? 1 : 4};
}

Ju yearlyJu(int solarYear) {
    const int r = (solarYear - 1864) % 180; // remainder with the sign of the dividend
    const int q = std::abs(r / 60);         // 0, 1 or 2
    static constexpr std::array<int, 3> kNumbers = {1, 4, 7};
    return Ju{Polarity::Yin, kNumbers[q]};
}

} // namespace

int JuTable(SolarTerm term, Yuan yuan) { return kJuTable.at(term.value() - 1).at(yuan.value() - 1); }

Ju DailyJu(Polarity half, Yuan yuan) {
    const auto& row = half == Polarity::Yang ? kDailyYang : kDailyYin;
    return Ju{half, row.at(yuan.value() - 1)};
}

Yuan dayHeadYuan(DayIndex day) { return Yuan(mod(day.value(), 15) / 5 + 1); }

std::optional<YuanJuChoice> chooseYuanJu(ChartFamily family, const YuanJuInput& in) {
    TermCrossingCache terms;
    return chooseYuanJu(family, in, terms);
}

std::optional<YuanJuChoice> chooseYuanJu(ChartFamily family, const YuanJuInput& in, TermCrossingCache& terms) {
    if (!isSupportedInstant(in.utc) || !isComputableDay(in.termStart.days)) return std::nullopt;
    YuanJuChoice c;
    JuDerivation& why = c.derivation;
    why.family = family;
    why.term = in.term;
    why.termStart = in.termStart;
    why.solarYear = in.solarYear;
    switch (family) {
    case ChartFamily::ChaiBu:
        describeHead(in, why);
        c.yuan = dayHeadYuan(in.day);
        c.ju = termJu(in.term, *c.yuan);
        break;
    case ChartFamily::TaiYi:
        c.pillar = jiaZiOf(in.day);
        break;
    case ChartFamily::Monthly:
        c.ju = monthlyJu(in.solarYear);
        c.pillar = in.month;
        break;
    case ChartFamily::Yearly:
        c.ju = yearlyJu(in.solarYear);
        c.pillar = in.year;
        break;
    case ChartFamily::YinPan:
        c.ju = yinPanJu(in, why);
        if (!c.ju) return std::nullopt;
        break;
    case ChartFamily::ZhiRun:
        describeHead(in, why);
        c.yuan = dayHeadYuan(in.day);
        c.ju = zhiRunJu(in, *c.yuan, why);
        break;
    case ChartFamily::YinYang:
        c.pillar = jiaZiOf(in.day);
        c.yuan = yinYangYuan(in, terms, why);
        if (!c.yuan) return std::nullopt;
        c.ju = DailyJu(polarityOf(in.term), *c.yuan);
        break;
    case ChartFamily::MaoShan:
        why.daysIntoTerm = wholeDaysBetween(in.termStart.days, in.utc.days);
        c.yuan = maoShanYuan(in);
        c.ju = termJu(in.term, *c.yuan);
        break;
    }
    why.yuan = c.yuan;
    why.ju = c.ju;
    return c;
}

} // namespace zorkan
