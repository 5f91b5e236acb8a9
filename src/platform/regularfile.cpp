#include "platform/regularfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

int openNonBlocking(const QString& path, struct stat* info)
{
    if (path.isEmpty())
        return -1;
    // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, info) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Opens path as a regular file and runs body under the reader's lock on it; before (when given)
// may end it sooner with a result of its own, without waiting for the lock.
FileRead underReadLock(const QString& path,
                       const std::function<std::optional<FileRead>(const struct stat&)>& before,
                       const std::function<FileRead(const Fd& fd, const struct stat&)>& body)
{
    struct stat info {};
    const Fd fd(openNonBlocking(path, &info));
    if (fd.get() < 0)
        return FileRead::CannotOpen;
    if (!S_ISREG(info.st_mode))
        return FileRead::NotRegular;
    if (before)
        if (const std::optional<FileRead> ended = before(info))
            return *ended;
    if (!lockWholeFile(fd.get(), false))
        return FileRead::Busy;
    return body(fd, info);
}

FileRead readLocked(const Fd& fd, const struct stat& info, qint64 maxBytes, bool wholeOnly,
                    QByteArray* bytes);

FileRead readBytes(const QString& path, qint64 maxBytes, bool wholeOnly, QByteArray* bytes)
{
    if (bytes)
        bytes->clear();
    if (maxBytes < 0)
        maxBytes = 0;
    return underReadLock(
        path,
        [&](const struct stat& info) -> std::optional<FileRead> {
            if (wholeOnly && info.st_size > maxBytes)
                return FileRead::TooLarge;
            if (!bytes)
                return FileRead::Ok; // only asked whether it could be read
            return std::nullopt;
        },
        [&](const Fd& fd, const struct stat& info) {
            return readLocked(fd, info, maxBytes, wholeOnly, bytes);
        });
}

FileRead readLocked(const Fd& fd, const struct stat& info, qint64 maxBytes, bool wholeOnly, QByteArray* bytes)
{
    try {
        // One byte more than allowed tells a file that grew past the limit since fstat.
        const qint64 limit = wholeOnly ? maxBytes + 1 : maxBytes;
        // The size fstat gave and one byte more, so that reading a file of that size ends
        // without growing the buffer.
        QByteArray buffer(qsizetype(std::min<qint64>(std::max<qint64>(info.st_size + 1, 4096), limit)),
                          Qt::Uninitialized);
        qint64 total = 0;
        for (;;) {
            if (total == buffer.size()) {
                if (total >= limit)
                    break;
                buffer.resize(qsizetype(std::min<qint64>(limit, total * 2)));
            }
            const ssize_t got = ::read(fd.get(), buffer.data() + total, size_t(buffer.size() - total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return FileRead::Failed;
            if (got == 0)
                break;
            total += got;
            // A read that stops short exactly at the size fstat gave has met the end: one more read
            // would only say so. A file that grew fills the byte behind that size and is read on.
            if (total == info.st_size && total < buffer.size())
                break;
        }
        if (total > maxBytes)
            return FileRead::TooLarge;
        buffer.truncate(qsizetype(total));
        *bytes = std::move(buffer);
    } catch (const std::bad_alloc&) {
        bytes->clear();
        return FileRead::Failed;
    }
    return FileRead::Ok;
}

} // namespace

bool lockWholeFile(int fd, bool exclusive, int waitMs)
{
    struct flock lock {};
    lock.l_type = short(exclusive ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;
    QElapsedTimer waited;
    waited.start();
    // Polled: a lock held by a writer that hangs must not hang the reader.
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EACCES)
            return true; // no locks here (EINVAL, ENOLCK): nothing anyone holds
        if (waited.elapsed() >= waitMs) {
            errno = EAGAIN;
            return false;
        }
        QThread::msleep(10);
    }
}

int openRegularFile(const QString& path)
{
    struct stat info {};
    const int fd = openNonBlocking(path, &info);
    if (fd < 0)
        return -1;
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Regular files ignore O_NONBLOCK; cleared anyway so later reads behave as plain reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool isReadableRegularFile(const QString& path)
{
    const Fd fd(openRegularFile(path));
    return fd.get() >= 0;
}

FileRead readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    return readBytes(path, maxBytes, true, bytes);
}

FileRead withReadLock(const QString& path, const std::function<void(int fd)>& body)
{
    return underReadLock(path, nullptr, [&](const Fd& fd, const struct stat&) {
        body(fd.get());
        return FileRead::Ok;
    });
}

FileRead readRegularFileHead(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    return readBytes(path, maxBytes, false, bytes);
}

const char* fileReadText(FileRead result)
{
    switch (result) {
    case FileRead::Ok:
        return "read";
    case FileRead::CannotOpen:
        return "cannot be opened";
    case FileRead::NotRegular:
        return "is not a regular file";
    case FileRead::TooLarge:
        return "is larger than allowed";
    case FileRead::Failed:
        return "cannot be read";
    case FileRead::Busy:
        return "is being saved by another program";
    }
    return "";
}

} // namespace platform
