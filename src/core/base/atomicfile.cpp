#include "core/base/atomicfile.h"

#include "core/base/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvy {

namespace {

constexpr int kTemplateXs = 6;

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    }
    return 022;
}

// Removes the temporaries of the target that no running save holds.
void removeStaleTemporaries(const QByteArray& dir, const QByteArray& prefix)
{
    DIR* d = ::opendir(dir.constData());
    if (!d)
        return;
    const int dirFd = ::dirfd(d);
    while (const dirent* entry = ::readdir(d)) {
        const size_t length = std::strlen(entry->d_name);
        if (length != size_t(prefix.size()) + kTemplateXs ||
            std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        struct stat named {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == info.st_ino && named.st_dev == info.st_dev) {
            if (::unlinkat(dirFd, entry->d_name, 0) == 0)
                qCInfo(lcOlvy) << "removed a temporary file left by an interrupted save:"
                               << QFile::decodeName(dir) + QLatin1Char('/') +
                                      QFile::decodeName(entry->d_name);
        }
        ::close(fd);
    }
    ::closedir(d);
}

// A locked temporary file for the target; -1 with errno set when none can be made.
int createTemporary(const QByteArray& dir, const QByteArray& prefix, QByteArray* tempPath)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        QByteArray name = dir + '/' + prefix + QByteArray(kTemplateXs, 'X');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // Locked before anything is written; a cleaner that got in first took the name away,
        // so the file is checked to be still there under its name.
        struct stat info {};
        struct stat named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && ::lstat(name.constData(), &named) == 0 &&
            named.st_ino == info.st_ino && named.st_dev == info.st_dev) {
            *tempPath = name;
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool writeInPlace(const QByteArray& target, const QByteArray& bytes, bool followLink, QString* error)
{
    const int fd = ::open(target.constData(),
                          O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (error)
            *error = errnoText(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok && error)
        *error = QStringLiteral("not a regular file");
    ok = ok && writeAll(fd, bytes, error);
    if (ok && ::ftruncate(fd, off_t(bytes.size())) != 0) {
        ok = false;
        if (error)
            *error = errnoText(errno);
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        if (error)
            *error = errnoText(errno);
    }
    ::close(fd);
    return ok;
}

} // namespace

bool writeAll(int fd, const QByteArray& bytes, QString* error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = n < 0 ? errnoText(errno) : QStringLiteral("nothing written");
            return false;
        }
        done += n;
    }
    return true;
}

QString temporaryFilePrefix(const QString& fileName)
{
    return QLatin1Char('.') + fileName + QLatin1String(".tmp-");
}

bool temporaryNameFits(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const long most = ::pathconf(dir.constData(), _PC_NAME_MAX);
    const qsizetype name = QFile::encodeName(temporaryFilePrefix(info.fileName())).size() + kTemplateXs;
    return name <= (most > 0 ? most : NAME_MAX) && dir.size() + 1 + name < PATH_MAX;
}

namespace {

bool save(const QString& path, const QByteArray& bytes, bool followLink, QString* error)
{
    // One lstat tells a plain file (the usual case) and gives its mode; only a link costs more.
    QString target = path;
    struct stat old {};
    bool exists = ::lstat(QFile::encodeName(path).constData(), &old) == 0;
    // A link that is not followed goes as a missing file would: the new file takes its name.
    if (exists && S_ISLNK(old.st_mode) && !followLink)
        exists = false;
    if (exists && S_ISLNK(old.st_mode)) {
        // A link is followed: the file it names is replaced, the link stays.
        const QString linked = QFileInfo(path).canonicalFilePath();
        if (!linked.isEmpty())
            target = linked;
        exists = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    }
    const QFileInfo info(target);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const QByteArray prefix = QFile::encodeName(temporaryFilePrefix(info.fileName()));
    const QByteArray targetName = QFile::encodeName(info.absoluteFilePath());

    if (exists && !S_ISREG(old.st_mode)) {
        if (error)
            *error = QStringLiteral("not a regular file");
        return false;
    }

    removeStaleTemporaries(dir, prefix);
    QByteArray tempPath;
    const int fd = createTemporary(dir, prefix, &tempPath);
    if (fd < 0) {
        const QString reason = errnoText(errno);
        if (!exists) {
            if (error)
                *error = QStringLiteral("cannot create a temporary file in %1: %2")
                             .arg(QFile::decodeName(dir), reason);
            return false;
        }
        qCWarning(lcOlvy).noquote() << "cannot create a temporary file in" << QFile::decodeName(dir) << "("
                                    << reason << "); writing" << info.absoluteFilePath() << "in place";
        return writeInPlace(targetName, bytes, followLink, error);
    }

    bool ok = writeAll(fd, bytes, error);
    // The new file keeps the old one's permissions; a new one gets the usual ones.
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (ok)
        (void)::fchmod(fd, mode); // not fatal: the contents matter more than the mode
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        if (error)
            *error = errnoText(errno);
    }
    if (ok && ::rename(tempPath.constData(), targetName.constData()) != 0) {
        ok = false;
        if (error)
            *error = errnoText(errno);
    }
    if (!ok)
        ::unlink(tempPath.constData());
    ::close(fd);
    if (ok) {
        const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    return ok;
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    return save(path, bytes, true, error);
}

bool replaceFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    return save(path, bytes, false, error);
}

} // namespace olvy
