#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "calendar/sun.h"

namespace {

// Julian days spread over 1800-2200 in a scrambled order, so that successive calls share nothing.
std::vector<double> variedJulianDays() {
    constexpr double kFirst = 2378496.5; // 1800-01-01
    constexpr double kSpan = 146097.0;   // 400 years
    constexpr std::size_t kCount = 1024;
    std::vector<double> days(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        const double slot = static_cast<double>((i * 613) % kCount); // 613 is prime: a permutation
        days[i] = kFirst + kSpan * slot / kCount + 0.37 * static_cast<double>(i % 7);
    }
    return days;
}

void BM_SunApparentLongitude(benchmark::State& state) {
    const std::vector<double> days = variedJulianDays();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zorkan::sunApparentLongitude(days[i]));
        i = (i + 1) % days.size();
    }
}
BENCHMARK(BM_SunApparentLongitude);

} // namespace
