#include "core/base/atomicfile.h"

#include "core/base/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace olvy {

namespace {

constexpr int kTemplateXs = 6;
const QString kNotRegular = QStringLiteral("not a regular file");
const QString kReadOnly = QStringLiteral("the file is read-only");
const QString kOtherNames =
    QStringLiteral("the file has other names (hard links), which saving it would part: save it under a "
                   "new name, or first make it a copy of its own");
// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

std::mutex g_faultsLock;
SaveFaults g_faults;

SaveFaults currentFaults()
{
    const std::lock_guard<std::mutex> lock(g_faultsLock);
    return g_faults;
}

void fail(SaveError* error, const QString& reason, bool damaged = false)
{
    if (error) {
        error->reason = reason;
        error->damaged = damaged;
    }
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

// Writes bytes from the descriptor's offset; *written counts what reached the file. A file takes
// at most limit bytes (none: negative), then fails with limitError.
bool writeCounted(int fd, const QByteArray& bytes, qint64 limit, int limitError, QString* error,
                  qsizetype* written)
{
    qsizetype done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        size_t chunk = size_t(bytes.size() - done);
        if (limit >= 0 && qint64(done) + qint64(chunk) > limit)
            chunk = limit > qint64(done) ? size_t(limit - done) : 0;
        ssize_t n = -1;
        if (chunk == 0)
            errno = limitError;
        else
            n = ::write(fd, bytes.constData() + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = n < 0 ? errnoText(errno) : QStringLiteral("nothing written");
            ok = false;
            break;
        }
        done += n;
    }
    if (written)
        *written = done;
    return ok;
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
int createTemporary(const QByteArray& dir, const QByteArray& prefix, const SaveFaults& faults,
                    QByteArray* tempPath)
{
    if (faults.temporary) {
        errno = faults.temporary;
        return -1;
    }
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

// Room for size bytes from the start of the file, whose contents stay: once it is there, writing
// over the file cannot run out of space midway. *damaged is set when a refusal left the file longer.
int reserveRoom(int fd, qsizetype size, off_t oldSize, const SaveFaults& faults, bool* damaged)
{
    if (faults.reserve) {
        errno = faults.reserve;
        return -1;
    }
    if (size == 0)
        return 0;
    // The room kept beyond the file's end is not held to the process's file size limit; a write is.
    rlimit most{};
    if (::getrlimit(RLIMIT_FSIZE, &most) == 0 && most.rlim_cur != RLIM_INFINITY &&
        rlim_t(size) > most.rlim_cur) {
        errno = EFBIG;
        return -1;
    }
    int rc;
    do
        rc = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size));
    while (rc != 0 && errno == EINTR);
    if (rc == 0 || (errno != EOPNOTSUPP && errno != ENOSYS))
        return rc;
    // A file system that keeps no room past a file's end (ext2): the file grows to the new length,
    // zeros past its old end and its holes filled, and goes back to its old length when that fails.
    const int err = ::posix_fallocate(fd, 0, off_t(size));
    if (err == 0)
        return 0;
    if (size > oldSize && ::ftruncate(fd, oldSize) != 0)
        *damaged = true; // it keeps the zeros past its old end
    errno = err;
    return -1;
}

// True for a file no one may write, or this user may not: root's power to write it anyway is
// not used on a file its owner protected.
bool isReadOnly(const QByteArray& path, const struct stat& info)
{
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// whyNotReplaced: why the file is not replaced, said when it cannot be opened to write either.
bool writeInPlace(const QByteArray& target, const QByteArray& bytes, bool followLink,
                  const SaveFaults& faults, SaveError* error, const QString& whyNotReplaced = QString())
{
    // Read access too where it is given: the C library's reservation on a file system without
    // one of its own reads the old contents.
    const int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    int fd = ::open(target.constData(), O_RDWR | flags);
    if (fd < 0 && errno == EACCES)
        fd = ::open(target.constData(), O_WRONLY | flags);
    if (fd < 0) {
        fail(error, whyNotReplaced.isEmpty() ? errnoText(errno)
                                             : QStringLiteral("%1, and it cannot be written in place (%2)")
                                                   .arg(whyNotReplaced, errnoText(errno)));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(error, kNotRegular);
        return false;
    }
    bool grown = false;
    if (reserveRoom(fd, bytes.size(), info.st_size, faults, &grown) != 0) {
        const int err = errno;
        ::close(fd);
        fail(error,
             err == EOPNOTSUPP || err == ENOSYS
                 ? QStringLiteral("no room can be reserved to write it in place (%1)").arg(errnoText(err))
                 : errnoText(err),
             grown);
        return false;
    }
    // From the first byte written on, a failure leaves the file damaged.
    QString reason;
    qsizetype written = 0;
    bool ok = writeCounted(fd, bytes, faults.writeLimit, faults.writeError, &reason, &written);
    // A shorter file ends at its new length.
    if (ok && ::ftruncate(fd, off_t(bytes.size())) != 0) {
        ok = false;
        reason = errnoText(errno);
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        reason = errnoText(errno);
    }
    ::close(fd);
    if (!ok)
        fail(error, reason, written > 0);
    return ok;
}

// Where a save of path writes: path, or for a symbolic link the file it leads to, existing or
// not (the link stays). Empty, with errno set, for links in a loop.
QByteArray linkTarget(const QByteArray& path)
{
    QByteArray current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            return {};
        link.truncate(n);
        // A relative link is taken from the folder that holds it, as the kernel takes it.
        const qsizetype slash = current.lastIndexOf('/');
        current = link.startsWith('/') || slash < 0 ? link : current.left(slash + 1) + link;
    }
    errno = ELOOP;
    return {};
}

} // namespace

QString SaveError::text() const
{
    return damaged
               ? reason +
                     QStringLiteral("; it was being written in place, so what it held before may be damaged")
               : reason;
}

void ignoreFileSizeLimitSignal()
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

void setSaveFaultsForTests(const SaveFaults& faults)
{
    const std::lock_guard<std::mutex> lock(g_faultsLock);
    g_faults = faults;
}

bool writeAll(int fd, const QByteArray& bytes, QString* error)
{
    return writeCounted(fd, bytes, -1, 0, error, nullptr);
}

void syncFolder(const QByteArray& dir)
{
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

QString temporaryFilePrefix(const QString& fileName, long nameMax)
{
    const auto prefix = [](const QString& name) -> QString {
        return QLatin1Char('.') + name + QLatin1String(".tmp-");
    };
    QString head = fileName;
    while (!head.isEmpty() && QFile::encodeName(prefix(head)).size() + kTemplateXs > nameMax)
        head.chop(head.size() > 1 && head.back().isLowSurrogate() ? 2 : 1);
    return prefix(head);
}

long nameMaxOf(const QByteArray& dir)
{
    const long most = ::pathconf(dir.constData(), _PC_NAME_MAX);
    return most > 0 ? most : NAME_MAX;
}

int createTemporaryFile(const QByteArray& dir, const QString& fileName, QByteArray* path)
{
    const QByteArray prefix = QFile::encodeName(temporaryFilePrefix(fileName, nameMaxOf(dir)));
    const int fd = createTemporary(dir, prefix, SaveFaults{}, path);
    if (fd >= 0)
        (void)::fchmod(fd, 0666 & ~currentUmask());
    return fd;
}

void removeStaleTemporaryFiles(const QByteArray& dir, const QString& fileName)
{
    removeStaleTemporaries(dir, QFile::encodeName(temporaryFilePrefix(fileName, nameMaxOf(dir))));
}

bool temporaryNameFits(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    const long nameMax = nameMaxOf(dir);
    const qsizetype name =
        QFile::encodeName(temporaryFilePrefix(info.fileName(), nameMax)).size() + kTemplateXs;
    return QFile::encodeName(info.fileName()).size() <= nameMax && dir.size() + 1 + name < PATH_MAX;
}

QString refusalBeforeWriting(const QString& path)
{
    if (!temporaryNameFits(path))
        return QStringLiteral("its name is too long for the folder");
    const QByteArray target = linkTarget(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    if (target.isEmpty())
        return errnoText(errno);
    // Asked without writing: the flags that refuse even root, then the access answer for any reason.
    const auto attributes = [](const QByteArray& name) -> uint64_t {
        struct statx info {};
        if (::statx(AT_FDCWD, name.constData(), 0, STATX_BASIC_STATS, &info) != 0)
            return 0;
        return info.stx_attributes & info.stx_attributes_mask;
    };
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash > 0 ? target.left(slash) : QByteArray("/");
    const auto cannotCreate = [&dir](const QString& why) {
        return QStringLiteral("cannot create a file in %1: %2").arg(QFile::decodeName(dir), why);
    };
    // A name may be added there, but none taken away: the new file cannot be renamed into place.
    if (attributes(dir) & STATX_ATTR_APPEND)
        return cannotCreate(QStringLiteral("the folder is append-only"));
    struct stat info {};
    if (::stat(target.constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return kNotRegular;
        if (info.st_nlink > 1)
            return kOtherNames;
        const uint64_t flags = attributes(target);
        if (flags & STATX_ATTR_IMMUTABLE)
            return QStringLiteral("the file is immutable");
        if (flags & STATX_ATTR_APPEND)
            return QStringLiteral("the file is append-only");
        if (isReadOnly(target, info))
            return kReadOnly;
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return errnoText(errno);
        return QString();
    }
    // A new file: its folder must take one. Nothing is made to find out.
    if (::faccessat(AT_FDCWD, dir.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return cannotCreate(errnoText(errno));
    struct statvfs room {};
    if (::statvfs(dir.constData(), &room) == 0 && room.f_files > 0 && room.f_favail == 0)
        return cannotCreate(errnoText(ENOSPC) + QStringLiteral(" (no free inodes)"));
    return QString();
}

namespace {

bool save(const QString& path, const QByteArray& bytes, bool followLink, SaveError* error)
{
    const SaveFaults faults = currentFaults();
    QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // One lstat tells a plain file (the usual case) and gives its mode; only a link costs more.
    struct stat old {};
    bool exists = ::lstat(target.constData(), &old) == 0;
    if (exists && S_ISLNK(old.st_mode)) {
        if (followLink) {
            // The file the link leads to is written, made when missing; the link stays.
            target = linkTarget(target);
            if (target.isEmpty()) {
                fail(error, errnoText(errno));
                return false;
            }
            exists = ::lstat(target.constData(), &old) == 0;
        } else {
            // A link that is not followed goes as a missing file would: the new file takes its name.
            exists = false;
        }
    }
    if (exists && !S_ISREG(old.st_mode)) {
        fail(error, kNotRegular);
        return false;
    }
    // A new file would take this name alone and leave the others the old contents: those who
    // share the file (two start folders on one radio-ID counter) would part unseen. Writing through
    // in place would keep them one file, but a kill or a power loss midway would leave it torn, and
    // the other names may be a copy (a backup made of links) that must not change: refused.
    if (exists && old.st_nlink > 1) {
        fail(error, kOtherNames);
        return false;
    }
    if (exists && isReadOnly(target, old)) {
        fail(error, kReadOnly);
        return false;
    }
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash > 0 ? target.left(slash) : QByteArray("/");
    const QByteArray prefix =
        QFile::encodeName(temporaryFilePrefix(QFile::decodeName(target.mid(slash + 1)), nameMaxOf(dir)));

    removeStaleTemporaries(dir, prefix);
    QByteArray tempPath;
    const int fd = createTemporary(dir, prefix, faults, &tempPath);
    if (fd < 0) {
        const QString reason = errnoText(errno);
        if (!exists) {
            fail(error, QStringLiteral("cannot create a temporary file in %1: %2")
                            .arg(QFile::decodeName(dir), reason));
            return false;
        }
        qCWarning(lcOlvy).noquote() << QStringLiteral(
                                           "cannot create a temporary file in %1 (%2); writing %3 in place")
                                           .arg(QFile::decodeName(dir), reason, QFile::decodeName(target));
        return writeInPlace(target, bytes, followLink, faults, error);
    }

    // The new file keeps the old one's owner and group (a save by root must not take a user's file
    // from them). Where it cannot (another member's file in a shared group folder, a file of a
    // group this user is not in), the file, which this user may write, is written in place: it
    // keeps them, as it keeps its mode, rather than be handed to this user.
    struct stat made {};
    if (exists && ::fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        const QString why = errnoText(errno);
        ::unlink(tempPath.constData());
        ::close(fd);
        qCInfo(lcOlvy).noquote() << QStringLiteral(
                                        "the new file cannot be given the owner and group of %1 (%2); "
                                        "writing it in place")
                                        .arg(QFile::decodeName(target), why);
        return writeInPlace(
            target, bytes, followLink, faults, error,
            QStringLiteral("the new file cannot be given the old one's owner and group (%1)").arg(why));
    }
    QString reason;
    bool ok = writeCounted(fd, bytes, faults.writeLimit, faults.writeError, &reason, nullptr);
    // The new file keeps the old one's permissions (after its owner: a change of owner clears the
    // set-ID bits); a new one gets the usual ones.
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (ok)
        (void)::fchmod(fd, mode); // not fatal: the contents matter more than the mode
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        reason = errnoText(errno);
    }
    if (ok && faults.beforeRename)
        faults.beforeRename();
    // A name given to the file while the new one was written would be parted as well.
    struct stat now {};
    if (ok && exists && ::lstat(target.constData(), &now) == 0 && now.st_ino == old.st_ino &&
        now.st_dev == old.st_dev && now.st_nlink > 1) {
        ok = false;
        reason = kOtherNames;
    }
    if (ok && ::rename(tempPath.constData(), target.constData()) != 0) {
        ok = false;
        reason = errnoText(errno);
    }
    if (!ok) {
        ::unlink(tempPath.constData());
        fail(error, reason);
    }
    ::close(fd);
    if (ok)
        syncFolder(dir);
    return ok;
}

bool saveWithText(const QString& path, const QByteArray& bytes, bool followLink, QString* error)
{
    SaveError failure;
    const bool ok = save(path, bytes, followLink, &failure);
    if (!ok && error)
        *error = failure.text();
    return ok;
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, SaveError* error)
{
    return save(path, bytes, true, error);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    return saveWithText(path, bytes, true, error);
}

QString saveTarget(const QString& path)
{
    return QFile::decodeName(linkTarget(QFile::encodeName(QFileInfo(path).absoluteFilePath())));
}

bool replaceFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    return saveWithText(path, bytes, false, error);
}

} // namespace olvy
