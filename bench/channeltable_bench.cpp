// Adding and deleting a channel in a full channel table: the slot search, the name and frequency
// rules, the row numbers of the list and the repair of every table that names channels.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "core/analog/analogchannelrules.h"
#include "core/channels/channeltable.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"

namespace {

QString benchText(int n)
{
    return QStringLiteral("T%1").arg(n);
}

// 1023 analog channels, one slot free; zones and scan lists as the defaults have them.
std::unique_ptr<CMachineData> fullImage()
{
    resetProgramState();
    ModelState::Chosen(QStringLiteral("VR610"), 0, 1, 400, 470).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    std::memset(image->m_channelKinds, CHANNEL_LIST_NONE, sizeof image->m_channelKinds);
    for (int i = 0; i < MAX_CHANNELS - 1; ++i) {
        image->NewAnalogChannelRecord(i + 1, i);
        image->m_channels[i].RxFreq = image->m_channels[i].TxFreq = 400 + i * 0.0125;
        image->m_channelKinds[i] = CHANNEL_LIST_ANALOG;
    }
    std::memset(static_cast<void*>(&image->m_channels[MAX_CHANNELS - 1]), 0xFF, sizeof(CHANNEL_INFO));
    return image;
}

void BM_AddDeleteInFullTable(benchmark::State& state)
{
    auto image = fullImage();
    const ModelState model = image->Model();
    const ImageEnv env = image->Env();
    ChannelTable table(*image, model, env);
    table.SetTextSource(benchText);
    const AnalogChannelRules rules;
    for (auto _ : state) {
        const ChannelAddResult r = table.Add(rules);
        if (r.status != ChannelStatus::Ok || table.Delete(rules, r.number) != ChannelStatus::Ok) {
            state.SkipWithError("add or delete refused");
            break;
        }
    }
}
BENCHMARK(BM_AddDeleteInFullTable)->Unit(benchmark::kMicrosecond);

void BM_NumberedNameInFullTable(benchmark::State& state)
{
    auto image = fullImage();
    const ModelState model = image->Model();
    const ImageEnv env = image->Env();
    ChannelTable table(*image, model, env);
    for (auto _ : state)
        benchmark::DoNotOptimize(table.NumberedName(CHANNEL_LIST_ANALOG, QStringLiteral("Copy")));
}
BENCHMARK(BM_NumberedNameInFullTable)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
