#include "core/app/base.h"
#include "core/base/atomicfile.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <climits>
#include <unistd.h>

namespace {

// Readers take regular files only: a folder, a device or a pipe is "cannot be opened", and
// opening never waits for a pipe's writer.
bool openRegularFile(QFile& file)
{
    const int fd = platform::openRegularFile(file.fileName());
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

bool CBase::WriteUnicodeTextFile(const QString& path, const QString& text) const
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return olvy::writeFileAtomically(path, bytes);
}

int CBase::WriteBinaryFile(const QString& path, const void* data, int size) const
{
    if (size < 0 || (size > 0 && !data))
        return -1;
    return olvy::writeFileAtomically(path, QByteArray(static_cast<const char*>(data), size)) ? size : -1;
}

int CBase::ReadBinaryFile(const QString& path, void* buffer, int capacity) const
{
    QFile file(path);
    if (!openRegularFile(file))
        return -1;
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

int CBase::ReadFileAsHexText(const QString& path, QString& hex) const
{
    hex.clear();
    QFile file(path);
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
