// The MDC1200 contact page over 512 contacts: opening it (grid set up and filled, filter row,
// shown and painted once), and Add into a table of 511 (the default ID and name searched over
// every row, the record written and its row appended). Offscreen without a display.
#include "core/analog/mdcforms.h"
#include "core/model/machinedata.h"
#include "gui/pages/analog/mdccontactfrm.h"
#include "guibench.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<CMachineData> mdcImage(int contacts)
{
    ModelState::Chosen(QStringLiteral("VR615"), 0x04, 1, 400, 470).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    for (int i = 0; i < contacts; ++i) {
        Mdc::InitContact(*image, i, uint16_t(i + 1), i + 1);
        image->m_mdcContactOrder[i] = uint16_t(i + 1);
    }
    return image;
}

void BM_OpenMdcContactPage512(benchmark::State& state)
{
    auto image = mdcImage(MAX_MDC_CONTACTS);
    BenchOpenPage(state, [&] { return MakeRegisteredPage<CMdcContactFrm>(*image); });
}
BENCHMARK(BM_OpenMdcContactPage512)->Unit(benchmark::kMillisecond);

void BM_AddMdcContactTo511(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto image = mdcImage(MAX_MDC_CONTACTS - 1);
        auto page = MakeRegisteredPage<CMdcContactFrm>(*image);
        page->resize(1000, 700);
        page->InitialUpdate();
        page->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        page->OnAdd();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page->RecordCount());
        state.PauseTiming();
        page.reset();
        image.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddMdcContactTo511)->Unit(benchmark::kMillisecond);

} // namespace
