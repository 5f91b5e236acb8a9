// Saving and loading a whole radio data image, in memory and through a file.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "core/config/globals.h"
#include "core/exchange/csvexchange.h"
#include "core/exchange/csvtable.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"

namespace {

// A trunking-capable portable with its defaults; with fullChannels, all 1024 channels in use.
std::unique_ptr<CMachineData> trunkImage(bool fullChannels = false)
{
    // The chosen model is program-wide and networkImage() selects a different one in the same
    // process. Each builder therefore resets and chooses its own model before it creates an image.
    resetProgramState();
    ModelState::Chosen(QStringLiteral("VR615"), 0x34, 1, 400, 470).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    if (fullChannels) {
        // Even and odd indexes alternate between the two record kinds: index 0 makes
        // NewChannelRecord(1, 0), index 1 makes NewAnalogChannelRecord(2, 1). The first argument
        // counts from 1, the second from 0.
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
    // Declared outside the loop because the counter below reports the size that the last round
    // saved.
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
    // The bytes came from this same image, so every round loads the same content over itself, with
    // no image construction in the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(image->LoadDataBytes(bytes));
    // The size of the object in memory, not of the saved bytes that BM_SaveImage reports.
    state.counters["image_bytes"] = double(sizeof(CMachineData));
}
BENCHMARK(BM_LoadImage)->ArgName("full_channels")->Arg(0)->Arg(1);

void BM_SaveAndLoadFile(benchmark::State& state)
{
    auto image = trunkImage(state.range(0) != 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.dat"));
    for (auto _ : state) {
        // The load is tried only after a successful save, and a failure of either ends the
        // benchmark with an error instead of a time.
        if (!image->SaveDataFile(path) || !image->LoadDataFile(path))
            state.SkipWithError("the image did not save and load");
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
// Wall time is used because waiting for the disk takes hardly any CPU time, which would make the
// rounds look far too cheap.
BENCHMARK(BM_SaveAndLoadFile)->ArgName("full_channels")->Arg(0)->Arg(1)->UseRealTime();

// The floor under BM_SaveAndLoadFile: what the system itself costs to replace a file of the same
// size safely and read it back (write a new file, fsync it, rename it over the old one, read it).
void BM_RawFileFloor(benchmark::State& state)
{
    auto image = trunkImage(state.range(0) != 0);
    QByteArray bytes;
    image->SaveDataBytes(bytes);
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bench.dat")));
    // Beside the target, so that both names are on one file system, as rename() requires to
    // replace the old file in one step.
    const QByteArray temp = path + ".tmp";
    QByteArray back(bytes.size(), char(0));
    for (auto _ : state) {
        int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // A short write counts as a failure, and fsync runs only after the full size was written,
        // so a new file reaches the rename only with its data flushed.
        bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                  ::fsync(fd) == 0;
        // close() stands first so that it runs even when the write failed; behind `ok` it would be
        // skipped and the descriptor would leak. The rename comes last and needs everything before
        // it to have succeeded.
        ok = ::close(fd) == 0 && ok && ::rename(temp.constData(), path.constData()) == 0;
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        // `ok` stands last so that the read is made in any case, while an earlier failure still
        // carries through to the check.
        ok = fd >= 0 && ::read(fd, back.data(), size_t(back.size())) == back.size() && ok;
        ::close(fd);
        if (!ok)
            state.SkipWithError("the file did not write and read");
        benchmark::DoNotOptimize(back.data());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_RawFileFloor)->ArgName("full_channels")->Arg(0)->Arg(1)->UseRealTime();

// The network model with every message list of the JSON document full: its data file beside its
// JSON document.
std::unique_ptr<CMachineData> networkImage()
{
    resetProgramState();
    ModelState::Chosen(QStringLiteral("QM48"), 0x12, 1, 400, 470).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    for (int i = 0; i < MAX_QUICK_TEXTS; ++i)
        image->m_quickTextNumbers[i] = uint8_t(i + 1);
    // Numbers count from 1 and codes from 0: the first entry gets number 1 with code 0.
    for (int i = 0; i < MAX_DMR_STATUS_MSGS; ++i) {
        image->m_dmrStatusNumbers[i] = uint16_t(i + 1);
        image->m_dmrStatusCodes[i] = uint16_t(i);
    }
    for (int i = 0; i < MAX_PDT_STATUS_MSGS; ++i)
        image->m_pdtStatusMsgs[i].number = uint8_t(i + 1);
    return image;
}

void BM_NetworkModelDataFile(benchmark::State& state)
{
    auto image = networkImage();
    QByteArray bytes;
    for (auto _ : state) {
        // One round covers both directions, so its time compares with the JSON save and load
        // benchmarks added together.
        image->SaveDataBytes(bytes);
        benchmark::DoNotOptimize(image->LoadDataBytes(bytes));
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_NetworkModelDataFile);

void BM_NetworkModelJsonSave(benchmark::State& state)
{
    auto image = networkImage();
    std::string text;
    for (auto _ : state) {
        text = image->JsonDataText();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_NetworkModelJsonSave);

void BM_NetworkModelJsonLoad(benchmark::State& state)
{
    auto image = networkImage();
    // Made once before the loop, so only the reading is timed. It goes back into the image it was
    // written from.
    const std::string text = image->JsonDataText();
    for (auto _ : state)
        benchmark::DoNotOptimize(image->ReadJsonDataText(text));
}
BENCHMARK(BM_NetworkModelJsonLoad);

} // namespace

// The table exchange file of an image with all 1024 channels, every zone and scan list filled.
std::unique_ptr<CMachineData> exchangeImage()
{
    auto image = trunkImage(true);
    for (int i = 0; i < MAX_ZONES; ++i) {
        ZONE_INFO& z = image->m_zones[i];
        z.InUse = i < 248 ? 0 : 0xFF;
        z.Name[0] = u'Z';
        // Ends the name after one letter; the characters behind it keep what they held.
        z.Name[1] = 0;
        z.ZoneNumber = uint16_t(i + 1);
        z.ChannelCount = MAX_ZONE_CHANNELS;
        // Channel numbers run from 1 to MAX_CHANNELS and wrap: zone 0 starts at channel 1, zone 1
        // at channel 2, and a sum i + k of 1024 gives channel 1 again.
        for (int k = 0; k < MAX_ZONE_CHANNELS; ++k)
            z.Channels[k] = uint16_t(1 + (i + k) % MAX_CHANNELS);
    }
    for (int i = 0; i < MAX_SCAN_LISTS; ++i) {
        SCAN_LIST_INFO& s = image->m_scanLists[i];
        // Clears the whole record, which also ends the one-letter name set next. The cast to void*
        // tells the compiler that overwriting a class type bytewise is intended.
        std::memset(static_cast<void*>(&s), 0, sizeof s);
        s.Name[0] = u'S';
        s.ListNumber = uint16_t(i + 1);
        s.MemberCount = MAX_SCAN_MEMBERS;
    }
    return image;
}

void BM_ExportCsv(benchmark::State& state)
{
    auto image = exchangeImage();
    // A new writer is made each round. Its title callback returns the same word for every number,
    // so no language file lookup enters the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CsvExchangeWriter(*image, [](int) { return QStringLiteral("Title"); }).ExportBytes());
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

void BM_ImportCsv(benchmark::State& state)
{
    auto image = exchangeImage();
    const QByteArray bytes =
        CsvExchangeWriter(*image, [](int) { return QStringLiteral("Title"); }).ExportBytes();
    // The time covers parsing the bytes into a new table as well as importing it. The target is
    // the image the bytes were exported from.
    for (auto _ : state) {
        CsvTable table;
        table.LoadBytes(bytes);
        if (ImportCsvTable(*image, table) != CsvImportStatus::Imported)
            state.SkipWithError("import refused");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
