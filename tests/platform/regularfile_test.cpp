#include "platform/regularfile.h"
#include "testpaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// The readers' lock: a reader waits for a save's exclusive hold (from another open of the file,
// in this process too) and reads what it leaves, readers share theirs, a save's hold waits for
// readers, and a hold kept past the wait is refused as busy.
TEST(RegularFile, ReadersWaitForASavesHoldAndShareTheirOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    const QByteArray name = QFile::encodeName(path);
    const auto openFd = [&](int flags) { return ::open(name.constData(), flags | O_CLOEXEC); };

    // A save's hold: other holds are refused, a reader waits for it and reads what it leaves.
    int saver = openFd(O_RDWR);
    ASSERT_TRUE(platform::lockWholeFile(saver, true, 0));
    const int other = openFd(O_RDWR);
    EXPECT_FALSE(platform::lockWholeFile(other, false, 0));
    EXPECT_FALSE(platform::lockWholeFile(other, true, 0));
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(platform::lockWholeFile(other, false, 100));
    EXPECT_GE(waited.elapsed(), 100);
    std::atomic<bool> done{false};
    QByteArray read;
    FileRead result = FileRead::Failed;
    std::thread reader([&] {
        result = platform::readRegularFile(path, 1024, &read);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done) << "the reader did not wait for the save's hold";
    ASSERT_EQ(::pwrite(saver, "new", 3, 0), 3);
    ::close(saver);
    reader.join();
    EXPECT_EQ(result, FileRead::Ok);
    EXPECT_EQ(read, "new");

    // Readers share: a reader's hold lets another read at once, and keeps a save's hold out.
    const int firstReader = openFd(O_RDONLY);
    ASSERT_TRUE(platform::lockWholeFile(firstReader, false, 0));
    waited.restart();
    EXPECT_EQ(platform::readRegularFile(path, 1024, &read), FileRead::Ok);
    EXPECT_LT(waited.elapsed(), platform::kFileLockWaitMs);
    EXPECT_FALSE(platform::lockWholeFile(other, true, 0));
    ::close(firstReader);
    EXPECT_TRUE(platform::lockWholeFile(other, true, 0));

    // Held past the wait: busy.
    waited.restart();
    EXPECT_EQ(platform::readRegularFile(path, 1024, &read), FileRead::Busy);
    EXPECT_GE(waited.elapsed(), platform::kFileLockWaitMs);
    ::close(other);
}

// A waiter for a held lock waits in the system, not polling (a stream of holders would keep a
// poller out for good): it is given the lock as the holder lets go, and gives up at its bound,
// after which nothing interrupts the thread's next wait.
TEST(RegularFile, AWaiterIsGivenTheLockAsItsHolderLetsGoAndGivesUpAtItsBound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QByteArray name = QFile::encodeName(path);
    const int holder = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    const int waiter = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_TRUE(platform::lockWholeFile(holder, true, 0));
    std::atomic<bool> given{false};
    std::thread wait([&] { given = platform::lockWholeFile(waiter, false, 600000); });
    EXPECT_TRUE(AwaitLockWaitedOn(path, [&] { return given.load(); })) << "polled, or given while held";
    EXPECT_FALSE(given);
    ::close(holder);
    wait.join();
    EXPECT_TRUE(given);

    const int second = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(platform::lockWholeFile(second, true, 200));
    EXPECT_GE(waited.elapsed(), 200);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    pollfd none{pipe[0], POLLIN, 0};
    EXPECT_EQ(::poll(&none, 1, 300), 0) << "interrupted: " << std::strerror(errno);
    for (const int fd : {pipe[0], pipe[1], second, waiter})
        ::close(fd);
}
