// The Yuan and the Ju of each family of charting methods, and the pillar each family works with.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "calendar/chart_family.h"
#include "calendar/cycles.h"
#include "calendar/instant.h"
#include "calendar/solar_terms.h"

namespace zorkan {

struct ChineseDate;

// Ju number of each term's upper, middle and lower Yuan; the polarity follows the term.
int JuTable(SolarTerm term, Yuan yuan);
// Daily families: 1, 7, 4 in the yang half of the year, 9, 3, 6 in the yin half.
Ju DailyJu(Polarity half, Yuan yuan);

// The calendar facts the families read.
struct YuanJuInput {
    UtcInstant utc;
    UtcInstant termStart; // FindTermStart(utc, termClock)
    TermClock termClock = TermClock::Utc;
    SolarTerm term{1};
    DayIndex day{0};
    JiaZi year{1};
    int solarYear = 0;
    JiaZi month{1};
    Branch hour{1};
    JiaZi hourPillar{1};
    // For the derivation's day counts: the solar time minus UTC at the moment, and the date of the
    // solar day whose pillar is `day` (none: the date of the moment in solar time).
    double solarOffsetDays = 0.0;
    std::optional<CivilDate> pillarDay;
};

// How the 符头 (the 甲 or 己 day that opens an upper Yuan) stands to the start of the term in force.
enum class HeadRelation {
    OnTime, // 正授: less than a whole day apart
    Ahead,  // 超神: the head came first, the term began after it
    Behind, // 接气: the term began first, the head followed
};

// What the choice of the Ju was made from, for the faces to explain it. Fields a family does not
// read stay empty.
struct JuDerivation {
    ChartFamily family{};
    SolarTerm term{1};     // the term in force
    UtcInstant termStart;  // its start
    // Families with the day-head Yuan (拆补法, 置闰法): the 符头 of the current upper Yuan, on the
    // moment's time of day, and how it stands to the term's start: the days between the head's date
    // and the date of the term's start, both in solar time.
    std::optional<JiaZi> head;
    std::optional<UtcInstant> headInstant;
    int headDaysBack = 0; // the head day is this many days before the moment's day
    HeadRelation relation = HeadRelation::OnTime;
    int relationDays = 0;
    // 置闰法: the term whose row of the table was read, and why it differs from the term in force.
    std::optional<SolarTerm> lookupTerm;
    bool nextTerm = false;       // on an upper-Yuan day the next term was taken
    bool leap = false;           // 置闰: at 芒种 or 大雪 the 甲子 day ran 9 or more days ahead, the term repeats
    int jiaZiDaysAhead = 0;      // whole days from the latest 甲子 day to the term's start (when before it)
    bool headBeforeTerm = false; // the five days' head lies before the term's start: one term back
    std::optional<int> daysIntoTerm;          // 茅山法: whole days since the term began
    std::optional<UtcInstant> halfYearStart;  // 阴阳法: the term start the 60-day blocks count from
    std::optional<std::array<int, 4>> yinPanParts; // 阴盘法: lunar month, year branch, lunar day, hour branch
    int solarYear = 0;                        // 月家法, 年家法
    std::optional<Yuan> yuan;
    std::optional<Ju> ju;
};

struct YuanJuChoice {
    std::optional<Yuan> yuan;        // published into LabelYuan when set
    std::optional<Ju> ju;            // published into ComboBoxJu when set
    std::optional<JiaZi> pillar;     // the pillar chooser, when the family overrides the hour pillar
    JuDerivation derivation;         // what the choice was made from
};

Yuan dayHeadYuan(DayIndex day); // five days from each 甲子, 己卯, 甲午, 己酉 are upper

// None when the instant lies outside the supported range (isSupportedInstant) or its term start
// outside the astronomy's (isComputableDay). 阴阳法 looks up a second term start through `terms`.
std::optional<YuanJuChoice> chooseYuanJu(ChartFamily family, const YuanJuInput& in, TermCrossingCache& terms);
// The same with crossings kept only for this call.
std::optional<YuanJuChoice> chooseYuanJu(ChartFamily family, const YuanJuInput& in);

} // namespace zorkan
