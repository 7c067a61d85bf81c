// Formations: detection on one chart, and the search over one year and over a hundred years as
// zorkan-cli find runs it (Moscow, longitude 37°37', the hourly 拆补 family).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "calendar/tzdb.h"
#include "chart/layout.h"
#include "formations/detect.h"
#include "formations/search.h"

namespace {

using namespace zorkan;
using namespace zorkan::formations;

struct ChartAndPillars {
    Chart chart;
    FourPillars pillars;
};

// Rotating-plate charts of random pillars, Ju, days and terms.
std::vector<ChartAndPillars> randomCharts(std::size_t n, bool flyStars) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pillar(1, 60), day(0, 59), term(1, 24), ju(1, 9), polarity(0, 1);
    RingOptions options;
    options.flyStars = flyStars;
    std::vector<ChartAndPillars> charts;
    for (std::size_t i = 0; i < n; ++i) {
        LayoutInput in;
        in.workingPillar = JiaZi(pillar(random));
        in.ju = Ju{polarity(random) ? Polarity::Yang : Polarity::Yin, ju(random)};
        in.day = DayIndex(day(random));
        in.term = SolarTerm(term(random));
        const FourPillars pillars{in.workingPillar, jiaZiOf(in.day), JiaZi(pillar(random)), JiaZi(pillar(random))};
        charts.push_back({layoutRotatingPlate(in, options), pillars});
    }
    return charts;
}

// Every formation of one chart, from its rings (factsOf) to the sets by palace.
void BM_DetectFormations(benchmark::State& state) {
    const auto charts = randomCharts(512, state.range(0) != 0);
    std::size_t i = 0;
    for (auto _ : state) {
        const ChartAndPillars& c = charts[i++ % charts.size()];
        benchmark::DoNotOptimize(detectFormations(c.chart, c.pillars));
    }
}
BENCHMARK(BM_DetectFormations)->Arg(0)->Arg(1)->ArgName("fly");

SearchRequest moscowRequest(int fromYear, int years) {
    SearchRequest request;
    request.settings.familyItem = 0;
    request.settings.session.solarTime.zoneName = "Europe/Moscow";
    request.settings.session.solarTime.longitudeText = "37.37";
    request.from = CivilDate{fromYear, 1, 1};
    request.to = CivilDate{fromYear + years - 1, 12, 31};
    request.query.formations.set(*formationByName("tian_dun"));
    request.query.palaces = 1u << 9; // south
    return request;
}

// "When is 天遁 in the south?" over whole years, one year and a hundred, with the time-zone
// database loaded once as zorkan-cli loads the one zone it is asked for.
void BM_SearchYears(benchmark::State& state) {
    const int years = static_cast<int>(state.range(0));
    const TzDatabase tz = TzDatabase::loadZone(ZORKAN_STAGED_TZDATA_DIR, "Europe/Moscow");
    const SearchRequest request = moscowRequest(2000, years);
    std::size_t hits = 0;
    for (auto _ : state) {
        SearchCallbacks callbacks;
        callbacks.onHit = [&](const SearchHit&) { ++hits; };
        benchmark::DoNotOptimize(searchFormations(request, tz, callbacks));
    }
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SearchYears)->Arg(1)->Arg(100)->ArgName("years")->Unit(benchmark::kMillisecond);

// The search's calendar for one double hour after another (the moment and its chart's key, no
// chart), as the search steps: within the zone's offset and the term the calendar is arithmetic.
void BM_SearchDoubleHourStep(benchmark::State& state) {
    const TzDatabase tz = TzDatabase::loadZone(ZORKAN_STAGED_TZDATA_DIR, "Europe/Moscow");
    ChartSettings settings = moscowRequest(2000, 1).settings;
    settings.familyItem = static_cast<int>(state.range(0));
    MomentCharts charts(settings, tz);
    CivilMinute minute = civilMinuteOf({2000, 1, 1});
    for (auto _ : state) {
        benchmark::DoNotOptimize(charts.momentAt(minute));
        minute += 120;
    }
}
BENCHMARK(BM_SearchDoubleHourStep)->DenseRange(0, 7);

} // namespace
