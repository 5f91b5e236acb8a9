/*
 * Tries the path as asked, then walks it element by element from the base, preferring an exact
 * name at each level and otherwise taking the first entry equal without case.
 */
#include "platform/pathnocase.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString resolvePathNoCase(const QString& dir, const QString& relativePath)
{
    QString base = dir.isEmpty() ? QStringLiteral(".") : dir;
    // Stops at one character, so the root "/" survives.
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString asked = base + QLatin1Char('/') + relativePath;
    if (QFileInfo::exists(asked))
        return asked;

    QString current = base;
    const QStringList parts = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString exact = current + QLatin1Char('/') + part;
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        // One missing element drops the whole walk: with Data present but no b.txt in it,
        // data/b.txt comes back as asked, not as Data/b.txt.
        if (found.isEmpty())
            return asked;
        current += QLatin1Char('/') + found;
    }
    return current;
}

}  // namespace platform
