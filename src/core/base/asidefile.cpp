#include "core/base/asidefile.h"

#include "core/base/atomicfile.h"
#include "core/base/clock.h"
#include "core/base/log.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvy {

namespace {

bool taken(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Takes the name with an empty file (false when anything holds it), then writes the bytes over it
// through the checked writer: a name that appears meanwhile is never written over (taken).
bool writeNew(const QString& path, const QByteArray& bytes, QString* error, bool* taken = nullptr)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (taken)
            *taken = errno == EEXIST;
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::close(fd);
    if (replaceFileAtomically(path, bytes, error))
        return true;
    QFile::remove(path);
    return false;
}

} // namespace

QString writeAsideFile(const QString& folder, const QString& stem, const QString& suffix,
                       const QByteArray& bytes, const std::vector<AsidePart>& parts, QString* error)
{
    const QString base =
        QDir(folder).filePath(QStringLiteral("%1-unsaved-%2")
                                  .arg(stem, currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    QString reason = QStringLiteral("no free name");
    for (int number = 1; number <= 100; ++number) {
        const QString path =
            (number == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(number)) + QLatin1Char('.') + suffix;
        bool free = !taken(path);
        for (const AsidePart& part : parts)
            free = free && !taken(path + part.nameSuffix);
        if (!free)
            continue;
        bool takenMeanwhile = false;
        if (!writeNew(path, bytes, &reason, &takenMeanwhile)) {
            // Taken meanwhile: the next name.
            if (takenMeanwhile)
                continue;
            reason = QStringLiteral("%1: %2").arg(path, reason);
            break;
        }
        for (const AsidePart& part : parts) {
            if (writeNew(path + part.nameSuffix, part.bytes, &reason))
                continue;
            reason = QStringLiteral("%1: %2").arg(path + part.nameSuffix, reason);
            // Half of the work would load as if it were all of it.
            for (const AsidePart& done : parts) {
                if (&done == &part)
                    break;
                QFile::remove(path + done.nameSuffix);
            }
            QFile::remove(path);
            if (error)
                *error = reason;
            return QString();
        }
        return path;
    }
    if (error)
        *error = reason;
    return QString();
}

void logAsideFile(const QString& what, const QString& path, const QString& folder, const QString& error)
{
    if (path.isEmpty())
        qCWarning(lcOlvy).noquote() << "closing for a termination signal: could not keep" << what
                                    << "as a new file in" << folder << "(" + error + "); lost";
    else
        qCWarning(lcOlvy).noquote() << "closing for a termination signal: kept" << what
                                    << "as a new file:" << path;
}

} // namespace olvy
