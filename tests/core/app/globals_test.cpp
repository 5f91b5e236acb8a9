/*
 * Checks the globals that hold the program's state, the replaceable clock and random source, the
 * USB pipe handles and the log file. The tests share those globals within one process, so a test
 * that depends on start values calls resetProgramState() first, and others call it to clean up or
 * to see its effect. The clock and random source are replaced by a test function and put back by
 * an empty one before the test ends.
 */
#include "core/app/ufapp.h"
#include "core/base/clock.h"
#include "core/config/globals.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(ProgramState, ResetRestoresStartValues)
{
    g_strModelName = QStringLiteral("VR625");
    g_bScsiTransport = 0;
    g_bExiting = 1;
    g_hReadPipe = 3;
    FillKeywordBuffers();
    resetProgramState();
    EXPECT_TRUE(g_strModelName.isEmpty());
    EXPECT_EQ(g_bScsiTransport, 1);
    EXPECT_EQ(g_bExiting.load(), 0);
    EXPECT_EQ(g_hReadPipe, INVALID_DEVICE_HANDLE);
    EXPECT_EQ(g_szCmdSavedApn[0], '\0');
}

TEST(ProgramState, KeywordBuffersHoldTheirKeywords)
{
    FillKeywordBuffers();
    EXPECT_STREQ(g_szCmdRdProgressNoCompleteResp, "CMD_RD_PROGRESS_NO_COMPLETE_RESP");
    EXPECT_STREQ(g_szCmdForgetPassword2, "CMD_FORGET_PASSWORD");
    resetProgramState();
}

TEST(ProgramState, FrameEventIsAutoReset)
{
    resetProgramState();
    // The reset leaves the event set. The first successful wait consumes that, so the second one
    // times out after 10 ms until Set() is called again.
    EXPECT_TRUE(g_hFrameEvent.Wait(0));
    EXPECT_FALSE(g_hFrameEvent.Wait(10));
    g_hFrameEvent.Set();
    EXPECT_TRUE(g_hFrameEvent.Wait(0));
}

TEST(Injectables, ClockAndRandomSourceCanBeReplaced)
{
    const QDateTime fixed(QDate(2020, 1, 2), QTime(3, 4, 5));
    olvy::setClockForTests([&] { return fixed; });
    EXPECT_EQ(olvy::currentDateTime(), fixed);
    olvy::setClockForTests({});
    EXPECT_NE(olvy::currentDateTime(), fixed);

    olvy::setRandomSourceForTests([](void* p, std::size_t n) { std::memset(p, 0xAB, n); });
    unsigned char bytes[8] = {};
    olvy::randomBytes(bytes, sizeof bytes);
    // The last byte of the eight shows that the source was asked for the full length.
    EXPECT_EQ(bytes[7], 0xAB);
    olvy::setRandomSourceForTests({});
    unsigned char a[32] = {}, b[32] = {};
    olvy::randomBytes(a, sizeof a);
    olvy::randomBytes(b, sizeof b);
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
}

TEST(UsbPipes, CloseUsbPipesClosesTheOpenPipesAndTheThirdOnlyWhenAsked)
{
    resetProgramState();
    auto openPipe = [] {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        ::close(fds[1]);
        return fds[0];
    };
    g_hWritePipe = openPipe();
    g_hReadPipe = openPipe();
    g_hThirdPipe = openPipe();
    // The number is kept because closing overwrites the global; fcntl(F_GETFD) then tells whether
    // the descriptor itself is still open.
    const int third = g_hThirdPipe;

    theUf.CloseUsbPipes(false);
    EXPECT_EQ(g_hWritePipe, INVALID_DEVICE_HANDLE);
    EXPECT_EQ(g_hReadPipe, INVALID_DEVICE_HANDLE);
    EXPECT_EQ(g_hThirdPipe, third);
    EXPECT_NE(::fcntl(third, F_GETFD), -1);

    theUf.CloseUsbPipes(true);
    EXPECT_EQ(g_hThirdPipe, INVALID_DEVICE_HANDLE);
    EXPECT_EQ(::fcntl(third, F_GETFD), -1);
    theUf.CloseUsbPipes(true); // closing closed pipes does nothing
}

TEST(ProgramState, LogFileIsAppendedToAndNeverWaitsOnAPipe)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("log.txt");
    ASSERT_TRUE(g_TftpLog.Open(log));
    EXPECT_TRUE(g_TftpLog.Write("first\n"));
    // Opened again without a close between: the second line must land after the first, not replace
    // it.
    ASSERT_TRUE(g_TftpLog.Open(log));
    EXPECT_TRUE(g_TftpLog.Write("second\n"));
    resetProgramState();
    EXPECT_FALSE(g_TftpLog.IsOpen());
    EXPECT_FALSE(g_TftpLog.Write("closed\n"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "first\nsecond\n");

    // A pipe, a folder or no folder: not opened, and nothing else happens.
    const QString fifo = dir.filePath("fifo.txt");
    // This fifo has no reader, so a plain blocking open for writing would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, dir.path(), dir.filePath("none/log.txt")}) {
        EXPECT_FALSE(g_TftpLog.Open(path)) << path.toStdString();
        EXPECT_FALSE(g_TftpLog.IsOpen());
    }
}
