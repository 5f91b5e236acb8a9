// Looking up numbered texts: 1,000 lookups against a language file of 2 x 5,000 texts.
#include "core/app/ufapp.h"
#include "core/config/globals.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
    {
        QFile file(dir.filePath(QStringLiteral("language(405).sys")));
        file.open(QIODevice::WriteOnly);
        file.write(languageFile(5000));
        file.close();
        g_strStartDir = dir.path();
        g_nLangBase = 200000;
    }
    QTemporaryDir dir;
};

void BM_Lookup1000Texts(benchmark::State& state)
{
    StartDir start;
    theUf.LoadLangString(0); // the first lookup parses the file
    for (auto _ : state)
        for (int n = 0; n < 1000; ++n)
            benchmark::DoNotOptimize(theUf.LoadLangString(n * 5));
}
BENCHMARK(BM_Lookup1000Texts)->Unit(benchmark::kMillisecond);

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
