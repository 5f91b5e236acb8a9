// One whole production station run against the in-process simulated radio: the codeplug, the
// adjust frame, serial and the full nine-group voice image (4.6 MB), with the restart waits on a
// clock that only counts. The bulk transfers keep their status pauses (300 ms a voice group).
#include "core/config/globals.h"
#include "core/link/voiceproject.h"
#include "core/mes/stationrun.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "simlink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// sleepMs returns true at once, ignoring both the length of the wait and the stop flag, so a wait
// that goes through this clock takes no time.
class CountingClock : public StationClock {
public:
    bool sleepMs(int, const std::atomic<bool>*) override { return true; }
};

// The QFile is flushed and closed by its destructor on return, so the file is complete when the
// caller uses the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// The files, the plan and the codeplug are prepared once, outside the timed loop; only the
// simulator, the station's connections to it and the run itself are timed.
void FullStationRun(benchmark::State& state)
{
    resetProgramState();
    ModelState::Chosen(QStringLiteral("VR615"), 0x14, 1, 400, 470).Restore();
    QTemporaryDir dir;
    CMachineData image;
    image.InitAllDefaults();
    const QString codeplugPath = dir.filePath(QStringLiteral("radio.dat"));
    image.SaveDataFile(codeplugPath);
    CodeplugBuffer codeplug;
    LoadCodeplugBuffer(codeplugPath, &codeplug);

    StationPlan plan;
    plan.options.writeFrequency = plan.options.writeAdjust = plan.options.writeSn = plan.options.writeVoice =
        true;
    plan.options.adjustDataFile =
        writeFile(dir, QStringLiteral("adjust.bin"), QByteArray(ADJUST_FILE_SIZE, 'a'));
    // The header's size field, 24 7d 00 00 in little-endian order, is 0x7d24 = 32036, which is the
    // file's 32044 bytes less the 8 of the tag and the field. The length 12 must be given because
    // the literal contains zero bytes. The rest stays filler.
    QByteArray wav(32044, 'w');
    wav.replace(0, 12, QByteArray("RIFF\x24\x7d\0\0WAVE", 12)); // the station takes only RIFF/WAVE files
    const QString wavPath = writeFile(dir, QStringLiteral("p.wav"), wav);
    VoiceProject project = VoiceProject::Fresh();
    std::vector<VoiceCategory> groups;
    for (int g = 1; g <= VOICE_CATEGORIES; ++g)
        groups.push_back({QString::number(g), QStringLiteral("g%1").arg(g)});
    project.SetDownloads(groups);
    // Every item of every group names the same file, so one WAV on disk fills the whole voice
    // image. Groups are indexed from 0 here, while their labels above count from 1.
    for (int g = 0; g < VOICE_CATEGORIES; ++g)
        for (int i = 0; i < VOICE_ITEMS; ++i)
            project.SetItem(g, i, {wavPath, {}, {}});
    plan.options.voiceFile = dir.filePath(QStringLiteral("voice.asd"));
    project.Save(plan.options.voiceFile);
    plan.plannedSerial = "SN0000000001";
    // The plan keeps bare pointers, so image and codeplug must outlive every run made from it.
    plan.image = &image;
    plan.codeplug = &codeplug;

    CountingClock clock;
    std::atomic<bool> stop{false};
    for (auto _ : state) {
        // A new simulator and a new verify state in each iteration keep one run from finding what
        // the last one wrote.
        RadioSim sim;
        StationIo io;
        // Every opening gets a new transport to the same simulator, so what was written before a
        // reopening is still there after it.
        io.openRadio = [&sim]() -> std::unique_ptr<LinkTransport> {
            return std::make_unique<SimLinkTransport>(sim);
        };
        io.radioPresent = [] { return true; };
        io.clock = &clock;
        io.stop = &stop;
        StationVerifyState verify;
        StationRun run(plan, io, verify);
        if (run.Run() != StationEnd::SecondScan)
            state.SkipWithError("the run failed");
        // Set anew in each iteration, so the report shows the last run, in units of a million
        // bytes.
        state.counters["wire_MB"] = double(sim.wireBytes()) / 1e6;
    }
}

} // namespace

BENCHMARK(FullStationRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
