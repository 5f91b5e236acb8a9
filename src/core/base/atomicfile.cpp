#include "core/base/atomicfile.h"

#include "core/base/lockopen.h"
#include "core/base/log.h"
#include "core/base/savesteps.h"
#include "platform/regularfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace olvy {

using namespace savesteps;

namespace {

const QString kNotRegular = QStringLiteral("not a regular file");
const QString kReadOnly = QStringLiteral("the file is read-only");
const QString kOtherNames =
    QStringLiteral("the file has other names (hard links), which saving it would part: save it under a "
                   "new name, or first make it a copy of its own");
// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

} // namespace

namespace savesteps {

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace savesteps

namespace {

std::mutex g_faultsLock;
SaveFaults g_faults;

} // namespace

namespace savesteps {

SaveFaults currentFaults()
{
    const std::lock_guard<std::mutex> lock(g_faultsLock);
    return g_faults;
}

int flushToDisk(SaveFaults::Sync what, int fd)
{
    if (const SaveFaults faults = currentFaults(); faults.syncFault)
        if (const int error = faults.syncFault(what)) {
            errno = error;
            return -1;
        }
    return ::fsync(fd);
}

} // namespace savesteps

namespace {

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

} // namespace

namespace savesteps {

namespace {

constexpr char kNameLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kRandomLetters = kTemplateXs / 2;

// The letters that end a temporary's name after its random ones: a digest of the prefix and those,
// so that the cleaner knows a name a save gave from a user's own file named alike
// (".f.dat.tmp-backup"), which it leaves alone.
QByteArray nameMark(const QByteArray& prefix, const QByteArray& random)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(QByteArrayView("olvy temporary"));
    digest.addData(prefix);
    digest.addData(random);
    const QByteArray sum = digest.result();
    QByteArray mark;
    for (int i = 0; i < kTemplateXs - kRandomLetters; ++i)
        mark += kNameLetters[quint8(sum[i]) % 62];
    return mark;
}

bool isTemporaryName(const char* name, const QByteArray& prefix)
{
    const size_t length = std::strlen(name);
    if (length != size_t(prefix.size()) + kTemplateXs ||
        std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0)
        return false;
    const QByteArray tail(name + prefix.size(), kTemplateXs);
    return tail.mid(kRandomLetters) == nameMark(prefix, tail.left(kRandomLetters));
}

} // namespace

// Removes the temporaries of the target that no running save holds: files named as a save names
// its temporaries, never a user's own file that merely looks alike.
void removeStaleTemporaries(const QByteArray& dir, const QByteArray& prefix)
{
    DIR* d = ::opendir(dir.constData());
    if (!d)
        return;
    const int dirFd = ::dirfd(d);
    while (const dirent* entry = ::readdir(d)) {
        if (!isTemporaryName(entry->d_name, prefix))
            continue;
        // Only a regular file is opened, and for writing where this user may: a network share locks
        // no file open only for reading, which would leave every temporary there for good.
        struct stat named {};
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
            continue;
        int notWritable = 0;
        const int fd = openForLocking(dirFd, entry->d_name, O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0,
                                      &notWritable);
        if (fd < 0)
            continue;
        struct stat info {};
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
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<unsigned char, kRandomLetters> bytes{};
        if (::getrandom(bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
            return -1;
        QByteArray random;
        for (unsigned char byte : bytes)
            random += kNameLetters[byte % 62];
        const QByteArray name = dir + '/' + prefix + random + nameMark(prefix, random);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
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

} // namespace savesteps

namespace {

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

} // namespace

namespace savesteps {

// A list of names or a value of one extended attribute, of the file at path (fd < 0) or of fd.
bool readAttribute(const QByteArray& path, int fd, const char* name, QByteArray* out)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        ssize_t n = name ? (fd >= 0 ? ::fgetxattr(fd, name, nullptr, 0)
                                    : ::lgetxattr(path.constData(), name, nullptr, 0))
                         : ::llistxattr(path.constData(), nullptr, 0);
        if (n < 0)
            return false;
        out->resize(n);
        if (n == 0)
            return true;
        n = name ? (fd >= 0 ? ::fgetxattr(fd, name, out->data(), size_t(n))
                            : ::lgetxattr(path.constData(), name, out->data(), size_t(n)))
                 : ::llistxattr(path.constData(), out->data(), size_t(n));
        if (n >= 0) {
            out->truncate(n);
            return true;
        }
        if (errno != ERANGE) // grown meanwhile: asked again
            return false;
    }
    return false;
}

// Gives the file of fd the extended attributes of the file at from, its access list among them
// (system.posix_acl_access): those the new file of a save was not given as it was made. What the
// file has already of one (a security label its folder gives) counts as given, but for the access
// list, which is the old file's alone: none where the old file's is its mode (a list its folder's
// default gave the new file would let in users the file kept out). The names of those it cannot be
// given, with the reason.
QStringList copyAttributes(const QByteArray& from, int to, const SaveFaults& faults)
{
    static constexpr char kAccessList[] = "system.posix_acl_access";
    QByteArray names;
    if (!readAttribute(from, -1, nullptr, &names))
        return {}; // a file system that keeps none
    QStringList dropped;
    if (!names.split('\0').contains(QByteArray(kAccessList)) && ::fremovexattr(to, kAccessList) != 0 &&
        errno != ENODATA && errno != EOPNOTSUPP)
        dropped << QStringLiteral("%1 (%2)").arg(QLatin1String(kAccessList), errnoText(errno));
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value;
        if (!readAttribute(from, -1, name.constData(), &value)) {
            if (errno != ENODATA) // ENODATA: removed since it was listed
                dropped << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(name), errnoText(errno));
            continue;
        }
        int rc;
        if (faults.refusedAttributes.contains(QString::fromUtf8(name))) {
            errno = EPERM;
            rc = -1;
        } else {
            rc = ::fsetxattr(to, name.constData(), value.constData(), size_t(value.size()), 0);
        }
        if (rc == 0)
            continue;
        const int err = errno;
        QByteArray there;
        if (!faults.refusedAttributes.contains(QString::fromUtf8(name)) &&
            readAttribute(QByteArray(), to, name.constData(), &there) && there == value)
            continue;
        dropped << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(name), errnoText(err));
    }
    return dropped;
}

// The SHA-256 of the file of fd, read from its start, as hex, and its size.
bool hashOf(int fd, QByteArray* hex, qint64* size)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, block.data(), size_t(block.size()), off_t(total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), got));
        total += got;
    }
    *hex = hash.result().toHex();
    *size = total;
    return true;
}

} // namespace savesteps

namespace {

// The file at a name, open and locked: exclusively, or shared where this user may only read it.
// What is locked is the file at the name once the lock is had.
class HeldFile {
public:
    HeldFile() = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // -1 where no file is there, or none this user may open.
    int fd() const { return m_fd; }
    // False when another held the file longer than a save waits.
    bool take(const QByteArray& target)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            int notWritable = 0;
            m_fd = openForLocking(AT_FDCWD, target.constData(),
                                  O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0, &notWritable);
            struct stat info {};
            if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
                if (m_fd >= 0)
                    ::close(m_fd);
                m_fd = -1;
                return true;
            }
            const int waitMs = int(std::max<qint64>(1, platform::kFileLockWaitMs - waited.elapsed()));
            if (!platform::lockWholeFile(m_fd, notWritable == 0, waitMs))
                return false;
            struct stat named {};
            if (::stat(target.constData(), &named) == 0 && named.st_ino == info.st_ino &&
                named.st_dev == info.st_dev)
                return true;
            ::close(m_fd);
            m_fd = -1;
            if (waited.elapsed() >= platform::kFileLockWaitMs)
                return false;
        }
    }

private:
    int m_fd = -1;
};

// True for a file no one may write, or this user may not: root's power to write it anyway is
// not used on a file its owner protected.
bool isReadOnly(const QByteArray& path, const struct stat& info)
{
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// whyNotReplaced: why the file is not replaced, said when it cannot be opened to write either.
// whyInPlace: why it is written in place, for the user (said when the write fails midway).
bool writeInPlace(const QByteArray& target, const QByteArray& bytes, bool followLink,
                  const SaveFaults& faults, SaveError* error, const QString& whyInPlace,
                  const QString& whyNotReplaced = QString())
{
    if (error)
        error->inPlaceWhy = whyInPlace;
    // Read access too where it is given: the copy of the old contents is read from it, as is the
    // C library's reservation on a file system without one of its own.
    const int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    QElapsedTimer waited;
    waited.start();
    int fd = -1;
    bool readable = false;
    struct stat info {};
    for (;;) {
        fd = ::open(target.constData(), O_RDWR | flags);
        readable = fd >= 0;
        if (fd < 0 && errno == EACCES)
            fd = ::open(target.constData(), O_WRONLY | flags);
        if (fd < 0) {
            fail(error, whyNotReplaced.isEmpty()
                            ? errnoText(errno)
                            : QStringLiteral("%1, and it cannot be written in place (%2)")
                                  .arg(whyNotReplaced, errnoText(errno)));
            return false;
        }
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            fail(error, kNotRegular);
            return false;
        }
        // Held until the new contents are on disk: the program's readers of the file wait for it.
        const int waitMs = int(std::max<qint64>(1, platform::kFileLockWaitMs - waited.elapsed()));
        if (!platform::lockWholeFile(fd, true, waitMs)) {
            ::close(fd);
            fail(error, QStringLiteral("another program is reading or saving it; try again"));
            return false;
        }
        // A whole save that renamed its new file over this one while this save waited: the file
        // at the name is the one to write, never one that no name reaches.
        struct stat named {};
        if (::stat(target.constData(), &named) == 0 && named.st_ino == info.st_ino &&
            named.st_dev == info.st_dev)
            break;
        ::close(fd);
        if (waited.elapsed() >= platform::kFileLockWaitMs) {
            fail(error, QStringLiteral("another program is reading or saving it; try again"));
            return false;
        }
    }
    KeptCopy copy;
    QString why;
    if (!readable) {
        ::close(fd);
        fail(error, QStringLiteral("no copy of what it holds can be kept before it is written in place "
                                   "(it cannot be read: %1)")
                        .arg(errnoText(EACCES)));
        return false;
    }
    CutShortCopy kept;
    if (!copy.make(fd, info, target, bytes, faults, &why, &kept)) {
        ::close(fd);
        fail(error, why);
        if (error) {
            error->kept = kept;
            error->unseenRefused = copy.unseenRefused();
        }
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
        if (grown && error) {
            error->copy = copy.path();
            error->copyUnseen = copy.unseen();
        } else {
            copy.remove();
        }
        return false;
    }
    // From the first byte written on, a failure leaves the file damaged, and the copy whole.
    QString reason;
    qsizetype written = 0;
    bool ok = true;
    if (faults.writingInPlace) {
        constexpr qsizetype kChunk = 4096;
        while (ok && written < bytes.size()) {
            const QByteArray part = bytes.mid(written, kChunk);
            qsizetype done = 0;
            ok = writeCounted(fd, part,
                              faults.writeLimit < 0 ? -1 : std::max<qint64>(0, faults.writeLimit - written),
                              faults.writeError, &reason, &done);
            written += done;
            if (ok)
                faults.writingInPlace(written);
        }
    } else {
        ok = writeCounted(fd, bytes, faults.writeLimit, faults.writeError, &reason, &written);
    }
    if (ok && faults.inPlaceStep)
        faults.inPlaceStep(SaveFaults::Step::Written);
    // A shorter file ends at its new length.
    if (ok && ::ftruncate(fd, off_t(bytes.size())) != 0) {
        ok = false;
        reason = errnoText(errno);
    }
    if (ok && flushToDisk(SaveFaults::Sync::InPlace, fd) != 0) {
        ok = false;
        reason = errnoText(errno);
    }
    // Another program that takes no lock on the file may have renamed a new file over this one
    // meanwhile (the program's own whole saves wait for this save): then what was written went
    // into a file no name reaches. The file held open cannot give its number to another, so the
    // numbers tell it.
    bool overtaken = false;
    if (ok) {
        struct stat mine {};
        struct stat named {};
        overtaken = ::fstat(fd, &mine) == 0 && (::stat(target.constData(), &named) != 0 ||
                                                named.st_ino != mine.st_ino || named.st_dev != mine.st_dev);
        if (overtaken) {
            ok = false;
            reason = QStringLiteral("another save replaced the file while this one wrote it in place, so "
                                    "nothing of this save is in it");
        }
    }
    // The copy goes while the lock is held: no reader finds it beside the new contents.
    if (ok || written == 0 || overtaken)
        copy.remove();
    if (overtaken)
        written = 0; // the file under the name is the other save's, whole
    ::close(fd);
    if (!ok && written > 0 && error) {
        error->copy = copy.path();
        error->copyUnseen = copy.unseen();
        qCWarning(lcOlvy).noquote() << QFile::decodeName(target)
                                    << "was cut short while written in place; what it held is kept in"
                                    << copy.path();
    }
    if (!ok)
        fail(error, reason, written > 0);
    return ok;
}

} // namespace

namespace savesteps {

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

QByteArray absolutePath(const QString& path)
{
    if (QDir::isRelativePath(path)) {
        QByteArray here(PATH_MAX, '\0');
        if (::getcwd(here.data(), size_t(here.size())) != nullptr) {
            here.truncate(qsizetype(std::strlen(here.constData())));
            if (QFile::encodeName(QFile::decodeName(here)) != here)
                return here + (here.endsWith('/') ? "" : "/") + QFile::encodeName(path);
        }
    }
    return QFile::encodeName(QFileInfo(path).absoluteFilePath());
}

} // namespace savesteps

QString SaveError::text() const
{
    if (unseenRefused)
        return QStringLiteral("should this save be cut short, the file's other users could not be told: %1")
            .arg(reason);
    if (!kept.isNull() || !damaged)
        return reason;
    const QString how = inPlaceWhy.isEmpty()
                            ? QStringLiteral("it was being written in place")
                            : QStringLiteral("it was being written in place (%1)").arg(inPlaceWhy);
    if (copy.isEmpty())
        return reason + QStringLiteral("; %1, so what it held before may be damaged").arg(how);
    return reason + QStringLiteral("; %1, so it may be damaged: what it held before is kept in %2%3")
                        .arg(how, copy,
                             copyUnseen ? QStringLiteral(" (this user's own folder: the file's other users "
                                                         "are not told of it)")
                                        : QString());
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
    const QByteArray target = absolutePath(path);
    const QByteArray dir = target.left(std::max<qsizetype>(1, target.lastIndexOf('/')));
    const long nameMax = nameMaxOf(dir);
    const qsizetype name =
        QFile::encodeName(temporaryFilePrefix(info.fileName(), nameMax)).size() + kTemplateXs;
    return QFile::encodeName(info.fileName()).size() <= nameMax && dir.size() + 1 + name < PATH_MAX;
}

QString refusalBeforeWriting(const QString& path)
{
    if (!temporaryNameFits(path))
        return QStringLiteral("its name is too long for the folder");
    const QByteArray target = linkTarget(absolutePath(path));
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
    QByteArray target = absolutePath(path);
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
        return writeInPlace(
            target, bytes, followLink, faults, error,
            QStringLiteral("no new file can be made in %1: %2").arg(QFile::decodeName(dir), reason));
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
        const QString whyInPlace =
            QStringLiteral("the new file cannot be given the old one's owner and group (%1)").arg(why);
        return writeInPlace(target, bytes, followLink, faults, error, whyInPlace, whyInPlace);
    }
    // The new file takes the old one's access list and extended attributes; where one cannot be
    // given (a security attribute only root may set), the file is written in place, which keeps them.
    if (exists) {
        const QStringList dropped = copyAttributes(target, fd, faults);
        if (!dropped.isEmpty()) {
            const QString why = dropped.join(QStringLiteral(", "));
            ::unlink(tempPath.constData());
            ::close(fd);
            qCInfo(lcOlvy).noquote()
                << QStringLiteral("the new file cannot be given the extended attributes of %1 (%2); "
                                  "writing it in place")
                       .arg(QFile::decodeName(target), why);
            const QString whyInPlace =
                QStringLiteral("the new file cannot be given the old one's extended attributes (%1)")
                    .arg(why);
            return writeInPlace(target, bytes, followLink, faults, error, whyInPlace, whyInPlace);
        }
    }
    QString reason;
    bool ok = writeCounted(fd, bytes, faults.writeLimit, faults.writeError, &reason, nullptr);
    // The new file keeps the old one's permissions (after its owner: a change of owner clears the
    // set-ID bits; after its access list, whose mask they set again); a new one gets the usual ones.
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (ok)
        (void)::fchmod(fd, mode); // not fatal: the contents matter more than the mode
    if (ok && flushToDisk(SaveFaults::Sync::NewFile, fd) != 0) {
        ok = false;
        reason = errnoText(errno);
    }
    if (ok && faults.beforeRename)
        faults.beforeRename();
    CutShortCopy kept;
    if (ok) {
        // The file at the name is held from before the copies beside it are judged until the new
        // file has its name: no save in place starts meanwhile (it would keep a copy this save then
        // judges, or write a file that no name reaches), and none that runs is judged half done.
        HeldFile held;
        WholeSaveCopies copies;
        if (!held.take(target)) {
            ok = false;
            reason = QStringLiteral("another program is reading or saving it; try again");
        }
        if (ok && !copies.judge(target, held.fd(), bytes, &reason, &kept))
            ok = false;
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
        if (ok && faults.afterRename)
            faults.afterRename();
    }
    if (!ok) {
        ::unlink(tempPath.constData());
        fail(error, reason);
        if (error)
            error->kept = kept;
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
