// The unix: link against the simulated radio as its own process, and peers that break the protocol.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/link/cusb.h"
#include "core/link/linkdevice.h"
#include "core/link/radiotransfer.h"
#include "core/model/recfile.h"

#include "testpaths.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Bytes 24 to 27 hold the image's own size, low byte first: 40000 is 0x9C40, stored as 40 9C 00
// 00. The size must be at least 28 for these writes to stay inside the image.
std::vector<uint8_t> makeImage(size_t size)
{
    std::vector<uint8_t> image(size);
    for (size_t i = 0; i < size; ++i)
        image[i] = uint8_t(i * 13 + 5);
    for (int i = 0; i < 4; ++i)
        image[24 + size_t(i)] = uint8_t(size >> (8 * i));
    return image;
}

// radiosim in a process of its own, ended with the test.
class SimProcess {
public:
    SimProcess(const QString& socket, const QStringList& options)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(TestTool("radiosim"), QStringList{QStringLiteral("--socket"), socket} + options);
        // True once the process runs, which is earlier than the moment it can be connected to.
        // Hence the loop below, which looks for the socket's path every 10 ms until it is there or
        // the time is up.
        m_started = m_process.waitForStarted(kChildStateMs);
        QElapsedTimer timer;
        timer.start();
        while (m_started && !QFileInfo::exists(socket) && timer.elapsed() < kChildStateMs)
            QThread::msleep(10);
    }
    ~SimProcess()
    {
        // The simulator is asked to end first and killed only after 3 s. The last wait collects
        // the killed process, so that QProcess is not destroyed while its child still runs.
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    // Tells only that the process was started; whether the socket appeared in time shows when a
    // test opens the link.
    bool started() const { return m_started; }

private:
    QProcess m_process;
    bool m_started = false;
};

RadioTransfer::Hooks hooksWriting(const std::vector<uint8_t>& image)
{
    RadioTransfer::Hooks hooks;
    // The image is captured by copy because the hook outlives the argument, which may be a
    // temporary. Whatever bytes the transfer hands in are ignored.
    hooks.prepareImage = [image](const std::vector<uint8_t>&, std::vector<uint8_t>& out) {
        out = image;
        return 0;
    };
    return hooks;
}

// A peer on a socket of its own that answers every request with `answer` (or nothing), once;
// a trickling peer sends the answer a byte at a time, trickleMs apart, for at most 8 s.
class FakePeer {
public:
    FakePeer(const QString& path, std::vector<uint8_t> answer, int trickleMs = 0) : m_path(path.toStdString())
    {
        // Socket, bind and listen are done here and not in the thread, so a client may connect as
        // soon as the constructor returns, even before accept is reached.
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, m_path.c_str(), m_path.size());
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        // The thread has its own copies of the answer and the delay but uses m_listener and m_stop
        // of this object, so the object must live until the thread is joined.
        m_thread = std::thread([this, answer, trickleMs] {
            // Blocks until a client connects. If none ever does, the destructor's shutdown of the
            // listener makes it fail, and the thread ends.
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            uint8_t buffer[4096];
            while (!m_stop) {
                // Does not block, so the loop comes back to m_stop about every 5 ms. A negative
                // result here mostly means that nothing has arrived yet; 0 means that the client
                // closed its end.
                const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got == 0)
                    break;
                // Requests are not parsed: each piece received brings the same full answer.
                // MSG_NOSIGNAL turns a client that has gone into an error of send, where SIGPIPE
                // would end the whole test program.
                if (got > 0 && !answer.empty() && trickleMs == 0)
                    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
                // With 300 ms between bytes, i runs from 0 to 26, as 27 * 300 is already 8100, so
                // at most 27 bytes go out. m_stop is looked at before each byte, which keeps the
                // destructor from waiting for the rest.
                for (size_t i = 0;
                     got > 0 && trickleMs > 0 && i < answer.size() && !m_stop && int(i) * trickleMs < 8000;
                     ++i) {
                    ::send(fd, &answer[i], 1, MSG_NOSIGNAL);
                    std::this_thread::sleep_for(std::chrono::milliseconds(trickleMs));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ::close(fd);
        });
    }
    ~FakePeer()
    {
        // The flag comes first, so that a thread woken by the shutdown below, or at its next turn,
        // sees that it has to end.
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        // Must come before the members go away, as the thread still uses them; destroying a thread
        // that was not joined would also end the program.
        m_thread.join();
    }

private:
    std::string m_path;
    int m_listener = -1;
    // Atomic because the destructor sets it in one thread while the peer's thread reads it.
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace

TEST(LinkSocket, WriteThenReadBackThroughTheSimulatorProcess)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("radio.sock"));
    SimProcess sim(socket, {QStringLiteral("--chunk"), QStringLiteral("1492")});
    ASSERT_TRUE(sim.started());

    const std::vector<uint8_t> image = makeImage(40000);
    QString error;
    {
        // The inner block ends the first link and its transfer before the second link is opened,
        // so the image read back has to come from the simulator and not from anything this side
        // kept.
        auto link = OpenLinkTransport(QStringLiteral("unix:") + socket, &error);
        ASSERT_TRUE(link) << error.toStdString();
        RadioTransfer transfer(*link, hooksWriting(image));
        const TransferResult result = transfer.write();
        EXPECT_EQ(result.status, TransferStatus::Done);
        EXPECT_EQ(result.text, 233);
    }
    auto link = OpenLinkTransport(QStringLiteral("unix:") + socket, &error);
    ASSERT_TRUE(link) << error.toStdString();
    // Reading needs no prepareImage, so the hooks stay empty.
    RadioTransfer transfer(*link, {});
    // Only saves the test time; the simulator needs no pause.
    transfer.identifyPauseMs = 0;
    const TransferResult result = transfer.read();
    ASSERT_EQ(result.status, TransferStatus::Done);
    // Compares length and contents, the size field that makeImage put at byte 24 included.
    EXPECT_EQ(result.image, image);
}

TEST(LinkSocket, SimulatorDroppingTheLinkMidTransfer)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("radio.sock"));
    SimProcess sim(socket, {QStringLiteral("--fault"), QStringLiteral("drop"),
                            QStringLiteral("--fault-after"), QStringLiteral("3")});
    ASSERT_TRUE(sim.started());
    QString error;
    auto link = OpenLinkTransport(QStringLiteral("unix:") + socket, &error);
    ASSERT_TRUE(link);
    // 20000 bytes need at least 40 packets of 500, so the link has a long transfer to break in.
    // The break must come back as a failed result with its text, not as an endless wait or a
    // success.
    RadioTransfer transfer(*link, hooksWriting(makeImage(20000)));
    const TransferResult result = transfer.write();
    EXPECT_EQ(result.status, TransferStatus::Failed);
    EXPECT_EQ(result.text, 232);
}

TEST(LinkSocket, PeersBreakingTheBlockProtocol)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> answer;
        int trickleMs;
    };
    // The request's packet is taken (status 0), then its answer packet comes a byte at a time.
    std::vector<uint8_t> slow = {0x00, 0x00, 0x02, 0x00, 0x00};
    // Behind the status byte stands 00 02 00 00, low byte first 512, the number of bytes that
    // follow. The full 517 bytes at 300 ms each would take about 155 s, so the reader can only end
    // by its own time limit.
    slow.resize(5 + 512, 0x5B);
    const Case cases[] = {
        {"never answers", {}, 0},
        {"announces more bytes than asked for", {0xFF, 0xFF, 0x00, 0x00}, 0},
        {"answers garbage", {'x', 'y', 'z', 0x7F, 0x01}, 0},
        // One wait for the whole answer: a byte now and then does not keep the read going.
        {"trickles its answer", slow, 300},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString socket = dir.filePath(QStringLiteral("peer.sock"));
        // Declared before the link and so destroyed after it: the client's end is closed first,
        // then the peer is stopped and its thread joined.
        FakePeer peer(socket, c.answer, c.trickleMs);
        QString error;
        auto link = OpenLinkTransport(QStringLiteral("unix:") + socket, &error);
        ASSERT_TRUE(link) << c.name;
        // Keeps the pauses between retries out of the time measured below.
        link->retryDelayMs = 1;
        RadioTransfer transfer(*link, {});
        QElapsedTimer timer;
        timer.start();
        const TransferResult result = transfer.read();
        EXPECT_EQ(result.status, TransferStatus::Failed) << c.name;
        EXPECT_EQ(result.text, 427) << c.name;
        // Lower than the 8 s for which the trickling peer can go on, so a read that started its
        // wait anew with each byte would be caught here.
        EXPECT_LT(timer.elapsed(), 6000) << c.name;
    }
}

TEST(LinkSocket, OpeningFailures)
{
    // The start folder, the language base and the other program state are global; they are reset
    // here and again at the end so that neither earlier nor later tests matter.
    resetProgramState();
    g_strStartDir = TestResDir();
    g_nLangBase = 200000;
    const QString noRadio = theUf.LoadLangString(80016);
    // An empty text would equal an empty error below, and the comparison would then prove nothing.
    ASSERT_FALSE(noRadio.isEmpty());
    // A socket that is not there, a device node that is not there and no name at all are to give
    // the same text.
    for (const QString& device :
         {QStringLiteral("unix:/nonexistent/radio.sock"), QStringLiteral("/nonexistent/sg9"), QString()}) {
        QString error;
        EXPECT_FALSE(OpenLinkTransport(device, &error));
        EXPECT_EQ(error, noRadio) << device.toStdString();
    }
    {
        // A path that is no device node is named so at once, for root too: no block goes out.
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("sg8")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        QString error;
        EXPECT_FALSE(OpenLinkTransport(plain.fileName(), &error));
        EXPECT_EQ(error, theUf.LoadLangString(LINK_TEXT_NOT_A_NODE).arg(plain.fileName()));
    }
    // Root may open these nodes, so the refusal checked here could not happen for it.
    if (::geteuid() != 0) {
        // A device node the user may not open names itself and the rule that gives access.
        for (const char* node : {"/dev/mem", "/dev/kmsg", "/dev/port"}) {
            struct stat info {};
            // Takes the first node that exists, is a character device and is closed to this user.
            // If none of them qualifies, nothing is checked and the test still passes.
            if (::stat(node, &info) != 0 || !S_ISCHR(info.st_mode) || ::access(node, R_OK | W_OK) == 0)
                continue;
            QString error;
            EXPECT_FALSE(OpenLinkTransport(QString::fromLatin1(node), &error));
            EXPECT_TRUE(error.contains(QString::fromLatin1(node))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("udev"))) << error.toStdString();
            break;
        }
    }
    resetProgramState();
}

TEST(LinkDevice, RadioFromEnvironmentJoinsTheDriveList)
{
    qputenv(RADIO_ENV_VARIABLE, "unix:/tmp/sim.sock");
    EXPECT_EQ(RadioFromEnvironment(), QStringLiteral("unix:/tmp/sim.sock"));
    EXPECT_TRUE(CUSB::DeviceList().contains(QStringLiteral("unix:/tmp/sim.sock")));
    EXPECT_TRUE(CUSB().IsDeviceConnected());
    // Has to be unset before the checks below, or the radio it names could count as attached
    // beside the provider's list.
    qunsetenv(RADIO_ENV_VARIABLE);
    EXPECT_EQ(RadioFromEnvironment(), QString());

    CUSB::SetDeviceListProvider([] { return QStringList(); });
    EXPECT_FALSE(CUSB().IsDeviceConnected());
    CUSB::SetDeviceListProvider([] { return QStringList{QStringLiteral("/dev/sg3")}; });
    EXPECT_TRUE(CUSB().IsDeviceConnected());

    // The chosen radio while it is attached, else the first attached.
    CUSB::SetDeviceListProvider([] {
        return QStringList{QStringLiteral("/dev/sg3"), QStringLiteral("/dev/sg5")};
    });
    // The second entry is chosen on purpose: the answer differs from the fallback, which is the
    // first.
    g_strDevicePath = QStringLiteral("/dev/sg5");
    EXPECT_EQ(CUSB::ChosenDevice(), QStringLiteral("/dev/sg5"));
    // No longer in the list, so the choice falls back to /dev/sg3 although a path is set.
    g_strDevicePath = QStringLiteral("/dev/sg9");
    EXPECT_EQ(CUSB::ChosenDevice(), QStringLiteral("/dev/sg3"));
    CUSB::SetDeviceListProvider([] { return QStringList(); });
    EXPECT_EQ(CUSB::ChosenDevice(), QString());
    // The chosen path and the provider are shared by the whole process and would otherwise reach
    // into later tests.
    g_strDevicePath.clear();
    CUSB::SetDeviceListProvider(nullptr);
}

namespace {

struct ToolRun {
    // Stays -1 when the tool could not start, ran out of time or ended by a signal, so such a run
    // cannot pass for one of the exit codes 0 and 1 that the tests expect.
    int exitCode = -1;
    QString out, err;
};

ToolRun runDatfile(const QStringList& arguments, const QString& startDir)
{
    QProcess process;
    process.start(TestTool("datfile"), arguments + QStringList{QStringLiteral("--start-dir"), startDir});
    ToolRun run;
    // On a timeout the child is killed and collected, and the untouched ToolRun goes back with
    // empty texts.
    if (!process.waitForFinished(kChildStateMs)) {
        process.kill();
        process.waitForFinished(1000);
        return run;
    }
    // The exit code means something only after a normal end; a crash is reported as -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return run;
}

// The model's defaults (sub-type 0x14) as `datfile defaults` writes them.
bool writeDefaults(const QString& out, const QString& model)
{
    QProcess defaults;
    defaults.start(TestTool("datfile"), {QStringLiteral("defaults"), QStringLiteral("--model"), model,
                                         QStringLiteral("--subtype"), QStringLiteral("0x14"), out});
    // Waiting comes first, since the exit code is valid only once the process has ended. Callers
    // assert the result, as everything after it needs the file.
    return defaults.waitForFinished(kChildStateMs) && defaults.exitCode() == 0;
}

} // namespace

TEST(DatfileRadio, WriteAndReadFromTheShell)
{
    QTemporaryDir dir;
    // The exact sentences expected below come from this file, which the tool looks up in the
    // folder given with --start-dir.
    ASSERT_TRUE(QFile::copy(TestResDir() + QStringLiteral("/language(405).sys"),
                            dir.filePath(QStringLiteral("language(405).sys"))));
    const QString image = dir.filePath(QStringLiteral("vr615.dat"));
    ASSERT_TRUE(writeDefaults(image, QStringLiteral("VR615")));

    const QString socket = dir.filePath(QStringLiteral("radio.sock"));
    SimProcess sim(socket,
                   {QStringLiteral("--password"), QStringLiteral("pw"), QStringLiteral("--write-state"),
                    QStringLiteral("4"), QStringLiteral("--read-state"), QStringLiteral("2")});
    ASSERT_TRUE(sim.started());
    const QString device = QStringLiteral("unix:") + socket;

    // First a wrong password, then the right one for the same simulator: a refused transfer must
    // leave it ready for the next.
    ToolRun run = runDatfile(
        {QStringLiteral("write"), device, image, QStringLiteral("--password"), QStringLiteral("no")},
        dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("datfile: The password is wrong. The transfer was stopped."));

    run = runDatfile(
        {QStringLiteral("write"), device, image, QStringLiteral("--password"), QStringLiteral("pw")},
        dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("The radio was written successfully."));

    const QString back = dir.filePath(QStringLiteral("back.dat"));
    run =
        runDatfile({QStringLiteral("read"), device, back, QStringLiteral("--password"), QStringLiteral("pw")},
                   dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("The radio was read successfully."));
    // The transfers' temporary files are gone from the start folder.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("~~TempFile.dat"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("~~TempFile2.dat"))));
    QFile sent(image);
    QFile got(back);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly) && got.open(QIODevice::ReadOnly));
    // The first 308 bytes are left out on both sides because the transfer patches them.
    const QByteArray readBack = got.readAll().mid(308);
    const QByteArray original = sent.readAll().mid(308);
    // The loop below indexes both arrays by the length of one, so the sizes must agree before it
    // runs.
    ASSERT_EQ(readBack.size(), original.size());
    // Counts the bytes that differ without looking at where they are: up to 14 are allowed for the
    // time stamp, anything more fails.
    int differing = 0;
    for (qsizetype i = 0; i < readBack.size(); ++i)
        differing += readBack[i] != original[i];
    EXPECT_LE(differing, 14) << "past the patched head, only the programming time stamp differs";

    // The password is right this time, so the refusal has to come from the comparison of the
    // models.
    const QString other = dir.filePath(QStringLiteral("vr405.dat"));
    ASSERT_TRUE(writeDefaults(other, QStringLiteral("VR405")));
    run = runDatfile(
        {QStringLiteral("write"), device, other, QStringLiteral("--password"), QStringLiteral("pw")},
        dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("datfile: The radio's model does not match the current data."));
}

// Run from a folder without language files, as from /tmp, read and write say what went wrong in
// the shipped words, as the tool's other commands find them, never by a text number.
TEST(DatfileRadio, OutsideAStartFolderSaysWhyInWords)
{
    QTemporaryDir dir;
    // Takes the expected words from the shipped language file itself, so a changed wording there
    // does not break the test.
    const auto words = [](int number) { return olvy::loadLangString(TestResDir(), 200000, number); };
    const QString good = dir.filePath(QStringLiteral("vr615.dat"));
    ASSERT_TRUE(writeDefaults(good, QStringLiteral("VR615")));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const auto put = [&dir](const char* name, const QByteArray& content) {
        QFile out(dir.filePath(QString::fromLatin1(name)));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // lambda returns the path. The file is closed when the lambda ends, so the tool finds all
        // of it on disk.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(content) == content.size());
        return out.fileName();
    };
    // The identity block's model name, 16 UTF-16 units behind the root and its first child's header.
    QByteArray unknown = bytes;
    QByteArray name(32, 0);
    // Five characters of two bytes each fill the first 10 of the 32 bytes; the zeros behind them
    // wipe what a longer old name would leave.
    name.replace(0, 10, QByteArray(reinterpret_cast<const char*>(u"XY100"), 10));
    // As many bytes go in as come out, so everything behind the name keeps its offset and only the
    // model is unknown.
    unknown.replace(2 * NODE_HEADER_SIZE + 4, 32, name);
    const QString pipe = dir.filePath(QStringLiteral("pipe.dat"));
    // Opening a pipe that nobody writes to would block a plain reader. The tool must refuse it,
    // and the wait below fails the test if it hangs.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Nothing listens here. The three write cases expect a text about their file all the same, so
    // the file has to be judged before the missing radio is reported.
    const QString noRadio = QStringLiteral("unix:") + dir.filePath(QStringLiteral("none.sock"));

    struct Case {
        const char* what;
        QStringList arguments;
        QString expected;
    } cases[] = {
        {"damaged",
         {QStringLiteral("write"), noRadio, put("damaged.dat", bytes.left(100))},
         dir.filePath(QStringLiteral("damaged.dat")) + QStringLiteral(": ") + words(211)},
        {"unknown model",
         {QStringLiteral("write"), noRadio, put("unknown.dat", unknown)},
         dir.filePath(QStringLiteral("unknown.dat")) + QStringLiteral(": ") + words(428)},
        {"pipe", {QStringLiteral("write"), noRadio, pipe}, pipe + QStringLiteral(": ") + words(4620)},
        {"no radio to read",
         {QStringLiteral("read"), noRadio, dir.filePath(QStringLiteral("back.dat"))},
         words(80016)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // If a text were missing from the language file, the expected words would be empty or end
        // in a bare colon and could match a tool that said nothing useful.
        ASSERT_FALSE(c.expected.isEmpty() || c.expected.endsWith(QStringLiteral(": ")));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable could lead the tool to a start folder with language files; without it, and
        // with the working folder set below, the tool runs as from any plain folder.
        env.remove(QStringLiteral("OLVY_START_DIR"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.start(TestTool("datfile"), c.arguments);
        ASSERT_TRUE(process.waitForFinished(kChildStateMs));
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()).trimmed().toStdString(),
                  "datfile: " + c.expected.toStdString());
    }
}

// What datfile writes goes through the one checked writer, whichever command writes it: a pipe or
// a device at OUT is refused and stays as it was, and a folder that takes no new file is named
// with the writer's reason.
TEST(DatfileRadio, EveryCommandRefusesAnOutThatIsNoFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("vr615.dat"));
    ASSERT_TRUE(writeDefaults(image, QStringLiteral("VR615")));
    const QString socket = dir.filePath(QStringLiteral("radio.sock"));
    // The simulator holds a complete image, so the read cases can fail only because of OUT.
    SimProcess sim(socket, {QStringLiteral("--image"), image});
    ASSERT_TRUE(sim.started());
    const QString device = QStringLiteral("unix:") + socket;

    const QString pipe = dir.filePath(QStringLiteral("pipe.dat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A device node of its own (the null device's numbers) where this user may make one.
    const QString node = dir.filePath(QStringLiteral("node.dat"));
    // Making a device node normally takes root's rights. For other users this is false, and the
    // case that writes to the node is skipped.
    const bool haveNode = ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    // Gives the file type bits alone, or 0 when nothing is at the path. lstat does not follow
    // links, so a link put in OUT's place would show as a change.
    const auto kind = [](const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & S_IFMT)
                                                                        : 0u;
    };
    // /proc takes no new file, not even root's.
    const QString noFolder = QStringLiteral("/proc/olvy-no-such");
    // Only the start of the reason; the message is compared with startsWith, so the system's own
    // words may follow.
    const char* const noTemporary = "cannot create a temporary file in /proc";
    const QString read = QStringLiteral("read"), convert = QStringLiteral("convert");
    struct Case {
        const char* what;
        QStringList arguments; // OUT goes last
        QString out;
        const char* reason; // what follows "cannot write OUT: "
    } cases[] = {
        {"read to a pipe", {read, device}, pipe, "not a regular file"},
        {"read to a device", {read, device}, node, "not a regular file"},
        {"read into /proc", {read, device}, noFolder + ".dat", noTemporary},
        {"defaults to a pipe",
         {QStringLiteral("defaults"), QStringLiteral("--model"), QStringLiteral("VR615"),
          QStringLiteral("--subtype"), QStringLiteral("4")},
         pipe,
         "not a regular file"},
        {"a data file to a pipe", {convert, image}, pipe, "not a regular file"},
        {"a JSON file into /proc", {convert, image}, noFolder + ".json", noTemporary},
        {"a template into /proc", {convert, image}, noFolder + ".tat", noTemporary},
        {"the exchange file into /proc", {QStringLiteral("export"), image}, noFolder + ".txt", noTemporary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.out == node && !haveNode)
            continue;
        // For the paths in /proc this is 0, and the same 0 afterwards shows that no file was made.
        const unsigned before = kind(c.out);
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(TestTool("datfile"), c.arguments + QStringList{c.out});
        ASSERT_TRUE(process.waitForFinished(kChildStateMs));
        EXPECT_EQ(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
        const QString expected =
            QStringLiteral("datfile: cannot write %1: %2").arg(c.out, QLatin1String(c.reason));
        EXPECT_TRUE(err.startsWith(expected)) << err.toStdString();
        EXPECT_EQ(kind(c.out), before) << "OUT was replaced";
    }

    // A template that cannot be pasted says why.
    const QString made = dir.filePath(QStringLiteral("vr615.tat"));
    // Makes a valid template first, so that the only thing wrong with the changed copy below is
    // its count.
    QProcess toTemplate;
    toTemplate.setWorkingDirectory(dir.path());
    toTemplate.start(TestTool("datfile"), {convert, image, made});
    ASSERT_TRUE(toTemplate.waitForFinished(kChildStateMs) && toTemplate.exitCode() == 0);
    QFile file(made);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    RecFile tat;
    tat.bytes = file.readAll();
    const uint32_t channels = RecFileFindNode(&tat, "/12/1");
    NODE_HEADER header;
    // Also checks the offset that RecFileFindNode gave before anything is written there.
    ASSERT_TRUE(RecFileReadHeader(&tat, channels, header));
    // held keeps the true number while the header now claims one more: with 16 records present it
    // would announce 17.
    const int held = header.childCount++;
    // Writes the header back over itself. The records stay as they are, so the count and the
    // contents no longer agree.
    header.ToBytes(reinterpret_cast<uint8_t*>(tat.bytes.data()) + channels);
    const QString cut = dir.filePath(QStringLiteral("cut.tat"));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(tat.bytes) == tat.bytes.size());
    // Closed before the tool starts, so that no part of the template is still in this process's
    // buffer.
    out.close();
    QProcess paste;
    paste.setWorkingDirectory(dir.path());
    paste.start(TestTool("datfile"),
                {convert, cut, dir.filePath(QStringLiteral("pasted.dat")), QStringLiteral("--base"), image});
    ASSERT_TRUE(paste.waitForFinished(kChildStateMs));
    EXPECT_EQ(paste.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(paste.readAllStandardError()).trimmed().toStdString(),
              QStringLiteral(
                  "datfile: cannot load the clone template %1: node /12/1: %2 records announced, %3 found")
                  .arg(cut)
                  .arg(held + 1)
                  .arg(held)
                  .toStdString());
}

namespace {

enum class Stop { FileSizeLimit, ReadOnlyOut };

// Runs every command of the tool that writes a file onto an OUT that holds a file, stopped so; each
// must end by itself with its reason, OUT as it was and nothing left beside it.
void expectEveryCommandStops(Stop stop)
{
    QTemporaryDir dir;
    const auto path = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const QString image = path("vr615.dat");
    ASSERT_TRUE(writeDefaults(image, QStringLiteral("VR615")));
    const QString exchange = path("vr615.txt");
    // The import command below needs an exchange file to read. It is made before any limit is set,
    // so this run has to succeed.
    ASSERT_EQ(RunTestTool("datfile", {QStringLiteral("export"), image, exchange}).exitCode, 0);
    const QString socket = path("radio.sock");
    SimProcess sim(socket, {QStringLiteral("--image"), image});
    ASSERT_TRUE(sim.started());
    const QString device = QStringLiteral("unix:") + socket;
    const QString convert = QStringLiteral("convert");
    const struct {
        const char* what;
        QStringList arguments; // OUT goes last
        const char* out;
    } commands[] = {
        {"read", {QStringLiteral("read"), device}, "out.dat"},
        {"defaults",
         {QStringLiteral("defaults"), QStringLiteral("--model"), QStringLiteral("VR615"),
          QStringLiteral("--subtype"), QStringLiteral("4")},
         "out.dat"},
        {"a data file", {convert, image}, "out.dat"},
        {"a template", {convert, image}, "out.tat"},
        {"a JSON file", {convert, image}, "out.json"},
        {"export", {QStringLiteral("export"), image}, "out.txt"},
        {"import", {QStringLiteral("import"), image, exchange}, "out.dat"},
    };
    // Known contents, to be found unchanged after each stopped command.
    const QByteArray old("the old file");
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        const QString out = path(c.out);
        const QByteArray outName = QFile::encodeName(out);
        // Several commands share out.dat, and the one before may have left it read-only. Removing
        // it takes rights on the folder, not on the file, so each command starts with a new file.
        QFile::remove(out);
        {
            // The inner block closes the file, so the old contents are on disk before the mode is
            // changed and the tool runs.
            QFile file(out);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        }
        QProcess process;
        process.setWorkingDirectory(dir.path());
        QString expected;
        if (stop == Stop::FileSizeLimit) {
            // Set on the process object before the start, so that it holds for the tool from its
            // first write.
            LimitFileSize(process, 1024);
            // A read stops at the start folder's file of the radio's data, before OUT.
            expected = c.what == std::string("read")
                           ? QStringLiteral("datfile: %1 (File too large)")
                                 .arg(olvy::loadLangString(TestResDir(), 200000, 236))
                           : QStringLiteral("datfile: cannot write %1: File too large").arg(out);
        } else {
            ASSERT_EQ(::chmod(outName.constData(), 0444), 0);
            expected = QStringLiteral("datfile: cannot write %1: the file is read-only").arg(out);
        }
        process.start(TestTool("datfile"), c.arguments + QStringList{out});
        ASSERT_TRUE(process.waitForFinished(kChildStateMs));
        // Passing a file-size limit raises SIGXFSZ, which by default ends a process. The tool must
        // survive it and report the failed write by itself.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
        EXPECT_TRUE(err.startsWith(expected)) << err.toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old);
        struct stat info {};
        // The write bits must be missing in the read-only case and there in the other, so a file
        // put in place of OUT with another mode is noticed even if its contents match.
        EXPECT_TRUE(::stat(outName.constData(), &info) == 0 &&
                    ((info.st_mode & 0222) == 0) == (stop == Stop::ReadOnlyOut));
        // Looks for temporary files next to OUT and in the start folder's pattern. Names that
        // begin with a dot are listed only with QDir::Hidden, and joining the names shows in a
        // failure what was left.
        EXPECT_EQ(
            QDir(dir.path())
                .entryList({QStringLiteral(".*.tmp-*"), QStringLiteral("~~*")}, QDir::Files | QDir::Hidden)
                .join(u' ')
                .toStdString(),
            "");
    }
}

} // namespace

// A file-size limit that OUT does not fit fails the write with its reason; the limit's signal
// does not end the tool.
TEST(DatfileRadio, EveryCommandStopsAtAFileSizeLimit)
{
    expectEveryCommandStops(Stop::FileSizeLimit);
}

// A read-only OUT is refused, for root too: the protection its owner gave it holds.
TEST(DatfileRadio, EveryCommandRefusesAReadOnlyOut)
{
    // The kernel does not hold root to the write bits, and replacing a file by a rename needs
    // rights on its folder only. The refusal therefore depends on the tool looking at the mode
    // itself.
    expectEveryCommandStops(Stop::ReadOnlyOut);
}

// A copy of the tool outside the build tree and outside a start folder finds no language file:
// it says so in words beside the message's number.
TEST(DatfileRadio, ACopyWithoutLanguageFilesSaysSoInWords)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("datfile"));
    // QFile::copy takes the permissions along, so the copy can be run.
    ASSERT_TRUE(QFile::copy(TestTool("datfile"), copy));
    // Given as the image to write, it brings up message 4620, the one
    // OutsideAStartFolderSaysWhyInWords expects in words for a pipe.
    const QString pipe = dir.filePath(QStringLiteral("pipe.dat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("OLVY_START_DIR"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.start(copy, {QStringLiteral("write"),
                         QStringLiteral("unix:") + dir.filePath(QStringLiteral("none.sock")), pipe});
    ASSERT_TRUE(process.waitForFinished(kChildStateMs));
    EXPECT_EQ(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // The number and the name of the absent file are fixed; what follows them is left open.
    EXPECT_TRUE(err.startsWith(
        QStringLiteral("datfile: %1: message 4620 (no language file language(405).sys").arg(pipe)))
        << err.toStdString();
}

// A device path that names a regular file, a pipe or a device that takes no SCSI commands is no
// radio: said so, naming the path, never taken for a node the user may not open.
TEST(DatfileRadio, APathThatIsNoRadioNodeIsNamedSo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("radio.bin"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("not a radio") > 0);
    }
    // Read-only, so that for an ordinary user opening it for writing would fail for lack of
    // rights. The text about the kind of file must be given all the same.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    const QString pipe = dir.filePath(QStringLiteral("radio.pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // /dev/null is a real character device, so a look at the file type alone would let it through;
    // it is refused because it does not take SCSI commands.
    for (const QString& device : {file, pipe, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(device.toStdString());
        // The start folder holds the language files, so the message comes in the words loaded for
        // the comparison below.
        const ToolResult run =
            RunTestTool("datfile", {QStringLiteral("read"), device, dir.filePath(QStringLiteral("out.dat")),
                                    QStringLiteral("--start-dir"), TestResDir()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.trimmed(), QStringLiteral("datfile: ") +
                                         olvy::loadLangString(TestResDir(), 200000, 99161).arg(device));
        // A read that never reached a radio must not leave an output file behind.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.dat"))));
    }
}
