#include "core/base/keptcopy.h"

#include "core/base/atomicfile.h"
#include "core/base/lockopen.h"
#include "core/base/log.h"
#include "core/base/savesteps.h"
#include "platform/accounts.h"
#include "platform/regularfile.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace olvy {

using namespace savesteps;

// What a save writing a file in place keeps beside its copy: what the save replaces and what it
// is about to write, who made it and when. A text of its own form, so that a record is known by
// what it holds.
struct CopyRecord {
    static constexpr const char* kHead = "olvy in-place copy 1";
    // A whole save's note (a "saved=" line) has a width of its own, so that the next takes its place.
    static constexpr qsizetype kSlotSize = 92;
    QByteArray file; // the file's path, as the system gives it
    qint64 oldSize = -1, newSize = -1;
    QByteArray oldHash, newHash; // SHA-256 as hex
    QString user;
    QDateTime made;
    // What whole saves of the file wrote since, where they could not remove the copy (another
    // user's, in a sticky folder): a file that holds one of them is whole.
    QList<std::pair<qint64, QByteArray>> saved;

    QByteArray text() const
    {
        QByteArray out = QByteArray(kHead) + '\n';
        out += "file=" + file.toHex() + '\n';
        out += "old=" + QByteArray::number(oldSize) + ' ' + oldHash + '\n';
        out += "new=" + QByteArray::number(newSize) + ' ' + newHash + '\n';
        out += "user=" + user.toUtf8().toHex() + '\n';
        out += "made=" + QByteArray::number(made.toSecsSinceEpoch()) + '\n';
        return out;
    }

    // The file holds what the save replaced, what it was to write, or a whole save made since.
    bool holdsWhole(qint64 size, const QByteArray& hash) const
    {
        if ((size == oldSize && hash == oldHash) || (size == newSize && hash == newHash))
            return true;
        return std::any_of(saved.begin(), saved.end(),
                           [&](const auto& whole) { return whole.first == size && whole.second == hash; });
    }

    static QByteArray slot(qint64 size, const QByteArray& hash)
    {
        return "saved=" + QByteArray::number(size).rightJustified(20, '0') + ' ' + hash + '\n';
    }
    static bool isSlot(const QByteArray& line)
    {
        return line.size() == kSlotSize && line.startsWith("saved=") && line.at(26) == ' ' &&
               line.endsWith('\n') &&
               std::all_of(line.begin() + 6, line.begin() + 26, [](char c) { return c >= '0' && c <= '9'; });
    }

    static std::optional<CopyRecord> parse(const QByteArray& bytes)
    {
        const QList<QByteArray> lines = bytes.split('\n');
        if (lines.isEmpty() || lines.front() != kHead)
            return std::nullopt;
        CopyRecord record;
        bool made = false;
        const auto sizeAndHash = [](const QByteArray& value, qint64* size, QByteArray* hash) {
            const QList<QByteArray> parts = value.split(' ');
            bool ok = parts.size() == 2 && parts[1].size() == 64;
            *size = ok ? parts[0].toLongLong(&ok) : -1;
            *hash = parts.value(1);
            return ok && *size >= 0;
        };
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype eq = line.indexOf('=');
            if (eq < 0)
                continue;
            const QByteArray key = line.left(eq), value = line.mid(eq + 1);
            if (key == "file") {
                record.file = QByteArray::fromHex(value);
            } else if (key == "old") {
                if (!sizeAndHash(value, &record.oldSize, &record.oldHash))
                    return std::nullopt;
            } else if (key == "new") {
                if (!sizeAndHash(value, &record.newSize, &record.newHash))
                    return std::nullopt;
            } else if (key == "user") {
                record.user = QString::fromUtf8(QByteArray::fromHex(value));
            } else if (key == "made") {
                record.made = QDateTime::fromSecsSinceEpoch(value.toLongLong(&made), Qt::UTC);
            } else if (key == "saved") {
                // A line a power loss cut short is none.
                std::pair<qint64, QByteArray> whole;
                if (sizeAndHash(value, &whole.first, &whole.second))
                    record.saved << whole;
            }
        }
        if (record.file.isEmpty() || record.oldSize < 0 || record.newSize < 0 || !made)
            return std::nullopt;
        return record;
    }
};

namespace {

// Where a save writing target in place keeps the copy of its old contents, in the order tried:
// beside it, else in the user's folder for copies.
std::array<CopyPlace, 2> copyPlaces(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    std::array<CopyPlace, 2> places;
    places[0].dir = slash > 0 ? target.left(slash) : QByteArray("/");
    // Named from the folder resolved (links, "..", "."): a file reached by another spelling finds
    // the same copy.
    QByteArray file = target;
    if (char* real = ::realpath(places[0].dir.constData(), nullptr)) {
        places[0].dir = real;
        ::free(real);
        file = places[0].dir + (places[0].dir.endsWith('/') ? "" : "/") + target.mid(slash + 1);
    }
    places[0].file = places[1].file = file;
    places[0].copy = QFile::encodeName(
        inPlaceCopyName(QFile::decodeName(target.mid(slash + 1)), nameMaxOf(places[0].dir)));
    places[1].dir = QFile::encodeName(userCopyFolder());
    places[1].beside = false;
    if (!places[1].dir.isEmpty())
        places[1].copy = QFile::encodeName(userCopyName(QFile::decodeName(file), nameMaxOf(places[1].dir)));
    for (CopyPlace& place : places)
        place.record = QFile::encodeName(inPlaceRecordName(QFile::decodeName(place.copy)));
    return places;
}

bool entryExists(const QByteArray& path, struct stat* info = nullptr)
{
    struct stat local {};
    return ::lstat(path.constData(), info ? info : &local) == 0;
}

// Who made what is at path (its owner), as messages name a user.
QString makerOf(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 ? platform::userName(info.st_uid) : QString();
}

// The most of a record that is read from its start; its last notes are read from its end.
constexpr qsizetype kRecordMost = 256 * 1024;

// A record opened and locked: shared to be judged, exclusive to be written. The save that made
// it holds it exclusively until it is done, so a record held longer than a reader waits is that of
// a save still running, whatever file that save holds (one another save overtook holds its old,
// unnamed file).
class HeldRecord {
public:
    HeldRecord() = default;
    HeldRecord(HeldRecord&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)), m_writable(other.m_writable)
    {
    }
    HeldRecord& operator=(HeldRecord&& other) noexcept
    {
        if (this != &other) {
            close();
            m_fd = std::exchange(other.m_fd, -1);
            m_writable = other.m_writable;
        }
        return *this;
    }
    HeldRecord(const HeldRecord&) = delete;
    HeldRecord& operator=(const HeldRecord&) = delete;
    ~HeldRecord() { close(); }
    int fd() const { return m_fd; }
    bool writable() const { return m_writable; }
    int release() { return std::exchange(m_fd, -1); }

    enum class Took { Held, Gone, Unreadable, Running };
    // Opens the record at path (for writing too where forWriting and this user may) and locks it,
    // waiting for a save that holds it at most as long as a reader waits (Running when it held it
    // longer). Gone: no record is there, or was once the wait was over. *error: why it cannot be
    // read.
    static Took take(const QByteArray& path, bool forWriting, HeldRecord* out, int* error)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            HeldRecord held;
            int notWritable = EACCES;
            if (forWriting)
                held.m_fd = openForLocking(AT_FDCWD, path.constData(),
                                           O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0, &notWritable);
            else
                held.m_fd =
                    ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            if (held.m_fd < 0) {
                *error = errno;
                return errno == ENOENT ? Took::Gone : Took::Unreadable;
            }
            held.m_writable = notWritable == 0;
            const int waitMs = int(std::max<qint64>(1, platform::kFileLockWaitMs - waited.elapsed()));
            const int op = held.m_writable ? LOCK_EX : LOCK_SH;
            if (platform::waitForLock([&] { return ::flock(held.m_fd, op); }, waitMs) != 0 && errno == EAGAIN)
                return Took::Running;
            // The save waited for may have removed it, or a record taken its name since.
            struct stat mine {};
            struct stat named {};
            if (::fstat(held.m_fd, &mine) != 0 || ::lstat(path.constData(), &named) != 0)
                return Took::Gone;
            if (mine.st_ino == named.st_ino && mine.st_dev == named.st_dev) {
                *out = std::move(held);
                return Took::Held;
            }
            if (waited.elapsed() >= platform::kFileLockWaitMs)
                return Took::Running;
        }
    }

    // What it holds: from its start, and its last notes from its end where it is longer than a
    // record is read of.
    QByteArray text() const
    {
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            return {};
        QByteArray text(qsizetype(std::min<off_t>(info.st_size, kRecordMost)), Qt::Uninitialized);
        const ssize_t got = ::pread(m_fd, text.data(), size_t(text.size()), 0);
        text.truncate(std::max<ssize_t>(got, 0));
        if (info.st_size > kRecordMost) {
            QByteArray tail(2 * CopyRecord::kSlotSize, Qt::Uninitialized);
            const ssize_t end = ::pread(m_fd, tail.data(), size_t(tail.size()), info.st_size - tail.size());
            tail.truncate(std::max<ssize_t>(end, 0));
            for (const QByteArray& line : tail.split('\n'))
                if (line.startsWith("saved=") && line.size() == CopyRecord::kSlotSize - 1)
                    text += '\n' + line;
        }
        return text;
    }

private:
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
    bool m_writable = false;
};

// What a copy found at a place is, judged by what the file of fd holds.
enum class Verdict {
    None,       // no copy there
    Stale,      // the file holds what the save replaced or what it was to write, or is another file
    CutShort,   // the file holds neither: what it held before is in the copy
    Unreadable, // a record this user may not read: whether the file is whole cannot be told
    Leftover,   // not a copy this file's saves keep, or not whole: left alone
    Running,    // its save still runs: not judged
};

struct Judged {
    Verdict verdict = Verdict::None;
    CopyRecord record;
    QString why;      // of a leftover
    HeldRecord held;  // the record, locked while the verdict is acted on
    qint64 size = -1; // what the file holds, where a copy was judged against it
    QByteArray hash;
};

// Judges the copy at place against the file of fd (-1: none there), holding its record's lock,
// exclusively where forWriting and this user may write it.
Judged judgePlace(const CopyPlace& place, const QByteArray& target, int fd, bool forWriting)
{
    Judged out;
    if (place.dir.isEmpty())
        return out;
    struct stat copyInfo {};
    const bool copyThere = entryExists(place.copyPath(), &copyInfo);
    struct stat recordInfo {};
    if (!entryExists(place.recordPath(), &recordInfo)) {
        if (copyThere) {
            out.verdict = Verdict::Leftover;
            out.why = QStringLiteral("%1 (user %2's) stands where the copy belongs, with no record of a save")
                          .arg(QFile::decodeName(place.copyPath()), makerOf(place.copyPath()));
        }
        return out;
    }
    out.verdict = Verdict::Leftover;
    out.why = QStringLiteral("%1 (user %2's) stands where the record of a copy belongs, and is none of this "
                             "file's")
                  .arg(QFile::decodeName(place.recordPath()), platform::userName(recordInfo.st_uid));
    if (!S_ISREG(recordInfo.st_mode))
        return out;
    int error = 0;
    switch (HeldRecord::take(place.recordPath(), forWriting, &out.held, &error)) {
    case HeldRecord::Took::Held:
        break;
    case HeldRecord::Took::Gone: // its save ended meanwhile and took it along
        return judgePlace(place, target, fd, forWriting);
    case HeldRecord::Took::Running:
        out.verdict = Verdict::Running;
        return out;
    case HeldRecord::Took::Unreadable:
        out.why = errnoText(error);
        out.verdict = Verdict::Unreadable;
        out.record.user = platform::userName(recordInfo.st_uid);
        out.record.made = QDateTime::fromSecsSinceEpoch(recordInfo.st_mtim.tv_sec, Qt::UTC);
        return out;
    }
    const std::optional<CopyRecord> record = CopyRecord::parse(out.held.text());
    // Beside the file its name binds it (the folder may have moved, or be mounted elsewhere); in
    // the user's folder, its whole path.
    const auto nameOf = [](const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); };
    if (!record || (place.beside ? nameOf(record->file) != nameOf(target) : record->file != place.file))
        return out;
    out.record = *record;
    // Looked at again under the lock: a save waited for names its copy once its record is named.
    if (!entryExists(place.copyPath(),
                     &copyInfo)) { // cut before the copy took its name: nothing was written over
        out.verdict = Verdict::Stale;
        return out;
    }
    if (!S_ISREG(copyInfo.st_mode)) {
        out.why = QStringLiteral("%1 stands where the copy belongs, and is no file")
                      .arg(QFile::decodeName(place.copyPath()));
        return out;
    }
    // Known by what the file holds alone: a file replaced since has a new birth time, but so has
    // one whose folder was moved to another disk (mv, cp -a, a backup put back), and on a network
    // share there is none.
    if (fd >= 0 && hashOf(fd, &out.hash, &out.size) && record->holdsWhole(out.size, out.hash)) {
        out.verdict = Verdict::Stale;
        return out;
    }
    // A copy that holds something else than its record says is not what the file held.
    const int copyFd = ::open(place.copyPath().constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (copyFd >= 0) {
        QByteArray hash;
        qint64 size = -1;
        const bool whole = hashOf(copyFd, &hash, &size) && size == record->oldSize && hash == record->oldHash;
        ::close(copyFd);
        if (!whole) {
            out.why = QStringLiteral("%1 does not hold what its record says")
                          .arg(QFile::decodeName(place.copyPath()));
            return out;
        }
    }
    out.verdict = Verdict::CutShort;
    return out;
}

// Tells the record of fd (held exclusively) that the file, which holds size bytes of hash, is
// about to be saved whole with newSize bytes of newHash: either is whole. Its last two lines are
// notes of a width of their own; the one of what the file holds stays and the other takes the new
// one, so the record does not grow with every save. A record without them (a first note, or one of
// an earlier version that added a line for every save) gets both at its end.
bool noteWholeSave(int fd, qint64 size, const QByteArray& hash, qint64 newSize, const QByteArray& newHash,
                   QString* why)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *why = errnoText(errno);
        return false;
    }
    const qsizetype slots = 2 * CopyRecord::kSlotSize;
    QByteArray tail(slots + 1, Qt::Uninitialized);
    const off_t from = std::max<off_t>(0, info.st_size - tail.size());
    const ssize_t got = ::pread(fd, tail.data(), size_t(tail.size()), from);
    tail.truncate(std::max<ssize_t>(got, 0));
    const QByteArray now = CopyRecord::slot(size, hash), next = CopyRecord::slot(newSize, newHash);
    QByteArray write;
    off_t at = info.st_size;
    if (tail.size() == slots + 1 && tail.at(0) == '\n' &&
        CopyRecord::isSlot(tail.mid(1, CopyRecord::kSlotSize)) &&
        CopyRecord::isSlot(tail.right(CopyRecord::kSlotSize))) {
        const QByteArray first = tail.mid(1, CopyRecord::kSlotSize),
                         second = tail.right(CopyRecord::kSlotSize);
        if (first == next || second == next)
            return true;
        // The note of what the file holds stays: a save cut before its rename leaves the file so.
        at = info.st_size - (second == now ? slots : CopyRecord::kSlotSize);
        write = next;
    } else {
        write = (tail.endsWith('\n') || tail.isEmpty() ? QByteArray() : QByteArray("\n")) + now + next;
    }
    ssize_t n;
    do
        n = ::pwrite(fd, write.constData(), size_t(write.size()), at);
    while (n < 0 && errno == EINTR);
    if (n != write.size()) {
        *why = n < 0 ? errnoText(errno) : QStringLiteral("written in part");
        return false;
    }
    if (flushToDisk(SaveFaults::Sync::Record, fd) != 0) {
        *why = errnoText(errno);
        return false;
    }
    return true;
}

// Removes a copy and then its record, where this user may: a record left alone is judged stale.
// False when either is still there.
bool removePair(const CopyPlace& place)
{
    // A save killed between the record's name and the copy's left the copy whole under its
    // temporary name, which no running save holds.
    const long nameMax = nameMaxOf(place.dir);
    for (const QByteArray& name : {place.copy, place.record})
        removeStaleTemporaries(place.dir,
                               QFile::encodeName(temporaryFilePrefix(QFile::decodeName(name), nameMax)));
    const bool copyGone = ::unlink(place.copyPath().constData()) == 0 || errno == ENOENT;
    const bool recordGone = copyGone && (::unlink(place.recordPath().constData()) == 0 || errno == ENOENT);
    syncFolder(place.dir);
    if (copyGone && recordGone)
        qCInfo(lcOlvy).noquote() << "removed the stale copy" << QFile::decodeName(place.copyPath());
    return copyGone && recordGone;
}

CutShortCopy cutShortOf(const CopyPlace& place, const QByteArray& target, const Judged& judged)
{
    CutShortCopy found{QFile::decodeName(target), QFile::decodeName(place.copyPath()), judged.record.user,
                       judged.record.made};
    if (judged.verdict == Verdict::Unreadable) {
        // Told as it is, never taken for no record: what it names stays.
        found.record = QFile::decodeName(place.recordPath());
        found.unreadable = judged.why;
    }
    return found;
}

// Why a stale copy stops a save: this user may neither remove it nor write it. Named with its
// maker, or where a save killed before naming it left the record alone, the record.
QString blockingCopyReason(const CopyPlace& place, const QString& why)
{
    const QByteArray kept = entryExists(place.copyPath()) ? place.copyPath() : place.recordPath();
    const QString maker = makerOf(kept);
    return QStringLiteral("%1, kept by a save of it in place, is not needed, but it is user %2's, and this "
                          "user may neither remove it nor write it (%3): ask %2 to remove it, or to open "
                          "the file, which removes it")
        .arg(QFile::decodeName(kept), maker, why);
}

QString runningReason(const CopyPlace& place)
{
    return QStringLiteral("another program is saving it (its copy %1 is held); try again")
        .arg(QFile::decodeName(place.copyPath()));
}

// Judges the copies of target at every place against the file of fd, for a reader: stale ones
// are removed where this user may; the first cut short is returned. One whose save still runs is
// not judged.
CutShortCopy judgeCopies(const std::array<CopyPlace, 2>& places, const QByteArray& target, int fd)
{
    CutShortCopy found;
    for (const CopyPlace& place : places) {
        const Judged judged = judgePlace(place, target, fd, false);
        if (judged.verdict == Verdict::Stale)
            removePair(place);
        else if ((judged.verdict == Verdict::CutShort || judged.verdict == Verdict::Unreadable) &&
                 found.isNull())
            found = cutShortOf(place, target, judged);
        else if (judged.verdict == Verdict::Running)
            qCInfo(lcOlvy).noquote() << "a save of" << QFile::decodeName(target)
                                     << "is still running: its copy is not judged";
        else if (judged.verdict == Verdict::Leftover)
            qCInfo(lcOlvy).noquote() << judged.why;
    }
    return found;
}

// The English words of a refusal for a copy a save cut short left.
QString cutShortReason(const CutShortCopy& kept)
{
    if (!kept.unreadable.isEmpty())
        return QStringLiteral("a save of it in place (by %1, %2) kept a copy of what it held in %3, but "
                              "its record %4 cannot be read (%5), so whether that save was cut short "
                              "cannot be told: ask %1")
            .arg(kept.user, kept.made.toString(Qt::ISODate), kept.copy, kept.record, kept.unreadable);
    return QStringLiteral("a save of it (by %1, %2) was cut short while it was written over, and what "
                          "it held before is kept in %3: if the file is damaged, put the copy back (%4); "
                          "if it was saved whole since by another program, remove the copy (%5)")
        .arg(kept.user, kept.made.toString(Qt::ISODate), kept.copy, putBackCommand(kept.copy, kept.file),
             removeCommand(kept.copy));
}

// Makes the folders of path that are missing, each its user's alone: not the set-group-ID bit a
// new folder takes from its parent either, which would give what is made in it the parent's group.
bool makePrivateFolders(const QByteArray& path)
{
    if (path.isEmpty() || entryExists(path))
        return true;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0 && !makePrivateFolders(path.left(slash)))
        return false;
    if (::mkdir(path.constData(), 0700) != 0)
        return errno == EEXIST;
    // Where the file system keeps no such bit, mkdir's mode stands.
    ::chmod(path.constData(), 0700);
    return true;
}

constexpr char kAccessList[] = "system.posix_acl_access";

// An access list entry as the system keeps it.
struct AclEntry {
    uint16_t tag, perm;
    uint32_t id;
};
enum : uint16_t {
    kUserObj = 0x01,
    kUser = 0x02,
    kGroupObj = 0x04,
    kGroup = 0x08,
    kMask = 0x10,
    kOther = 0x20
};
constexpr uint32_t kNoId = uint32_t(-1);

// The access list of the file at path, or its mode's entries where it has none; empty when unreadable.
std::vector<AclEntry> accessOf(const QByteArray& path, const struct stat& info)
{
    QByteArray value;
    const bool has = readAttribute(path, -1, kAccessList, &value);
    if (!has && errno != ENODATA && errno != EOPNOTSUPP)
        return {};
    if (!has || value.size() < 4)
        return {{kUserObj, uint16_t((info.st_mode >> 6) & 7), kNoId},
                {kGroupObj, uint16_t((info.st_mode >> 3) & 7), kNoId},
                {kOther, uint16_t(info.st_mode & 7), kNoId}};
    std::vector<AclEntry> entries((size_t(value.size()) - 4) / sizeof(AclEntry));
    std::memcpy(entries.data(), value.constData() + 4, entries.size() * sizeof(AclEntry));
    return entries;
}

// Whether anyone but this user may read the file: another owner, its mode's group or other bits,
// or an access list's named entries.
bool othersMayRead(const QByteArray& target, const struct stat& info)
{
    if (info.st_uid != ::geteuid() || (info.st_mode & 044) != 0)
        return true;
    const std::vector<AclEntry> entries = accessOf(target, info);
    return entries.empty() || std::any_of(entries.begin(), entries.end(), [](const AclEntry& entry) {
               return (entry.tag == kUser || entry.tag == kGroup) && (entry.perm & 4) != 0;
           });
}

// An access list for a file of owner that gives everyone what the file of entries gives, its owner
// and owning group as named entries: for a file that cannot take the file's group.
QByteArray sameAccessFor(uid_t owner, const struct stat& info, const std::vector<AclEntry>& file)
{
    uint16_t mask = 7;
    for (const AclEntry& entry : file)
        if (entry.tag == kMask)
            mask = entry.perm;
    std::map<std::pair<uint16_t, uint32_t>, uint16_t> entries;
    uint16_t groupClass = 0;
    const auto named = [&](uint16_t tag, uint32_t id, uint16_t perm) {
        if (tag == kUser && id == owner)
            return; // the owner's own entry: read and write, below
        entries[{tag, id}] |= perm;
        groupClass |= perm;
    };
    for (const AclEntry& entry : file) {
        switch (entry.tag) {
        case kUserObj:
            named(kUser, info.st_uid, entry.perm);
            break;
        case kUser:
            named(kUser, entry.id, entry.perm & mask);
            break;
        case kGroupObj:
            named(kGroup, info.st_gid, entry.perm & mask);
            break;
        case kGroup:
            named(kGroup, entry.id, entry.perm & mask);
            break;
        case kOther:
            entries[{kOther, kNoId}] = entry.perm;
            break;
        default:
            break;
        }
    }
    entries.try_emplace({kOther, kNoId}, 0);
    // Members of the new file's own group would lose what the file gives everyone: they get that,
    // but no more than any group the file names (one it keeps below everyone).
    uint16_t ownGroup = entries[{kOther, kNoId}];
    for (const auto& [key, perm] : entries)
        if (key.first == kGroup)
            ownGroup &= perm;
    entries[{kUserObj, kNoId}] = 6;
    entries[{kGroupObj, kNoId}] = ownGroup;
    entries[{kMask, kNoId}] = groupClass | ownGroup;
    QByteArray value(4, '\0');
    const uint32_t version = 2;
    std::memcpy(value.data(), &version, 4);
    for (const auto& [key, perm] : entries) { // in the system's order: by tag, then id
        const AclEntry entry{key.first, perm, key.second};
        value.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    }
    return value;
}

// The access list of the file of fd is target's, or neither has one.
bool sameAccessList(const QByteArray& target, int fd)
{
    QByteArray mine, theirs;
    const bool hasMine = readAttribute(QByteArray(), fd, kAccessList, &mine);
    const bool hasTheirs = readAttribute(target, -1, kAccessList, &theirs);
    return hasMine == hasTheirs && mine == theirs;
}

// Whether the file of fd gives everyone what target gives: its group, mode and access list.
bool givesAccessOf(const QByteArray& target, const struct stat& info, int fd)
{
    struct stat mine {};
    return ::fstat(fd, &mine) == 0 && mine.st_gid == info.st_gid &&
           (mine.st_mode & 0777) == (info.st_mode & 0777) && sameAccessList(target, fd);
}

// Gives a file made for the copy of target the access target gives: its group, mode and access
// list, or where it cannot take the group, an access list that names the file's owner and group;
// where neither can be had, its maker's alone. False when only its maker may read it, and the
// file's other readers not.
bool giveAccessOf(const QByteArray& target, const struct stat& info, int fd)
{
    struct stat made {};
    // For tests: a file system that gives a new file neither another group nor an access list.
    const bool refused = currentFaults().copyAccess != 0;
    if (!refused) {
        (void)::fchown(fd, uid_t(-1), info.st_gid);
        if (::fstat(fd, &made) == 0 && made.st_gid == info.st_gid &&
            copyAttributes(target, fd, SaveFaults{}).isEmpty()) {
            (void)::fchmod(fd, info.st_mode & 0777);
            // An access list the folder gave the new file, or one that differs from the file's,
            // would let in someone the file kept out.
            if (sameAccessList(target, fd))
                return true;
        }
        (void)::fremovexattr(fd, kAccessList);
        const std::vector<AclEntry> file = accessOf(target, info);
        if (!file.empty()) {
            const QByteArray same = sameAccessFor(made.st_uid, info, file);
            if (::fsetxattr(fd, kAccessList, same.constData(), size_t(same.size()), 0) == 0)
                return true;
            // No access lists here: where the file gives its group nothing more than everyone, the
            // mode alone gives the same.
            if (file.size() == 3 && (((info.st_mode >> 3) & 7) & ~(info.st_mode & 7)) == 0) {
                (void)::fchmod(fd, 0600 | (info.st_mode & 7) | ((info.st_mode & 7) << 3));
                return true;
            }
        }
    }
    (void)::fchmod(fd, 0600);
    return (info.st_mode & 077) == 0 && ::fstat(fd, &made) == 0 && made.st_uid == info.st_uid;
}

// Gives a file made under a temporary name in dirFd its name, never over another.
bool nameWithoutReplacing(int dirFd, const QByteArray& temporary, const QByteArray& name)
{
    if (::renameat2(dirFd, temporary.constData(), dirFd, name.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without it: a link takes no name that is there.
    if (::linkat(dirFd, temporary.constData(), dirFd, name.constData(), 0) != 0)
        return false;
    (void)::unlinkat(dirFd, temporary.constData(), 0);
    return true;
}

} // namespace

WholeSaveCopies::~WholeSaveCopies()
{
    for (const int fd : m_held)
        ::close(fd);
}

bool WholeSaveCopies::judge(const QByteArray& target, int fd, const QByteArray& bytes, QString* why,
                            CutShortCopy* kept)
{
    QByteArray hash;
    const std::array<CopyPlace, 2> places = copyPlaces(target);
    for (const CopyPlace& place : places) {
        Judged judged = judgePlace(place, target, fd, true);
        switch (judged.verdict) {
        case Verdict::None:
            break;
        case Verdict::Leftover:
            qCInfo(lcOlvy).noquote() << judged.why;
            break;
        case Verdict::Running:
            *why = runningReason(place);
            return false;
        case Verdict::CutShort:
        case Verdict::Unreadable:
            // Saved whole over a file that may be torn, what it lost would be lost for good: the
            // copy of what it held would be stale beside it.
            *kept = cutShortOf(place, target, judged);
            *why = cutShortReason(*kept);
            return false;
        case Verdict::Stale: {
            if (removePair(place) || !entryExists(place.copyPath()))
                break; // a record alone is stale whatever the file holds
            // Another user's copy in a sticky folder: the record, which the file's writers may
            // write, is told what this save writes before the file holds it, and kept locked until
            // it does, so that whoever judges it knows the file whole.
            if (hash.isEmpty())
                hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
            QString reason = errnoText(EACCES);
            if (judged.held.writable() &&
                noteWholeSave(judged.held.fd(), judged.size, judged.hash, bytes.size(), hash, &reason)) {
                m_held.push_back(judged.held.release());
                break;
            }
            *why = blockingCopyReason(place, reason);
            return false;
        }
        }
    }
    return true;
}

namespace {
thread_local int t_unseenRefused = 0;
// Refusals so far on this thread: a scope knows its own by the count it began with.
thread_local unsigned t_unseenRefusals = 0;
} // namespace

bool KeptCopy::make(int fd, const struct stat& info, const QByteArray& target, const QByteArray& bytes,
                    const SaveFaults& faults, QString* why, CutShortCopy* kept)
{
    m_places = copyPlaces(target);
    // A copy that holds what the file held before a save cut short is never written over, in
    // whichever place it is; stale ones go, and one this user may not remove is written over
    // instead, where this user may.
    std::array<Judged, 2> judged;
    for (size_t i = 0; i < m_places.size(); ++i) {
        judged[i] = judgePlace(m_places[i], target, fd, true);
        switch (judged[i].verdict) {
        case Verdict::CutShort:
        case Verdict::Unreadable:
            *kept = cutShortOf(m_places[i], target, judged[i]);
            *why = cutShortReason(*kept);
            return false;
        case Verdict::Running:
            *why = runningReason(m_places[i]);
            return false;
        case Verdict::Stale:
            if (removePair(m_places[i]))
                judged[i] = {};
            break;
        case Verdict::Leftover:
            qCInfo(lcOlvy).noquote() << judged[i].why;
            break;
        case Verdict::None:
            break;
        }
    }
    CopyRecord record;
    record.file = m_places[0].file;
    record.newSize = bytes.size();
    record.newHash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    record.user = platform::userName(::geteuid());
    record.made = QDateTime::currentDateTimeUtc();
    // Beside the file is where its users look; elsewhere none but this user learns of a cut, which
    // matters where others read the file.
    const bool othersRead = othersMayRead(target, info);
    QStringList reasons;
    for (size_t i = 0; i < m_places.size(); ++i) {
        const CopyPlace& place = m_places[i];
        if (place.dir.isEmpty())
            continue;
        const QString where = place.beside ? QStringLiteral("beside it")
                                           : QStringLiteral("in %1").arg(QFile::decodeName(place.dir));
        QString reason;
        if (!place.beside && othersRead && UnseenCopyRefused::now()) {
            m_unseenRefused = true;
            ++t_unseenRefusals;
            *why = QStringLiteral("no record of it can be kept beside the file (%1)")
                       .arg(reasons.join(QStringLiteral("; ")));
            return false;
        }
        const int fault = i == 0 ? faults.copy : faults.userCopyFolder;
        bool made = false;
        if (judged[i].verdict == Verdict::Stale) {
            // Stale, and another user's: written over as this save's own, never left to stop it.
            const bool writable = judged[i].held.writable();
            made =
                reuse(place, fd, info, target, &record, judged[i].held.release(), writable, fault, &reason);
            if (!made && !m_unseenRefused) {
                *why = blockingCopyReason(place, reason);
                return false;
            }
        } else if (!place.beside && !makePrivateFolders(place.dir))
            reason = errnoText(errno);
        else if (entryExists(place.copyPath()) || entryExists(place.recordPath()))
            reason = judged[i].why;
        else
            made = makeIn(place, fd, info, target, &record, fault, &reason);
        if (made) {
            m_at = int(i);
            m_seen = place.beside ? m_seen : !othersRead;
            if (faults.inPlaceStep)
                faults.inPlaceStep(SaveFaults::Step::CopyKept);
            return true;
        }
        reasons << QStringLiteral("%1: %2").arg(where, reason.isEmpty() ? QStringLiteral("refused") : reason);
    }
    *why = QStringLiteral("no copy of what it holds can be kept before it is written in place (%1)")
               .arg(reasons.join(QStringLiteral("; ")));
    return false;
}

QString KeptCopy::path() const
{
    return m_at < 0 ? QString() : QFile::decodeName(m_places[size_t(m_at)].copyPath());
}

void KeptCopy::remove()
{
    if (m_at < 0)
        return;
    const CopyPlace& place = m_places[size_t(m_at)];
    struct stat mine {};
    struct stat named {};
    // Only the copy this save wrote, still under its name. Another user's stale copy this save
    // wrote over stays where this user may not remove it: its record says the file holds what
    // this save wrote.
    if (m_fd >= 0 && ::fstat(m_fd, &mine) == 0 &&
        ::fstatat(m_dirFd, place.copy.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        mine.st_ino == named.st_ino && mine.st_dev == named.st_dev &&
        ::unlinkat(m_dirFd, place.copy.constData(), 0) == 0) {
        (void)::unlinkat(m_dirFd, place.record.constData(), 0);
        ::fsync(m_dirFd);
    }
    close();
    m_at = -1;
}

void KeptCopy::close()
{
    // The record's lock goes last: whoever waits for it finds this save's names gone.
    for (int* fd : {&m_fd, &m_dirFd, &m_recordFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

namespace {

// Writes what the file of from holds to the file of to, from its start; record takes its size and
// SHA-256.
bool copyContents(int from, int to, CopyRecord* record, QString* why)
{
    const SaveFaults faults = currentFaults();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(from, block.data(), size_t(block.size()), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *why = errnoText(errno);
            return false;
        }
        if (got == 0)
            break;
        const QByteArray part = QByteArray::fromRawData(block.constData(), got);
        if (!writeAll(to, part, why))
            return false;
        hash.addData(part);
        at += got;
        if (at == got && faults.inPlaceStep)
            faults.inPlaceStep(SaveFaults::Step::CopyWriting);
    }
    record->oldSize = at;
    record->oldHash = hash.result().toHex();
    return true;
}

} // namespace

// Writes the copy and the record under temporary names, flushed, then names the record and
// then the copy, neither over a file that is there. The record stays open, locked, until the save
// is done.
bool KeptCopy::makeIn(const CopyPlace& place, int from, const struct stat& info, const QByteArray& target,
                      CopyRecord* record, int fault, QString* why)
{
    close();
    m_dirFd = ::open(place.dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0) {
        *why = errnoText(errno);
        return false;
    }
    const QByteArray copyPrefix =
        QFile::encodeName(temporaryFilePrefix(QFile::decodeName(place.copy), nameMaxOf(place.dir)));
    const QByteArray recordPrefix =
        QFile::encodeName(temporaryFilePrefix(QFile::decodeName(place.record), nameMaxOf(place.dir)));
    removeStaleTemporaries(place.dir, copyPrefix);
    removeStaleTemporaries(place.dir, recordPrefix);
    QByteArray copyTemp, recordTemp;
    SaveFaults made;
    made.temporary = fault;
    m_fd = createTemporary(place.dir, copyPrefix, made, &copyTemp);
    if (m_fd < 0) {
        *why = errnoText(errno);
        return false;
    }
    const auto dropTemporaries = [&] {
        ::unlink(copyTemp.constData());
        if (!recordTemp.isEmpty())
            ::unlink(recordTemp.constData());
    };
    const SaveFaults faults = currentFaults();
    bool ok = copyContents(from, m_fd, record, why);
    if (ok) {
        giveAccessOf(target, info, m_fd);
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        (void)::futimens(m_fd, times);
        // A copy named before it is on disk could be found empty after a power loss.
        if (flushToDisk(SaveFaults::Sync::Copy, m_fd) != 0) {
            ok = false;
            *why = errnoText(errno);
        }
    }
    if (ok) {
        m_recordFd = createTemporary(place.dir, recordPrefix, made, &recordTemp);
        ok = m_recordFd >= 0;
        if (!ok)
            *why = errnoText(errno);
        else {
            m_seen = giveAccessOf(target, info, m_recordFd);
            if (!m_seen && place.beside && UnseenCopyRefused::now()) {
                ok = false;
                m_unseenRefused = true;
                ++t_unseenRefusals;
                *why = QStringLiteral("its record could not be given the file's access");
            }
            if (ok)
                ok = writeAll(m_recordFd, record->text(), why);
            if (ok && flushToDisk(SaveFaults::Sync::Record, m_recordFd) != 0) {
                ok = false;
                *why = errnoText(errno);
            }
        }
    }
    if (ok && !nameWithoutReplacing(m_dirFd, recordTemp.mid(recordTemp.lastIndexOf('/') + 1), place.record)) {
        ok = false;
        *why = errnoText(errno);
    }
    if (ok && faults.inPlaceStep)
        faults.inPlaceStep(SaveFaults::Step::RecordNamed);
    if (ok) {
        recordTemp.clear();
        if (!nameWithoutReplacing(m_dirFd, copyTemp.mid(copyTemp.lastIndexOf('/') + 1), place.copy)) {
            ok = false;
            *why = errnoText(errno);
            (void)::unlinkat(m_dirFd, place.record.constData(), 0);
        }
    }
    if (ok && flushToDisk(SaveFaults::Sync::CopyFolder, m_dirFd) != 0) {
        ok = false;
        *why = errnoText(errno);
        (void)::unlinkat(m_dirFd, place.copy.constData(), 0);
        (void)::unlinkat(m_dirFd, place.record.constData(), 0);
    }
    if (!ok) {
        dropTemporaries();
        close();
    }
    return ok;
}

// Writes over a stale copy and its record that another user made and this user may not remove
// (a sticky folder), as this save's own: the copy takes what the file holds (made anew under a
// temporary name where a save killed before naming it left the record alone), then the record
// what this save replaces and writes, and only then is a new copy named. Until the record is
// rewritten it says the file whole, whatever the copy holds meanwhile. recordFd: the record,
// locked exclusively.
bool KeptCopy::reuse(const CopyPlace& place, int from, const struct stat& info, const QByteArray& target,
                     CopyRecord* record, int recordFd, bool writable, int fault, QString* why)
{
    close();
    m_recordFd = recordFd;
    QByteArray copyTemp;
    const auto failed = [&](int error) {
        *why = errnoText(error);
        if (!copyTemp.isEmpty())
            ::unlink(copyTemp.constData());
        close();
        return false;
    };
    if (!writable)
        return failed(EACCES);
    if (fault)
        return failed(fault);
    m_dirFd = ::open(place.dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0)
        return failed(errno);
    const bool copyThere = entryExists(place.copyPath());
    if (copyThere) {
        m_fd = ::open(place.copyPath().constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        struct stat copy {};
        if (m_fd < 0 || ::fstat(m_fd, &copy) != 0)
            return failed(errno);
        if (!S_ISREG(copy.st_mode))
            return failed(EINVAL);
        if (::ftruncate(m_fd, 0) != 0)
            return failed(errno);
    } else {
        m_fd = createTemporary(
            place.dir,
            QFile::encodeName(temporaryFilePrefix(QFile::decodeName(place.copy), nameMaxOf(place.dir))),
            SaveFaults{}, &copyTemp);
        if (m_fd < 0)
            return failed(errno);
        giveAccessOf(target, info, m_fd);
    }
    if (!copyContents(from, m_fd, record, why)) {
        const QString reason = *why;
        failed(0);
        *why = reason;
        return false;
    }
    if (flushToDisk(SaveFaults::Sync::Copy, m_fd) != 0)
        return failed(errno);
    // Read by whom the file is read, as when it was made, or this save's users are not told.
    m_seen = givesAccessOf(target, info, m_recordFd);
    if (!m_seen && UnseenCopyRefused::now()) {
        m_unseenRefused = true;
        ++t_unseenRefusals;
        failed(0);
        *why = QStringLiteral("its record %1 does not give the file's users the file's access, so they could "
                              "not read it")
                   .arg(QFile::decodeName(place.recordPath()));
        return false;
    }
    const QByteArray text = record->text();
    if (::pwrite(m_recordFd, text.constData(), size_t(text.size()), 0) != text.size() ||
        ::ftruncate(m_recordFd, off_t(text.size())) != 0 ||
        flushToDisk(SaveFaults::Sync::Record, m_recordFd) != 0)
        return failed(errno);
    if (!copyThere &&
        (!nameWithoutReplacing(m_dirFd, copyTemp.mid(copyTemp.lastIndexOf('/') + 1), place.copy) ||
         flushToDisk(SaveFaults::Sync::CopyFolder, m_dirFd) != 0))
        return failed(errno);
    return true;
}

namespace {

// Chops name (never within a character) until fits says it fits; false when nothing is left.
QString chopToFit(const QString& name, const std::function<bool(const QString&)>& fits)
{
    QString head = name;
    while (!head.isEmpty() && !fits(head))
        head.chop(head.size() > 1 && head.back().isLowSurrogate() ? 2 : 1);
    return head;
}

QString digestOf(const QString& text, int hexDigits)
{
    return QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(text), QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(hexDigits));
}

const QString kCopyTail = QStringLiteral(".copy");
const QString kRecordTail = QStringLiteral(".record");

} // namespace

QString inPlaceCopyName(const QString& fileName, long nameMax)
{
    // The record's name is the longest: the copy's with its tail.
    const auto fits = [nameMax](const QString& name) {
        return QFile::encodeName(name + kCopyTail + kRecordTail).size() <= nameMax;
    };
    const QString whole = QLatin1Char('.') + fileName;
    if (fits(whole))
        return whole + kCopyTail;
    // Cut: the digest of the whole name keeps two names that begin alike apart.
    const QString mark = QLatin1Char('~') + digestOf(fileName, 16);
    return QLatin1Char('.') +
           chopToFit(fileName, [&](const QString& head) { return fits(QLatin1Char('.') + head + mark); }) +
           mark + kCopyTail;
}

QString userCopyName(const QString& absolutePath, long nameMax)
{
    const QString head = digestOf(absolutePath, 32) + QLatin1Char('-');
    return head +
           chopToFit(QFileInfo(absolutePath).fileName(),
                     [&](const QString& name) {
                         return QFile::encodeName(head + name + kCopyTail + kRecordTail).size() <= nameMax;
                     }) +
           kCopyTail;
}

QString inPlaceRecordName(const QString& copyName)
{
    return copyName + kRecordTail;
}

QString userCopyFolder()
{
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    QByteArray base;
    if (state.startsWith('/')) {
        base = state;
    } else {
        QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/')) {
            const passwd* user = ::getpwuid(::geteuid());
            home = user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray();
        }
        if (home.isEmpty())
            return QString();
        base = home + "/.local/state";
    }
    return QFile::decodeName(base) + QStringLiteral("/olvy/copies");
}

CutShortCopy cutShortCopyOf(const QString& path)
{
    const QByteArray target = linkTarget(absolutePath(path));
    if (target.isEmpty())
        return {};
    const std::array<CopyPlace, 2> places = copyPlaces(target);
    if (std::none_of(places.begin(), places.end(), [](const CopyPlace& place) {
            return !place.dir.isEmpty() && (entryExists(place.recordPath()) || entryExists(place.copyPath()));
        }))
        return {};
    // Judged under the reader's lock: a save that merely runs is waited for, and is no save cut short.
    CutShortCopy found;
    // Opened by the name given where Qt cannot name the file (a folder named in GBK): it leads to
    // the same file.
    const QString name =
        QFile::encodeName(QFile::decodeName(target)) == target ? QFile::decodeName(target) : path;
    platform::withReadLock(name, [&](int fd) { found = judgeCopies(places, target, fd); });
    return found;
}

UnseenCopyRefused::UnseenCopyRefused() : m_refusalsBefore(t_unseenRefusals)
{
    ++t_unseenRefused;
}

bool UnseenCopyRefused::refused() const
{
    return t_unseenRefusals != m_refusalsBefore;
}

UnseenCopyRefused::~UnseenCopyRefused()
{
    --t_unseenRefused;
}

bool UnseenCopyRefused::now()
{
    return t_unseenRefused > 0;
}

QString shellQuoted(const QString& text)
{
    QString quoted = text;
    return QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\'');
}

QString putBackCommand(const QString& copy, const QString& file)
{
    // cp writes over the file that is there, which keeps its owner, mode and access list, in a
    // sticky folder too.
    return QStringLiteral("cp -- %1 %2").arg(shellQuoted(copy), shellQuoted(file));
}

QString removeCommand(const QString& copy)
{
    return QStringLiteral("rm -- %1").arg(shellQuoted(copy));
}

QString inPlaceCopyOf(const QString& path)
{
    return cutShortCopyOf(path).copy;
}
} // namespace olvy
