// The equation of time, and what true solar time adds to a recomputation: random moments and the
// window's two-hour steps, each with the option off and on.
#include <benchmark/benchmark.h>

#include <vector>

#include "calendar/calendar_state.h"
#include "calendar/equation_of_time.h"
#include "calendar/tzdb.h"
#include "recompute_inputs.h"

namespace {

using namespace zorkan;

using bench::moscowInput;
using bench::setMoment;

std::vector<double> randomInstants(size_t n) { return bench::randomInstants(n, 11); }

void BM_EquationOfTime(benchmark::State& state) {
    const auto instants = randomInstants(1024);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(equationOfTime(UtcInstant(instants[i++ % instants.size()])));
}
BENCHMARK(BM_EquationOfTime);

// Argument: 0 mean solar time, 1 true solar time. Family 0 (拆补法).
void BM_RecomputeSolarTime(benchmark::State& state) {
    const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    const auto instants = randomInstants(256);
    RecomputeInput in = moscowInput(0, state.range(0) == 1);
    size_t i = 0;
    for (auto _ : state) {
        setMoment(in, instants[i++ % instants.size()]);
        benchmark::DoNotOptimize(recomputeCalendar(in, CalendarState{}, tz));
    }
}
BENCHMARK(BM_RecomputeSolarTime)->Arg(0)->Arg(1);

void BM_RecomputeSolarTimeStepping(benchmark::State& state) {
    const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    RecomputeInput in = moscowInput(0, state.range(0) == 1);
    TermCrossingCache terms;
    double days = encodeDays({1990, 1, 1}, {10, 30, 0, 0});
    for (auto _ : state) {
        setMoment(in, days);
        benchmark::DoNotOptimize(recomputeCalendar(in, CalendarState{}, tz, terms));
        days += 2.0 / 24;
    }
}
BENCHMARK(BM_RecomputeSolarTimeStepping)->Arg(0)->Arg(1);

} // namespace
