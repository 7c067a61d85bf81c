#include "platform/clock.h"

namespace zorkan::platform {

// Windows' struct tm has no tm_gmtoff: the offset is the local fields read back as UTC, less now.
LocalClock localClockNow() {
    const __time64_t now = _time64(nullptr);
    LocalClock clock;
    _localtime64_s(&clock.local, &now);
    std::tm fields = clock.local;
    clock.utcOffsetSeconds = static_cast<long>(_mkgmtime64(&fields) - now);
    return clock;
}

} // namespace zorkan::platform
