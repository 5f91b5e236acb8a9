/*
 * Runs the telnet client against scripted loopback peers and, where one is installed, a real
 * telnet server. In the scripted tests a handler plays the peer: it sends bytes, waits for the
 * client's answers and ends, while the test body drives the client and compares results. The
 * waiting calls have time limits, so a peer that says nothing fails a test and does not hang it.
 * The handler's pauses and the client's limits are matched to each other and should be changed
 * together.
 */
#include "core/link/telnetclient.h"
#include "loopbackserver.h"
#include "testpaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kLocal = QStringLiteral("127.0.0.1");
const char kIac = char(0xFF);
const char kWill = char(0xFB);
const char kWont = char(0xFC);
const char kDo = char(0xFD);
const char kDont = char(0xFE);
const char kEcho = char(1);
const char kTtype = char(24);

// Builds a three-byte negotiation, so Cmd(kDo, kEcho) is FF FD 01. The braces make a string of
// these characters; parentheses would pick another constructor.
std::string Cmd(char verb, char option)
{
    return std::string{kIac, verb, option};
}

} // namespace

TEST(TelnetClient, AnswersNegotiationAsAPlainTerminalAndPassesTextThrough)
{
    // Filled by the handler and compared only after "done" has arrived, which the handler sends
    // last.
    std::string received;
    LoopbackServer server([&](LoopbackServer&, int fd) {
        // Negotiation mixed into the text, split across sends, and a doubled 0xFF in the text.
        LoopbackServer::sendText(fd, Cmd(kWill, kEcho) + Cmd(kDo, kTtype) + "log");
        // Gives the client time to take "log" on its own, so that "login:" has to be found across
        // two arrivals.
        QThread::msleep(50);
        // The first two FF bytes stand for one FF in the text. The third opens a command whose DO
        // ECHO comes with the next send, so the client must remember it between reads.
        LoopbackServer::sendText(fd, std::string("in: ") + kIac + kIac + std::string{kIac});
        LoopbackServer::sendText(fd, std::string{kDo} + std::string(1, kEcho));
        received = LoopbackServer::readFor(fd, 2000, "oot\n");
        LoopbackServer::sendText(fd, "Password: ");
        received += LoopbackServer::readFor(fd, 2000, "x\n");
        LoopbackServer::sendText(fd, "done");
    });
    TelnetClient client;
    ASSERT_TRUE(client.Connect(kLocal, server.port(), 2000));
    QByteArray seen;
    // The result is the index of the text that was found, here 1 for the second entry.
    EXPECT_EQ(client.WaitFor({"nothing", "login:"}, 2000, &seen), 1);
    // seen also keeps what came after the match, with the negotiation taken out and the doubled FF
    // made single.
    EXPECT_EQ(seen, QByteArray("login: \xFF"));
    // The escape ends after FF because the letter o is not a hex digit.
    ASSERT_TRUE(client.Send(QByteArray("r\xFFoot\n")));
    EXPECT_EQ(client.WaitFor({"Password"}, 2000), 0);
    ASSERT_TRUE(client.Send("x\n"));
    ASSERT_EQ(client.WaitFor({"done"}, 3000), 0); // the peer has read everything

    // The peer may echo; terminal type and our own echo are refused; typed text arrives as typed.
    EXPECT_NE(received.find(Cmd(kDo, kEcho)), std::string::npos);
    EXPECT_NE(received.find(Cmd(kWont, kTtype)), std::string::npos);
    EXPECT_NE(received.find(Cmd(kWont, kEcho)), std::string::npos);
    EXPECT_EQ(received.find(Cmd(kDont, kEcho)), std::string::npos);
    EXPECT_NE(received.find(std::string("r") + kIac + kIac + "oot\n"), std::string::npos);
    EXPECT_NE(received.find("x\n"), std::string::npos);
}

TEST(TelnetClient, TimeOutsAndAClosedPeerAreBounded)
{
    LoopbackServer server([](LoopbackServer&, int fd) {
        LoopbackServer::sendText(fd, "#");
        // Must outlast the 50 ms Recv below, which needs an open but silent session.
        QThread::msleep(400);
    });
    TelnetClient client;
    ASSERT_TRUE(client.Connect(kLocal, server.port(), 2000));
    QByteArray text;
    EXPECT_EQ(client.Recv(&text, 2000), 1);
    EXPECT_EQ(client.Recv(&text, 50), 0); // silence: a time-out, the session stays
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.WaitFor({"never"}, 3000), -1); // the peer closes meanwhile
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.Recv(&text, 10), -1);
    EXPECT_FALSE(client.Send("x"));
    // The time-out and the failed calls neither add to the text nor clear it.
    EXPECT_EQ(text, "#");
}

TEST(TelnetClient, ConnectFailsOnARefusedPortOrABadHost)
{
    sockaddr_in address;
    // The socket stays open until the end of the test, so no other program can start listening on
    // this port.
    const int fd = BoundLoopbackSocket(address); // bound, not listening: refused
    TelnetClient client;
    EXPECT_FALSE(client.Connect(kLocal, ntohs(address.sin_port), 1000));
    EXPECT_FALSE(client.Connect(QString(), 23, 1000));
    EXPECT_FALSE(client.IsConnected());
    ::close(fd);
}

// A real telnet server: busybox's telnetd (OLVY_BUSYBOX names a busybox that has it).
TEST(TelnetClient, TalksToBusyboxTelnetd)
{
    QString busybox = qEnvironmentVariable("OLVY_BUSYBOX");
    if (busybox.isEmpty())
        busybox = QStandardPaths::findExecutable(QStringLiteral("busybox"));
    QProcess list;
    if (!busybox.isEmpty()) {
        list.start(busybox, {QStringLiteral("--list")});
        list.waitForFinished(3000);
    }
    if (busybox.isEmpty() || !list.readAllStandardOutput().split('\n').contains("telnetd"))
        GTEST_SKIP() << "no busybox with telnetd (set OLVY_BUSYBOX)";

    sockaddr_in address;
    // Bound just to learn a free port number, and closed again so that telnetd can take it.
    const int probe = BoundLoopbackSocket(address);
    const uint16_t port = ntohs(address.sin_port);
    ::close(probe);
    QProcess telnetd;
    // -F keeps telnetd in the foreground, so the QProcess holds the server itself and can end it.
    // -l starts a shell in place of a login.
    telnetd.start(busybox, {QStringLiteral("telnetd"), QStringLiteral("-F"), QStringLiteral("-b"),
                            QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-l"),
                            QStringLiteral("/bin/sh")});
    ASSERT_TRUE(telnetd.waitForStarted(kChildStateMs));
    TelnetClient client;
    bool connected = false;
    // A started process may not be listening yet, so the connection is tried up to 40 times.
    for (int i = 0; i < 40 && !connected; ++i) {
        connected = client.Connect(kLocal, port, 500);
        if (!connected)
            QThread::msleep(50);
    }
    ASSERT_TRUE(connected);
    // The terminal echoes the typed line, which holds the sum but not its result. Only a shell
    // that ran the command can produce ans-42.
    ASSERT_TRUE(client.Send("echo ans-$((6*7))\r"));
    QByteArray seen;
    EXPECT_EQ(client.WaitFor({"ans-42"}, 5000, &seen), 0) << seen.constData();
    ASSERT_TRUE(client.Send("exit\r"));
    EXPECT_EQ(client.WaitFor({"never"}, 5000), -1);
    EXPECT_FALSE(client.IsConnected());
    telnetd.terminate();
    telnetd.waitForFinished(3000);
}
