// Layout, writing and colouring of one chart, for the rotating-plate and the daily 太乙 families.
#include <benchmark/benchmark.h>

#include "chart/build.h"
#include "chart/layout.h"
#include "chart/render.h"

namespace {

using namespace zorkan;

LayoutInput input(ChartFamily family, int pillar) {
    LayoutInput in;
    in.family = family;
    in.workingPillar = JiaZi(pillar);
    in.ju = Ju{Polarity::Yin, 9};
    in.day = DayIndex(0);
    in.term = SolarTerm(10);
    return in;
}

void BM_RotatingPlateChart(benchmark::State& state) {
    RingOptions options;
    options.earthDeities = options.outerStems = options.outerPillars = options.gates = true;
    const LayoutInput in = input(ChartFamily::ChaiBu, 7);
    for (auto _ : state) {
        ChartGrid grid = ChartGrid::emptyTemplate();
        const Chart chart = layoutRotatingPlate(in, options);
        auto status = writeChart(chart, options, grid);
        colourElements(grid);
        benchmark::DoNotOptimize(grid);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_RotatingPlateChart);

void BM_TaiYiChart(benchmark::State& state) {
    const LayoutInput in = input(ChartFamily::TaiYi, 20);
    for (auto _ : state) {
        ChartGrid grid = ChartGrid::emptyTemplate();
        const Chart chart = layoutTaiYi(in);
        writeChart(chart, RingOptions{}, grid);
        colourElements(grid);
        colourTaiYiItems(grid);
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_TaiYiChart);

// The whole build as the window calls it: refusal checks, header, layout, writing, colouring.
void BM_BuildChart(benchmark::State& state) {
    BuildRequest request;
    request.family = static_cast<ChartFamily>(state.range(0));
    request.pillarItem = 7;
    request.juItem = 18;
    request.destinyItem = 12;
    request.pillarsText = "日甲子 月己丑 年庚子";
    for (auto _ : state) {
        BuildResult result = buildChart(request);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BuildChart)->Arg(0)->Arg(1);

} // namespace
