/*
 * Picks the folder for the language files: dir itself if it has them, else the res folder of the
 * source tree recorded in the nearest CMakeCache.txt above the running executable.
 */
#include "textsfolder.h"

#include "core/base/files.h"
#include "platform/pathnocase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool hasTexts(const QString& dir)
{
    return QFileInfo(platform::resolvePathNoCase(dir, QStringLiteral("language(405).sys"))).isFile();
}

} // namespace

QString textsFolder(const QString& dir)
{
    if (hasTexts(dir))
        return dir;
    QDir at = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).dir();
    do {
        QFile cache(at.filePath(QStringLiteral("CMakeCache.txt")));
        // In a do-while loop, continue goes to the cdUp() test, so the search moves one folder up.
        if (!olvy::openRegularFile(cache))
            continue;
        const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        while (!cache.atEnd()) {
            const QByteArray line = cache.readLine().trimmed();
            if (!line.startsWith(key))
                continue;
            const QString shipped = QFile::decodeName(line.mid(key.size())) + QStringLiteral("/res");
            if (hasTexts(shipped))
                return shipped;
        }
        // The nearest cache ends the search, even when its tree has no texts.
        break;
    } while (at.cdUp());
    return {};
}
