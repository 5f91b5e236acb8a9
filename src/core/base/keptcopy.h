#pragma once
// The copy of a file's old contents that a save writing the file in place keeps (".NAME.copy"
// beside it, or in the user's own folder for copies), its record, and the judge of what a copy
// found there means. The writer is atomicfile.h.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <climits>
#include <sys/stat.h>
#include <vector>

namespace olvy {

struct SaveFaults;

// A copy of a file's old contents that a save writing it in place left, and that the file's
// contents show to be needed: that save was cut short while it wrote the file over.
struct CutShortCopy {
    QString file;   // the file the save wrote
    QString copy;   // where what it held before is kept
    QString user;   // who made it: a user name, or the number the system has no name for
    QDateTime made; // when (UTC)
    // Where its record cannot be read by this user, why (and the record): whether the file is
    // whole cannot be told, and user and made are those of the record's file.
    QString unreadable;
    QString record;
    bool isNull() const { return copy.isEmpty(); }
};

// The name of the copy kept beside the file of fileName while a save writes it in place:
// ".NAME.copy", NAME cut and marked with a digest of the whole name where that would not fit the
// folder together with its record (inPlaceRecordName).
QString inPlaceCopyName(const QString& fileName, long nameMax = NAME_MAX);
// The name of that copy in userCopyFolder(), of the file at absolutePath: a digest of the whole
// path, then the file's name as far as it fits.
QString userCopyName(const QString& absolutePath, long nameMax = NAME_MAX);
// The name of the record kept with a copy of copyName.
QString inPlaceRecordName(const QString& copyName);
// The folder for those copies where the file's own folder takes no new file: the user's own.
QString userCopyFolder();
// The copy a save cut short while it wrote path in place left, judged after taking the reader's
// lock on path; null when there is none. Stale copies met on the way are removed where this user
// may, and said to no one. A copy whose save still runs (its record locked: also one another
// program's new file overtook, on the old file) is waited for, and left unjudged past the wait.
CutShortCopy cutShortCopyOf(const QString& path);
// Its copy's path alone.
QString inPlaceCopyOf(const QString& path);

// While one lives, a save on this thread that would write a file in place with a copy that the
// file's other users would not be told of, were the save cut short (in the saver's own folder, or
// beside the file with a record they cannot read), is refused before it writes
// (SaveError::unseenRefused), so that the user can be asked, or a tool's user tell it to go on.
class UnseenCopyRefused {
public:
    UnseenCopyRefused();
    ~UnseenCopyRefused();
    UnseenCopyRefused(const UnseenCopyRefused&) = delete;
    UnseenCopyRefused& operator=(const UnseenCopyRefused&) = delete;
    static bool now();
    // A save on this thread was refused so while this one lived: for a caller that learns of the
    // save's failure only by its words.
    bool refused() const;

private:
    unsigned m_refusalsBefore;
};

// text as one word for a POSIX shell: in single quotes, each quote in it given apart.
QString shellQuoted(const QString& text);
// The shell's words that put a copy back over the file it was kept of, and that remove it.
QString putBackCommand(const QString& copy, const QString& file);
QString removeCommand(const QString& copy);

// A place a copy of a file may be kept in: its folder and the names of the copy and its record.
struct CopyPlace {
    QByteArray file; // the file's path, its folder resolved: one however the file is named
    QByteArray dir;  // empty: none (a user without a home folder)
    QByteArray copy;
    QByteArray record;
    bool beside = true;
    QByteArray copyPath() const { return dir + '/' + copy; }
    QByteArray recordPath() const { return dir + '/' + record; }
};

// The copies beside a file that a save through a new file judges before it gives the new file the
// name, holding the file's lock that keeps a save in place from starting: a copy a save cut short
// left (or one whose record cannot be read) refuses the save, as does one whose save still runs;
// stale ones go, and where this user may not remove one (another user's, in a sticky folder), its
// record is told what the save writes, and held until the file holds it (until this is destroyed).
class WholeSaveCopies {
public:
    WholeSaveCopies() = default;
    ~WholeSaveCopies();
    WholeSaveCopies(const WholeSaveCopies&) = delete;
    WholeSaveCopies& operator=(const WholeSaveCopies&) = delete;
    // fd: the file at target, -1 where there is none; bytes: what the save writes. False, with
    // the reason (and *kept, for a copy a save cut short left), when the save must not go on.
    bool judge(const QByteArray& target, int fd, const QByteArray& bytes, QString* why, CutShortCopy* kept);

private:
    std::vector<int> m_held;
};

struct CopyRecord;

// The copy of a file's old contents, and its record, that a save writing it in place keeps until
// the new ones are on disk.
class KeptCopy {
public:
    KeptCopy() = default;
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;
    ~KeptCopy() { close(); }

    // Makes the copy of the file of fd (whose status is info, at target, about to be given bytes)
    // beside it, else in the user's folder for copies. False, with the reason, when none can be
    // made, or when a copy that a save cut short left is there (*kept): the file is then left as
    // it was.
    bool make(int fd, const struct stat& info, const QByteArray& target, const QByteArray& bytes,
              const SaveFaults& faults, QString* why, CutShortCopy* kept);
    QString path() const;
    // The copy is in the user's own folder, or its record is beside the file but cannot be read by
    // its other users: they are not told of it.
    bool unseen() const { return m_at >= 0 && !m_seen; }
    // make() refused as the copy would be unseen, while an UnseenCopyRefused lives.
    bool unseenRefused() const { return m_unseenRefused; }
    // Removes the copy and its record, once the new contents are on disk: only the file this save
    // made, still under its name.
    void remove();
    void close();

private:
    bool makeIn(const CopyPlace& place, int from, const struct stat& info, const QByteArray& target,
                CopyRecord* record, int fault, QString* why);
    bool reuse(const CopyPlace& place, int from, const struct stat& info, const QByteArray& target,
               CopyRecord* record, int recordFd, bool writable, int fault, QString* why);

    std::array<CopyPlace, 2> m_places;
    int m_at = -1; // the place the copy was made in
    bool m_seen = false;
    bool m_unseenRefused = false;
    int m_dirFd = -1;
    int m_fd = -1;
    int m_recordFd = -1; // locked while the save runs
};

} // namespace olvy
