#include "core/mes/stationfolderlock.h"

#include "core/base/atomicfile.h"
#include "core/config/systemini.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

RadioIdCounter RadioIdCounter::Parse(const QString& stored)
{
    RadioIdCounter counter;
    counter.text = stored.trimmed();
    if (counter.text.isEmpty())
        return counter;
    bool number =
        std::all_of(counter.text.begin(), counter.text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (number)
        counter.value = counter.text.toULongLong(&number);
    counter.state = number ? State::Number : State::NoId;
    return counter;
}

uint64_t RadioIdCounter::After(uint64_t stored)
{
    return stored < std::numeric_limits<uint64_t>::max() ? stored + 1 : stored;
}

namespace {

// The lock file of a counter file: one per counter file, so that counters kept side by side in one
// folder are held apart. The counter in a file named system.ini keeps the name stations have
// always locked it by. A name too long for the folder is cut and told apart by a digest of it.
QString lockFileName(const QString& counterName, long nameMax)
{
    if (counterName == QLatin1String("system.ini"))
        return QLatin1String(StationFolderLock::kFileName);
    const QString suffix = QLatin1Char('.') + QLatin1String(StationFolderLock::kFileName);
    if (QFile::encodeName(counterName + suffix).size() <= nameMax)
        return counterName + suffix;
    const QString digest =
        QLatin1Char('~') + QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(counterName),
                                                                        QCryptographicHash::Sha256)
                                                   .toHex()
                                                   .left(16));
    QString head = counterName;
    while (!head.isEmpty() && QFile::encodeName(head + digest + suffix).size() > nameMax)
        head.chop(head.size() > 1 && head.back().isLowSurrogate() ? 2 : 1);
    return head + digest + suffix;
}

} // namespace

StationFolderLock::~StationFolderLock()
{
    Release();
}

QString StationFolderLock::Path() const
{
    return m_lockPath.isEmpty() ? QDir(m_folder).filePath(QLatin1String(kFileName)) : m_lockPath;
}

bool StationFolderLock::Take(const QString& folder)
{
    Release();
    m_holder = 0;
    m_folder = folder;
    m_error.clear();
    m_errno = 0;
    // The counter is guarded where it is kept: start folders whose system.ini leads to one file
    // share one lock. Links in a loop leave the folder's own name, whose write then fails.
    const QString ini = olvy::systemIniPath(folder);
    const QString target = olvy::saveTarget(ini);
    m_counterFile = QDir::cleanPath(target.isEmpty() ? QFileInfo(ini).absoluteFilePath() : target);
    const QString lockDir = QFileInfo(m_counterFile).absolutePath();
    m_lockPath = QDir(lockDir).filePath(
        lockFileName(QFileInfo(m_counterFile).fileName(), olvy::nameMaxOf(QFile::encodeName(lockDir))));
    m_elsewhere = QFileInfo(lockDir).canonicalFilePath() != QFileInfo(folder).canonicalFilePath() ||
                  QFileInfo(m_counterFile).fileName() != QFileInfo(ini).fileName();
    struct stat counter {};
    m_otherNames = ::stat(QFile::encodeName(m_counterFile).constData(), &counter) == 0 &&
                   S_ISREG(counter.st_mode) && counter.st_nlink > 1;
    if (m_otherNames)
        return false;
    const auto failed = [this](int fd) {
        m_errno = errno;
        m_error = qt_error_string(m_errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    const QByteArray path = QFile::encodeName(m_lockPath);
    // Close-on-exec: the test program a station starts must not keep the counter held after it.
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
    // Unnoted, the counter is still held; a second station then names no process.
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

CounterOutcome StationFolderLock::CheckCounter() const
{
    using Fault = CounterOutcome::Fault;
    if (!Held())
        return {Fault::NotHeld, {}};
    const RadioIdCounter counter = Counter();
    if (counter.state == RadioIdCounter::State::NoId)
        return {Fault::NoId, counter.text};
    // Refused as the store would be: by the system (the writer writes the file, or makes it in its
    // folder), then by the writer's own rules (a read-only file, for root too).
    const QString writable =
        QFileInfo::exists(m_counterFile) ? m_counterFile : QFileInfo(m_counterFile).absolutePath();
    if (::access(QFile::encodeName(writable).constData(), W_OK) != 0)
        return {Fault::NotWritable, qt_error_string(errno)};
    const QString refusal = olvy::refusalBeforeWriting(m_counterFile);
    if (!refusal.isEmpty())
        return {Fault::NotWritable, refusal};
    return {};
}

CounterOutcome StationFolderLock::StoreRadioId(uint32_t id, std::optional<uint64_t> numberedFrom)
{
    using Fault = CounterOutcome::Fault;
    const std::lock_guard<std::mutex> hold(m_counterLock);
    if (!Held())
        return {Fault::NotHeld, {}};
    // A counter that is no ID says nothing of the IDs given: it is not written over.
    const RadioIdCounter counter = Counter();
    if (counter.state == RadioIdCounter::State::NoId)
        return {Fault::NoId, counter.text};
    // Only forward: a stored ID is never offered again, whoever stored it; the numbering starting
    // again after the stored ID is its own next step.
    if (counter.state == RadioIdCounter::State::Number && counter.value >= id) {
        const bool startsAgain =
            numberedFrom && counter.value != id && *numberedFrom == RadioIdCounter::After(counter.value);
        if (!startsAgain)
            return {};
    }
    QString reason;
    if (!olvy::writeSystemIniString(m_folder, QStringLiteral("mes"), QStringLiteral("radio_id"),
                                    QString::number(id), &reason))
        return {Fault::NotWritable, reason};
    return {};
}
