// The Chinese lunisolar date of a Gregorian date: month number (a leap month carries the number of
// the month before it) and day of the month, from new moons and principal terms in true UTC,
// days counted in UTC+8 (before 1929 in Beijing local mean time, UTC+7:45:40).
#pragma once

#include "calendar/instant.h"

namespace zorkan {

struct ChineseDate {
    int month = 1;     // 1..12
    bool leap = false; // a leap month carries the number of the month before it
    int day = 1;       // 1..30
};

ChineseDate chineseDateOf(const CivilDate& date);

} // namespace zorkan
