#include "calendar/double_hour.h"

namespace zorkan {
namespace {

constexpr int kHourMs = 3600 * 1000;
constexpr int kTwoHoursMs = 2 * kHourMs;            // 1/12 day
constexpr int kTwentyTwoHoursMs = 22 * kHourMs;     // 11/12 day
constexpr int kDayMs = 24 * kHourMs;

TimeOfDay timeOfMilliseconds(int ms) { // 0 <= ms < kDayMs
    TimeOfDay t;
    t.millisecond = ms % 1000;
    t.second = ms / 1000 % 60;
    t.minute = ms / 60000 % 60;
    t.hour = ms / kHourMs;
    return t;
}

} // namespace

DoubleHourStep doubleHourStep(const TimeOfDay& t, bool up) {
    const int ms = t.totalMilliseconds();
    if (up) return {timeOfMilliseconds((ms + kTwoHoursMs) % kDayMs), ms >= kTwentyTwoHoursMs ? 1 : 0};
    if (ms >= kTwoHoursMs) return {timeOfMilliseconds(ms - kTwoHoursMs), 0}; // 02:00 gives 00:00
    return {timeOfMilliseconds(ms + kTwentyTwoHoursMs), -1};
}

} // namespace zorkan
