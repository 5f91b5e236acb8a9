/*
 * Runs the serial port class against pseudo-terminals: the port opens the slave's path as its
 * line, while the test holds the master and plays the device at the far end. What the port sends
 * is read from the master with plain system calls. What it receives arrives through its signals,
 * which reach the test only while the test runs the event loop. The cases cover line settings and
 * exclusive hold, failed opens, order and completeness both ways, close after sending, and
 * hang-up.
 */
#include "platform/serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using platform::SerialPort;

namespace {

// Owns both descriptors and closes those that are not -1. The slave is kept open beside the port's
// own descriptor, so the line's settings can be looked at and the port's close is not the line's
// last one.
struct PtyPair {
    int master = -1;
    int slave = -1;
    QString slavePath;
    PtyPair()
    {
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0)
            slavePath = QString::fromLocal8Bit(name);
    }
    ~PtyPair()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    // Reads from the master side until `want` bytes arrived or 3 s passed.
    QByteArray readMaster(int want)
    {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (got.size() < want && timer.elapsed() < 3000) {
            pollfd p{master, POLLIN, 0};
            // Each wait is at most 100 ms, so a silent line still lets the loop look at its 3 s
            // limit.
            if (::poll(&p, 1, 100) > 0) {
                char buf[512];
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, int(n));
            }
        }
        return got;
    }
};

// Collects the received blocks on the test's thread, as an owner window would.
QByteArray collect(SerialPort& port, QList<QByteArray>& blocks, int want)
{
    QByteArray all;
    QElapsedTimer timer;
    timer.start();
    while (all.size() < want && timer.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Rebuilt from the whole list on every pass, so no block is counted twice.
        all.clear();
        for (const QByteArray& b : blocks)
            all += b;
    }
    return all;
}

// The errno of a second open of the line by an ordinary user: root passes an exclusive line's
// lock, so as root the open is tried in a child that has become the user "nobody", owning the
// line as that user would. -1 when the open succeeded; the test is skipped when the child cannot
// change its user.
int secondOpenErrno(const PtyPair& pty)
{
    const QByteArray path = pty.slavePath.toLocal8Bit();
    if (::geteuid() != 0) {
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const int error = fd < 0 ? errno : -1;
        if (fd >= 0)
            ::close(fd);
        return error;
    }
    constexpr uid_t kNobody = 65534;
    // Without owning the line the child would be refused for lack of permission, which would hide
    // the answer of the exclusive hold.
    if (::fchown(pty.slave, kNobody, kNobody) != 0)
        return -2;
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, changing the group would be
        // refused.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(200);
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::_exit(fd < 0 ? (errno & 0x7f) : 201);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 202;
    // An errno is masked to 127 at most, so it cannot meet the codes from 200 up: EBUSY, 16 on
    // Linux, comes back as 16, 201 (opened) as -1, and 200 or 202 as -2.
    return code == 201 ? -1 : code >= 200 ? -2 : code;
}

} // namespace

TEST(SerialPort, OpensRaw115200EightNoneOneAndHoldsTheLineExclusively)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slavePath.isEmpty());
    SerialPort port;
    ASSERT_TRUE(port.open(pty.slavePath, 115200)) << port.errorText().toStdString();
    termios tio{};
    // Settings belong to the terminal, not to a descriptor, so the test's own slave descriptor
    // shows what the port set.
    ASSERT_EQ(::tcgetattr(pty.slave, &tio), 0);
    EXPECT_EQ(::cfgetispeed(&tio), B115200);
    EXPECT_EQ(::cfgetospeed(&tio), B115200);
    // The character size is a field of several bits, so the whole field is compared.
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), tcflag_t(0));
    EXPECT_EQ(tio.c_iflag & (IXON | ICRNL), tcflag_t(0));
    const int second = secondOpenErrno(pty);
    if (second == -2)
        GTEST_SKIP() << "the test cannot open the line as an ordinary user, and root passes the lock";
    EXPECT_EQ(second, EBUSY) << "a second opener must be refused";
    port.close();
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialPort, FailedOpenLeavesThePortClosedWithAReason)
{
    SerialPort port;
    EXPECT_FALSE(port.open(QStringLiteral("/dev/nonexistent-serial-line")));
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.errorText().isEmpty());

    // A plain file can be opened, so the refusal has to come from the terminal check, as the error
    // text shows.
    QTemporaryFile plain;
    ASSERT_TRUE(plain.open());
    EXPECT_FALSE(port.open(plain.fileName())) << "a file that is no terminal";
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.errorText().startsWith(QLatin1String("isatty")));

    PtyPair pty;
    EXPECT_FALSE(port.open(pty.slavePath, 12345)) << "an unsupported speed";
    EXPECT_FALSE(port.isOpen());

    port.send("ignored"); // closed: no effect, no crash
}

TEST(SerialPort, DeliversManyBlocksInOrderWithNothingLost)
{
    PtyPair pty;
    SerialPort port;
    QList<QByteArray> blocks;
    QObject owner;
    // With owner as context the lambda runs in the test's thread, so blocks needs no lock; owner
    // is declared last and goes first, ending the connection before blocks is destroyed.
    QObject::connect(&port, &SerialPort::dataReceived, &owner, [&](const QByteArray& b) { blocks << b; });
    ASSERT_TRUE(port.open(pty.slavePath));
    QByteArray sent;
    for (int i = 0; i < 3000; ++i)
        sent += char(i % 251); // NUL bytes included: they must not cut a block
    // The pattern holds every control character, so it arrives unchanged only on a raw line.
    ASSERT_EQ(::write(pty.master, sent.constData(), size_t(sent.size())), sent.size());
    const QByteArray got = collect(port, blocks, sent.size());
    EXPECT_EQ(got, sent);
    for (const QByteArray& b : blocks)
        EXPECT_LE(b.size(), SerialPort::kReadBlock);
}

TEST(SerialPort, QuickSendsAllReachTheLineInOrder)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_TRUE(port.open(pty.slavePath));
    port.send("printenv\r");
    port.send("reset\r");
    QByteArray big(5000, 'x');
    port.send(big);
    const QByteArray want = "printenv\rreset\r" + big;
    // readMaster runs no event loop, so the port has to write without help from this thread's
    // events.
    EXPECT_EQ(pty.readMaster(want.size()), want);

    // Input waiting when a text is sent is still delivered.
    QList<QByteArray> blocks;
    QObject owner;
    QObject::connect(&port, &SerialPort::dataReceived, &owner, [&](const QByteArray& b) { blocks << b; });
    ASSERT_EQ(::write(pty.master, "U-Boot > ", 9), 9);
    port.send("\r");
    EXPECT_EQ(collect(port, blocks, 9), QByteArray("U-Boot > "));
    // With echo on, the prompt would have come back to the master ahead of this byte.
    EXPECT_EQ(pty.readMaster(1), QByteArray("\r"));
}

TEST(SerialPort, CloseWritesWhatWasSentBefore)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_TRUE(port.open(pty.slavePath));
    const QByteArray big(3000, 'r');
    port.send(big);
    port.send("reset\r");
    port.close();
    EXPECT_EQ(pty.readMaster(big.size() + 6), big + "reset\r");
}

TEST(SerialPort, HangUpIsReportedWithinSeconds)
{
    PtyPair pty;
    SerialPort port;
    QString error;
    QObject owner;
    QObject::connect(&port, &SerialPort::errorReported, &owner, [&](const QString& e) { error = e; });
    ASSERT_TRUE(port.open(pty.slavePath));
    // The cable is pulled: the other end goes away for good.
    ::close(pty.master);
    ::close(pty.slave);
    // Keeps the destructor from closing these numbers again, when they may already belong to other
    // files.
    pty.master = pty.slave = -1;
    QElapsedTimer timer;
    timer.start();
    // The loop waits longer than the 3 s allowed below, so a late report fails on its time and a
    // missing one on its text.
    while (error.isEmpty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(error.contains(QLatin1String("hung up"))) << error.toStdString();
    EXPECT_LT(timer.elapsed(), 3000);
    port.close();
}
