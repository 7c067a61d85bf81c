// The Yuan and the Ju of each family of charting methods, and the pillar each family works with.
#pragma once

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
};

struct YuanJuChoice {
    std::optional<Yuan> yuan;        // published into LabelYuan when set
    std::optional<Ju> ju;            // published into ComboBoxJu when set
    std::optional<JiaZi> pillar;     // the pillar chooser, when the family overrides the hour pillar
};

Yuan dayHeadYuan(DayIndex day); // five days from each 甲子, 己卯, 甲午, 己酉 are upper

// None when the instant lies outside the supported range (isSupportedInstant) or its term start
// outside the astronomy's (isComputableDay). 阴阳法 looks up a second term start through `terms`.
std::optional<YuanJuChoice> chooseYuanJu(ChartFamily family, const YuanJuInput& in, TermCrossingCache& terms);
// The same with crossings kept only for this call.
std::optional<YuanJuChoice> chooseYuanJu(ChartFamily family, const YuanJuInput& in);

} // namespace zorkan
