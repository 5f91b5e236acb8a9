#pragma once
// Seeds a target makes itself, from the program's own writers: run with OLVY_FUZZ_SEEDS=DIR, the
// target writes its seeds into DIR and ends before fuzzing (scripts/fuzz.sh does this first).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

inline void WriteFuzzSeed(const QString& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(QDir(dir).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz seeds: cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Defines the target's libFuzzer initialisation: write(dir) makes the seeds when asked.
#define OLVY_FUZZ_SEEDS(write)                                                                               \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                                       \
    {                                                                                                        \
        if (const char* dir = std::getenv("OLVY_FUZZ_SEEDS")) {                                              \
            QDir().mkpath(QString::fromLocal8Bit(dir));                                                      \
            write(QString::fromLocal8Bit(dir));                                                              \
            std::exit(0);                                                                                    \
        }                                                                                                    \
        return 0;                                                                                            \
    }
