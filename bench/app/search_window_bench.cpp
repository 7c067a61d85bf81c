// The search window's search against the same search called directly: "When is 天遁 in the south?"
// over one year and a hundred (Moscow, longitude 37°37', the hourly 拆补 family), with the whole
// time-zone database as the program loads it. The window's figure takes in its thread, progress,
// cancel flag and the table filling on the window's timer, from the click until the table is full.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QListWidget>

#include "SearchWindow.h"
#include "calendar/tzdb.h"
#include "support/staged_tz.h"
#include "formations/catalogue.h"

namespace {

using namespace zorkan;
using namespace zorkan::formations;

const TzDatabase& tz() { return stagedTz(); }

ChartSettings moscow() {
    ChartSettings settings;
    settings.familyItem = 0;
    settings.session.solarTime.zoneName = "Europe/Moscow";
    settings.session.solarTime.longitudeText = "37.37";
    return settings;
}

void BM_SearchWindowYears(benchmark::State& state) {
    const int years = static_cast<int>(state.range(0));
    SearchWindow window(tz());
    window.settings = [] { return moscow(); };
    window.setRange(QDate(2000, 1, 1), QDate(2000 + years - 1, 12, 31));
    QListWidget* list = window.formationList();
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        item->setCheckState(item->text().startsWith(QStringLiteral("天遁 ")) ? Qt::Checked : Qt::Unchecked);
    }
    window.palaceBox(9)->setChecked(true);
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&window, &SearchWindow::searchFinished, &loop, &QEventLoop::quit);
        window.startSearch();
        loop.exec();
    }
    state.counters["hits"] = window.resultsModel()->rowCount();
}
BENCHMARK(BM_SearchWindowYears)->Arg(1)->Arg(100)->ArgName("years")->Unit(benchmark::kMillisecond)->UseRealTime();

// The same request called on this thread, as zorkan-cli find calls it.
void BM_SearchDirectYears(benchmark::State& state) {
    const int years = static_cast<int>(state.range(0));
    SearchRequest request;
    request.settings = moscow();
    request.from = CivilDate{2000, 1, 1};
    request.to = CivilDate{2000 + years - 1, 12, 31};
    request.query.formations.set(*formationByName("tian_dun"));
    request.query.palaces = 1u << 9;
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        SearchCallbacks callbacks;
        callbacks.onHit = [&](const SearchHit&) { ++hits; };
        benchmark::DoNotOptimize(searchFormations(request, tz(), callbacks));
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_SearchDirectYears)->Arg(1)->Arg(100)->ArgName("years")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
