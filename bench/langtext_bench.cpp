// Looking up numbered texts: 1,000 lookups against a language file of 2 x 5,000 texts (600 KB).
// Until the file's times can tell a change from the lookup's read (for two seconds after a change
// where a file system keeps whole seconds, for the clock's tick elsewhere), a lookup compares
// what the file holds. The start folder is OLVY_BENCH_DIR where given (a mount of such a file
// system), else a temporary folder.
// Measured on this tree (RelWithDebInfo, a busy 8-core machine), medians of 3, 1,000 lookups: a
// file not changed lately 3.9 ms in /tmp (5.9 ms there before the comparison), 4.4 ms on the
// mounts below; right after a same-size rewrite 72.6 ms on ext4 with 128-byte inodes (whole
// seconds: each lookup of the next two seconds compares 600 KB), 5.1 ms on ext4 with nanosecond
// times.
#include "core/app/ufapp.h"
#include "core/config/globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>

namespace {

QByteArray languageFile(int texts)
{
    QString text = QStringLiteral("[language]\r\n");
    for (int base : {100000, 200000})
        for (int n = 0; n < texts; ++n)
            text +=
                QStringLiteral("%1=Text number %2 of the program's settings pages\r\n").arg(base + n).arg(n);
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

struct StartDir {
    StartDir()
        : dir(qEnvironmentVariableIsEmpty("OLVY_BENCH_DIR")
                  ? QDir::tempPath() + QStringLiteral("/bench-XXXXXX")
                  : qEnvironmentVariable("OLVY_BENCH_DIR") + QStringLiteral("/bench-XXXXXX"))
    {
        write();
        g_strStartDir = dir.path();
        g_nLangBase = 200000;
    }
    // In place: the file keeps its inode and size, only its times and contents tell the change.
    void write() const
    {
        QFile file(path());
        file.open(QIODevice::ReadWrite | QIODevice::Truncate);
        file.write(languageFile(5000));
    }
    QString path() const { return dir.filePath(QStringLiteral("language(405).sys")); }
    QTemporaryDir dir;
};

// Until the file's change time is two seconds old: its times then tell any later change.
void awaitSettled(const QString& path)
{
    struct stat info {};
    timespec now{};
    do {
        ::usleep(20000);
        ::stat(QFile::encodeName(path).constData(), &info);
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    } while (now.tv_sec < info.st_ctim.tv_sec + 3);
}

void BM_Lookup1000Texts(benchmark::State& state)
{
    StartDir start;
    awaitSettled(start.path());
    theUf.LoadLangString(0); // the first lookup parses the file
    for (auto _ : state)
        for (int n = 0; n < 1000; ++n)
            benchmark::DoNotOptimize(theUf.LoadLangString(n * 5));
}
BENCHMARK(BM_Lookup1000Texts)->Unit(benchmark::kMillisecond);

void BM_Lookup1000TextsRightAfterARewrite(benchmark::State& state)
{
    StartDir start;
    theUf.LoadLangString(0);
    for (auto _ : state) {
        state.PauseTiming();
        start.write();
        theUf.LoadLangString(0); // the change shows in the file's status: read and compared
        state.ResumeTiming();
        for (int n = 0; n < 1000; ++n)
            benchmark::DoNotOptimize(theUf.LoadLangString(n * 5));
    }
}
BENCHMARK(BM_Lookup1000TextsRightAfterARewrite)->Unit(benchmark::kMillisecond);

void BM_FirstLookupParsesTheFile(benchmark::State& state)
{
    StartDir start;
    const QString path = start.dir.filePath(QStringLiteral("language(405).sys"));
    for (auto _ : state) {
        state.PauseTiming();
        // A new file (new inode) each round, so the lookup must parse it again.
        QFile::remove(path);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(languageFile(5000));
        file.close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(theUf.LoadLangString(14));
    }
}
BENCHMARK(BM_FirstLookupParsesTheFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
