// The time-zone database: loading the staged tzdata.zi, and wall-clock to UTC conversions once a
// zone's transitions are expanded.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "calendar/tzdb.h"
#include "support/tz_many_rules.h"

namespace {

using namespace zorkan;

void BM_TzLoadDatabase(benchmark::State& state) {
    size_t names = 0;
    for (auto _ : state) {
        const TzDatabase db = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
        names = db.names().size();
        benchmark::DoNotOptimize(names);
    }
    state.counters["names"] = static_cast<double>(names);
}
BENCHMARK(BM_TzLoadDatabase)->Unit(benchmark::kMillisecond);

// What a one-shot command with --zone reads: one zone and its rules, then its first answer.
void BM_TzLoadZone(benchmark::State& state) {
    const CivilInstant local(encodeDays({2021, 3, 21}, {15, 30}));
    for (auto _ : state) {
        const TzDatabase db = TzDatabase::loadZone(ZORKAN_STAGED_TZDATA_DIR, "Europe/Moscow");
        benchmark::DoNotOptimize(db.localToUtc(local, "Europe/Moscow"));
    }
}
BENCHMARK(BM_TzLoadZone)->Unit(benchmark::kMicrosecond);

void BM_TzLocalToUtc(benchmark::State& state) {
    const TzDatabase db = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
    const std::vector<std::string> zones = {"Europe/Moscow", "Europe/Berlin", "America/New_York",
                                            "Australia/Lord_Howe", "Asia/Shanghai", "Europe/Dublin"};
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> days(encodeDays({1900, 1, 1}), encodeDays({2100, 1, 1}));
    std::vector<std::pair<const std::string*, CivilInstant>> queries(4096);
    for (auto& q : queries) q = {&zones[random() % zones.size()], CivilInstant(days(random))};
    for (const auto& q : queries) benchmark::DoNotOptimize(db.localToUtc(q.second, *q.first)); // first use
    size_t i = 0;
    for (auto _ : state) {
        const auto& q = queries[i++ % queries.size()];
        benchmark::DoNotOptimize(db.localToUtc(q.second, *q.first));
    }
}
BENCHMARK(BM_TzLocalToUtc);

// The first query on a zone whose rule set holds n rules that all run from "minimum" to "maximum"
// (as in the tz tests): parsing and expanding the rules through 2100.
using zorkan::test_support::manyRulesSource;

void BM_TzExpandManyRules(benchmark::State& state) {
    const std::string source = manyRulesSource(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const TzDatabase db = TzDatabase::fromSource(source);
        benchmark::DoNotOptimize(db.localToUtc(CivilInstant(encodeDays({2021, 6, 1}, {12, 30})), "Test/Many"));
    }
}
BENCHMARK(BM_TzExpandManyRules)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
