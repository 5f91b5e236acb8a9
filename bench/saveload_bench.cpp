// Saving and loading a data file with every table full (a trunking-capable DMR portable: all 1024
// channels, every DMR, 2-tone, 5-tone, DTMF and MDC table) through the program's own path, against
// the floor of the same bytes: write a new file, fsync it, rename it over the old one, read it.
#include "core/base/atomicfile.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/recfile.h"
#include "modeltestutil.h"
#include "paired.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// The CPU of each part of the path, medians over `calls` cycles of it: the parts are called one by
// one in the program's order, so each meets the caches as the whole path leaves them. The tree
// check and the safety copy run again after the load, to show their share of it.
void timeParts(CMachineData& image, const QString& path, int calls)
{
    const char* names[] = {"save build", "atomic write",       "read",
                           "load",       "  of it tree check", "  of it safety copy"};
    constexpr int kParts = std::size(names);
    std::vector<double> spent[kParts];
    auto copy = std::make_unique<CMachineData>();
    for (int i = 0; i < calls; ++i) {
        double at[kParts + 1];
        const auto now = [] { return paired::seconds(CLOCK_THREAD_CPUTIME_ID); };
        QByteArray bytes;
        RecFile file;
        at[0] = now();
        bool ok = image.SaveDataBytes(bytes);
        at[1] = now();
        ok = ok && olvy::writeFileAtomically(path, bytes);
        at[2] = now();
        ok = ok && platform::readRegularFile(path, 64 * 1024 * 1024, &file.bytes) == platform::FileRead::Ok;
        at[3] = now();
        ok = ok && image.LoadDataBytes(file.bytes);
        at[4] = now();
        ok = ok && RecFileCheckTree(&file);
        at[5] = now();
        *copy = image;
        at[6] = now();
        if (!ok)
            std::abort();
        for (int part = 0; part < kParts; ++part)
            spent[part].push_back(at[part + 1] - at[part]);
    }
    std::printf("saveload: CPU per part, medians of %d cycles\n", calls);
    for (int part = 0; part < kParts; ++part)
        std::printf("  %-20s %s\n", names[part], paired::scaled(paired::median(spent[part])).c_str());
}

} // namespace

// saveload_bench [--profile [cycles] | --parts]: with --profile, the program's path alone, 300 times
// or as many as given (for perf: many, so that building the image weighs little); with --parts, the
// CPU of each of its parts.
int main(int argc, char** argv)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x34);
    MarkReferencedRecordsUsed(*image);
    FillAllChannels(*image);
    FillFullDmrImage(*image);
    FillFullAnalogImage(*image);
    QByteArray bytes;
    if (!image->SaveDataBytes(bytes))
        return 1;
    std::printf("saveload: full image of %lld bytes\n", static_cast<long long>(bytes.size()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.dat"));
    auto program = [&] {
        if (!image->SaveDataFileWithJson(path).saved || !image->LoadDataFileWithJson(path))
            std::abort();
    };

    if (argc > 1 && std::strcmp(argv[1], "--parts") == 0) {
        timeParts(*image, path, 300);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--profile") == 0) {
        const int cycles = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
        for (int i = 0; i < cycles; ++i)
            program();
        return 0;
    }

    const QByteArray floorPath = QFile::encodeName(dir.filePath(QStringLiteral("floor.dat")));
    const QByteArray floorTemp = floorPath + ".tmp";
    QByteArray back(bytes.size(), Qt::Uninitialized);
    auto floor = [&] {
        int fd = ::open(floorTemp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
                  ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok && ::rename(floorTemp.constData(), floorPath.constData()) == 0;
        fd = ::open(floorPath.constData(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && ::read(fd, back.data(), size_t(back.size())) == back.size() && ok;
        ::close(fd);
        if (!ok)
            std::abort();
    };

    // A save checks what it builds as a load would (its record numbers, its identity block against
    // the layout), not by a second load: save + load stays within these of the floor.
    paired::compare("saveload", "save + load of the full image", program, "write+fsync+rename+read", floor,
                    41, 0.03, {{"wall", 1.8}, {"cpu", 2.8}});

    // The floor above leaves out the folder's fsync that a save needs so that its name survives a
    // crash. The same floor with it shows how much of the gap is that wait rather than the program's
    // own work; no goal is set against it.
    const QByteArray folder = QFile::encodeName(dir.path());
    auto durableFloor = [&] {
        floor();
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            std::abort();
        ::close(fd);
    };
    const paired::Result durable =
        paired::compare("saveload-durable", "save + load of the full image", program,
                        "the same with the folder's fsync", durableFloor, 21, 0.03, {});
    std::printf("saveload-durable: wall %.3f, cpu %.3f times the floor with the folder's fsync\n",
                durable.wallRatio, durable.cpuRatio);
    return 0;
}
