// The grid of a list page: filling 1,024 rows of 20 columns and scrolling through them.
// Without a display it runs on Qt's offscreen platform.
#include "gui/controls/flexgrid.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1024;
constexpr int kCols = 20;

void fillGrid(CFlexGrid& grid)
{
    grid.SetRedraw(false);
    grid.SetRows(1);
    grid.SetCols(kCols + 1);
    grid.SetRows(kRows + 1);
    for (int r = 1; r <= kRows; ++r) {
        grid.SetTextMatrix(r, 0, QString::number(r));
        for (int c = 1; c <= kCols; ++c)
            grid.SetTextMatrix(r, c, QStringLiteral("Channel %1.%2").arg(r).arg(c));
    }
    grid.SetRedraw(true);
}

void BM_FillGrid(benchmark::State& state)
{
    CFlexGrid grid;
    grid.resize(1000, 700);
    grid.show();
    for (auto _ : state) {
        fillGrid(grid);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond);

// One page down and its repaint, the way a user pages through the list.
void BM_ScrollPage(benchmark::State& state)
{
    CFlexGrid grid;
    grid.resize(1000, 700);
    grid.show();
    fillGrid(grid);
    QCoreApplication::processEvents();
    QScrollBar* bar = grid.verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        grid.viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMicrosecond);

} // namespace
