#include "core/mes/stationfolderlock.h"

#include "core/base/atomicfile.h"
#include "core/base/keptcopy.h"
#include "core/base/lockopen.h"
#include "core/base/log.h"
#include "core/config/profilefile.h"
#include "core/config/systemini.h"
#include "platform/accounts.h"
#include "platform/processlist.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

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

// Whether this process is in the group: its own or one of its supplementary groups.
bool inGroup(gid_t gid)
{
    if (::getegid() == gid)
        return true;
    std::vector<gid_t> groups(size_t(std::max(0, ::getgroups(0, nullptr))));
    const int count = ::getgroups(int(groups.size()), groups.data());
    return count > 0 && std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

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

// What a lock file holds, as far as a hold's note goes and a little beyond.
QByteArray holdText(int fd)
{
    char text[64] = {};
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    return n > 0 ? QByteArray(text, int(n)) : QByteArray();
}

// A hold's note: nothing, a process number on a line (which stations of earlier versions wrote), or
// the highest counter a station saw stored, which takes all 20 digits a line holds: no process
// number has as many.
bool isHold(const QByteArray& text)
{
    const QByteArray digits = text.endsWith('\n') ? text.chopped(1) : text;
    return digits.size() <= 20 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr int kHighestDigits = 20;

std::optional<uint64_t> highestNoted(const QByteArray& text)
{
    const QByteArray digits = text.endsWith('\n') ? text.chopped(1) : text;
    bool number = false;
    const uint64_t value = digits.toULongLong(&number);
    if (digits.size() != kHighestDigits || !isHold(text) || !number)
        return std::nullopt;
    return value;
}

// The counter's file, to know it again: -1 when there is none, or it is no regular file.
int openCounter(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The process that holds the lock on file, as the system's lock table shows it, with its user; 0
// where it shows none of this process's PID namespace.
qint64 lockHolder(const struct stat& file, QString* user)
{
    user->clear();
    if (!platform::procShowsOwnNamespace())
        return 0;
    QFile table(QStringLiteral("/proc/locks"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    // "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF"; a lock waited for has "->" after its number.
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK")
            continue;
        const QList<QByteArray> id = fields[5].split(':');
        bool ok[4] = {};
        const qint64 pid = fields[4].toLongLong(&ok[0]);
        if (id.size() != 3 || id[0].toUInt(&ok[1], 16) != ::major(file.st_dev) ||
            id[1].toUInt(&ok[2], 16) != ::minor(file.st_dev) || id[2].toULongLong(&ok[3]) != file.st_ino ||
            !ok[0] || !ok[1] || !ok[2] || !ok[3] || pid <= 0)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& entry : status.readAll().split('\n'))
                if (entry.startsWith("Uid:")) {
                    const QList<QByteArray> uids = entry.mid(4).simplified().split(' ');
                    bool number = false;
                    const uint uid = uids.value(0).toUInt(&number);
                    if (number)
                        *user = platform::userName(uid_t(uid));
                }
        return pid;
    }
    return 0;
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
    m_holderUser.clear();
    m_lockOwner.clear();
    m_lockGroupNeeded.clear();
    m_lockGrantNeeded.clear();
    m_needsWriting = false;
    m_highest.reset();
    m_folder = folder;
    m_error.clear();
    m_errno = 0;
    m_clash = Clash::None;
    m_clashFile.clear();
    // The counter is guarded where it is kept: start folders whose system.ini leads to one file
    // share one lock. Links in a loop leave the folder's own name, whose write then fails.
    const QString ini = olvy::systemIniPath(folder);
    const QString target = olvy::saveTarget(ini);
    m_counterFile = QDir::cleanPath(target.isEmpty() ? QFileInfo(ini).absoluteFilePath() : target);
    const QString lockDir = QFileInfo(m_counterFile).absolutePath();
    const QString counterName = QFileInfo(m_counterFile).fileName();
    m_lockPath =
        QDir(lockDir).filePath(lockFileName(counterName, olvy::nameMaxOf(QFile::encodeName(lockDir))));
    m_elsewhere = QFileInfo(lockDir).canonicalFilePath() != QFileInfo(folder).canonicalFilePath() ||
                  counterName != QFileInfo(ini).fileName();
    struct stat counter {};
    m_otherNames = ::stat(QFile::encodeName(m_counterFile).constData(), &counter) == 0 &&
                   S_ISREG(counter.st_mode) && counter.st_nlink > 1;
    if (m_otherNames)
        return false;
    // A station that takes the counter this name is the lock file of would write over it.
    const QString suffix = QLatin1Char('.') + QLatin1String(kFileName);
    if (counterName == QLatin1String(kFileName) || counterName.endsWith(suffix)) {
        m_clash = Clash::CounterIsALock;
        m_clashFile = QDir(lockDir).filePath(counterName == QLatin1String(kFileName)
                                                 ? QStringLiteral("system.ini")
                                                 : counterName.chopped(suffix.size()));
        return false;
    }
    const auto failed = [this](int fd, int error) {
        m_errno = error;
        m_error = qt_error_string(m_errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    const QByteArray path = QFile::encodeName(m_lockPath);
    // Close-on-exec: the test program a station starts must not keep the counter held after it.
    // Never through a link, never waiting on a pipe or a device. Open for writing where this user
    // may write it, as a network share locks only a file open for writing; for reading where not,
    // which a local disk locks alike. One made here is written by the group that shares the
    // counter and read by every user, whatever this user's file mode mask, so that a team holds the
    // counter in turn on a share too: it takes the counter file's group where its maker may give it
    // that (a team folder without the set-group-ID bit gives a new file its maker's own group).
    constexpr int kOpen = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    constexpr mode_t kMade = 0664;
    int writeError = 0;
    int fd = olvy::openForLocking(AT_FDCWD, path.constData(), kOpen, 0, &writeError);
    for (int tries = 0; fd < 0 && errno == ENOENT && tries < 3; ++tries) {
        fd = olvy::openForLocking(AT_FDCWD, path.constData(), kOpen | O_CREAT | O_EXCL, kMade, &writeError);
        struct stat made {};
        if (fd >= 0 && ::fstat(fd, &made) == 0 && S_ISREG(counter.st_mode) && made.st_gid != counter.st_gid)
            (void)::fchown(fd, uid_t(-1), counter.st_gid); // refused where its maker is not in it
        if (fd >= 0 &&
            (::fstat(fd, &made) != 0 || ((made.st_mode & 07777) != kMade && ::fchmod(fd, kMade) != 0)))
            return failed(fd, errno);
        if (fd < 0 && errno == EEXIST) // made by another station meanwhile
            fd = olvy::openForLocking(AT_FDCWD, path.constData(), kOpen, 0, &writeError);
    }
    if (fd < 0) {
        const int error = errno;
        struct stat made {};
        if (error == EACCES && ::lstat(path.constData(), &made) == 0)
            m_lockOwner = platform::userName(made.st_uid);
        return failed(fd, error);
    }
    struct stat lock {};
    if (::fstat(fd, &lock) != 0)
        return failed(fd, errno);
    if (S_ISDIR(lock.st_mode)) // what making or writing it would have said
        return failed(fd, EISDIR);
    if (!S_ISREG(lock.st_mode)) {
        failed(fd, 0);
        m_error = QStringLiteral("not a regular file");
        return false;
    }
    // An open file description of its own per lock: a second station in this process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        // Refused as the file is open for reading only: its owner may let this user write it; a
        // file system mounted read-only, or an immutable file, has its own reason.
        if (error == EBADF && writeError != 0) {
            if (writeError != EACCES)
                return failed(fd, writeError);
            m_lockOwner = platform::userName(lock.st_uid);
            m_needsWriting = true;
            // Letting the lock file's group write it lets in only its members. Where this user is
            // in the counter's group, the lock file may take that one; where not, no group lets
            // this user in, and the lock file is to let this user write it as the counter does.
            if (!inGroup(lock.st_gid)) {
                if (S_ISREG(counter.st_mode) && inGroup(counter.st_gid))
                    m_lockGroupNeeded = platform::groupName(counter.st_gid);
                else if (S_ISREG(counter.st_mode) && (counter.st_mode & S_IWOTH))
                    m_lockGrantNeeded = QStringLiteral("chmod o+w");
                else
                    m_lockGrantNeeded =
                        QStringLiteral("setfacl -m u:%1:rw").arg(platform::userName(::geteuid()));
            }
            return failed(fd, error);
        }
        if (error != EWOULDBLOCK)
            return failed(fd, error);
        m_holder = lockHolder(lock, &m_holderUser);
        ::close(fd);
        return false;
    }
    const QByteArray note = holdText(fd);
    if (!isHold(note)) {
        m_clash = Clash::LockHoldsMore;
        m_clashFile = m_counterFile;
        ::flock(fd, LOCK_UN);
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_lockWritable = writeError == 0;
    m_holder = ::getpid();
    m_holderUser = platform::userName(::getuid());
    m_highest = highestNoted(note);
    const RadioIdCounter now = Counter();
    knowCounter(now);
    // What a counter that a save cut short holds may be torn, no ID ever stored.
    if (now.state == RadioIdCounter::State::Number && (!m_highest || now.value > *m_highest) &&
        olvy::cutShortCopyOf(m_counterFile).isNull())
        noteHighest(now.value);
    return true;
}

void StationFolderLock::noteHighest(uint64_t value, bool raise)
{
    if (raise && m_highest && *m_highest >= value)
        return;
    m_highest = value;
    // Noted for the stations that take the counter after this one; where this user may not write
    // the lock file, this station alone keeps it.
    if (m_fd < 0 || !m_lockWritable)
        return;
    const QByteArray text = QByteArray::number(qulonglong(value)).rightJustified(kHighestDigits, '0') + '\n';
    if (::pwrite(m_fd, text.constData(), size_t(text.size()), 0) != ssize_t(text.size()) ||
        ::ftruncate(m_fd, off_t(text.size())) != 0)
        qCWarning(lcOlvy).noquote() << "station: the highest radio ID seen stored," << value
                                    << ", cannot be noted in" << m_lockPath << ":" << qt_error_string(errno)
                                    << "- this station keeps it while it is open";
}

void StationFolderLock::knowCounter(const RadioIdCounter& value)
{
    if (m_counterFd >= 0)
        ::close(m_counterFd);
    m_counterFd = openCounter(m_counterFile);
    m_known = value;
}

void StationFolderLock::Release()
{
    const std::lock_guard<std::mutex> hold(m_counterLock);
    if (m_counterFd >= 0)
        ::close(m_counterFd);
    m_counterFd = -1;
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

CounterOutcome StationFolderLock::checkHold()
{
    using Fault = CounterOutcome::Fault;
    if (m_fd < 0)
        return {Fault::NotHeld, {}};
    // Its lock file removed or replaced, another station may hold the counter by the new one.
    struct stat held {};
    struct stat named {};
    if (::fstat(m_fd, &held) != 0 || ::lstat(QFile::encodeName(m_lockPath).constData(), &named) != 0 ||
        !S_ISREG(named.st_mode) || named.st_ino != held.st_ino || named.st_dev != held.st_dev)
        return {Fault::HoldLost, m_lockPath};
    // The folder's system.ini still leads to the counter taken, and that is still the file this
    // station knew there, or the one a save put in its place. A counter still named elsewhere was
    // moved; stations on that name would give the IDs this one gives.
    const QString ini = olvy::systemIniPath(m_folder);
    const QString target = olvy::saveTarget(ini);
    if (QDir::cleanPath(target.isEmpty() ? QFileInfo(ini).absoluteFilePath() : target) != m_counterFile)
        return {Fault::CounterMoved, m_counterFile};
    struct stat now {};
    const bool there = ::stat(QFile::encodeName(m_counterFile).constData(), &now) == 0;
    struct stat known {};
    if (m_counterFd >= 0 && ::fstat(m_counterFd, &known) != 0)
        return {Fault::CounterMoved, m_counterFile};
    if (m_counterFd >= 0 && there && known.st_ino == now.st_ino && known.st_dev == now.st_dev)
        return {};
    if (m_counterFd < 0 && !there)
        return {};
    // Another file in its place (or none). One saved over the file this station knew, under its
    // name (a program's settings write, a save by hand), is the counter, whatever it holds: what
    // it holds is judged as such. One that took the name otherwise (the file this station knew
    // renamed away) counts on from what this station knew, or holds no ID, which is refused as
    // such; anything else may be a copy of a counter that lives on under another name, where
    // another station gives the IDs this one would.
    const RadioIdCounter found = Counter();
    const bool countsOn = m_known.state != RadioIdCounter::State::Number ||
                          found.state == RadioIdCounter::State::NoId ||
                          (m_counterFd >= 0 && known.st_nlink == 0 && lastNameIsCounter()) ||
                          (found.state == RadioIdCounter::State::Number && found.value > m_known.value);
    if (!there || (m_counterFd >= 0 && known.st_nlink > 0) || !countsOn)
        return {Fault::CounterMoved, m_counterFile};
    knowCounter(found);
    return {};
}

bool StationFolderLock::lastNameIsCounter() const
{
    // The system keeps the last name of a file that has none left, which tells one replaced under
    // the counter's name from one renamed away and removed there.
    QByteArray name(PATH_MAX, '\0');
    const ssize_t length =
        ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(m_counterFd)).constData(), name.data(),
                   size_t(name.size()));
    const QString here = QFileInfo(m_counterFile).canonicalFilePath();
    return length > 0 && !here.isEmpty() &&
           name.left(length) == QFile::encodeName(here) + QByteArrayLiteral(" (deleted)");
}

QString StationFolderLock::LastRadioId() const
{
    return olvy::readSystemIniString(m_folder, QStringLiteral("mes"), QStringLiteral("radio_id"));
}

CounterOutcome StationFolderLock::checkHeldAndWhole()
{
    const CounterOutcome held = checkHold();
    if (!held)
        return held;
    // A counter a save cut short while writing it over may be torn: no ID is given from it.
    if (const olvy::CutShortCopy kept = olvy::cutShortCopyOf(m_counterFile); !kept.isNull()) {
        CounterOutcome out{CounterOutcome::Fault::CopyKept, kept.copy};
        out.kept = kept;
        return out;
    }
    return {};
}

CounterOutcome StationFolderLock::checkValue(const RadioIdCounter& counter)
{
    using Fault = CounterOutcome::Fault;
    // A counter that is no ID says nothing of the IDs given: it is not written over.
    if (counter.state == RadioIdCounter::State::NoId)
        return {Fault::NoId, counter.text};
    // Put back below an ID seen stored (an old copy over it, a program that saved what it loaded
    // before a store): the radios may have the IDs from there on.
    if (m_highest && (counter.state == RadioIdCounter::State::Empty || counter.value < *m_highest))
        return {Fault::CounterWentBack, QString::number(*m_highest), counter};
    if (counter.state == RadioIdCounter::State::Number)
        noteHighest(counter.value);
    return {};
}

CounterOutcome StationFolderLock::CheckCounter()
{
    using Fault = CounterOutcome::Fault;
    const std::lock_guard<std::mutex> hold(m_counterLock);
    if (const CounterOutcome whole = checkHeldAndWhole(); !whole)
        return whole;
    if (const CounterOutcome value = checkValue(Counter()); !value)
        return value;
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

CounterOutcome StationFolderLock::StoreRadioId(uint32_t id, const RadioIdCounter& read,
                                               std::optional<uint64_t> numberedFrom)
{
    using Fault = CounterOutcome::Fault;
    const std::lock_guard<std::mutex> hold(m_counterLock);
    if (const CounterOutcome whole = checkHeldAndWhole(); !whole)
        return whole;
    const QString section = QStringLiteral("mes"), key = QStringLiteral("radio_id");
    CounterOutcome out;
    bool writes = false;
    // A store cut short that the other stations on the counter would not be told of would let
    // them give its IDs again: the settings writer refuses, before it writes, to keep its copy
    // where they would not find it.
    olvy::SaveError failure;
    // Read and written in one turn: no program's write of the file comes between.
    const bool saved = olvy::writeSystemIniValuesAsHeld(
        m_folder,
        [&](const ProfileFile& held) -> QList<olvy::SystemIniValue> {
            const RadioIdCounter counter = RadioIdCounter::Parse(held.value(section, key));
            out = checkValue(counter);
            if (!out)
                return {};
            // Changed since this station read it: whoever changed it may have given id.
            if (counter != read) {
                out = {Fault::CounterChanged, counter.text};
                return {};
            }
            // Only forward: a stored ID is never offered again, whoever stored it; the numbering
            // starting again after the stored ID is its own next step.
            if (counter.state == RadioIdCounter::State::Number && counter.value >= id) {
                const bool startsAgain = numberedFrom && counter.value != id &&
                                         *numberedFrom == RadioIdCounter::After(counter.value);
                if (!startsAgain) {
                    out = {Fault::None, {}, counter};
                    return {};
                }
            }
            writes = true;
            out = {Fault::None, {}, RadioIdCounter::Parse(QString::number(id))};
            return {{section, key, QString::number(id)}};
        },
        &failure);
    if (!saved && !failure.kept.isNull()) { // cut short since this station looked
        CounterOutcome kept{Fault::CopyKept, failure.kept.copy};
        kept.kept = failure.kept;
        return kept;
    }
    if (!saved)
        return {failure.unseenRefused ? Fault::CutUntold : Fault::NotWritable, failure.text()};
    if (writes) {
        // A save gives the counter a new file: this station's own.
        knowCounter(out.counter);
        noteHighest(id, false);
    }
    return out;
}
