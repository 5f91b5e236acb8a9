#pragma once
// Reading files that must be regular files. A named pipe, a device or a folder where a file is
// expected is refused, and opening never blocks: a pipe without a writer or a terminal cannot hang
// the caller. The size is checked before anything is allocated.

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {

enum class FileRead {
    Ok,
    CannotOpen, // missing or not readable
    NotRegular, // a folder, a pipe, a device or a socket
    TooLarge,   // more than the caller's limit
    Failed,     // a read error, or no memory for the contents
    Busy,       // being written over in place by another save, longer than a reader waits
};

// How long a reader waits for a save writing the file in place, and such a save for readers.
inline constexpr int kFileLockWaitMs = 3000;

// Holds a lock on the whole file of fd for this open file (shared for reading, exclusive for
// writing, which takes a descriptor open for writing), waiting for one held elsewhere at most
// waitMs; released when fd is closed. True also where the file system keeps no locks: there is
// nothing to wait for. False, with errno EAGAIN, when another holds it beyond waitMs.
bool lockWholeFile(int fd, bool exclusive, int waitMs = kFileLockWaitMs);
// Runs lock, a call that waits until a lock is given (flock without LOCK_NB, fcntl F_OFD_SETLKW),
// for at most waitMs: a waiter is woken as the holder lets go, never left to poll. Its result, or
// -1 with errno EAGAIN when the lock was not given in time. With waitMs 0 or less, lock is called
// once and must not wait.
int waitForLock(const std::function<int()>& lock, int waitMs);

// A read-only descriptor of the path when it is a regular file, else -1. Never blocks.
int openRegularFile(const QString& path);
// True when the path is a regular file that can be opened for reading.
bool isReadableRegularFile(const QString& path);
// The whole file when it holds at most maxBytes. The file is read under a shared lock: a save
// of the program writing it in place (which holds it exclusively) is waited for, never read halfway.
FileRead readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes);
// Runs body with a read-only descriptor of the regular file at path while holding the shared
// lock readRegularFile reads under: a save writing it in place is waited for, and none starts
// before body returns. Busy when a save held it longer than a reader waits.
FileRead withReadLock(const QString& path, const std::function<void(int fd)>& body);
// At most the first maxBytes of the file, whatever its size.
FileRead readRegularFileHead(const QString& path, qint64 maxBytes, QByteArray* bytes);
// The outcome in words, for diagnostics.
const char* fileReadText(FileRead result);

} // namespace platform
