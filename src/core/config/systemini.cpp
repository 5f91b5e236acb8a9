#include "core/config/systemini.h"

#include "core/base/atomicfile.h"
#include "core/base/log.h"
#include "core/config/langfile.h"
#include "core/config/profilefile.h"
#include "platform/pathnocase.h"
#include "platform/regularfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Dialogs and shut-down write system.ini; a read-modify-write must not interleave.
std::mutex g_systemIniMutex;

constexpr int kProfileValueMax = 1023;
constexpr int kUnreadableText = 96755;

// One writer's turn at a settings file that programs share (start folders whose system.ini leads
// to one file, a production station's radio-ID counter among them): each writer loads, changes
// and saves it within its turn, so none saves over what another stored after its load. The turn
// is a lock on the file itself, held through a descriptor of the file that is at its name once
// taken: a writer that waited while a save replaced the file takes the new one. It is a lock of
// its own kind beside the record lock a save in place and the readers take, so the writer's own
// save in place does not wait for it; where the system makes the two one (an NFS client's whole-
// file lock is a record lock), the turn is not held, as it would hold off that save.
// Turns are taken in order: a writer waits for its turn holding the way in, a lock on the file's
// folder, which outlives the files each save puts under the name, until it has the turn on the
// file at the name; so one whose turn ends takes no next turn before the writer waiting. Among
// writers that wait for the way in at once, the system chooses which goes first.
class WriterTurn {
public:
    explicit WriterTurn(const QString& path)
    {
        const QByteArray target = QFile::encodeName(olvy::saveTarget(path));
        if (target.isEmpty())
            return;
        QElapsedTimer waited;
        waited.start();
        const auto left = [&waited] {
            return int(std::max<qint64>(1, platform::kFileLockWaitMs - waited.elapsed()));
        };
        const qsizetype slash = target.lastIndexOf('/');
        // A folder this user may not read has no way in: the turn is still taken, if not in order.
        const int wayIn =
            ::open(slash > 0 ? target.left(slash).constData() : "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const auto leave = qScopeGuard([wayIn] {
            if (wayIn >= 0)
                ::close(wayIn);
        });
        if (wayIn >= 0 && platform::waitForLock([wayIn] { return ::flock(wayIn, LOCK_EX); }, left()) != 0 &&
            errno == EAGAIN) {
            m_busy = true;
            return;
        }
        for (;;) {
            // A file this user may not write is refused by the save, a missing one made by it.
            m_fd = ::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
            struct stat held {};
            if (m_fd < 0 || ::fstat(m_fd, &held) != 0 || !S_ISREG(held.st_mode)) {
                release();
                return;
            }
            if (platform::waitForLock([this] { return ::flock(m_fd, LOCK_EX); }, left()) != 0) {
                m_busy = errno == EAGAIN; // else a file system without such locks: nothing anyone holds
                release();
                return;
            }
            struct stat named {};
            if (::stat(target.constData(), &named) == 0 && named.st_ino == held.st_ino &&
                named.st_dev == held.st_dev)
                break;
            release(); // replaced while this writer waited: the new file is the one to take
            if (waited.elapsed() >= platform::kFileLockWaitMs) {
                m_busy = true;
                return;
            }
        }
        if (locksAreOne(target)) {
            qCInfo(lcOlvy).noquote() << "the file system of" << QFile::decodeName(target)
                                     << "makes a whole-file lock a record lock: its writers take no turn";
            release();
        }
    }
    ~WriterTurn() { release(); }
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;
    // Another writer held the file longer than a writer waits.
    bool busy() const { return m_busy; }

private:
    // Whether the turn shows as a record lock of this process to another descriptor of the file.
    bool locksAreOne(const QByteArray& target) const
    {
        const int probe =
            ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (probe < 0)
            return false;
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool one =
            ::fcntl(probe, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK && lock.l_pid == ::getpid();
        ::close(probe);
        return one;
    }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
    bool m_busy = false;
};

// system.ini as the program reads it: a tie between GBK and UTF-8 is settled by the last file's
// path where only one reading names a file that is there.
bool loadSystemIni(ProfileFile& profile, const QString& path)
{
    const bool read = profile.load(path);
    profile.settleTieByPath(QStringLiteral("file"), QStringLiteral("file_path"));
    return read;
}

} // namespace

namespace olvy {

QString systemIniPath(const QString& startDir)
{
    return platform::resolvePathNoCase(startDir, QStringLiteral("system.ini"));
}

QString readSystemIniString(const QString& startDir, const QString& section, const QString& key)
{
    std::lock_guard lock(g_systemIniMutex);
    ProfileFile profile;
    if (!loadSystemIni(profile, systemIniPath(startDir)))
        return QString();
    return profile.value(section, key).left(kProfileValueMax);
}

EightBitReading systemIniReading(const QString& startDir)
{
    std::lock_guard lock(g_systemIniMutex);
    ProfileFile profile;
    loadSystemIni(profile, systemIniPath(startDir));
    return profile.eightBitReading();
}

bool writeSystemIniString(const QString& startDir, const QString& section, const QString& key,
                          const QString& value, QString* error)
{
    return writeSystemIniStrings(startDir, section, {{key, value}}, error);
}

bool writeSystemIniStrings(const QString& startDir, const QString& section,
                           const QList<std::pair<QString, QString>>& values, QString* error)
{
    if (section.isEmpty()) {
        if (error)
            *error = QStringLiteral("no section or key");
        return false;
    }
    return writeSystemIniValues(startDir, systemIniValues(section, values), error);
}

QList<SystemIniValue> systemIniValues(const QString& section,
                                      const QList<std::pair<QString, QString>>& values)
{
    QList<SystemIniValue> all;
    for (const auto& [key, value] : values)
        all.append({section, key, value});
    return all;
}

bool writeSystemIniValues(const QString& startDir, const QList<SystemIniValue>& values, QString* error)
{
    SaveError failure;
    if (writeSystemIniValues(startDir, values, &failure))
        return true;
    if (error)
        *error = failure.text();
    return false;
}

bool writeSystemIniValues(const QString& startDir, const QList<SystemIniValue>& values, SaveError* error)
{
    if (std::any_of(values.begin(), values.end(), [](const SystemIniValue& value) {
            return value.section.isEmpty() || value.key.isEmpty();
        })) {
        if (error)
            *error = SaveError{QStringLiteral("no section or key")};
        return false;
    }
    return writeSystemIniValuesAsHeld(
        startDir, [&values](const ProfileFile&) { return values; }, error);
}

bool writeSystemIniValuesAsHeld(const QString& startDir,
                                const std::function<QList<SystemIniValue>(const ProfileFile& held)>& decide,
                                SaveError* error)
{
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = SaveError{why};
        return false;
    };
    std::lock_guard lock(g_systemIniMutex);
    const QString path = systemIniPath(startDir);
    // Loaded within this writer's turn: a value another program stored is never saved over with
    // what an earlier load held.
    const WriterTurn turn(path);
    if (turn.busy())
        return refuse(QStringLiteral("another program is saving it; try again"));
    ProfileFile profile;
    // There but unreadable: rewriting it would lose its other keys. The reason is told inside a
    // message in the user's language, so it is in that language too; where no language file has
    // it, in English rather than not at all.
    if (!loadSystemIni(profile, path) && QFile::exists(path)) {
        const QString why = langString(kUnreadableText);
        return refuse(!why.isEmpty()
                          ? why
                          : QStringLiteral("the file cannot be read (it is not a regular file, is too "
                                           "large or is not readable), and writing it would lose "
                                           "its other settings"));
    }
    const QList<SystemIniValue> values = decide(profile);
    if (std::any_of(values.begin(), values.end(), [](const SystemIniValue& value) {
            return value.section.isEmpty() || value.key.isEmpty();
        }))
        return refuse(QStringLiteral("no section or key"));
    // Shut-down stores the model state every time: values the file already holds are not written
    // again, which spares a rewrite and its flushes to disk. A file that reads both ways alike is
    // written in a form that reads one way, as it was read, so that the next start has nothing to
    // say of it.
    bool changed = profile.settleTieInForm();
    for (const auto& [section, key, value] : values) {
        bool found = false;
        if (profile.value(section, key, &found) == value && found)
            continue;
        profile.setValue(section, key, value);
        changed = true;
    }
    // The settings are shared by every program on the file (the stations on its counter among
    // them): a copy of what it held that they would not be told of, were the write cut short, is
    // never kept.
    const UnseenCopyRefused unseen;
    return !changed || profile.save(path, error);
}

} // namespace olvy
