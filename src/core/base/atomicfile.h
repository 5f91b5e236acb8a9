#pragma once
// Writing a whole file safely: a temporary file in the same folder, every byte checked,
// flushed to disk, then renamed over the old file. A failure at any step leaves the old file.
//
// The temporary file of target NAME is ".NAME.tmp-XXXXXX" (X: random letters and digits); when
// that is too long a name for the folder, NAME is cut to as much as fits. A save holds a lock on
// its temporary file while it runs, so a save removes the temporaries of the same target that no
// running save holds: those a killed save left behind.
// When no temporary file can be made in the folder (a read-only folder holding a writable file, a
// file system without a free inode), an existing regular file is written in place instead, and
// that is logged. Only once room for the whole new contents is reserved: a disk without it refuses
// the save with the old file as it was. Before the first byte is written over, the old contents
// are kept as a copy beside the file (".NAME.copy"), or in the user's own folder for them where
// the file's folder takes no new file (named from the file's whole path), with a record of what
// the save replaces and what it is about to write (size and SHA-256 of each, who and when). Both
// are written under temporary names, flushed, and only then named, the record first: no unfinished
// copy is ever found. The copy goes once the new contents are on disk. Whoever reads the file
// judges a copy left there by what the file holds, under the reader's lock (a running save is
// waited for): the file holds what the save replaced, what it was to write, or what a whole save
// wrote since, and the copy is stale, removed by whoever may; else that save was cut short (or
// another program replaced the file), and the copy is what the file held (cutShortCopyOf). Every
// save judges the copies so before it writes, holding the file: a copy a save cut short left
// refuses it (SaveError::kept), a stale one goes, or where this user may not remove it, a save
// through a new file tells its record what it writes and a save in place writes over it as its
// own (keptcopy.h). Where no copy can be made (a full disk, an unreadable file), the save is
// refused and the old file stays. While it writes in place a save holds the
// file's lock exclusively, which readers of the file wait for (platform/regularfile.h): none reads
// it half written.
// A read-only file (no write permission bit, or none for this user) is refused, for root too:
// replacing it would override the protection its owner gave it. So is a file with other names
// (hard links): a new file would take this name from them, and writing it in place would not be
// whole if the save were killed midway. The new file keeps the old one's owner, group and
// permissions, its access list and extended attributes; where it cannot be given that owner and
// group (another user's file in a shared group folder) or one of those attributes, the file is
// written in place as above, which keeps them.

#include "core/base/keptcopy.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <climits>
#include <functional>

namespace olvy {

// Why a save failed, and what became of the file that was there.
struct SaveError {
    QString reason;          // in the system's words: "No space left on device", "not a regular file"
    bool damaged = false;    // it was being written over in place: what it held before may be lost
    QString copy;            // where what it held before is kept, when damaged
    QString inPlaceWhy;      // why it was written in place rather than replaced, when it was
    bool copyUnseen = false; // the copy is in the saver's own folder: the file's other users cannot be told
    CutShortCopy kept;       // refused: a save of it cut short left this copy, which must not be lost
    // Refused before writing: the copy of what it holds could be kept only where the file's other
    // users would not be told of it, while an UnseenCopyRefused lives.
    bool unseenRefused = false;
    // The reason, with a word when the old file may be damaged: for a log or a tool's output.
    QString text() const;
};

// false on any failure; error (when given) receives the reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, SaveError* error);
// As above, error receiving SaveError::text().
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// As writeFileAtomically, but a symbolic link at path is replaced by the file, never followed
// (nor written through in place): for a name a peer chose.
bool replaceFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The file a save of path writes: path itself, or for a symbolic link the file it leads to,
// existing or not. Empty for links in a loop.
QString saveTarget(const QString& path);

// A process that writes files calls this first: a file-size limit then fails the write that
// crosses it with EFBIG ("File too large"), which the writer reports, instead of ending the process.
void ignoreFileSizeLimitSignal();

// The prefix of the temporary files of a target's name in a folder whose names hold at most
// nameMax bytes: ".NAME.tmp-", NAME cut to what fits.
QString temporaryFilePrefix(const QString& fileName, long nameMax = NAME_MAX);
// False when the folder cannot hold path's name or its temporary file's (too long a name or path).
bool temporaryNameFits(const QString& path);
// The longest name a file in dir may have, in bytes.
long nameMaxOf(const QByteArray& dir);
// A new temporary file in dir for a file named fileName, as a save makes it (locked while open,
// so that only a save interrupted for good leaves it to the next save's clean-up), with the
// permissions a new file gets; its path in *path. -1 with errno set when none can be made.
int createTemporaryFile(const QByteArray& dir, const QString& fileName, QByteArray* path);
// Removes the temporary files for fileName in dir that no running writer holds: those a writer
// killed meanwhile left.
void removeStaleTemporaryFiles(const QByteArray& dir, const QString& fileName);
// Why a save of path would be refused before anything is written (a name too long for its folder,
// not a regular file, a file with other names, a file that is read-only, immutable or append-only
// or that this user may not write, a folder that cannot take the new file); empty when nothing that
// can be told beforehand stops it.
QString refusalBeforeWriting(const QString& path);

// Writes all of bytes to fd, again after an interrupted call; false (with the cause in error)
// when the descriptor takes no more.
bool writeAll(int fd, const QByteArray& bytes, QString* error = nullptr);
// Flushes a folder's entries to disk, so that a name just given survives a power loss.
void syncFolder(const QByteArray& dir);

// For tests: a file system that is full or fails, as the writer meets it. Process-wide until set
// again; a default-made value is the real file system.
struct SaveFaults {
    int temporary = 0;      // making the temporary file fails so (ENOSPC: no free inode)
    int reserve = 0;        // reserving room to write in place fails so (ENOSPC: no free block)
    qint64 writeLimit = -1; // a file takes this many bytes, then each write fails with writeError
    int writeError = 0;
    std::function<void()> beforeRename; // runs once the new file is written, before it takes the name
    int copy = 0;                       // keeping the old contents' copy fails so (ENOSPC: a full disk)
    // Runs after each 4 KiB written in place (the count so far), once the copy is kept.
    std::function<void(qint64 written)> writingInPlace;
    QStringList refusedAttributes; // extended attributes a new file cannot be given (EPERM)
    // Runs at each step of keeping the copy before writing in place: after its first 64 KiB is
    // written under its temporary name (CopyWriting), once it is named (CopyKept), and once the
    // last new byte is written, before the file is cut to length and flushed (Written); between the
    // record's name and the copy's (RecordNamed).
    enum class Step { CopyWriting, RecordNamed, CopyKept, Written };
    std::function<void(Step)> inPlaceStep;
    int userCopyFolder = 0; // making a copy in the user's folder fails so
    // Giving the copy and its record the file's group and access list fails so (EPERM: a file
    // system that keeps the maker's group and takes no access list).
    int copyAccess = 0;
    // Flushing to disk fails with the errno this gives (0: it does not) for each flush: the copy's,
    // its record's, the folder's once they are named, the new file's, the file's written in place.
    enum class Sync { Copy, Record, CopyFolder, NewFile, InPlace };
    std::function<int(Sync)> syncFault;
    // Runs once the new file of a whole save has its name, before the save lets go of the file.
    std::function<void()> afterRename;
};
void setSaveFaultsForTests(const SaveFaults& faults);

} // namespace olvy
