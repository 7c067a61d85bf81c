// The two-hour step of the time editor: the arrows move the chosen moment by a double-hour, and a
// step across midnight moves the date by a day.
#pragma once

#include "calendar/instant.h"

namespace zorkan {

struct DoubleHourStep {
    TimeOfDay time;   // the time editor's new time of day
    int dayShift = 0; // -1, 0 or +1: days by which the date editor moves
};

// Up: two hours later, the next day from 22:00 on (22:00 gives 00:00, 23:30 gives 01:30).
// Down: two hours earlier; 02:00 gives 00:00 of the same day, and a time before 02:00 gives
// 22 hours later on the previous day (01:59 gives 23:59, 00:00 gives 22:00).
DoubleHourStep doubleHourStep(const TimeOfDay& t, bool up);

} // namespace zorkan
