// The analog channel page over a table of 1,024 analog channels: opening it (grid set up and
// filled, filter row, shown and painted once), and deleting then adding a channel in the full
// table; the 5-tone contacts page over 512 contacts. Without a display it runs on Qt's offscreen platform.
#include "core/analog/analogchannelrules.h"
#include "core/channels/channeltable.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/analog/5tcontactfrm.h"
#include "gui/pages/channels/analogchaninfofrm.h"
#include "guibench.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<CMachineData> fullAnalogImage()
{
    ModelState::Chosen(QStringLiteral("VR615"), 0x04, 1, 136, 174).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    std::memset(image->m_channels, 0xFF, sizeof image->m_channels);
    std::memset(image->m_channelKinds, 0, sizeof image->m_channelKinds);
    ChannelTable table(*image);
    AnalogChannelRules rules;
    while (table.Add(rules).status == ChannelStatus::Ok) {
    }
    return image;
}

void BM_OpenAnalogPage1024(benchmark::State& state)
{
    auto image = fullAnalogImage();
    BenchOpenPage(state, [&] { return MakeRegisteredPage<CAnaChanInfoFrm>(*image); });
}
BENCHMARK(BM_OpenAnalogPage1024)->Unit(benchmark::kMillisecond);

// The 5-tone contacts page over 512 contacts.
void BM_OpenFiveToneContacts512(benchmark::State& state)
{
    ModelState::Chosen(QStringLiteral("VR615"), 0x02, 2, 136, 174).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    for (int i = 1; i < MAX_FIVE_TONE_CONTACTS; ++i) {
        image->m_fiveToneContacts[i] = image->m_fiveToneContacts[0];
        image->m_fiveToneContacts[i].contactNumber = uint16_t(i + 1);
        image->m_fiveToneContactOrder[i] = uint16_t(i + 1);
    }
    BenchOpenPage(state, [&] { return MakeRegisteredPage<C5TContactFrm>(*image); });
}
BENCHMARK(BM_OpenFiveToneContacts512)->Unit(benchmark::kMillisecond);

// Delete the channel of row 512 and add one: the table is full again after each round.
void BM_DeleteAndAddInFullTable(benchmark::State& state)
{
    auto image = fullAnalogImage();
    const auto made = MakeRegisteredPage<CAnaChanInfoFrm>(*image);
    CAnaChanInfoFrm& page = *made;
    page.resize(1000, 700);
    page.InitialUpdate();
    page.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.Grid()->SetRow(512);
        page.OnDelete();
        page.OnAdd();
        QCoreApplication::processEvents();
    }
    state.counters["channels"] = double(page.RecordCount());
}
BENCHMARK(BM_DeleteAndAddInFullTable)->Unit(benchmark::kMillisecond);

} // namespace
