#pragma once
// What the benchmarks of windows share: a page is opened, shown and painted once per round, and
// torn down outside the timing; the main runs on Qt's offscreen platform without a display.

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

template <class Make> void BenchOpenPage(benchmark::State& state, Make make)
{
    for (auto _ : state) {
        auto page = make();
        page->resize(1000, 700);
        page->InitialUpdate();
        page->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page->RecordCount());
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
