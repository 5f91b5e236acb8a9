#pragma once
// A whole-file lock (flock) on a network share (NFS) is the server's lock on the file, which the
// client takes only through a descriptor open for what the lock needs: an exclusive lock, writing
// (EBADF otherwise). A local disk locks a file open for reading alike.

#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>

namespace olvy {

// Opens name (in the folder dirFd, or AT_FDCWD) to hold an exclusive lock on it: for reading and
// writing where this user may write it, for reading only where not (another user's file, a file
// system mounted read-only, an immutable file), which holds it on a local disk. *writeError is
// why it is open for reading only: 0 when it is open for writing. flags add to the access mode.
inline int openForLocking(int dirFd, const char* name, int flags, mode_t mode, int* writeError)
{
    *writeError = 0;
    const int fd = ::openat(dirFd, name, O_RDWR | flags, mode);
    if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS))
        return fd;
    *writeError = errno;
    return ::openat(dirFd, name, O_RDONLY | flags, mode);
}

} // namespace olvy
