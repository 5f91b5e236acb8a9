/*
 * Reads and writes whole files for the rest of the program. Reads that go through a QFile first
 * get their descriptor from the platform layer, while settings are read there in one call with a
 * size limit. Both writers build the full contents in memory and hand them to writeFileAtomically.
 * Failures come back as -1, false or an error text, never as an exception thrown here.
 */
#include "core/base/files.h"

#include "core/base/atomicfile.h"
#include "core/base/log.h"
#include "platform/pathnocase.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvy {

bool openRegularFile(QFile& file)
{
    const int fd = platform::openRegularFile(file.fileName());
    if (fd < 0)
        return false;
    // AutoCloseHandle passes the descriptor to the QFile only when this open succeeds; until then
    // it has to be closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool writeUnicodeTextFile(const QString& path, const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    // Low byte first whatever the host's byte order, to match the FF FE mark: U+4E2D is written as
    // 2D 4E.
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return writeFileAtomically(path, bytes);
}

// Finds the reason by trying: appends zeros to the file, then cuts it back to its earlier size. An
// empty result means the test write went through.
QString writeFailureOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    bool made = false;
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL makes sure that a file marked as made, and so removed at the end, is one created
        // by this call.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        made = fd >= 0;
    }
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0;
    // More than a file system's last partly used block, so that a full one answers.
    QString error;
    const bool wrote = writeAll(fd, QByteArray(64 * 1024, '\0'), &error);
    if (sized && ::ftruncate(fd, info.st_size) != 0)
        qCWarning(lcOlvy).noquote() << path << "could not be cut back after a write test:"
                                    << QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    if (made)
        ::unlink(name.constData());
    return wrote ? QString() : error;
}

int writeBinaryFile(const QString& path, const void* data, int size)
{
    if (size < 0 || (size > 0 && !data))
        return -1;
    return writeFileAtomically(path, QByteArray(static_cast<const char*>(data), size)) ? size : -1;
}

int readBinaryFile(const QString& path, void* buffer, int capacity)
{
    QFile file(path);
    if (!openRegularFile(file))
        return -1;
    // Checked after the open, so a file that cannot be opened gives -1 even when no bytes are
    // wanted.
    if (!buffer || capacity <= 0)
        return 0;
    auto* out = static_cast<char*>(buffer);
    int total = 0;
    while (total < capacity) {
        const qint64 got = file.read(out + total, std::min(8192, capacity - total));
        if (got <= 0)
            break;
        total += static_cast<int>(got);
    }
    return total;
}

bool readSettingsFile(const QString& path, qint64 maxBytes, const char* what, QByteArray* bytes)
{
    const platform::FileRead result = platform::readRegularFile(path, maxBytes, bytes);
    if (result == platform::FileRead::Ok)
        return true;
    // A file that cannot be opened gives empty bytes without a warning; other failures are logged.
    if (result != platform::FileRead::CannotOpen)
        qCWarning(lcOlvy) << what << path << platform::fileReadText(result) << "; read as empty";
    bytes->clear();
    return false;
}

int readFileAsHexText(const QString& path, QString& hex)
{
    hex.clear();
    QFile file(path);
    // Each byte becomes two digits, so this limit keeps the digit count within an int. The value
    // returned counts bytes, not digits.
    if (!openRegularFile(file) || file.size() > INT_MAX / 2)
        return -1;
    QByteArray block(4096, Qt::Uninitialized);
    qint64 total = 0;
    hex.reserve(file.size() * 2);
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got <= 0)
            break;
        hex.append(QString::fromLatin1(QByteArray::fromRawData(block.constData(), got).toHex().toUpper()));
        total += got;
    }
    return static_cast<int>(total);
}

bool regularFileExistsNoCase(const QString& path, const QString& startDir)
{
    QString unixPath = path;
    unixPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString resolved;
    const QString startPrefix = startDir + QLatin1Char('/');
    // The prefix ends in a slash, so with startDir "/a" the path "/a/B/c.txt" resolves "B/c.txt"
    // from "/a", while "/ab/c.txt" takes the other branch.
    if (!startDir.isEmpty() && unixPath.startsWith(startPrefix)) {
        resolved = platform::resolvePathNoCase(startDir, unixPath.mid(startPrefix.size()));
    } else {
        const qsizetype slash = unixPath.lastIndexOf(QLatin1Char('/'));
        // For "/x" the part left of the slash would be empty, so the root is named outright.
        const QString dir = slash < 0    ? QStringLiteral(".")
                            : slash == 0 ? QStringLiteral("/")
                                         : unixPath.left(slash);
        resolved = platform::resolvePathNoCase(dir, unixPath.mid(slash + 1));
    }
    return platform::isReadableRegularFile(resolved);
}

} // namespace olvy
