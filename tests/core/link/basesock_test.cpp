/*
 * Drives BaseSock over real loopback connections and checks results, state and whether the handle
 * survives. The far side is mostly a handler given to LoopbackServer, which plays the peer while
 * the test acts as the client; the listening test uses BaseSock on both ends. A socket has to be
 * created before it can connect or listen, and a failed connect gives the handle up, so the next
 * attempt starts with Create again. Variables that a handler fills are declared before its server,
 * so they outlive it. The heartbeat test supplies its own clock, so quiet time passes only when
 * the test moves it.
 */
#include "core/config/globals.h"
#include "core/link/basesock.h"
#include "loopbackserver.h"

#include <QLoggingCategory>
#include <QThread>
#include <mutex>
#include <vector>

namespace {

const QString kLocal = QStringLiteral("127.0.0.1");

// A port on which nothing listens: bound, never listened on, so a connect is refused.
struct DeadPort {
    DeadPort()
    {
        // Filled in by the bind, which is when the port becomes known. The port is stored there in
        // network byte order, hence the ntohs.
        sockaddr_in address;
        fd = BoundLoopbackSocket(address);
        port = ntohs(address.sin_port);
    }
    ~DeadPort() { ::close(fd); }
    int fd;
    uint16_t port;
};

bool connectTo(BaseSock& sock, uint16_t port)
{
    return sock.Create(false) && sock.Connect(kLocal, port, 3000);
}

} // namespace

TEST(BaseSock, ConnectReadsTheGreeting)
{
    struct Case {
        const char* greeting; // nullptr: the server says nothing
        int state;
        bool connected;
    };
    // Connect returns true in all three cases, even for the busy server: the TCP connection
    // exists, but the greeting has set the state to kBusy. Callers need IsConnected or State to
    // know whether the link can be used. A server that says nothing counts as connected.
    for (const Case& c : {Case{"Welcome\r\n", BaseSock::kConnected, true},
                          Case{"Error: Server busy, try later", BaseSock::kBusy, false},
                          Case{nullptr, BaseSock::kConnected, true}}) {
        LoopbackServer server([&](LoopbackServer&, int fd) {
            if (c.greeting)
                LoopbackServer::sendText(fd, c.greeting);
            LoopbackServer::readFor(fd, 3000);
        });
        BaseSock sock;
        EXPECT_TRUE(connectTo(sock, server.port())) << (c.greeting ? c.greeting : "(silent)");
        EXPECT_EQ(sock.State(), c.state);
        EXPECT_EQ(sock.IsConnected(), c.connected);
        EXPECT_EQ(sock.GetHost(), kLocal);
        EXPECT_EQ(sock.GetPort(), server.port());
        sock.Close();
        EXPECT_EQ(sock.State(), BaseSock::kClosed);
        EXPECT_FALSE(sock.HasSocket());
    }
}

TEST(BaseSock, ConnectFailures)
{
    BaseSock sock;
    EXPECT_FALSE(sock.Connect(kLocal, 1, 100)) << "no socket: the caller creates first";

    // Nothing answers: the handle goes, the state is left as it was.
    DeadPort dead;
    ASSERT_TRUE(sock.Create(false));
    EXPECT_FALSE(sock.Connect(kLocal, dead.port, 1000));
    EXPECT_FALSE(sock.HasSocket());
    EXPECT_EQ(sock.State(), BaseSock::kClosed);
    // The port of the failed attempt is remembered although the socket is gone.
    EXPECT_EQ(sock.GetPort(), dead.port);

    // A peer that never completes the handshake: a listener whose queue is full drops the SYN.
    {
        sockaddr_in address;
        const int full = BoundLoopbackSocket(address);
        ::listen(full, 0);
        std::vector<int> queued;
        for (int i = 0; i < 3; ++i) {
            // Non-blocking, so the connects return at once even when the full queue lets them get
            // no further. Three of them are more than a backlog of 0 takes.
            queued.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            ::connect(queued.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        // Gives the kernel time to fill the queue before the connect under test joins it.
        QThread::msleep(50);
        ASSERT_TRUE(sock.Create(false));
        EXPECT_FALSE(sock.Connect(kLocal, ntohs(address.sin_port), 300));
        EXPECT_FALSE(sock.HasSocket());
        EXPECT_EQ(sock.State(), BaseSock::kClosed);
        for (int fd : queued)
            ::close(fd);
        ::close(full);
    }

    // A host that does not resolve closes the link.
    ASSERT_TRUE(sock.Create(false));
    // The top-level name "invalid" is reserved and never resolves, so the lookup fails on any
    // network.
    EXPECT_FALSE(sock.Connect(QStringLiteral("no.such.host.invalid"), 2301, 1000));
    EXPECT_FALSE(sock.HasSocket());
    EXPECT_EQ(sock.State(), BaseSock::kClosed);

    // Without a socket every operation fails plainly.
    char buffer[8];
    EXPECT_EQ(sock.Send("x", 1), -1);
    EXPECT_EQ(sock.Recv(buffer, sizeof buffer, 10), -1);
    EXPECT_FALSE(sock.SendHeartbeat());
    EXPECT_FALSE(sock.Listen(0));
}

TEST(BaseSock, RecvTimeOutAndPeerClose)
{
    std::atomic<bool> closeNow{false};
    LoopbackServer server([&](LoopbackServer&, int fd) {
        LoopbackServer::sendText(fd, "hello");
        // Holds the connection open until the test asks for the close, but no longer than about
        // two seconds if it never does.
        for (int i = 0; i < 200 && !closeNow; ++i)
            LoopbackServer::waitFor(fd, 0, 10);
    });
    BaseSock sock;
    ASSERT_TRUE(connectTo(sock, server.port()));
    char buffer[16] = {};
    EXPECT_EQ(sock.Recv(buffer, sizeof buffer, 50), 0) << "the greeting was taken by Connect";
    EXPECT_TRUE(sock.IsConnected());
    EXPECT_FALSE(sock.PeerClosed()) << "a time-out is no close";
    closeNow = true;
    // Recv gives 0 for a time-out and for an orderly close alike. PeerClosed tells the two apart,
    // and Close resets it.
    EXPECT_EQ(sock.Recv(buffer, sizeof buffer, 3000), 0);
    EXPECT_TRUE(sock.HasSocket()) << "an orderly close by the peer leaves the socket to the heartbeat";
    EXPECT_EQ(sock.State(), BaseSock::kConnected);
    EXPECT_TRUE(sock.PeerClosed());
    sock.Close();
    EXPECT_FALSE(sock.PeerClosed());
}

TEST(BaseSock, SendDrainsWaitingInputAndCutsLongTexts)
{
    std::string received;
    std::atomic<bool> staleSent{false};
    {
        LoopbackServer server([&](LoopbackServer&, int fd) {
            LoopbackServer::readFor(fd, 3000, "first");
            LoopbackServer::sendText(fd, "stale answer");
            staleSent = true;
            received = LoopbackServer::readFor(fd, 3000, "END");
        });
        BaseSock sock;
        ASSERT_TRUE(connectTo(sock, server.port()));
        EXPECT_EQ(sock.Send("first", 5), 5);
        for (int i = 0; i < 300 && !staleSent; ++i)
            QThread::msleep(10);
        // The flag says that the peer has sent; the pause lets the bytes reach the client's
        // receive buffer, where the next calls must find them.
        QThread::msleep(50);
        EXPECT_EQ(sock.Send("", 0), 0) << "nothing due";
        char buffer[32] = {};
        // Takes "stale" and leaves " answer" waiting, so that the next send has something to
        // drain.
        EXPECT_EQ(sock.Recv(buffer, 5, 1000), 5) << "an empty send drains nothing";

        // The rest of the stale answer goes with the next send.
        const QString longText = QString(3000, u'a') + QStringLiteral("END");
        // The text has 3003 characters and is cut within the run of a's, so its own END never
        // leaves. The peer stops reading at the END of the next call, and the result is the count
        // sent, not the length asked for.
        EXPECT_EQ(sock.SendText(longText, 5), BaseSock::kSendTextLimit);
        EXPECT_EQ(sock.SendText(QStringLiteral("END"), 0), 3);
        EXPECT_EQ(sock.Recv(buffer, sizeof buffer, 100), 0);
    }
    // Compared after the server's scope has ended, when the handler no longer writes to the
    // string.
    std::string expected(BaseSock::kSendTextLimit, 'a');
    expected.append("END");
    EXPECT_EQ(received, expected);
}

TEST(BaseSock, HeartbeatCounting)
{
    // An answering peer keeps the link: every heartbeat that goes out is answered.
    std::atomic<int> beats{0};
    uint32_t now = 100000;
    {
        LoopbackServer server([&](LoopbackServer& s, int fd) {
            while (!s.stopping()) {
                const std::string got = LoopbackServer::readFor(fd, 100, "\r\n");
                // Two heartbeats that arrive in one read count as one beat, which is why 12 of the
                // 14 are enough below.
                if (got.find("TEST_CHCU_TO_OAM:HEARTBEAT;\r\n") != std::string::npos) {
                    ++beats;
                    LoopbackServer::sendText(fd, "ok");
                }
            }
        });
        BaseSock sock;
        sock.SetTickSourceForTests([&now] { return now; });
        ASSERT_TRUE(connectTo(sock, server.port()));
        // Fourteen rounds are more than the ten unanswered heartbeats a link survives, so it lasts
        // only if the answers reset the count. Each step moves the clock by the full quiet time,
        // which makes a heartbeat due.
        for (int i = 0; i < 14; ++i) {
            now += BaseSock::kHeartbeatQuietMs;
            ASSERT_TRUE(sock.SendHeartbeat()) << i;
        }
        // The answer to the last heartbeat may still be on its way, so a count of 1 is allowed.
        EXPECT_LE(sock.SilentHeartbeats(), 1);
        EXPECT_TRUE(sock.IsConnected());
        EXPECT_GE(beats.load(), 12) << "an answer that comes late is taken by the next send";
    }

    // Within the quiet time after received data nothing is sent, yet every call counts: the
    // eleventh ends the link.
    std::string heard;
    {
        LoopbackServer server([&](LoopbackServer&, int fd) {
            // The greeting is the received data that starts the quiet time. As the clock is not
            // moved after it, no heartbeat falls due.
            LoopbackServer::sendText(fd, "greeting");
            heard = LoopbackServer::readFor(fd, 3000);
        });
        BaseSock sock;
        sock.SetTickSourceForTests([&now] { return now; });
        ASSERT_TRUE(connectTo(sock, server.port()));
        for (int i = 1; i <= 10; ++i)
            EXPECT_TRUE(sock.SendHeartbeat()) << i;
        EXPECT_EQ(sock.SilentHeartbeats(), 10);
        EXPECT_FALSE(sock.SendHeartbeat());
        EXPECT_EQ(sock.State(), BaseSock::kClosed);
        EXPECT_FALSE(sock.HasSocket());
        EXPECT_EQ(sock.SilentHeartbeats(), 0);
        EXPECT_FALSE(sock.SendHeartbeat()) << "a closed link sends nothing";
    }
    EXPECT_EQ(heard, "");
}

TEST(BaseSock, PeerClosingMidSendEndsTheLinkWithoutASignal)
{
    LoopbackServer server([](LoopbackServer&, int fd) {
        LoopbackServer::readFor(fd, 3000, "x");
        // Unread data makes the close a reset.
    });
    BaseSock sock;
    ASSERT_TRUE(connectTo(sock, server.port()));
    // Up to 64 blocks of 1 MiB are far more than the socket buffers hold, so some send must run
    // into the reset. A plain write to a broken connection raises SIGPIPE, which by default would
    // end the test process.
    const std::string block(1 << 20, 'x');
    int result = 0;
    for (int i = 0; i < 64 && result >= 0; ++i)
        result = sock.Send(block.data(), int(block.size()));
    EXPECT_LT(result, 0);
    EXPECT_EQ(sock.State(), BaseSock::kClosed);
    EXPECT_FALSE(sock.HasSocket());
}

TEST(BaseSock, SendWaitsForASlowReader)
{
    const std::string block(4 << 20, 'y');
    size_t got = 0;
    {
        LoopbackServer server(
            [&](LoopbackServer&, int fd) {
                LoopbackServer::waitFor(fd, 0, 300); // not reading yet: the client's buffers fill
                got = LoopbackServer::readFor(fd, 3000, std::string()).size();
            },
            4096);
        BaseSock sock;
        ASSERT_TRUE(connectTo(sock, server.port()));
        // One call has to deliver all 4 MiB. With the peer not reading for the first 300 ms the
        // buffers fill up, and Send must wait for room instead of returning a short count.
        EXPECT_EQ(sock.Send(block.data(), int(block.size())), int(block.size()));
        EXPECT_TRUE(sock.IsConnected());
        // Closing ends the handler's read, so got is set by the time the server's scope is left.
        sock.Close();
    }
    EXPECT_EQ(got, block.size());
}

TEST(BaseSock, SentDataIsNeverLogged)
{
    // The handler is a lambda turned into a plain function pointer and cannot capture, so the list
    // and its lock are static. The lock is there because messages can come from more than one
    // thread.
    static std::mutex lock;
    static std::vector<QString> lines;
    QLoggingCategory::setFilterRules(QStringLiteral("olvy.link.debug=true"));
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            std::lock_guard guard(lock);
            lines.push_back(m);
        });
    {
        LoopbackServer server([](LoopbackServer&, int fd) {
            LoopbackServer::readFor(fd, 3000, "\n");
            LoopbackServer::sendText(fd, "PASSWORD_OK");
        });
        BaseSock sock;
        ASSERT_TRUE(connectTo(sock, server.port()));
        EXPECT_GT(sock.SendText(QStringLiteral("SET_PASSWORD:hunter22\n")), 0);
        char answer[32] = {};
        EXPECT_GT(sock.Recv(answer, sizeof answer, 3000), 0);
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    std::lock_guard guard(lock);
    EXPECT_FALSE(lines.empty()) << "the link does log its traffic sizes";
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("hunter22"))) << line.toStdString();
}

TEST(BaseSock, ListenAcceptAndPeerAddress)
{
    uint16_t port;
    {
        DeadPort probe; // a free port, released again for the listener
        port = probe.port;
    }
    BaseSock listener;
    ASSERT_TRUE(listener.Create(false));
    ASSERT_TRUE(listener.Listen(port));
    // Listening does not change the state: it stays kCreated, and the accepted socket is the one
    // that becomes connected.
    EXPECT_EQ(listener.State(), BaseSock::kCreated);

    BaseSock client;
    // The kernel completes the handshake from the listen queue, so this succeeds before Accept is
    // called and one thread is enough for both ends.
    ASSERT_TRUE(connectTo(client, port)); // the greeting wait ends after its second
    BaseSock peer;
    ASSERT_TRUE(listener.Accept(peer));
    EXPECT_TRUE(peer.IsConnected());
    QString address;
    uint16_t peerPort = 0;
    ASSERT_TRUE(peer.GetPeerAddress(&address, &peerPort));
    EXPECT_EQ(address, kLocal);
    EXPECT_NE(peerPort, 0);
    EXPECT_EQ(peer.Send("ping", 4), 4);
    // Zeroed so that the four received bytes are followed by a terminator when they are compared
    // as a string.
    char buffer[8] = {};
    EXPECT_EQ(client.Recv(buffer, sizeof buffer, 3000), 4);
    EXPECT_STREQ(buffer, "ping");

    BaseSock udp;
    ASSERT_TRUE(udp.Create(true));
    EXPECT_TRUE(udp.IsUdp());
    EXPECT_EQ(udp.State(), BaseSock::kCreated);
    EXPECT_FALSE(udp.IsConnected());
}
