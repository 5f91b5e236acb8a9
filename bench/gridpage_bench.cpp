// Opening a grid page over a table of 1,024 records: the page, its grid set up and filled, the
// filter row, shown and painted once. Without a display it runs on Qt's offscreen platform.
#include "bigtablepage.h"
#include "guibench.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_OpenGridPage1024(benchmark::State& state)
{
    auto table = BigTable::Make(BigTable::kSlots);
    BenchOpenPage(state, [&] { return std::make_unique<CBigTablePage>(*table); });
}
BENCHMARK(BM_OpenGridPage1024)->Unit(benchmark::kMillisecond);

// Reloading the open page, as another page does after it changed the table.
void BM_ReloadGridPage1024(benchmark::State& state)
{
    auto table = BigTable::Make(BigTable::kSlots);
    CBigTablePage page(*table);
    page.resize(1000, 700);
    page.InitialUpdate();
    page.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.ReloadGrid();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ReloadGridPage1024)->Unit(benchmark::kMillisecond);

} // namespace
