#include "platform/clock.h"

namespace zorkan::platform {

LocalClock localClockNow() {
    const std::time_t now = std::time(nullptr);
    LocalClock clock;
    localtime_r(&now, &clock.local);
    clock.utcOffsetSeconds = clock.local.tm_gmtoff;
    return clock;
}

} // namespace zorkan::platform
