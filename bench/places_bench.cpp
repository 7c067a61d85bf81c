// Looking a place up by name, as `zorkan-cli --place` and the settings window's «Место» field do:
// a whole name (Russian or Latin, as typed), and the completion of a typed beginning.
#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>

#include "places/gazetteer.h"

namespace {

using zorkan::places::Gazetteer;

const Gazetteer& gazetteer() {
    static const Gazetteer g = [] {
        std::string error;
        auto loaded = Gazetteer::load(ZORKAN_STAGED_PLACES, &error);
        if (!loaded) throw std::runtime_error(error);
        return std::move(*loaded);
    }();
    return g;
}

// Names of random places, half in Russian where there is one, in upper case as a user might type.
std::vector<std::string> someNames(size_t count) {
    const auto& places = gazetteer().places();
    std::mt19937 random(20261218);
    std::uniform_int_distribution<size_t> pick(0, places.size() - 1);
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const auto& p = places[pick(random)];
        std::string name = (i % 2 && !p.russianName.empty()) ? p.russianName : p.name;
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        names.push_back(name);
    }
    return names;
}

void BM_ResolvePlace(benchmark::State& state) {
    const Gazetteer& g = gazetteer();
    const auto names = someNames(1024);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(g.resolve(names[i++ % names.size()]));
}
BENCHMARK(BM_ResolvePlace);

// The completer's question for one to four typed letters ("Н", "Но", "Нов", "Новс"): the short
// beginnings match thousands of names.
void BM_CompletePlace(benchmark::State& state) {
    const Gazetteer& g = gazetteer();
    const std::vector<std::string> beginnings = {"Н", "Но", "Нов", "Новс", "S", "Sa", "San", "Sant"};
    const size_t letters = static_cast<size_t>(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.startingWith(beginnings[(letters - 1) + 4 * (i++ % 2)], 12));
    }
}
BENCHMARK(BM_CompletePlace)->DenseRange(1, 4);

void BM_LoadGazetteer(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Gazetteer::load(ZORKAN_STAGED_PLACES));
}
BENCHMARK(BM_LoadGazetteer)->Unit(benchmark::kMillisecond);

} // namespace
