// The computer's clock and its local time.
#pragma once

#include <ctime>

namespace zorkan::platform {

struct LocalClock {
    std::tm local{};              // the local civil time, as the C library's localtime gives it
    long utcOffsetSeconds = 0;    // local time minus UTC (east of Greenwich positive)
};

// Now, in the computer's own zone.
LocalClock localClockNow();

} // namespace zorkan::platform
