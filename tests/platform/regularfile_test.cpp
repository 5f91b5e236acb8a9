#include "platform/regularfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::FileRead;

namespace {

QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

} // namespace

// A file is read whole at every size around the buffer's first guess, and refused past the limit.
TEST(RegularFile, ReadsWholeFilesAndRefusesLargerOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f"));
    for (int size : {0, 1, 4095, 4096, 4097, 995816}) {
        const QByteArray written = pattern(size);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(written), size);
        file.close();
        QByteArray read("old");
        EXPECT_EQ(platform::readRegularFile(path, size, &read), FileRead::Ok) << size;
        EXPECT_EQ(read, written) << size;
        if (size > 0) {
            EXPECT_EQ(platform::readRegularFile(path, size - 1, &read), FileRead::TooLarge) << size;
            EXPECT_EQ(platform::readRegularFileHead(path, size - 1, &read), FileRead::Ok) << size;
            EXPECT_EQ(read, written.left(size - 1)) << size;
        }
    }
    EXPECT_EQ(platform::readRegularFile(dir.path(), 1024, nullptr), FileRead::NotRegular);
    EXPECT_EQ(platform::readRegularFile(dir.filePath(QStringLiteral("none")), 1024, nullptr),
              FileRead::CannotOpen);
}

// A regular file whose size the system gives as 0 (as a /proc file does) is still read to its end.
TEST(RegularFile, ReadsPastASizeOfZero)
{
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/status", &info), 0);
    ASSERT_EQ(info.st_size, 0);
    QByteArray read;
    ASSERT_EQ(platform::readRegularFile(QStringLiteral("/proc/self/status"), 1 << 20, &read), FileRead::Ok);
    EXPECT_TRUE(read.contains("\nUmask:")) << read.constData();
    EXPECT_TRUE(read.endsWith('\n'));
}
