#include "platform/regularfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <optional>
#include <pthread.h>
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

namespace {

// The signal that ends a wait for a lock when its time is up; its handler does nothing, and is set
// without SA_RESTART, so the waiting call returns EINTR.
int lockTimeSignal()
{
    static const int number = [] {
        const int chosen = SIGRTMIN + 5;
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        ::sigaction(chosen, &action, nullptr);
        return chosen;
    }();
    return number;
}

} // namespace

int waitForLock(const std::function<int()>& lock, int waitMs)
{
    if (waitMs <= 0)
        return lock();
    const int number = lockTimeSignal();
    sigset_t only, before;
    sigemptyset(&only);
    sigaddset(&only, number);
    ::pthread_sigmask(SIG_UNBLOCK, &only, &before);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = number;
    event._sigev_un._tid = ::gettid(); // sigev_notify_thread_id, which this C library does not name
    timer_t timer{};
    const bool timed = ::timer_create(CLOCK_MONOTONIC, &event, &timer) == 0;
    // A tick every 50 ms, not one at the end: a tick that came just before the call began to
    // wait would leave it waiting.
    constexpr long kTickNs = 50L * 1000 * 1000;
    const itimerspec ticks{{0, kTickNs}, {0, kTickNs}};
    if (timed)
        ::timer_settime(timer, 0, &ticks, nullptr);
    QElapsedTimer waited;
    waited.start();
    int rc = -1, error = EAGAIN;
    for (;;) {
        rc = lock();
        error = errno;
        if (rc == 0 || error != EINTR)
            break;
        if (waited.elapsed() >= waitMs) {
            rc = -1;
            error = EAGAIN;
            break;
        }
        // Without a timer the call is asked again and again: never beyond the wait, but polled.
        if (!timed) {
            struct timespec pause {
                0, 5L * 1000 * 1000
            };
            ::nanosleep(&pause, nullptr);
        }
    }
    // A tick sent before the timer went is taken as this call returns, by the handler.
    if (timed)
        ::timer_delete(timer);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return rc;
}

bool lockWholeFile(int fd, bool exclusive, int waitMs)
{
    struct flock lock {};
    lock.l_type = short(exclusive ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;
    // Waited for, not polled: a lock held by a writer that hangs must not hang the reader, and a
    // waiter is given the lock as soon as its holder lets go.
    if (waitForLock([&] { return ::fcntl(fd, waitMs > 0 ? F_OFD_SETLKW : F_OFD_SETLK, &lock); }, waitMs) == 0)
        return true;
    if (errno != EAGAIN && errno != EACCES)
        return true; // no locks here (EINVAL, ENOLCK): nothing anyone holds
    errno = EAGAIN;
    return false;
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
