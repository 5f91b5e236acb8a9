/*
 * Drives a TFTP server with raw UDP packets and with installed client programs, then checks the
 * folder rules and the tool that serve files. The fixture's resolvers turn a requested name into a
 * path, a peer trades packets with the server, and the end of a transfer comes back as a Qt
 * signal. The server works off the test's thread: a peer blocks in poll without running Qt events
 * and still gets its answers. Signals are delivered while waitFor runs the event loop, so a test
 * calls it before reading their results.
 */
#include "core/loader/tftpserver.h"

#include "servedfolder.h"
#include "specialfiles.h"
#include "testpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using olvy::TftpServer;

namespace {

// A bare UDP peer on 127.0.0.1 that speaks to the server packet by packet.
struct Peer {
    int fd = -1;
    // The sender of the newest packet, rewritten by receive. Replies go to this address, so a
    // packet must have been received before the first reply.
    sockaddr_in last{};
    Peer()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The port stays zero, so the system picks a free one and peers open at the same time look
        // like different clients.
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    }
    ~Peer() { ::close(fd); }
    void sendTo(quint16 port, const QByteArray& b)
    {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd, b.constData(), size_t(b.size()), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    }
    void reply(const QByteArray& b)
    {
        ::sendto(fd, b.constData(), size_t(b.size()), 0, reinterpret_cast<sockaddr*>(&last), sizeof last);
    }
    // Empty when nothing came within the wait.
    QByteArray receive(int ms = 2000)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return {};
        // The largest data packet in these tests is 516 bytes, 4 of header and 512 of data. A
        // datagram longer than the buffer would be cut without an error.
        char buf[1024];
        // The length goes both ways: recvfrom needs the room available on entry and writes back
        // the size of the address.
        socklen_t len = sizeof last;
        const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&last), &len);
        return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
    }
    quint16 lastPort() const { return ntohs(last.sin_port); }
};

// Lays out a read (1) or write (2) request: request(1, "a") gives 00 01 61 00, then "octet" and a
// closing zero. The opcode's high byte is fixed at zero, so op has to stay below 256.
QByteArray request(quint16 op, const QByteArray& name)
{
    QByteArray b;
    b.append('\0').append(char(op)).append(name).append('\0').append("octet").append('\0');
    return b;
}

// Reads the opcode, high byte first. A packet too short to have one gives 0, which no test
// expects, so a receive that timed out fails the comparison.
quint16 opOf(const QByteArray& b)
{
    return b.size() >= 2 ? quint16((quint8(b[0]) << 8) | quint8(b[1])) : 0;
}
// Bytes 2 and 3 hold the block number of a data packet or acknowledgement and the code of an error
// packet. Too short a packet gives 0, which is also a real block number and error code, so a zero
// means something only beside a check of the opcode or text.
quint16 numOf(const QByteArray& b)
{
    return b.size() >= 4 ? quint16((quint8(b[2]) << 8) | quint8(b[3])) : 0;
}

// The fixed seed makes the content repeatable: two calls with the same size give the same bytes,
// so a test can rebuild what it expects. The unsigned multiplication wraps at 32 bits, which is
// well defined.
QByteArray pattern(qint64 size)
{
    QByteArray b(int(size), Qt::Uninitialized);
    quint32 x = 12345;
    for (char& c : b) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    return b;
}

// Finished transfers as the owner's thread sees them: (ok, bytes).
struct Finished : QObject {
    QList<QPair<bool, qint64>> list;
    explicit Finished(TftpServer& server)
    {
        // With this object as the receiver, a signal raised on another thread is queued to the
        // object's own thread, so the list needs no lock. The connection also ends with the
        // object, which tests create after the server.
        connect(&server, &TftpServer::transferFinished, this,
                [this](const QString&, const QString&, bool ok, qint64 bytes, bool, const QHostAddress&) {
                    list.append({ok, bytes});
                });
    }
    bool isEmpty() const { return list.isEmpty(); }
};

// Runs the event loop until the condition holds or the time is up. Sleeping instead would leave
// queued signals undelivered. The last call of the condition catches one that came true during the
// final round of events.
bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Serves the regular files of one folder whose names are safe, and stores uploads there.
class TftpFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // An empty path means that the name is not served. The folder is looked at on each
        // request, so a file written after the server started is found too.
        server.setReadResolver([this](const QString& name, const QHostAddress&) {
            if (!olvy::isSafeTftpName(name))
                return QString();
            const QString path = dir.filePath(name);
            return QFileInfo(path).isFile() ? path : QString();
        });
        // The requested name is ignored: an accepted upload goes to upload.ini, so a second upload
        // aims at the file left by the first.
        server.setWriteResolver([this](const QString& name, const QHostAddress& from) {
            return uploadsOpen && from.isLoopback() ? dir.filePath(QStringLiteral("upload.ini")) : QString();
        });
    }
    // Port 0 lets the system choose a free port, so tests ask server.port() for the real one.
    // Tests that wait for a timeout pass short waits to stay quick.
    void startServer(int timeoutMs = 5000, int retries = 3)
    {
        TftpServer::Options o;
        o.port = 0;
        o.timeoutMs = timeoutMs;
        o.retries = retries;
        QString error;
        ASSERT_TRUE(server.start(o, &error)) << error.toStdString();
    }
    // The file is closed when it goes out of scope, so its bytes are written before a request can
    // ask for them.
    void put(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Fetches a file packet by packet; the data-packet count in `packets`.
    QByteArray fetch(Peer& peer, const QByteArray& name, int* packets = nullptr,
                     bool* wrappedToZero = nullptr)
    {
        peer.sendTo(server.port(), request(1, name));
        QByteArray got;
        // Sixteen bits wide like the number in the packet, so that adding one to 65535 gives 0
        // just where the server's count should wrap.
        quint16 expect = 1;
        int count = 0;
        for (;;) {
            const QByteArray p = peer.receive();
            // A silent wait gives an empty packet with opcode 0 and ends here as well. The marker
            // text then fails the caller's comparison, and the packet count is left unset.
            if (opOf(p) != 3 || numOf(p) != expect)
                return "<bad packet>";
            if (expect == 0 && wrappedToZero)
                *wrappedToZero = true;
            got += p.mid(4);
            ++count;
            peer.reply(olvy::makeTftpAck(expect));
            ++expect;
            // A full packet has 516 bytes, and a shorter one ends the file. It is acknowledged
            // before the loop ends, because the server reports success only after that last
            // acknowledgement.
            if (p.size() < 516)
                break;
        }
        if (packets)
            *packets = count;
        return got;
    }

    // Declared before the server and so destroyed after it: the folder still exists while the
    // server shuts down.
    QTemporaryDir dir;
    TftpServer server;
    // The write resolver reads this on each request, so a test can close uploads without replacing
    // the resolver.
    bool uploadsOpen = true;
};

} // namespace

TEST(TftpPackets, BuildersLayOutOpcodeNumberAndText)
{
    EXPECT_EQ(olvy::makeTftpAck(0x1234), QByteArray::fromHex("00041234"));
    EXPECT_EQ(olvy::makeTftpData(65535, "ab", 2), QByteArray::fromHex("0003ffff6162"));
    EXPECT_EQ(olvy::makeTftpData(1, "", 0), QByteArray::fromHex("00030001"));
    // Opcode 5, code 5, the letter x as 78 and the zero that ends the text; fromHex skips the
    // space.
    EXPECT_EQ(olvy::makeTftpError(5, "x"), QByteArray::fromHex("0005000578 00"));
}

TEST(TftpPackets, OnlyPlainFileNamesAreSafe)
{
    for (const char* ok : {"Linux_uImage_R1_2_07", "arm_app_R1.00.045", "tools.tar.gz", "a-b_c.1"})
        EXPECT_TRUE(olvy::isSafeTftpName(QString::fromLatin1(ok))) << ok;
    // The refused names cover path separators, dot names, characters that a shell acts on and
    // letters outside ASCII.
    for (const char* bad : {"", ".", "..", "../etc/passwd", "/etc/passwd", "a b", "x\"; reboot; \"",
                            "$(reboot)", "`id`", "a\\b", "dir/file", "名字"})
        EXPECT_FALSE(olvy::isSafeTftpName(QString::fromUtf8(bad))) << bad;
    // One character past the limit: a name of 255 letters is still served in a later test.
    EXPECT_FALSE(olvy::isSafeTftpName(QString(256, QLatin1Char('a'))));
}

TEST_F(TftpFixture, SendsFilesWholeAndEndsFullBlocksWithAnEmptyOne)
{
    startServer();
    Finished finished(server);
    struct Case {
        int size;
        int packets;
    };
    // A block shorter than 512 bytes marks the end, so 1000 bytes take two packets (512 and 488),
    // while 1024 take three (512, 512 and an empty one). An empty file is a single empty packet.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{512, 2}, Case{1000, 2}, Case{1024, 3}}) {
        const QByteArray bytes = pattern(c.size);
        put(QStringLiteral("f.bin"), bytes);
        Peer peer;
        int packets = 0;
        EXPECT_EQ(fetch(peer, "f.bin", &packets), bytes) << c.size;
        EXPECT_EQ(packets, c.packets) << c.size;
        ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); })) << c.size;
        // Taking the entry out leaves the list empty, so the next round's wait cannot be met by
        // this transfer.
        const auto [ok, sentBytes] = finished.list.takeFirst();
        EXPECT_TRUE(ok) << "sent only after the last acknowledgement";
        EXPECT_EQ(sentBytes, c.size);
    }
}

TEST_F(TftpFixture, UnservedNamesGetSilenceAndBadOpcodesAnError)
{
    put(QStringLiteral("secret"), "x");
    startServer();
    Peer peer;
    for (const char* name : {"missing.bin", "../secret", "/etc/passwd", "sub/secret"}) {
        peer.sendTo(server.port(), request(1, name));
        // Silence is the expected result and uses up the whole wait for each name, hence a wait
        // much shorter than the default.
        EXPECT_TRUE(peer.receive(300).isEmpty()) << name;
    }
    // Opcode 3 is a data packet, which cannot open a transfer. Error 4 is TFTP's code for an
    // illegal operation.
    peer.sendTo(server.port(), QByteArray::fromHex("0003000100"));
    const QByteArray answer = peer.receive();
    EXPECT_EQ(opOf(answer), 5);
    EXPECT_EQ(numOf(answer), 4);
}

// The path a resolver gives is a file the user chose: a pipe, a device or a folder there is
// answered "file not found" at once, and the server stays free for the next request.
TEST_F(TftpFixture, APipeADeviceOrAFolderIsAnsweredNotFoundAtOnce)
{
    const std::vector<SpecialFile> files = MakeSpecialFiles(dir.path());
    ASSERT_EQ(files.size(), 3u);
    startServer(300, 0);
    for (const SpecialFile& file : files) {
        SCOPED_TRACE(file.what);
        // This resolver ignores the name, so the same request leads to a different special file in
        // each round.
        server.setReadResolver([path = file.path](const QString&, const QHostAddress&) { return path; });
        const PipeRescue rescue(files.front().path);
        Peer peer;
        QElapsedTimer clock;
        clock.start();
        peer.sendTo(server.port(), request(1, "image.bin"));
        const QByteArray answer = peer.receive(3000);
        EXPECT_EQ(opOf(answer), 5);
        EXPECT_EQ(numOf(answer), 1);
        // The limit tells a prompt refusal from one that arrives only after the server was held up
        // opening the file.
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

TEST_F(TftpFixture, ForeignSenderGetsErrorFiveAndTheTransferGoesOn)
{
    put(QStringLiteral("f.bin"), pattern(700));
    startServer();
    Peer client, stranger;
    client.sendTo(server.port(), request(1, "f.bin"));
    const QByteArray first = client.receive();
    ASSERT_EQ(opOf(first), 3);
    // The packet is a correct acknowledgement sent to the port of the running transfer, so the
    // sender's address is all that sets it apart. Error 5 is TFTP's code for an unknown transfer
    // ID.
    stranger.sendTo(client.lastPort(), olvy::makeTftpAck(1));
    const QByteArray refusal = stranger.receive();
    EXPECT_EQ(opOf(refusal), 5);
    EXPECT_EQ(numOf(refusal), 5);
    client.reply(olvy::makeTftpAck(1));
    const QByteArray second = client.receive();
    EXPECT_EQ(opOf(second), 3);
    EXPECT_EQ(numOf(second), 2);
    // Block 1 takes 512 of the 700 bytes, which leaves 188, or 192 with the header.
    EXPECT_EQ(second.size(), 4 + 700 - 512);
}

TEST_F(TftpFixture, LostAcknowledgementResendsThenGivesUpAndFreesTheServer)
{
    put(QStringLiteral("f.bin"), pattern(100));
    // Two retries mean three sends of the same packet, about 150 ms apart, before the transfer is
    // reported as failed.
    startServer(150, 2);
    Finished finished(server);
    Peer peer;
    peer.sendTo(server.port(), request(1, "f.bin"));
    const QByteArray first = peer.receive();
    EXPECT_EQ(peer.receive(), first) << "resent after a silent wait";
    EXPECT_EQ(peer.receive(), first);
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_FALSE(finished.list.first().first);
    // A complete fetch by a new client shows that the abandoned transfer no longer holds the
    // server.
    Peer next;
    EXPECT_EQ(fetch(next, "f.bin"), pattern(100));
}

TEST_F(TftpFixture, UploadIsStoredOnceAndOnlyWhenWelcome)
{
    startServer(200, 1);
    Finished finished(server);
    Peer peer;
    peer.sendTo(server.port(), request(2, "chcu_config.ini"));
    // Acknowledging block 0 is how the server accepts a write request; the client may send block 1
    // only after it.
    ASSERT_EQ(peer.receive(), olvy::makeTftpAck(0));
    const QByteArray bytes = pattern(600);
    const QByteArray block1 = olvy::makeTftpData(1, bytes.constData(), 512);
    peer.reply(block1);
    EXPECT_EQ(peer.receive(), olvy::makeTftpAck(1));
    // The client repeats a block when the acknowledgement was lost. It has to be answered but not
    // stored twice, which the comparison with the 600 original bytes checks below.
    peer.reply(block1);
    EXPECT_EQ(peer.receive(), olvy::makeTftpAck(1)) << "a repeated block is acknowledged again";
    // With 88 bytes this block is shorter than 512 and so ends the upload.
    peer.reply(olvy::makeTftpData(2, bytes.constData() + 512, 88));
    EXPECT_EQ(peer.receive(), olvy::makeTftpAck(2));
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(finished.list.takeFirst().first);
    QFile f(dir.filePath(QStringLiteral("upload.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    // A stalled upload ends after its waits and leaves the earlier file as it was.
    Peer staller;
    // The name differs, but the resolver still gives upload.ini, so the stalled upload is aimed at
    // the file just stored.
    staller.sendTo(server.port(), request(2, "x.ini"));
    ASSERT_EQ(staller.receive(), olvy::makeTftpAck(0));
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_FALSE(finished.list.takeFirst().first);
    // Opening again looks the name up anew. The handle already open would go on reading the old
    // file even if another had taken its place.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    // The resolver now returns an empty path, which the server answers with error 2, TFTP's access
    // violation.
    uploadsOpen = false;
    Peer late;
    late.sendTo(server.port(), request(2, "chcu_config.ini"));
    const QByteArray refusal = late.receive();
    EXPECT_EQ(opOf(refusal), 5);
    EXPECT_EQ(numOf(refusal), 2);
}

// A name longer than a file name may be is refused whole: cut, it would name another file.
TEST_F(TftpFixture, NamesLongerThanTheLimitAreRefusedNotCut)
{
    const QByteArray longest(255, 'a');
    put(QString::fromLatin1(longest), "the file of the cut name");
    startServer();
    Peer peer;
    // Both directions are tried, 1 for reading and 2 for writing. With 256 letters, a name cut to
    // 255 would match the file created above, and a read would return its content.
    for (const int op : {1, 2}) {
        SCOPED_TRACE(op);
        peer.sendTo(server.port(), request(quint16(op), longest + 'a'));
        const QByteArray answer = peer.receive();
        EXPECT_EQ(opOf(answer), 5);
        EXPECT_EQ(numOf(answer), 0);
        EXPECT_TRUE(answer.contains("too long")) << answer.toStdString();
    }
    // The write resolver would have led to this path, so its absence shows that nothing was stored
    // for the refused name.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("upload.ini"))));
    EXPECT_EQ(fetch(peer, longest), "the file of the cut name");
}

// The log names a refused request as the client wrote its name (UTF-8, as the system names
// files), and the limit counts the name's bytes, not its characters.
TEST_F(TftpFixture, RefusedNamesAreLoggedAsWrittenAndMeasuredInBytes)
{
    uploadsOpen = false;
    QStringList log;
    QObject sink;
    // The sink lives on the test's thread, so lines are added to the log while waitFor runs
    // events. It is declared after the log and destroyed first, which ends the connection before
    // the list goes away.
    QObject::connect(&server, &TftpServer::logLine, &sink, [&log](const QString& line) { log << line; });
    startServer();
    Peer peer;
    const QString name = QString::fromUtf8("é名.ini");
    peer.sendTo(server.port(), request(2, name.toUtf8()));
    EXPECT_EQ(numOf(peer.receive()), 2);
    // U+00E9 takes two bytes in UTF-8, so a limit counted in characters would let this name pass.
    const QByteArray wide = QString(128, QChar(0xE9)).toUtf8(); // 256 bytes in 128 characters
    peer.sendTo(server.port(), request(2, wide));
    EXPECT_TRUE(peer.receive().contains("too long"));
    ASSERT_TRUE(waitFor([&] { return log.size() == 2; }));
    EXPECT_EQ(log[0], QStringLiteral("refused upload of %1 from 127.0.0.1").arg(name));
    EXPECT_EQ(log[1], QStringLiteral("refused a name of 256 bytes from 127.0.0.1"));
}

// An upload is stored through a temporary file beside it, whose name is shortened where the full
// one would not fit, so any name a file may have is taken; and the save replaces a link planted
// meanwhile instead of writing through it.
TEST_F(TftpFixture, UploadsOfTheLongestNamesAreTakenAndLinksAreReplaced)
{
    QTemporaryDir outside;
    // Replaces the fixture's resolver, which always gives upload.ini: here the file is stored
    // under the requested name, so the length of the name matters on disk.
    server.setWriteResolver(
        [this](const QString& name, const QHostAddress&) { return tftpserve::uploadFile(dir.path(), name); });
    startServer(2000, 1);
    Finished finished(server);
    // ".NAME.tmp-XXXXXX" holds 12 bytes more than NAME: 243 bytes is the longest name it fits.
    for (const int length : {243, 244, 255}) {
        // The 12 extra bytes are the leading dot, ".tmp-" and six random characters. 243 + 12 is
        // exactly 255, 244 is the first length that needs a shortened temporary name, and 255 is
        // the upper end.
        SCOPED_TRACE(length);
        Peer peer;
        peer.sendTo(server.port(), request(2, QByteArray(length, 'u')));
        ASSERT_EQ(peer.receive(), olvy::makeTftpAck(0));
        peer.reply(olvy::makeTftpData(1, "x", 1));
        EXPECT_EQ(peer.receive(), olvy::makeTftpAck(1));
        ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
        EXPECT_TRUE(finished.list.takeFirst().first);
        EXPECT_EQ(QFileInfo(dir.filePath(QString(length, u'u'))).size(), 1);
    }

    const QByteArray bytes = pattern(600);
    const QString secret = outside.filePath(QStringLiteral("secret.txt"));
    {
        // The inner scope closes the file, so its text is on disk before the upload begins.
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("secret");
    }
    Peer peer;
    peer.sendTo(server.port(), request(2, "up.ini"));
    ASSERT_EQ(peer.receive(), olvy::makeTftpAck(0));
    peer.reply(olvy::makeTftpData(1, bytes.constData(), 512));
    ASSERT_EQ(peer.receive(), olvy::makeTftpAck(1));
    // The link appears after the resolver has approved the name and the first block is
    // acknowledged, so a check made at the start cannot notice it. The save itself has to replace
    // the link.
    ASSERT_TRUE(QFile::link(secret, dir.filePath(QStringLiteral("up.ini"))));
    peer.reply(olvy::makeTftpData(2, bytes.constData() + 512, 88));
    EXPECT_EQ(peer.receive(), olvy::makeTftpAck(2));
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(finished.list.takeFirst().first);
    // Built after the transfer ended, because QFileInfo keeps what it has read about a file and
    // could otherwise still describe the link.
    const QFileInfo stored(dir.filePath(QStringLiteral("up.ini")));
    EXPECT_FALSE(stored.isSymLink());
    // Checks both ends: the link's target keeps its old text, and the name in the folder holds the
    // uploaded bytes.
    for (const auto& [path, content] :
         {std::pair{secret, QByteArray("secret")}, {stored.filePath(), bytes}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), content) << path.toStdString();
    }
}

TEST_F(TftpFixture, BlockNumbersWrapToZeroPastTheLastNumber)
{
    const qint64 size = 33600000; // more than 65535 blocks
    put(QStringLiteral("big.img"), pattern(size));
    startServer();
    Peer peer;
    bool wrapped = false;
    int packets = 0;
    const QByteArray got = fetch(peer, "big.img", &packets, &wrapped);
    EXPECT_EQ(got.size(), size);
    // Compared as a plain truth value, so that a failure does not print two contents of 33 MB
    // each.
    EXPECT_TRUE(got == pattern(size));
    EXPECT_TRUE(wrapped);
    // 33600000 is exactly 65625 blocks of 512, so an empty packet ends the file and makes 65626.
    // Block 65535 is followed by block 0.
    EXPECT_EQ(packets, size / 512 + 1);
}

TEST_F(TftpFixture, RequestArrivingWithTheLastAcknowledgementIsServed)
{
    put(QStringLiteral("a.bin"), pattern(100));
    startServer();
    Peer peer;
    // The final acknowledgement and the next request leave in one system call, so that both wait
    // at the server together; each round's request must be answered at once.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        if (round == 0)
            peer.sendTo(server.port(), request(1, "a.bin"));
        // The server waits 5000 ms before it sends again, so data that comes within 1000 ms
        // answers the request itself and not a later retry.
        const QByteArray data = peer.receive(1000);
        ASSERT_EQ(opOf(data), 3);
        ASSERT_EQ(numOf(data), 1);
        const QByteArray ack = olvy::makeTftpAck(1);
        const QByteArray next = request(1, "a.bin");
        // Taken from the last sender with the port changed: the acknowledgement goes to where the
        // data came from, the new request to the server's main port.
        sockaddr_in serverAddress = peer.last;
        serverAddress.sin_port = htons(server.port());
        // The system's structure wants pointers to writable memory, though sending only reads from
        // them. Both byte arrays have to live until the call returns.
        iovec iov[2] = {{const_cast<char*>(ack.constData()), size_t(ack.size())},
                        {const_cast<char*>(next.constData()), size_t(next.size())}};
        // The messages go out in array order, so the acknowledgement that ends the old transfer
        // leaves before the new request.
        mmsghdr msgs[2]{};
        msgs[0].msg_hdr.msg_name = &peer.last;
        msgs[0].msg_hdr.msg_namelen = sizeof peer.last;
        msgs[0].msg_hdr.msg_iov = &iov[0];
        msgs[0].msg_hdr.msg_iovlen = 1;
        msgs[1].msg_hdr.msg_name = &serverAddress;
        msgs[1].msg_hdr.msg_namelen = sizeof serverAddress;
        msgs[1].msg_hdr.msg_iov = &iov[1];
        msgs[1].msg_hdr.msg_iovlen = 1;
        // The call returns how many messages were sent and may stop after the first, in which case
        // the round would not test the overlap.
        ASSERT_EQ(::sendmmsg(peer.fd, msgs, 2, 0), 2);
    }
    // The tenth round also sent a request, and its answer is still to be read.
    EXPECT_EQ(opOf(peer.receive(1000)), 3);
}

TEST_F(TftpFixture, ClearingAResolverWaitsForItsCallToReturn)
{
    // An owner clears its resolvers as it goes: no call may still run in it afterwards.
    std::atomic<bool> entered{false}, returned{false};
    // The two flags enclose a sleep of 200 ms, which leaves time to clear the resolver in the
    // middle of its call. They are atomic because the server's thread sets them while the test's
    // thread reads them.
    server.setReadResolver([&](const QString&, const QHostAddress&) {
        entered = true;
        QThread::msleep(200);
        returned = true;
        return QString();
    });
    startServer();
    Peer peer;
    peer.sendTo(server.port(), request(1, "a.bin"));
    ASSERT_TRUE(waitFor([&] { return entered.load(); }));
    // If this returned without waiting for the running call, the second flag would still be false
    // on the next line. The call also uses local variables of this test by reference.
    server.setReadResolver({});
    EXPECT_TRUE(returned);
}

TEST_F(TftpFixture, StopEndsARunningTransferAtOnce)
{
    // 5000 bytes need ten packets, and the first is never acknowledged, so the transfer is certain
    // to be unfinished when the server is told to stop.
    put(QStringLiteral("f.bin"), pattern(5000));
    startServer();
    Peer peer;
    peer.sendTo(server.port(), request(1, "f.bin"));
    ASSERT_EQ(opOf(peer.receive()), 3);
    EXPECT_TRUE(server.busy());
    server.stop();
    EXPECT_FALSE(server.isRunning());
}

TEST_F(TftpFixture, BindFailureIsReported)
{
    startServer();
    TftpServer second;
    TftpServer::Options o;
    // This is the port the system gave to the first server, which still holds it, so the second
    // bind has to fail.
    o.port = server.port();
    QString error;
    EXPECT_FALSE(second.start(o, &error));
    EXPECT_TRUE(error.contains(QString::number(server.port())));
}

// Standard clients on loopback, one test per client and size; a client not installed is skipped.
struct StandardClient {
    // Looked up in the search path, and also used for the name of the test.
    const char* program;
    QStringList args; // %F remote name, %L local file, %P port
    qint64 size;
};

class TftpStandardClient : public TftpFixture, public testing::WithParamInterface<StandardClient> {};

TEST_P(TftpStandardClient, FetchesAnIdenticalFile)
{
    const StandardClient& c = GetParam();
    const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(c.program));
    // A missing program counts as a skipped test and not as a failure, so the suite also runs on
    // machines with few clients.
    if (exe.isEmpty())
        GTEST_SKIP() << c.program << " not installed";
    startServer();
    const QString remote = QStringLiteral("f%1.bin").arg(c.size);
    put(remote, pattern(c.size));
    const QString local = dir.filePath(QStringLiteral("got"));
    QStringList args;
    // Works on a copy of each argument, because replace changes the string in place and the
    // parameter is shared and constant.
    for (QString a : c.args)
        args << a.replace(QLatin1String("%F"), remote)
                    .replace(QLatin1String("%L"), local)
                    .replace(QLatin1String("%P"), QString::number(server.port()));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(exe, args);
    // The long limit is for the file of 33 MB. Running events while waiting also lets QProcess
    // notice that the client has ended.
    ASSERT_TRUE(waitFor([&] { return p.state() == QProcess::NotRunning; }, 100000));
    QFile f(local);
    // The client's exit code is not looked at: a failed fetch shows as a missing or different
    // file, and the client's own error text is added when the file cannot be opened.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(f.readAll() == pattern(c.size));
}

namespace {

QList<StandardClient> standardClients()
{
    // The program is busybox itself, so the first argument names the tool inside it.
    const QStringList busybox = {"tftp", "-g", "-r", "%F", "-l", "%L", "127.0.0.1", "%P"};
    const QStringList hpa = {"-m", "binary", "127.0.0.1", "%P", "-c", "get", "%F", "%L"};
    const QStringList atftp = {"--get", "-r", "%F", "-l", "%L", "127.0.0.1", "%P"};
    QList<StandardClient> all;
    // The sizes cover an empty file, a full block followed by an empty one, and a file long enough
    // for the block number to wrap. With three clients this makes nine tests.
    for (qint64 size : {qint64(0), qint64(512), qint64(33600000)}) {
        all.append({"busybox", busybox, size});
        all.append({"tftp", hpa, size});
        all.append({"atftp", atftp, size});
    }
    return all;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Clients, TftpStandardClient, testing::ValuesIn(standardClients()),
                         [](const testing::TestParamInfo<StandardClient>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ from each other, so the size is added: "tftp" with 512 bytes
                             // becomes tftp_hpa_512.
                             const std::string name = std::string(info.param.program) == "tftp"
                                                          ? std::string("tftp_hpa")
                                                          : std::string(info.param.program);
                             return name + "_" + std::to_string(info.param.size);
                         });

TEST(TftpServeFolder, ServesOnlyRegularFilesInsideTheFolder)
{
    QTemporaryDir outside;
    QTemporaryDir root;
    auto write = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    write(outside.filePath(QStringLiteral("secret.txt")));
    write(root.filePath(QStringLiteral("image.bin")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.txt")),
                            root.filePath(QStringLiteral("out.lnk"))));
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("image.bin")), root.filePath(QStringLiteral("in.lnk"))));
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("sub")));
    // The temporary folder may itself be reached through a link, so the expected paths are built
    // from its resolved form.
    const QString real = QDir(root.path()).canonicalPath();
    struct Case {
        const char* name;
        QString path;
    } cases[] = {
        {"image.bin", real + QStringLiteral("/image.bin")},
        {"in.lnk", real + QStringLiteral("/image.bin")}, // a link that stays inside
        {"out.lnk", {}},                                 // a link out of the folder
        {"sub", {}},                                     // a folder
        {"missing.bin", {}},
        {"../secret.txt", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tftpserve::servedFile(root.path(), QString::fromLatin1(c.name)), c.path);
    }
}

// A save follows a symbolic link: an upload never goes to one, wherever it points.
TEST(TftpServeFolder, UploadsGoToPlainNamesOfTheFolderOnly)
{
    QTemporaryDir outside;
    QTemporaryDir root;
    // An existing plain file, to show that an upload may be aimed at a name already in use.
    QFile inside(root.filePath(QStringLiteral("image.bin")));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret.txt")),
                            root.filePath(QStringLiteral("dangling.lnk"))));
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("away"))));
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("image.bin")), root.filePath(QStringLiteral("in.lnk"))));
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("sub")));
    const QString real = QDir(root.path()).canonicalPath();
    // The rule is stricter than for reading: in.lnk is refused here though its target lies inside
    // the folder, while servedFile follows it.
    struct Case {
        const char* name;
        QString path;
    } cases[] = {
        {"new.ini", real + QStringLiteral("/new.ini")},
        {"image.bin", real + QStringLiteral("/image.bin")},
        {"dangling.lnk", {}}, // a save would create the file outside
        {"in.lnk", {}},
        {"away", {}},
        {"sub", {}},
        {"../new.ini", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tftpserve::uploadFile(root.path(), QString::fromLatin1(c.name)), c.path);
    }
}

// The tool under a file-size limit: an upload it cannot store is answered with an error packet
// that says why, nothing is left beside the name, and the server goes on serving.
TEST(TftpServeTool, AnUploadPastAFileSizeLimitIsRefusedAndTheServerGoesOn)
{
    QTemporaryDir root;
    {
        QFile served(root.filePath(QStringLiteral("image.bin")));
        ASSERT_TRUE(served.open(QIODevice::WriteOnly) && served.write("served") == 6);
    }
    QProcess tool;
    // Has to come before the start, since the limit is to apply to the new process.
    LimitFileSize(tool, 1024);
    tool.start(TestTool("tftpserve"), {QStringLiteral("--root"), root.path(), QStringLiteral("--port"),
                                       QStringLiteral("0"), QStringLiteral("--uploads")});
    // Runs on each way out, including a failed assertion that returns early. It is declared after
    // the process and the folder, so the tool is stopped before either is destroyed. The tool gets
    // five seconds to end by itself before it is killed.
    const auto cleanup = qScopeGuard([&tool] {
        tool.terminate();
        if (!tool.waitForFinished(5000))
            tool.kill();
        tool.waitForFinished(1000);
    });
    QByteArray said;
    ASSERT_TRUE(waitFor(
        [&] {
            // Output can arrive in pieces, so it is gathered until a line is complete. The wait
            // also ends when the tool exits early.
            said += tool.readAllStandardError();
            return said.contains('\n') || tool.state() == QProcess::NotRunning;
        },
        kChildStateMs));
    // The tool was told to use port 0, so the real port is read from the text after its last
    // colon. Text that is not a number gives 0 and fails the next check, which prints what the
    // tool said.
    const qsizetype colon = said.lastIndexOf(':');
    const quint16 port = quint16(said.mid(colon + 1).trimmed().toUInt());
    ASSERT_NE(port, 0) << said.toStdString();

    Peer peer;
    peer.sendTo(port, request(2, "up.ini"));
    ASSERT_EQ(peer.receive(), olvy::makeTftpAck(0));
    const QByteArray bytes = pattern(1500);
    // Two full blocks make 1024 bytes, exactly the limit, so both are still acknowledged. The last
    // 476 bytes go past it.
    for (quint16 block = 1; block <= 2; ++block) {
        peer.reply(olvy::makeTftpData(block, bytes.constData() + (block - 1) * 512, 512));
        ASSERT_EQ(peer.receive(), olvy::makeTftpAck(block));
    }
    peer.reply(olvy::makeTftpData(3, bytes.constData() + 1024, 1500 - 1024));
    const QByteArray answer = peer.receive();
    EXPECT_EQ(opOf(answer), 5);
    // Error 3 is TFTP's code for a full disk or an exceeded allocation. It comes in place of the
    // acknowledgement, so the client does not take the upload for stored.
    EXPECT_EQ(numOf(answer), 3);
    EXPECT_TRUE(answer.contains("File too large")) << answer.toStdString();
    // Hidden files are listed too, because the temporary file's name begins with a dot and would
    // otherwise be overlooked.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "image.bin");

    Peer next;
    next.sendTo(port, request(1, "image.bin"));
    const QByteArray data = next.receive();
    // Six bytes fit in one short packet, so this is the whole file and the single acknowledgement
    // below completes the transfer.
    EXPECT_EQ(data, olvy::makeTftpData(1, "served", 6));
    next.reply(olvy::makeTftpAck(1));
    EXPECT_EQ(tool.state(), QProcess::Running);
}
