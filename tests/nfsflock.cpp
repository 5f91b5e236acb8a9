// Preloaded into a program under test (LD_PRELOAD), gives its flock() the rule of an NFS client: a
// whole-file lock is the server's record lock, which the client refuses with EBADF where the file
// is not open for what the lock needs (an exclusive lock: writing; a shared one: reading). Built
// without the sanitizers, so that it loads into any program (setpriv, which starts a test as
// another user, among them).
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

extern "C" int flock(int fd, int operation)
{
    using Flock = int (*)(int, int);
    static const Flock next = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) {
        const int access = flags & O_ACCMODE;
        if (((operation & LOCK_EX) && access == O_RDONLY) || ((operation & LOCK_SH) && access == O_WRONLY)) {
            errno = EBADF;
            return -1;
        }
    }
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(fd, operation);
}
