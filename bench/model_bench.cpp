// Saving and loading a whole radio data image, in memory and through a file.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "core/app/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"

namespace {

// A trunking-capable portable with its defaults; with fullChannels, all 1024 channels in use.
std::unique_ptr<CMachineData> trunkImage(bool fullChannels = false)
{
    resetProgramState();
    ModelState::Chosen(QStringLiteral("VR615"), 0x34, 1, 400, 470).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    if (fullChannels) {
        for (int i = 0; i < MAX_CHANNELS; ++i) {
            if (i % 2)
                image->NewAnalogChannelRecord(i + 1, i);
            else
                image->NewChannelRecord(i + 1, i);
        }
    }
    return image;
}

void BM_SaveImage(benchmark::State& state)
{
    auto image = trunkImage(state.range(0) != 0);
    QByteArray bytes;
    for (auto _ : state) {
        image->SaveDataBytes(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_SaveImage)->ArgName("full_channels")->Arg(0)->Arg(1);

void BM_LoadImage(benchmark::State& state)
{
    auto image = trunkImage(state.range(0) != 0);
    QByteArray bytes;
    image->SaveDataBytes(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(image->LoadDataBytes(bytes));
    state.counters["image_bytes"] = double(sizeof(CMachineData));
}
BENCHMARK(BM_LoadImage)->ArgName("full_channels")->Arg(0)->Arg(1);

void BM_SaveAndLoadFile(benchmark::State& state)
{
    auto image = trunkImage(state.range(0) != 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.dat"));
    for (auto _ : state) {
        image->SaveDataFile(path);
        benchmark::DoNotOptimize(image->LoadDataFile(path));
    }
}
BENCHMARK(BM_SaveAndLoadFile)->ArgName("full_channels")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
