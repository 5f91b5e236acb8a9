#include "core/base/asidefile.h"

#include "core/base/atomicfile.h"
#include "core/base/clock.h"
#include "core/base/endinglog.h"
#include "core/base/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvy {

namespace {

AsideFileSystemForTests& fileSystem()
{
    // Never destroyed: the work kept when the display connection breaks is written from exit().
    static auto* system = new AsideFileSystemForTests;
    return *system;
}

// The name every temporary file of an aside takes where the file system has no unnamed files: one
// that no data file has, so the next aside in the folder can tell the leftovers of a killed one.
const QString kTemporaryName = QStringLiteral("unsaved-work");

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool taken(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// The stem, whole characters of it, as long as a name in folder can hold it with tailBytes after
// it; empty when not one character fits.
QString fittingStem(const QString& stem, const QString& folder, qsizetype tailBytes)
{
    // The longest path written is a temporary name of the file: a dot before it, ".tmp-XXXXXX" after.
    constexpr qsizetype kTemporaryBytes = 12;
    const qsizetype folderBytes = QFile::encodeName(QFileInfo(folder).absoluteFilePath()).size();
    const qsizetype room = std::min<qsizetype>(nameMaxOf(QFile::encodeName(folder)) - tailBytes,
                                               PATH_MAX - 1 - folderBytes - 1 - kTemporaryBytes - tailBytes);
    QString head = stem;
    while (!head.isEmpty() && QFile::encodeName(head).size() > room)
        head.chop(head.size() > 1 && head.back().isLowSurrogate() ? 2 : 1);
    return head;
}

// Gives the whole file the name unless anything holds it; errno EEXIST when something does.
bool nameTemporary(const QByteArray& temporary, const QByteArray& target)
{
    const int renamed =
        fileSystem().noRenameWithoutReplace
            ? (errno = EINVAL, -1)
            : ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (renamed == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot rename without replacing: a second link takes only a free name.
    if (::link(temporary.constData(), target.constData()) != 0)
        return false;
    ::unlink(temporary.constData());
    return true;
}

// Writes bytes as a new file at path: whole and flushed before it has the name, and named only
// while nothing holds the name (taken set when something does). Unnamed while it is written where
// the file system allows, so a program killed meanwhile leaves nothing; else under a temporary
// name beside it.
bool writeNew(const QString& path, const QByteArray& bytes, QString* error, bool* isTaken,
              KeptAsideFiles::File* written, const std::function<void()>& named)
{
    const QFileInfo info(path);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    *isTaken = false;
    QByteArray temporary;
    int fd = fileSystem().noUnnamedFiles ? (errno = EOPNOTSUPP, -1)
                                         : ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // What an aside killed while it was written left here goes first.
        removeStaleTemporaryFiles(dir, kTemporaryName);
        fd = createTemporaryFile(dir, kTemporaryName, &temporary);
    }
    if (fd < 0) {
        *error = errnoText(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes, error);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        *error = errnoText(errno);
    }
    if (ok && fileSystem().beforeNaming)
        fileSystem().beforeNaming(path);
    if (ok) {
        const bool isNamed =
            temporary.isEmpty()
                ? ::linkat(AT_FDCWD, QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                           AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0
                : nameTemporary(temporary, target);
        if (!isNamed) {
            ok = false;
            *isTaken = errno == EEXIST;
            *error = errnoText(errno);
        }
    }
    // The file as written: what holds the name by the time it could be looked up may be another.
    struct stat file {};
    if (ok && ::fstat(fd, &file) == 0)
        *written = {path, file.st_dev, file.st_ino};
    if (ok && named)
        named();
    if (ok && fileSystem().afterNaming)
        fileSystem().afterNaming(path);
    if (::close(fd) != 0 && ok) {
        // Named, but the file system did not keep it whole.
        *error = errnoText(errno);
        ::unlink(target.constData());
        ok = false;
    }
    if (!ok && !temporary.isEmpty())
        ::unlink(temporary.constData());
    if (ok)
        syncFolder(dir);
    return ok;
}

// The time in a name, its digits put together here: formatting through the locale gives nothing
// once exit() has begun, when the work is kept because the display connection broke.
QString nameTime()
{
    const QDateTime now = currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", date.year(), date.month(), date.day(),
                  time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text);
}

// The files in one folder; empty, with nothing left written and the reason in error, when the
// folder does not take them.
QString writeAsideIn(const QString& folder, const QString& stem, const QString& suffix,
                     const QByteArray& bytes, const std::vector<AsidePart>& parts, QString* error,
                     KeptAsideFiles& written, const std::function<void(const QString& path)>& named)
{
    const QString time = nameTime();
    qsizetype partBytes = 0;
    for (const AsidePart& part : parts)
        partBytes = std::max(partBytes, QFile::encodeName(part.nameSuffix).size());
    // After the stem: "-unsaved-" and the time, a number up to "-100", the suffix and a part's.
    const qsizetype tail =
        QFile::encodeName(QStringLiteral("-unsaved-%1-100.%2").arg(time, suffix)).size() + partBytes;
    const QString head = fittingStem(stem, folder, tail);
    if (head.isEmpty() && !stem.isEmpty()) {
        *error = QStringLiteral("too long a path for a name of its own");
        return QString();
    }
    const QString base = QDir(folder).filePath(QStringLiteral("%1-unsaved-%2").arg(head, time));
    for (int number = 1; number <= 100; ++number) {
        const QString path =
            (number == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(number)) + QLatin1Char('.') + suffix;
        bool free = !taken(path);
        for (const AsidePart& part : parts)
            free = free && !taken(path + part.nameSuffix);
        if (!free)
            continue;
        bool takenMeanwhile = false;
        written.files.assign(parts.size() + 1, {});
        std::function<void()> namedHere;
        if (named)
            namedHere = [&named, &path] { named(path); };
        // The whole aside is kept once its last file has its name.
        if (!writeNew(path, bytes, error, &takenMeanwhile, &written.files[0],
                      parts.empty() ? namedHere : std::function<void()>())) {
            if (takenMeanwhile)
                continue;
            return QString();
        }
        for (const AsidePart& part : parts) {
            const size_t index = size_t(&part - parts.data()) + 1;
            if (writeNew(path + part.nameSuffix, part.bytes, error, &takenMeanwhile, &written.files[index],
                         index == parts.size() ? namedHere : std::function<void()>()))
                continue;
            *error = QStringLiteral("%1: %2").arg(QFileInfo(path + part.nameSuffix).fileName(), *error);
            // Half of the work would load as if it were all of it.
            for (const AsidePart& done : parts) {
                if (&done == &part)
                    break;
                QFile::remove(path + done.nameSuffix);
            }
            QFile::remove(path);
            return QString();
        }
        return path;
    }
    *error = QStringLiteral("no free name");
    return QString();
}

QString occasionText(AsideOccasion occasion)
{
    return occasion == AsideOccasion::DisplayGone ? QStringLiteral("the display connection broke:")
                                                  : QStringLiteral("closing for a termination signal:");
}

} // namespace

QStringList asideFolders(const QString& startFolder, const QString& userFile)
{
    QStringList folders;
    const auto add = [&folders](const QString& folder) {
        if (folder.isEmpty())
            return;
        const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
        if (!folders.contains(clean))
            folders << clean;
    };
    add(startFolder);
    if (!userFile.isEmpty())
        add(QFileInfo(userFile).absolutePath());
    add(QDir::homePath());
    return folders;
}

QString writeAsideFile(const QStringList& folders, const QString& stem, const QString& suffix,
                       const QByteArray& bytes, const std::vector<AsidePart>& parts, QStringList* refusals,
                       KeptAsideFiles* written, const std::function<void(const QString& path)>& named)
{
    for (const QString& folder : folders) {
        QString error;
        KeptAsideFiles files;
        const QString path = writeAsideIn(folder, stem, suffix, bytes, parts, &error, files, named);
        if (!path.isEmpty()) {
            if (written)
                *written = std::move(files);
            return path;
        }
        if (refusals)
            *refusals << QStringLiteral("%1: %2").arg(folder, error);
    }
    return QString();
}

AsideRemoval removeKeptAsideFiles(const KeptAsideFiles& kept)
{
    AsideRemoval removal;
    for (const KeptAsideFiles::File& file : kept.files) {
        const QByteArray name = QFile::encodeName(file.path);
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0) {
            if (errno != ENOENT)
                removal.failed << QStringLiteral("%1: %2").arg(file.path, errnoText(errno));
            continue;
        }
        if (info.st_dev != file.device || info.st_ino != file.inode) {
            removal.replaced << file.path;
            continue;
        }
        if (::unlink(name.constData()) == 0)
            removal.removed << file.path;
        else
            removal.failed << QStringLiteral("%1: %2").arg(file.path, errnoText(errno));
    }
    return removal;
}

void setAsideFileSystemForTests(const AsideFileSystemForTests& system)
{
    fileSystem() = system;
}

void logAsideFile(const QString& what, const QString& path, const QStringList& refusals,
                  AsideOccasion occasion)
{
    const QString occasionWords = occasionText(occasion);
    for (const QString& refusal : refusals)
        logEndingLine(QStringLiteral("%1 could not keep %2 in %3").arg(occasionWords, what, refusal));
    if (path.isEmpty())
        logEndingLine(QStringLiteral("%1 could not keep %2 anywhere; lost").arg(occasionWords, what));
    else
        logEndingLine(QStringLiteral("%1 kept %2 as a new file: %3").arg(occasionWords, what, path));
}

} // namespace olvy
