// The frame's Read and Write buttons against a simulated radio that OLVY_RADIO names and the
// frame's own drive scan lists, on the offscreen platform.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langtexts.h"
#include "core/link/linkdevice.h"
#include "core/link/radiojob.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "gui/app/ufui.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/menubar.h"
#include "gui/link/pasinputdlg.h"
#include "gui/link/rwdlg.h"
#include "radiosim.h"
#include "testprint.h"

#include "testpaths.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A simulated radio of this process behind a Unix socket, speaking the block exchange of the
// program's unix: links, so the test can look at what the radio holds.
class SocketRadio {
public:
    // Each failed step returns early without starting the thread, so listening() is the only sign
    // of failure and the fixture asserts it. A descriptor opened before a failing bind or listen
    // stays in m_listener for the destructor to close. The simulator is held by reference and must
    // outlive this object.
    SocketRadio(RadioSim& sim, const QString& path) : m_sim(sim)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // A name as long as sun_path is refused too, because the terminating zero needs one byte.
        // The zeroed address above supplies that byte, as the copy takes only the name itself.
        if (size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 4) != 0)
            return;
        // The timeout is set before the thread starts, so that even its first accept() wakes up to
        // look at m_stop.
        setTimeout(m_listener);
        m_thread = std::thread([this] { run(); });
    }
    // The thread is joined before the listener is closed, so it never calls accept() on a
    // descriptor that is already gone or reused.
    ~SocketRadio()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    bool listening() const { return m_thread.joinable(); }

private:
    // Calls wake every 50 ms, so the thread sees m_stop.
    static void setTimeout(int fd)
    {
        timeval tv{0, 50000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    // Collects exactly n bytes over as many recv() calls as the stream needs, and returns true at
    // once for n of 0. False means that the peer closed, that a real error came or that the radio
    // is being stopped, and the caller then drops the connection.
    bool readAll(int fd, uint8_t* p, size_t n)
    {
        while (n) {
            const ssize_t got = ::recv(fd, p, n, 0);
            // A timeout only means that the peer is quiet, so the wait goes on with the bytes
            // already received kept. Once m_stop is set, the same timeout falls through to the
            // check below and ends the read.
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && !m_stop)
                continue;
            if (got <= 0)
                return false;
            p += got;
            n -= size_t(got);
        }
        return true;
    }
    static bool writeAll(int fd, const uint8_t* p, size_t n)
    {
        while (n) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error return. Without it SIGPIPE
            // would end the whole test process.
            const ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            p += sent;
            n -= size_t(sent);
        }
        return true;
    }
    // Serves one connection at a time; further ones wait in the listen queue until serve()
    // returns. A failed or timed-out accept() just goes round again, which is where m_stop is
    // noticed.
    void run()
    {
        while (!m_stop) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            setTimeout(fd);
            serve(fd);
            ::close(fd);
        }
    }
    // Answers requests until the peer closes or sends something unexpected. A request is one
    // command letter and a four-byte length, lowest byte first. W is followed by that many bytes
    // and answered with one status byte. R is answered with a four-byte count and then, if the
    // count is positive, that many bytes.
    void serve(int fd)
    {
        std::vector<uint8_t> block;
        for (;;) {
            uint8_t head[5];
            if (!readAll(fd, head, sizeof head))
                return;
            // Bytes 00 02 00 00 after the letter give 0x200, a block of 512. Each byte is widened
            // to unsigned before the shift, since a plain byte becomes a signed int and a high bit
            // shifted by 24 would land in its sign.
            const uint32_t length = uint32_t(head[1]) | uint32_t(head[2]) << 8 | uint32_t(head[3]) << 16 |
                                    uint32_t(head[4]) << 24;
            // A garbled length must not make the buffer below grow without limit. Exactly 1048576
            // bytes still pass; one more ends the connection.
            if (length > (1u << 20))
                return;
            block.resize(length);
            if (head[0] == 'W') {
                if (!readAll(fd, block.data(), length))
                    return;
                const int result = m_sim.writeBlock(block.data(), length);
                // The simulator's result is squeezed into one byte: 0 stays 0, -2 becomes 2 and
                // every other value becomes 1.
                const uint8_t status = result == 0 ? 0 : result == -2 ? 2 : 1;
                if (!writeAll(fd, &status, 1))
                    return;
            } else if (head[0] == 'R') {
                // A negative count is an error code and travels as it is in two's complement, so
                // -2 goes out as FE FF FF FF with no data after it.
                const int count = m_sim.readBlock(block.data(), length);
                uint8_t answer[4];
                for (int i = 0; i < 4; ++i)
                    answer[i] = uint8_t(uint32_t(count) >> (8 * i));
                if (!writeAll(fd, answer, 4) || (count > 0 && !writeAll(fd, block.data(), size_t(count))))
                    return;
            } else {
                return;
            }
        }
    }

    // Blocks reach the simulator on the socket thread. The tests set its image before a command
    // starts and look at it after the command has returned.
    RadioSim& m_sim;
    int m_listener = -1;
    // Atomic because the destructor sets it on the test's thread while the socket thread polls it.
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

std::vector<uint8_t> bytesOf(const QByteArray& data)
{
    return std::vector<uint8_t>(data.begin(), data.end());
}

// What happened while a toolbar command ran.
struct CommandRun {
    bool opened = false; // a read/write dialog came up
    bool writeMode = false;
    bool knownToFrame = false; // the frame pointed at it while it ran
    bool pagesClosed = false;  // no page window was open beside it
    // Stays -1 when no transfer reported its end, for instance when the command was refused.
    int result = -1;           // the text the transfer ended with
    // One entry for each prompt answered, so a list of one also shows that the password was asked
    // for only once.
    QStringList passwordCaptions;
};

// Gives each test its own start folder, a default VR615 image, a simulated radio on a socket and a
// frame that has already found that radio. Much of the program's state is global, so it is reset
// on both sides of a test.
class FrameRadioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_sys.isValid());
        g_strStartDir = m_dir.path();
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        g_nLangBase = 200000;
        ASSERT_TRUE(QFile::copy(TestResDir() + QStringLiteral("/language(405).sys"),
                                m_dir.filePath(QStringLiteral("language(405).sys"))));
        QDir().mkpath(m_dir.filePath(QStringLiteral("language")));
        for (const char* name : {"lang_info.ini", "lang_en.txt", "lang_ch.txt"})
            ASSERT_TRUE(QFile::copy(TestResDir() + QStringLiteral("/language/") + QLatin1String(name),
                                    m_dir.filePath(QStringLiteral("language/")) + QLatin1String(name)));
        ModelState::Chosen(QStringLiteral("VR615"), 0x04, 1, 400, 470).Restore();
        m_image = std::make_unique<CMachineData>();
        m_image->InitAllDefaults();
        g_pMachineData = m_image.get();
        // The sink captures this fixture, so TearDown has to take it away again before the fixture
        // is destroyed.
        theUi.SetMessageSink([this](const QString& text) { m_messages << text; });

        RadioSim::Config config;
        config.identity = RadioSim::MakeIdentity("VR615", "V1.23.105A", kHardware, 400, 470, 0x04);
        config.password = u"pw";
        config.readState = 2;
        config.writeState = 3;
        m_sim = std::make_unique<RadioSim>(config);
        const QString socket = m_dir.filePath(QStringLiteral("radio.sock"));
        m_radio = std::make_unique<SocketRadio>(*m_sim, socket);
        ASSERT_TRUE(m_radio->listening());
        // The radio already listens and its name is set before the frame exists, so the frame's
        // first drive scan can find it.
        qputenv(RADIO_ENV_VARIABLE, "unix:" + QFile::encodeName(socket));

        m_frame = std::make_unique<CMainFrame>();
        m_frame->SetSysfsRoot(m_sys.path());
        ASSERT_TRUE(m_frame->Create());
        m_frame->show();
        // The drive scan lists the named radio one period after its start, and the title follows.
        auto connected = [this] { return m_frame->windowTitle().contains(QStringLiteral("[USB OK]")); };
        QElapsedTimer timer;
        timer.start();
        // The scan runs on the event loop, so the wait has to process events rather than sleep. It
        // gives up after ten seconds, and the assertion below then shows the title reached.
        while (!connected() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(connected()) << m_frame->windowTitle().toStdString();
        ASSERT_TRUE(g_bUsbConnected);
    }
    void TearDown() override
    {
        // The frame goes first, while the radio still answers and the image still exists. The
        // socket thread is then joined with m_radio, before the simulator it calls is destroyed
        // with the fixture's members.
        m_frame.reset();
        qunsetenv(RADIO_ENV_VARIABLE);
        m_radio.reset();
        CRWDlg::SetPasswordPrompt(nullptr);
        theUi.SetMessageSink(nullptr);
        g_pMachineData = nullptr;
        QDir::setCurrent(m_oldCurrent);
        resetProgramState();
    }

    // Runs a toolbar command, or what start does instead of pressing its button. Inside its
    // dialog: the transfer button, the frame's password prompt answered with the radio's password,
    // and Exit once the transfer has ended.
    CommandRun runCommand(int id, const std::function<void()>& start = {})
    {
        // The command blocks in its modal dialog, so a timer started beforehand does the clicking
        // from inside the dialog's own event loop. A refused command returns without a dialog and
        // leaves run at its defaults.
        CommandRun run;
        // The toolbar action's object name is its command number. It must exist and be enabled
        // even when start is used in place of triggering it.
        QAction* action = m_frame->findChild<QAction*>(QString::number(id));
        EXPECT_TRUE(action && action->isEnabled());
        if (!action)
            return run;
        // Keeps the transfer button from being pressed again at each 20 ms tick. As a QPointer it
        // turns null when the dialog is deleted, so a later dialog at the same address still
        // counts as new.
        QPointer<CRWDlg> seen;
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // The prompt is looked for first because, while it is up, it is the active modal
            // widget in place of the transfer dialog.
            if (auto* prompt = qobject_cast<CPasInputDlg*>(modal)) {
                run.passwordCaptions << prompt->windowTitle();
                QTest::keyClicks(prompt->findChild<QLineEdit*>(QStringLiteral("1980")), QStringLiteral("pw"));
                QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("1048")), Qt::LeftButton);
                return;
            }
            auto* dlg = qobject_cast<CRWDlg*>(modal);
            if (!dlg || dlg == seen)
                return;
            seen = dlg;
            run.opened = true;
            run.writeMode = dlg->IsWriteMode();
            run.knownToFrame = m_frame->RWDlg() == dlg;
            run.pagesClosed = m_frame->PageArea()->subWindowList().isEmpty();
            // Connected before the transfer button is clicked, so that even a transfer ending at
            // once is recorded. With dlg as the context, the connection and the timers below end
            // with the dialog.
            QObject::connect(dlg, &CRWDlg::TransferFinished, dlg, [&run, dlg](TransferStatus, int text) {
                run.result = text;
                // Exit is clicked from a fresh event, after the dialog has finished emitting its
                // signal, and not from within that emission.
                QTimer::singleShot(0, dlg, [dlg] {
                    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1088")), Qt::LeftButton);
                });
            });
            // A transfer that never ends is stopped, and the dialog closed, in bounded time.
            QTimer::singleShot(15000, dlg, [dlg] {
                static_cast<QDialog*>(dlg)->reject();
                QTimer::singleShot(3000, dlg, [dlg] { static_cast<QDialog*>(dlg)->reject(); });
            });
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1841")), Qt::LeftButton);
        });
        watcher.start();
        if (start)
            start();
        else
            action->trigger();
        watcher.stop();
        // The frame must have dropped its pointer to the dialog, whichever way the command ended.
        EXPECT_EQ(m_frame->RWDlg(), nullptr);
        return run;
    }
    QString text(int number) { return theUf.LoadLangString(number); }
    QString filePane() const
    {
        return m_frame->statusBar()->findChild<QLabel*>(QString::number(CMainFrame::kPaneFile))->text();
    }
    // Serialises the open image as it stands. The tests pass the result to the simulator's
    // setImage() to give the radio known contents.
    std::vector<uint8_t> imageBytes()
    {
        QByteArray bytes;
        EXPECT_TRUE(m_image->SaveDataBytes(bytes));
        return bytesOf(bytes);
    }

    static constexpr const char* kHardware = "HW-REV-00001500";
    QTemporaryDir m_dir;
    QTemporaryDir m_sys; // a sysfs without disks: only the named radio is found
    QString m_oldCurrent;
    // g_pMachineData points at this object without owning it, so TearDown clears the global before
    // the image is freed.
    std::unique_ptr<CMachineData> m_image;
    std::unique_ptr<RadioSim> m_sim;
    // Declared after m_sim, which it refers to, so it is also destroyed before it.
    std::unique_ptr<SocketRadio> m_radio;
    std::unique_ptr<CMainFrame> m_frame;
    QStringList m_messages;
};

} // namespace

TEST_F(FrameRadioTest, ReadReplacesTheOpenImageWithTheRadios)
{
    // The radio holds an image that differs from the open one.
    m_image->m_signalDigital.radioId = 4711;
    // The radio gets 4711 and the open image goes back to its defaults, so finding 4711 after the
    // read proves that it came from the radio.
    m_sim->setImage(imageBytes());
    m_image->InitAllDefaults();
    // The old name, the modified flag and the open page are all there to be cleared: the read must
    // leave an unnamed, unmodified image and must have closed the page before its dialog came up.
    g_strFileName = QStringLiteral("/somewhere/old.dat");
    g_bModified = 1;
    m_frame->OpenPage(1, [] { return new QLabel; });
    // The changes the read would replace are asked about first; No reads all the same.
    QStringList asked;
    m_frame->SetQuestionForTests([&asked](const QString& question) {
        asked << question;
        return false;
    });

    const CommandRun run = runCommand(CMainFrame::ID_RADIO_READ);
    EXPECT_EQ(asked, QStringList{text(203)});
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.writeMode);
    EXPECT_TRUE(run.knownToFrame);
    EXPECT_TRUE(run.pagesClosed);
    EXPECT_EQ(run.passwordCaptions, QStringList{text(1109)}) << "the program's own prompt asks";
    EXPECT_EQ(run.result, 235);
    EXPECT_EQ(m_messages, QStringList{text(235)});
    EXPECT_EQ(m_image->m_signalDigital.radioId, 4711u);
    // The transfer's temporary file is not left in the start folder.
    EXPECT_FALSE(QFile::exists(radiojob::ReadTempPath()));
    // This text was given only to the simulator's identity, so the read takes over the radio's
    // identification as well as its settings.
    EXPECT_EQ(QString::fromUtf16(m_image->m_radioIdent.HardwareText), QLatin1String(kHardware));
    EXPECT_EQ(g_bFromRadio, 1);
    EXPECT_EQ(g_bModified, 0);
    EXPECT_TRUE(g_strFileName.isEmpty());
    EXPECT_TRUE(filePane().endsWith(text(90007))) << filePane().toStdString();
}

// A radio of the model open before whose signalling set differs from the one the document ran:
// after the read the program says which set it runs now.
TEST_F(FrameRadioTest, AReadThatChangesTheSignallingSetSaysSo)
{
    // The radio's bytes are made while sub-type 20 is current, then the document goes back to 4.
    // The read therefore has to switch the program from 4 to 20, and the second message names
    // both.
    ModelState::Chosen(QStringLiteral("VR615"), 20, 1, 400, 470).Restore();
    m_image->InitAllDefaults();
    m_sim->setImage(imageBytes());
    ModelState::Chosen(QStringLiteral("VR615"), 4, 1, 400, 470).Restore();
    m_image->InitAllDefaults();

    const CommandRun run = runCommand(CMainFrame::ID_RADIO_READ);
    ASSERT_EQ(run.result, 235);
    EXPECT_EQ(g_byRadioSubType, 20);
    EXPECT_EQ(m_messages,
              QStringList(
                  {text(235), QStringLiteral("The radio holds the VR615 with the signalling set PDT/MDC1200 "
                                             "(sub-type 20); the document open before ran DMR/MDC1200 "
                                             "(sub-type 4). The program now runs the radio's set.")}));
}

// Read clicked in the Program menu replaces the menus while that menu's own code still waits under
// the read's dialog: the old menu lives, out of the bar, until the click has returned, then goes.
TEST_F(FrameRadioTest, ReadFromTheProgramMenuKeepsThatMenuUntilTheClickReturned)
{
    m_image->m_signalDigital.radioId = 4711;
    m_sim->setImage(imageBytes());
    m_image->InitAllDefaults();
    // The menus are built before the window shows, as the program's start does.
    m_frame->hide();
    m_frame->RebuildTreeAndMenu();
    m_frame->show();
    QMenuBar* bar = m_frame->menuBar();
    // A QPointer, because the test must tell a menu that is still alive from one already deleted
    // without touching freed memory.
    const QPointer<QMenu> program = bar->findChild<QMenu*>(u"Program"_qs, Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(program);
    QAction* read = nullptr;
    for (QAction* action : program->actions())
        if (action->data().toInt() == CMainFrame::ID_RADIO_READ)
            read = action;
    ASSERT_NE(read, nullptr);

    bool opened = false;
    // The first click opens the menu and the second chooses Read, so the whole transfer runs
    // inside that second click. If the menu did not open, the second click is skipped and the
    // assertion on opened stops the test.
    const CommandRun run = runCommand(CMainFrame::ID_RADIO_READ, [&] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(program->menuAction()).center());
        opened = program->isVisible();
        if (opened)
            QTest::mouseClick(program, Qt::LeftButton, {}, program->actionGeometry(read).center());
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(run.result, 235);
    EXPECT_EQ(m_image->m_signalDigital.radioId, 4711u) << "the read ran";
    ASSERT_TRUE(program) << "deleted while its click was still being handled";
    EXPECT_FALSE(program->isVisible());
    EXPECT_FALSE(bar->actions().contains(program->menuAction()));
    // The old menu may still be a child of the bar, but the search has to return the new one. The
    // Read action found through the bar must belong to that new menu too.
    const QMenu* rebuilt = bar->findChild<QMenu*>(u"Program"_qs, Qt::FindDirectChildrenOnly);
    EXPECT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, program.data());
    const QAction* readAgain = FindMenuAction(bar, CMainFrame::ID_RADIO_READ);
    ASSERT_NE(readAgain, nullptr);
    EXPECT_EQ(readAgain->parent(), rebuilt);
    // Deferred deletions are not carried out by plain event processing at this level, so they are
    // sent explicitly. Only after this may the old menu be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(program) << "kept after the click returned";
}

// The radio information page opens no link and so releases none: a read right after it works.
TEST_F(FrameRadioTest, RadioInformationPageLeavesTheLinkUsable)
{
    m_image->m_signalDigital.radioId = 4711;
    m_sim->setImage(imageBytes());
    m_image->InitAllDefaults();
    QMdiSubWindow* window = m_frame->OnPageCommand(32782);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->widget()->objectName(), u"CRadioInfoFrm"_qs);
    // The page is closed and its deferred deletion carried out before the read, so whatever its
    // destruction does to the link has already happened by then.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const CommandRun run = runCommand(CMainFrame::ID_RADIO_READ);
    EXPECT_EQ(run.result, 235);
    EXPECT_EQ(m_image->m_signalDigital.radioId, 4711u);
}

TEST_F(FrameRadioTest, WriteThenReadBackByteIdentical)
{
    m_image->m_signalDigital.radioId = 4711;
    const CommandRun write = runCommand(CMainFrame::ID_RADIO_WRITE);
    ASSERT_TRUE(write.opened);
    EXPECT_TRUE(write.writeMode);
    EXPECT_TRUE(write.knownToFrame);
    EXPECT_EQ(write.passwordCaptions, QStringList{text(1109)});
    EXPECT_EQ(write.result, 233);
    // The transfer sends many blocks but must end in a single commit.
    EXPECT_EQ(m_sim->commits(), 1);
    const std::vector<uint8_t> written = m_sim->image();
    ASSERT_GT(written.size(), 308u);
    EXPECT_FALSE(QFile::exists(radiojob::WriteTempPath()));

    m_messages.clear();
    // Wipes the value just written from the open image, so that 4711 at the end can only have come
    // back from the radio.
    m_image->InitAllDefaults();
    const CommandRun read = runCommand(CMainFrame::ID_RADIO_READ);
    EXPECT_EQ(read.result, 235);
    EXPECT_EQ(m_messages, QStringList{text(235)});
    EXPECT_FALSE(QFile::exists(radiojob::ReadTempPath()));
    EXPECT_FALSE(QFile::exists(radiojob::WriteTempPath()));
    EXPECT_EQ(m_image->m_signalDigital.radioId, 4711u);
}

// Both cases run with the simulated radio still connected, so a refusal comes from the model name
// and the network mode, not from a missing link.
TEST_F(FrameRadioTest, WriteRefusedWithoutADialog)
{
    struct Case {
        const char* what;
        const char* model;
        int netMode;
        // Empty means that the command is refused without any message.
        QString message;
    };
    const QString checkcon = GetLangTextBuffer("checkcon");
    EXPECT_FALSE(checkcon.isEmpty()) << "shipped in the language files";
    const Case cases[] = {
        {"repeater without its network link", "RQT6210", 1, checkcon},
        {"radio while the network mode is on", "VR615", 1, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        // Only the name is changed; the image and the simulated radio remain those of the VR615.
        g_strModelName = QString::fromLatin1(c.model);
        m_frame->SetNetMode(c.netMode);
        const CommandRun run = runCommand(CMainFrame::ID_RADIO_WRITE);
        EXPECT_FALSE(run.opened);
        EXPECT_EQ(m_messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // The simulator counts over both cases, so nothing may have reached it in either one.
        EXPECT_EQ(m_sim->commands().size(), 0u);
    }
}
