#pragma once
// What a user may pick where a file is expected: a named pipe, a device and a folder. A reader
// must refuse each at once. One that opened the pipe plainly would wait for a writer for ever, so
// a rescuer opens the pipe's other end after a grace time: such a reader then returns late and
// fails its test instead of hanging it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct SpecialFile {
    const char* what;
    QString path;
};

// In dir, each name ending in suffix: a named pipe (first), a link to /dev/zero (a device of size 0
// that reads without end) and a folder. Empty when one cannot be made.
inline std::vector<SpecialFile> MakeSpecialFiles(const QString& dir, const QString& suffix = {})
{
    const QString pipe = dir + QStringLiteral("/pipe") + suffix;
    const QString device = dir + QStringLiteral("/zero") + suffix;
    const QString folder = dir + QStringLiteral("/folder") + suffix;
    if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0 ||
        !QFile::link(QStringLiteral("/dev/zero"), device) || !QDir().mkpath(folder))
        return {};
    return {{"named pipe", pipe}, {"device", device}, {"folder", folder}};
}

// The kind of thing at a path, to show that a refusal left it as it was.
inline QString KindOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    return S_ISFIFO(info.st_mode)  ? QStringLiteral("pipe")
           : S_ISCHR(info.st_mode) ? QStringLiteral("device")
           : S_ISDIR(info.st_mode) ? QStringLiteral("folder")
                                   : QStringLiteral("file");
}

// While it lives, frees a reader that waits on the pipe once the grace time is over.
class PipeRescue {
public:
    explicit PipeRescue(const QString& pipe,
                        std::chrono::milliseconds grace = std::chrono::milliseconds(1500))
        : m_name(QFile::encodeName(pipe)), m_thread([this, grace] { run(grace); })
    {
    }
    ~PipeRescue()
    {
        m_stop = true;
        m_thread.join();
    }
    PipeRescue(const PipeRescue&) = delete;
    PipeRescue& operator=(const PipeRescue&) = delete;

private:
    void run(std::chrono::milliseconds grace)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!m_stop) {
            // Opening the writing end without blocking succeeds only while a reader has the pipe
            // open; closing it at once gives that reader the end of the file.
            if (std::chrono::steady_clock::now() - start >= grace) {
                const int fd = ::open(m_name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    const QByteArray m_name;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
