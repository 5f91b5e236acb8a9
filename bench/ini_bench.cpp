// Loading and saving an INI document of 5,000 keys (the size of a large repeater configuration),
// from a UTF-16 file and from an 8-bit file.
#include "core/base/codepage.h"
#include "core/config/inilib.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSections = 50;
constexpr int kKeysPerSection = 100;

QString documentText()
{
    QString text;
    for (int s = 0; s < kSections; ++s) {
        text += QStringLiteral("[channel_%1] ;channel settings\n").arg(s);
        // The multiplier spreads the values over up to five digits: key_12 gets 95028, key_13 gets
        // 102947 % 100000 = 2947.
        for (int k = 0; k < kKeysPerSection; ++k)
            text += QStringLiteral("key_%1 = %2 ;note %3\n").arg(k).arg(k * 7919 % 100000).arg(k);
    }
    return text;
}

// Returns an empty path when the file can't be opened or is written short. The QFile closes on
// return, so the bytes are flushed before the caller loads the path.
QString writeFixture(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

QByteArray utf16le(const QString& text)
{
    // The byte order mark comes first, then the string's code units as they lie in memory, which
    // is little-endian order only on a little-endian host.
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out;
}

void loadFile(benchmark::State& state, bool wide)
{
    QTemporaryDir dir;
    QString text = documentText();
    QByteArray bytes;
    if (wide) {
        // Only the wide file gets CRLF ends, so the two load benchmarks differ in line ends as
        // well as in encoding.
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        bytes = utf16le(text);
    } else {
        bytes = olvy::unicodeToGbk(text);
    }
    const QString path = writeFixture(dir, "load.ini", bytes);
    for (auto _ : state) {
        // Each round parses the file into a new document and frees it, so the time includes
        // IniDelete.
        INI_CFG* cfg = IniLoadFile(path);
        benchmark::DoNotOptimize(cfg->pFirstSection);
        IniDelete(cfg);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["keys"] = kSections * kKeysPerSection;
}

void BM_IniLoadUtf16File(benchmark::State& state)
{
    loadFile(state, true);
}
BENCHMARK(BM_IniLoadUtf16File)->Unit(benchmark::kMillisecond);

void BM_IniLoad8BitFile(benchmark::State& state)
{
    loadFile(state, false);
}
BENCHMARK(BM_IniLoad8BitFile)->Unit(benchmark::kMillisecond);

void BM_IniSaveFile(benchmark::State& state)
{
    QTemporaryDir dir;
    INI_CFG* cfg = IniLoadText(dir.filePath(QStringLiteral("save.ini")), documentText());
    for (auto _ : state) {
        // Set again before each save, so that every round starts from a document marked as
        // changed.
        cfg->bModified = 1;
        if (!IniSaveFile(cfg))
            state.SkipWithError("save failed");
    }
    IniDelete(cfg);
}
BENCHMARK(BM_IniSaveFile)->Unit(benchmark::kMillisecond);

// Looking up every key once: the walk is linear in sections and keys.
void BM_IniGetEveryKey(benchmark::State& state)
{
    INI_CFG* cfg = IniLoadText(QString(), documentText());
    // The 5,000 name pairs are built ahead of the loop, which keeps string formatting out of the
    // lookup time.
    QList<std::pair<QString, QString>> names;
    for (int s = 0; s < kSections; ++s)
        for (int k = 0; k < kKeysPerSection; ++k)
            names.append({QStringLiteral("channel_%1").arg(s), QStringLiteral("key_%1").arg(k)});
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& [section, key] : names)
            sum += IniGetInt(cfg, section, key);
        benchmark::DoNotOptimize(sum);
    }
    IniDelete(cfg);
}
BENCHMARK(BM_IniGetEveryKey)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
