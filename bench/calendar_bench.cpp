// The calendar's hot paths: the term start and the whole recomputation for each family.
#include <benchmark/benchmark.h>

#include <vector>

#include "calendar/calendar_state.h"
#include "calendar/solar_terms.h"
#include "calendar/tzdb.h"
#include "recompute_inputs.h"

namespace {

using namespace zorkan;
using bench::moscowInput;
using bench::setMoment;

std::vector<double> randomInstants(size_t n) { return bench::randomInstants(n, 7); }

void BM_FindTermStart(benchmark::State& state) {
    const auto instants = randomInstants(1024);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FindTermStart(UtcInstant(instants[i++ % instants.size()])));
}
BENCHMARK(BM_FindTermStart);

// The same search with the Sun in dynamical time (the exact-terms option): ΔT added per evaluation.
void BM_FindTermStartExact(benchmark::State& state) {
    const auto instants = randomInstants(1024);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindTermStart(UtcInstant(instants[i++ % instants.size()]), TermClock::DynamicalTime));
}
BENCHMARK(BM_FindTermStartExact);

void BM_FindTermStartByStepping(benchmark::State& state) {
    const auto instants = randomInstants(256);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FindTermStartByStepping(UtcInstant(instants[i++ % instants.size()])));
}
BENCHMARK(BM_FindTermStartByStepping);

void BM_RecomputeFamily(benchmark::State& state) {
    const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    const auto instants = randomInstants(256);
    RecomputeInput in = moscowInput(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        setMoment(in, instants[i++ % instants.size()]);
        benchmark::DoNotOptimize(recomputeCalendar(in, CalendarState{}, tz));
    }
}
BENCHMARK(BM_RecomputeFamily)->DenseRange(0, 7);

// The window's arrows and a day's charts: consecutive two-hour steps, with the term crossings kept
// from one step to the next. Starts in 1990 and walks on, some 4,400 steps a year.
void BM_RecomputeFamilyStepping(benchmark::State& state) {
    const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    RecomputeInput in = moscowInput(static_cast<int>(state.range(0)));
    TermCrossingCache terms;
    double days = encodeDays({1990, 1, 1}, {10, 30, 0, 0});
    for (auto _ : state) {
        setMoment(in, days);
        benchmark::DoNotOptimize(recomputeCalendar(in, CalendarState{}, tz, terms));
        days += 2.0 / 24;
    }
}
BENCHMARK(BM_RecomputeFamilyStepping)->DenseRange(0, 7);

// Every iteration in a year no earlier iteration (nor the other benchmarks, which stay within
// 1900-2100) has asked for: 阴盘法 then computes a Chinese year from nothing (two for a date
// between the start of month 11 and 24 December, which needs the year's end first), and every
// family searches for a term crossing that the crossings kept so far cannot give.
void BM_RecomputeFamilyCold(benchmark::State& state) {
    const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    RecomputeInput in = moscowInput(static_cast<int>(state.range(0)));
    TermCrossingCache terms;
    constexpr int kYears = 9900 - (2110 - 1890); // 100..9999 without 1890..2109
    int i = 0;
    for (auto _ : state) {
        int year = 100 + (i++ * 2713) % kYears; // 2713 is prime: each year once per kYears iterations
        if (year >= 1890) year += 2110 - 1890;
        in.date = civilFromDays(daysFromCivil(CivilDate{year, 1, 1}) + (i * 37) % 365); // any day of the year
        in.time = TimeOfDay{10, 30, 0, 0};
        benchmark::DoNotOptimize(recomputeCalendar(in, CalendarState{}, tz, terms));
    }
}
BENCHMARK(BM_RecomputeFamilyCold)->DenseRange(0, 7)->Iterations(1500)->Unit(benchmark::kMicrosecond);

// The same moment again and again: every Chinese year it needs is already known.
void BM_RecomputeFamilyWarm(benchmark::State& state) {
    const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    RecomputeInput in = moscowInput(static_cast<int>(state.range(0)));
    in.date = CivilDate{2021, 1, 16};
    in.time = TimeOfDay{10, 30, 0, 0};
    benchmark::DoNotOptimize(recomputeCalendar(in, CalendarState{}, tz));
    for (auto _ : state) benchmark::DoNotOptimize(recomputeCalendar(in, CalendarState{}, tz));
}
BENCHMARK(BM_RecomputeFamilyWarm)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

} // namespace
