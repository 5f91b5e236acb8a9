// olvy_langtable <repository root>: writes the language files under res/ from res/texts.tsv
// and res/named_texts.tsv.
#include "langtable.h"

#include "core/base/atomicfile.h"

#include <QDir>
#include <QFile>
#include <cstdio>

// Everything is generated before the first write, so a bad table row leaves the existing files as
// they were.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <repository root>\n", argv[0]);
        return 2;
    }
    const QDir res(QFile::decodeName(argv[1]) + QStringLiteral("/res"));
    auto readAll = [&res](const char* name) {
        QFile file(res.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QString error;
    const auto files = langtable::generate(readAll("texts.tsv"), readAll("named_texts.tsv"), &error);
    if (files.isEmpty()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(error.isEmpty() ? QStringLiteral("no text tables in res/") : error));
        return 1;
    }
    // Goes through the files in key order, language(405).sys first, and stops at the first
    // failure; files written before it keep their new contents.
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = res.filePath(it.key());
        // Three of the keys lie in language/, a folder that may not exist yet under res.
        QDir().mkpath(QFileInfo(path).path());
        QString reason;
        if (!olvy::writeFileAtomically(path, it.value(), &reason)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(reason));
            return 1;
        }
    }
    return 0;
}
