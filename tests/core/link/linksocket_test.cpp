// The unix: link against the simulated radio as its own process, and peers that break the protocol.
#include "core/app/globals.h"
#include "core/app/ufapp.h"
#include "core/link/cusb.h"
#include "core/link/linkdevice.h"
#include "core/link/radiotransfer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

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
        m_process.start(QStringLiteral(OLVY_RADIOSIM),
                        QStringList{QStringLiteral("--socket"), socket} + options);
        m_started = m_process.waitForStarted(5000);
        QElapsedTimer timer;
        timer.start();
        while (m_started && !QFileInfo::exists(socket) && timer.elapsed() < 5000)
            QThread::msleep(10);
    }
    ~SimProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    bool started() const { return m_started; }

private:
    QProcess m_process;
    bool m_started = false;
};

RadioTransfer::Hooks hooksWriting(const std::vector<uint8_t>& image)
{
    RadioTransfer::Hooks hooks;
    hooks.prepareImage = [image](const std::vector<uint8_t>&, std::vector<uint8_t>& out) {
        out = image;
        return 0;
    };
    return hooks;
}

// A peer on a socket of its own that answers every request with `answer` (or nothing), once.
class FakePeer {
public:
    FakePeer(const QString& path, std::vector<uint8_t> answer) : m_path(path.toStdString())
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, m_path.c_str(), m_path.size());
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        m_thread = std::thread([this, answer] {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            uint8_t buffer[4096];
            while (!m_stop) {
                const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got == 0)
                    break;
                if (got > 0 && !answer.empty())
                    ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ::close(fd);
        });
    }
    ~FakePeer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }

private:
    std::string m_path;
    int m_listener = -1;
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
        auto link = OpenLinkTransport(QStringLiteral("unix:") + socket, &error);
        ASSERT_TRUE(link) << error.toStdString();
        RadioTransfer transfer(*link, hooksWriting(image));
        const TransferResult result = transfer.write();
        EXPECT_EQ(result.status, TransferStatus::Done);
        EXPECT_EQ(result.text, 233);
    }
    auto link = OpenLinkTransport(QStringLiteral("unix:") + socket, &error);
    ASSERT_TRUE(link) << error.toStdString();
    RadioTransfer transfer(*link, {});
    transfer.identifyPauseMs = 0;
    const TransferResult result = transfer.read();
    ASSERT_EQ(result.status, TransferStatus::Done);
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
    };
    const Case cases[] = {
        {"never answers", {}},
        {"announces more bytes than asked for", {0xFF, 0xFF, 0x00, 0x00}},
        {"answers garbage", {'x', 'y', 'z', 0x7F, 0x01}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString socket = dir.filePath(QStringLiteral("peer.sock"));
        FakePeer peer(socket, c.answer);
        QString error;
        auto link = OpenLinkTransport(QStringLiteral("unix:") + socket, &error);
        ASSERT_TRUE(link) << c.name;
        link->retryDelayMs = 1;
        RadioTransfer transfer(*link, {});
        const TransferResult result = transfer.read();
        EXPECT_EQ(result.status, TransferStatus::Failed) << c.name;
        EXPECT_EQ(result.text, 427) << c.name;
    }
}

TEST(LinkSocket, OpeningFailures)
{
    resetProgramState();
    g_strStartDir = QStringLiteral(OLVY_RES_DIR);
    g_nLangBase = 200000;
    const QString noRadio = theUf.LoadLangString(80016);
    ASSERT_FALSE(noRadio.isEmpty());
    for (const QString& device :
         {QStringLiteral("unix:/nonexistent/radio.sock"), QStringLiteral("/nonexistent/sg9"), QString()}) {
        QString error;
        EXPECT_FALSE(OpenLinkTransport(device, &error));
        EXPECT_EQ(error, noRadio) << device.toStdString();
    }
    if (::geteuid() != 0) {
        // A node the user may not open names itself and the rule that gives access.
        QTemporaryDir dir;
        const QString node = dir.filePath(QStringLiteral("sg7"));
        QFile file(node);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        file.setPermissions(QFileDevice::Permissions());
        QString error;
        EXPECT_FALSE(OpenLinkTransport(node, &error));
        EXPECT_TRUE(error.contains(node)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("udev"))) << error.toStdString();
    }
    resetProgramState();
}

TEST(LinkDevice, RadioFromEnvironmentJoinsTheDriveList)
{
    qputenv(RADIO_ENV_VARIABLE, "unix:/tmp/sim.sock");
    EXPECT_EQ(RadioFromEnvironment(), QStringLiteral("unix:/tmp/sim.sock"));
    EXPECT_TRUE(CUSB::DeviceList().contains(QStringLiteral("unix:/tmp/sim.sock")));
    EXPECT_TRUE(CUSB().IsDeviceConnected());
    qunsetenv(RADIO_ENV_VARIABLE);
    EXPECT_EQ(RadioFromEnvironment(), QString());

    CUSB::SetDeviceListProvider([] { return QStringList(); });
    EXPECT_FALSE(CUSB().IsDeviceConnected());
    CUSB::SetDeviceListProvider([] { return QStringList{QStringLiteral("/dev/sg3")}; });
    EXPECT_TRUE(CUSB().IsDeviceConnected());
    CUSB::SetDeviceListProvider(nullptr);
}
