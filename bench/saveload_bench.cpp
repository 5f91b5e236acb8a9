// Saving and loading a data file with every table full (a trunking-capable DMR portable: all 1024
// channels, every DMR, 2-tone, 5-tone, DTMF and MDC table) through the program's own path, against
// the floor of the same bytes: write a new file, fsync it, rename it over the old one, read it.
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "modeltestutil.h"
#include "paired.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// saveload_bench [--profile]: with --profile, the program's path alone, 300 times (for perf).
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
        if (!image->SaveDataFileWithJson(path) || !image->LoadDataFileWithJson(path))
            std::abort();
    };

    if (argc > 1 && std::strcmp(argv[1], "--profile") == 0) {
        for (int i = 0; i < 300; ++i)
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

    paired::compare("saveload", "save + load of the full image", program, "write+fsync+rename+read", floor,
                    41, 0.03, {{"wall", 1.5}, {"cpu", 2.0}});
    return 0;
}
