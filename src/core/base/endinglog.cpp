#include "core/base/endinglog.h"

#include "core/base/log.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace olvy {

namespace {

std::function<QString()>& endingLogFile()
{
    // Never destroyed: work kept when the display connection breaks is logged from exit().
    static auto* file = new std::function<QString()>;
    return *file;
}

} // namespace

void setEndingLogFile(std::function<QString()> file)
{
    endingLogFile() = std::move(file);
}

void logEndingLine(const QString& line)
{
    qCWarning(lcOlvy).noquote() << line;
    const QString file = endingLogFile() ? endingLogFile()() : QString();
    if (file.isEmpty())
        return;
    const int fd = ::open(QFile::encodeName(file).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return;
    // One write, so that a line never mixes with another writer's.
    const QByteArray bytes = "olvy: " + line.toUtf8() + '\n';
    [[maybe_unused]] const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
}

} // namespace olvy
