#include <gtest/gtest.h>

#include "calendar/double_hour.h"

namespace zorkan {
namespace {

TEST(DoubleHourStep, CrossesMidnightByMovingTheDate) {
    const struct {
        TimeOfDay from;
        bool up;
        TimeOfDay to;
        int dayShift;
    } cases[] = {
        {{21, 59}, true, {23, 59}, 0},  {{22, 0}, true, {0, 0}, 1},   {{23, 30}, true, {1, 30}, 1},
        {{13, 15}, false, {11, 15}, 0}, {{2, 0}, false, {0, 0}, 0},  {{1, 59}, false, {23, 59}, -1},
        {{0, 30}, false, {22, 30}, -1}, {{0, 0}, false, {22, 0}, -1}, {{0, 0}, true, {2, 0}, 0},
    };
    for (const auto& c : cases) {
        const DoubleHourStep step = doubleHourStep(c.from, c.up);
        EXPECT_EQ(step.time.totalMilliseconds(), c.to.totalMilliseconds())
            << c.from.hour << ":" << c.from.minute << (c.up ? " up" : " down");
        EXPECT_EQ(step.dayShift, c.dayShift) << c.from.hour << ":" << c.from.minute << (c.up ? " up" : " down");
    }
}

} // namespace
} // namespace zorkan
