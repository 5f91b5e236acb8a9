#pragma once
// Makes a file unwritable while it lives, for root too: immutable as root (where the file system
// keeps that flag), read-only for another user. ok() is false when neither could be done.

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

class UnwritableFile {
public:
    explicit UnwritableFile(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_root = ::geteuid() == 0;
        m_ok = m_root ? setImmutable(true) : ::chmod(m_path.constData(), 0444) == 0;
    }
    ~UnwritableFile()
    {
        if (m_ok)
            m_root ? (void)setImmutable(false) : (void)::chmod(m_path.constData(), 0644);
    }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;
    bool ok() const { return m_ok; }
    // The error a check for writing gives.
    int error() const { return m_root ? EPERM : EACCES; }

private:
    bool setImmutable(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QByteArray m_path;
    bool m_root = false;
    bool m_ok = false;
};
