#pragma once
// What the benchmarks of windows share: a page is opened, shown and painted once per round, and
// torn down outside the timing; the main runs on Qt's offscreen platform without a display.

#include "gui/pages/pageregistry.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

// A page of the class over the image, made as the page table makes it.
template <class Page> std::unique_ptr<Page> MakeRegisteredPage(CMachineData& image)
{
    return std::make_unique<Page>(
        PageContext(image, *FindPageRegistration(QLatin1String(Page::staticMetaObject.className()))));
}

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
