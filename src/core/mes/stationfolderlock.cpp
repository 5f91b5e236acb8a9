#include "core/mes/stationfolderlock.h"

#include "core/config/systemini.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

StationFolderLock::~StationFolderLock()
{
    Release();
}

QString StationFolderLock::Path() const
{
    return QDir(m_folder).filePath(QLatin1String(kFileName));
}

bool StationFolderLock::Take(const QString& folder)
{
    Release();
    m_holder = 0;
    m_folder = folder;
    m_error.clear();
    m_errno = 0;
    const auto failed = [this](int fd) {
        m_errno = errno;
        m_error = qt_error_string(m_errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    const QByteArray path = QFile::encodeName(Path());
    // Close-on-exec: the test program a station starts must not keep the folder held after it.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return failed(fd);
    // An open file description of its own per lock: a second station in this process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            return failed(fd);
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        if (n > 0)
            m_holder = QByteArray(text, int(n)).trimmed().toLongLong();
        ::close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Unnoted, the folder is still held; a second station then names no process.
    [[maybe_unused]] const bool noted =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) == pid.size();
    m_fd = fd;
    m_holder = ::getpid();
    return true;
}

void StationFolderLock::Release()
{
    const std::lock_guard<std::mutex> hold(m_counterLock);
    if (m_fd < 0)
        return;
    // The next holder may not note itself: no stale process is named then.
    [[maybe_unused]] const int emptied = ::ftruncate(m_fd, 0);
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

QString StationFolderLock::LastRadioId() const
{
    return olvy::readSystemIniString(m_folder, QStringLiteral("mes"), QStringLiteral("radio_id"));
}

bool StationFolderLock::StoreRadioId(uint32_t id)
{
    const std::lock_guard<std::mutex> hold(m_counterLock);
    if (!Held())
        return false;
    // Only forward: a stored ID is never offered again, whoever stored it.
    bool number = false;
    const qulonglong stored = LastRadioId().trimmed().toULongLong(&number);
    if (number && stored >= id)
        return true;
    return olvy::writeSystemIniString(m_folder, QStringLiteral("mes"), QStringLiteral("radio_id"),
                                      QString::number(id));
}
