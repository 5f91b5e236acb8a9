/*
 * Runs the program loader dialog against a simulated board living in the test process. The board
 * is reached over a pty that plays the serial line or over a loopback telnet server, and it
 * fetches images from the dialog's own TFTP server. A test writes system.ini and marker files
 * first, builds the dialog, operates its widgets by id and then pumps events with waitFor until
 * the runner stops. The board answers from notifiers and socket signals on the test's own thread,
 * so a test that slept instead of pumping would get no answer. Outcomes are read from the
 * collected messages, the board's memory and the files left on disk.
 */
#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/config/langfile.h"
#include "core/link/basesock.h"
#include "core/loader/loaderrunner.h"
#include "gui/app/askyesno.h"
#include "gui/loader/programloader.h"
#include "langfixture.h"
#include "specialfiles.h"

#include "boardsim.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

class ProgramLoaderTest : public ShippedTextsFixture {
protected:
    void SetUp() override
    {
        ShippedTextsFixture::SetUp();
        // An ephemeral TFTP port: port 69 needs privileges.
        writeIni(QStringLiteral("[SECTION_PROGRAM_LOADER]\r\ntftpport=0\r\n"));
        // Every question is answered Yes unless a test installs its own answer.
        SetAskYesNoForTests([](const QString&) { return true; });
    }
    void TearDown() override
    {
        // Some tests install lambdas that refer to their own local variables. Those are gone by
        // now, so the hook is cleared before the rest is torn down.
        SetAskYesNoForTests(nullptr);
        ShippedTextsFixture::TearDown();
    }
    // Replaces the whole file, it does not add to it. A test with its own settings therefore has
    // to repeat tftpport=0, or the dialog falls back from the free port to its default.
    void writeIni(const QString& text)
    {
        QFile f(m_dir.filePath(QStringLiteral("system.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toLatin1());
    }
    // Creates the file or empties an existing one. A failed ASSERT leaves only this helper; the
    // calling test is marked as failed but runs on.
    void touch(const QString& path, const QByteArray& bytes = {})
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The dialogs name each widget by its id in decimal. An unknown id, or a widget of another
    // type, gives nullptr.
    template <typename T> T* child(QWidget& w, int id) { return w.findChild<T*>(QString::number(id)); }
    // A stand-in flash tool that records its arguments in record, one a line.
    QString recordingTool(const QString& record)
    {
        const QString tool = m_dir.filePath(QStringLiteral("flashtool.sh"));
        // The shell creates the record file before printf fills it, so its existence shows that
        // the tool was started, while its content may follow a moment later. The path stands in
        // single quotes and must not contain one.
        touch(tool, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(record).toUtf8());
        // Without the owner's execute right the script could not be started as a program.
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return tool;
    }
    // The dialog shown with its steps sped up, the board fetching from its TFTP server on this
    // machine, the images of folder taken, and the serial console on port when one is given.
    void prepare(CProgramLoader& dlg, boardsim::Board& board, const QString& folder, const QString& port = {})
    {
        dlg.show();
        // Steps run at a fiftieth of their normal time: one second becomes 20 ms.
        dlg.Runner()->setIntervalScale(0.02);
        // With tftpport=0 the system picks the port, so the board has to be told which one the
        // dialog really got.
        board.tftpPort = dlg.TftpPort();
        child<QLineEdit>(dlg, CProgramLoader::IDC_SERVER_IP)->setText(QStringLiteral("127.0.0.1"));
        if (!port.isEmpty())
            child<QComboBox>(dlg, CProgramLoader::IDC_COM)->setCurrentText(port);
        dlg.ScanImageFolder(folder);
    }
    // The board's shell on telnetPort, the recording flash tool, and the super mode.
    void writeRecordingIni(quint16 telnetPort, const QString& record)
    {
        // Both tool settings point to the same script, so whichever one the dialog uses, a start
        // leaves the record file.
        writeIni(
            QStringLiteral("[SECTION_PROGRAM_LOADER]\r\ntftpport=0\r\ntelnetport=%1\r\nlocalip=127.0.0.1\r\n"
                           "flashtool=%2\r\nflashtool_big=%2\r\n[REPEATER]\r\nroot_password=Mirtolak\r\n")
                .arg(telnetPort)
                .arg(recordingTool(record)));
        // Opens the boot loader page and the configuration row, which the tests using this helper
        // select.
        touch(m_dir.filePath(QStringLiteral("supermode.txt")));
    }
};

// The board's serial console on a pty, answered by the simulated board in this process.
struct PtyBoard {
    // This side stays with the simulated board; the dialog opens the other one by the name in
    // slave. The callbacks below hold this, so the object must stay where it was built.
    int master = -1;
    QString slave;
    boardsim::Board board;
    std::unique_ptr<QSocketNotifier> notifier;
    PtyBoard()
    {
        int s = -1;
        char name[128] = {};
        ::openpty(&master, &s, name, nullptr, nullptr);
        // Raw mode turns off echo and line-end translation, which would otherwise send the board's
        // output back to it or change the bytes. It is set on the slave before the dialog opens
        // it.
        termios tio{};
        ::tcgetattr(s, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(s, TCSANOW, &tio);
        ::close(s);
        slave = QString::fromLatin1(name);
        board.serialOut = [this](const QByteArray& b) {
            if (::write(master, b.constData(), size_t(b.size())) < 0) {
            }
        };
        notifier = std::make_unique<QSocketNotifier>(master, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
            char buf[1024];
            const ssize_t n = ::read(master, buf, sizeof buf);
            // On Linux a read from the master fails while nobody has the slave open; n is then -1
            // and nothing reaches the board.
            if (n > 0)
                board.serialIn(QByteArray(buf, int(n)));
        });
    }
    ~PtyBoard()
    {
        // The notifier goes first, as it must not watch a descriptor that is already closed.
        // Closing the master then hangs up the line, which the pulled-cable test relies on.
        notifier.reset();
        ::close(master);
    }
};

// The board's shell as a telnet server on 127.0.0.1, one session at a time.
struct ShellBoard {
    boardsim::Board board;
    QTcpServer server;
    int sessions = 0;
    ShellBoard()
    {
        // Port 0 lets the system choose a free port. Tests read it with serverPort() and write it
        // to system.ini before they build the dialog.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            // Counts every accepted connection, so a test can prove that the board was never
            // contacted.
            ++sessions;
            QTcpSocket* s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            s->write(board.shellConnect());
            // The socket is the context object, so the lambda is disconnected when the socket is
            // deleted. Input goes to the board in whatever pieces it arrives.
            QObject::connect(s, &QTcpSocket::readyRead, s,
                             [this, s] { s->write(board.shellIn(s->readAll())); });
        });
    }
};

// Keeps the event loop turning until done() holds or ms have passed. The condition is tested
// before the first round and once more after the last, so a change in the final round still
// counts. It is called many times and should have no side effects.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST_F(ProgramLoaderTest, PagesFollowTheMarkerFile)
{
    struct Case {
        bool superMode;
        int tabs;
        bool jffs2, environment, config;
    };
    // The plain case has to come first: the marker file made for the second case stays until the
    // test ends.
    for (const Case& c : {Case{false, 2, false, false, false}, Case{true, 3, true, true, true}}) {
        SCOPED_TRACE(c.superMode);
        if (c.superMode)
            touch(m_dir.filePath(QStringLiteral("supermode.txt")));
        CProgramLoader dlg;
        dlg.show();
        EXPECT_EQ(child<QTabBar>(dlg, CProgramLoader::IDC_TAB)->count(), c.tabs);
        dlg.SelectPage(CProgramLoader::PageSystem);
        // A row's widget id is the base id plus the image's index. isVisible() is true only when
        // the dialog is shown too, hence show() above.
        EXPECT_EQ(child<QCheckBox>(dlg, int(CProgramLoader::IDC_ROW_CHECK) + olvy::kImageJffs2)->isVisible(),
                  c.jffs2);
        EXPECT_EQ(child<QCheckBox>(dlg, CProgramLoader::IDC_ENVIRONMENT)->isVisible(), c.environment);
        EXPECT_TRUE(child<QComboBox>(dlg, CProgramLoader::IDC_COM)->isVisible());
        EXPECT_EQ(child<QLineEdit>(dlg, CProgramLoader::IDC_MASK)->isVisible(), c.superMode);
        EXPECT_EQ(child<QPushButton>(dlg, CProgramLoader::IDC_CLEAR)->isVisible(), c.superMode);
        EXPECT_EQ(child<QWidget>(dlg, CProgramLoader::IDC_LOG)->isVisible(), c.superMode);
        dlg.SelectPage(CProgramLoader::PageApplication);
        EXPECT_EQ(child<QCheckBox>(dlg, int(CProgramLoader::IDC_ROW_CHECK) + olvy::kImageConfig)->isVisible(),
                  c.config);
        EXPECT_TRUE(
            child<QCheckBox>(dlg, int(CProgramLoader::IDC_ROW_CHECK) + olvy::kImageArmApp)->isVisible());
        EXPECT_FALSE(child<QComboBox>(dlg, CProgramLoader::IDC_COM)->isVisible())
            << "the shell needs no port";
    }
}

TEST_F(ProgramLoaderTest, SettingsLoadAndSaveWithTheirDefaults)
{
    writeIni(QStringLiteral("[SECTION_PROGRAM_LOADER]\r\ntftpport=0\r\nmacaddr=90:F3\r\n"));
    {
        CProgramLoader dlg;
        // The file holds just two of the six groups; each missing one is filled with 90.
        EXPECT_EQ(dlg.GetMacText(), QStringLiteral("90:F3:90:90:90:90"));
        EXPECT_EQ(child<QLineEdit>(dlg, CProgramLoader::IDC_BOARD_IP)->text(),
                  QStringLiteral("192.168.1.99"));
        EXPECT_EQ(child<QLineEdit>(dlg, CProgramLoader::IDC_MASK)->text(), QStringLiteral("255.255.255.0"));
        child<QLineEdit>(dlg, CProgramLoader::IDC_BOARD_IP)->setText(QStringLiteral("10.0.0.7"));
        // This dialog was never shown, yet close() must store its settings; the next dialog reads
        // them back from system.ini.
        dlg.close();
    }
    CProgramLoader again;
    EXPECT_EQ(child<QLineEdit>(again, CProgramLoader::IDC_BOARD_IP)->text(), QStringLiteral("10.0.0.7"));

    // Escape closes the shown dialog and writes the settings too.
    again.show();
    child<QLineEdit>(again, CProgramLoader::IDC_BOARD_IP)->setText(QStringLiteral("10.0.0.8"));
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    CProgramLoader third;
    EXPECT_EQ(child<QLineEdit>(third, CProgramLoader::IDC_BOARD_IP)->text(), QStringLiteral("10.0.0.8"));
}

// The settings go into system.ini together or not at all: under a file-size limit at the file's
// size, the board's address changed to one as long fits alone, the longer mask does not, and
// neither is stored; the user is told the settings are not kept.
TEST_F(ProgramLoaderTest, SettingsThatCannotAllBeStoredAreSaidAndNoneIsStored)
{
    const QString ini = m_dir.filePath(QStringLiteral("system.ini"));
    const auto read = [&ini] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Writes the defaults without any edit, so the size taken from before already covers every
    // setting.
    CProgramLoader().close(); // every setting in the file, as shown
    const QByteArray before = read();
    ASSERT_TRUE(before.contains("localip=192.168.1.99\r\n")) << before.toStdString();
    {
        CProgramLoader dlg;
        child<QLineEdit>(dlg, CProgramLoader::IDC_BOARD_IP)->setText(QStringLiteral("192.168.1.98"));
        // Two characters longer than the default mask, so the new file would exceed the limit by
        // two bytes. The address above keeps its length and would fit by itself.
        child<QLineEdit>(dlg, CProgramLoader::IDC_MASK)->setText(QStringLiteral("255.255.255.128"));
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is
        // ignored, the write fails with EFBIG, the "File too large" expected below.
        olvy::ignoreFileSizeLimitSignal();
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit limit = old;
        // Only the soft limit is lowered, so the old value can be restored without privileges. The
        // limit covers the whole process and is lifted right after close(), before anything else
        // has to write.
        limit.rlim_cur = rlim_t(before.size());
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        m_messages.clear();
        dlg.close();
        ::setrlimit(RLIMIT_FSIZE, &old);
    }
    EXPECT_EQ(m_messages, QStringList{olvy::withArgs(theUf.LoadLangString(96462),
                                                     {ini, QStringLiteral("File too large")})})
        << m_messages.join(u'|').toStdString();
    EXPECT_EQ(read(), before);
}

// The configuration the board sent back is read and written again by its name: a pipe, a device
// or a folder of that name is no configuration, and the check fails at once, leaving it as it is.
TEST_F(ProgramLoaderTest, AFetchedConfigurationThatIsNoFileFailsTheCheckAtOnce)
{
    CProgramLoader loader;
    QStringList asked;
    SetAskYesNoForTests([&](const QString& question) {
        asked << question;
        // Answers No, so the application is not installed; the test is about the question being
        // asked.
        return false;
    });
    const std::vector<SpecialFile> files = MakeSpecialFiles(m_dir.path(), QStringLiteral(".ini"));
    ASSERT_EQ(files.size(), 3u);
    for (const SpecialFile& file : files) {
        SCOPED_TRACE(file.what);
        asked.clear();
        const QString kind = KindOf(file.path);
        const PipeRescue rescue(files.front().path);
        QElapsedTimer clock;
        clock.start();
        // Raises the runner's signal directly, with no board involved. The handler runs inside
        // this statement, so the clock measures the whole check; opening a pipe for reading would
        // normally block until someone writes to it.
        Q_EMIT loader.Runner()->configFetched(file.path);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(asked.join(u'|').toStdString(),
                  "The board's configuration could not be checked. Install the application anyway?");
        // The path must still be a pipe, device or folder: writing the configuration back must not
        // have replaced it with a regular file.
        EXPECT_EQ(KindOf(file.path), kind);
    }
}

TEST_F(ProgramLoaderTest, TftpServerAddressFollowsTheBoardAndMustBeThisComputers)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("img"));
    // An image has to be on offer, so that the download gets as far as checking the server
    // address.
    touch(m_dir.filePath(QStringLiteral("img/arm_app_R1.00.050")), "a");
    CProgramLoader dlg;
    dlg.ScanImageFolder(m_dir.filePath(QStringLiteral("img")));
    dlg.SelectPage(CProgramLoader::PageApplication);
    auto* board = child<QLineEdit>(dlg, CProgramLoader::IDC_BOARD_IP);
    auto* server = child<QLineEdit>(dlg, CProgramLoader::IDC_SERVER_IP);
    // Emptied first, so that the text found below can only come from the change of the board's
    // address.
    server->clear();
    board->setText(QStringLiteral("127.0.0.9"));
    EXPECT_EQ(server->text(), QStringLiteral("127.0.0.1")) << "refilled when the board address changes";

    // One address is missing; the other lies in a range reserved for documentation, which this
    // computer should not own. Both must stop the download before the runner starts, with a single
    // message.
    for (const char* address : {"", "192.0.2.250"}) {
        SCOPED_TRACE(address);
        m_messages.clear();
        server->setText(QString::fromLatin1(address));
        dlg.OnDownload();
        EXPECT_FALSE(dlg.Runner()->running());
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_TRUE(m_messages[0].contains(QLatin1String("TFTP server address")))
            << m_messages[0].toStdString();
    }
}

TEST_F(ProgramLoaderTest, FolderScanFillsRowsAndThePickerChecksExtensions)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("img"));
    const QString folder = m_dir.filePath(QStringLiteral("img"));
    // Two application versions compete for one row and 046 must win over 045. No DSP file is
    // present, so that row has to stay unticked.
    for (const char* name :
         {"Linux_uImage_R1_2_07", "fpga_R1.00.002.rbf", "arm_app_R1.00.045", "arm_app_R1.00.046"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));
    CProgramLoader dlg;
    dlg.ScanImageFolder(folder);
    EXPECT_EQ(child<QLineEdit>(dlg, int(CProgramLoader::IDC_ROW_PATH) + olvy::kImageArmApp)->text(),
              folder + QStringLiteral("/arm_app_R1.00.046"));
    EXPECT_TRUE(child<QCheckBox>(dlg, int(CProgramLoader::IDC_ROW_CHECK) + olvy::kImageKernel)->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dlg, int(CProgramLoader::IDC_ROW_CHECK) + olvy::kImageDsp)->isChecked());
    // A refused file returns false, gives one message and leaves the row's earlier path in place.
    EXPECT_FALSE(dlg.TakeImageFile(olvy::kImageKernel, folder + QStringLiteral("/kernel.txt")));
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(child<QLineEdit>(dlg, int(CProgramLoader::IDC_ROW_PATH) + olvy::kImageKernel)->text(),
              folder + QStringLiteral("/Linux_uImage_R1_2_07"));
}

TEST_F(ProgramLoaderTest, InstallsSystemImagesOnTheSimulatedBoard)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("img"));
    const QString folder = m_dir.filePath(QStringLiteral("img"));
    // Large enough for several transfer blocks: at TFTP's default of 512 bytes, 9000 bytes make 17
    // full blocks and one of 296.
    const QByteArray kernel(9000, 'k');
    touch(folder + QStringLiteral("/Linux_uImage_R1_2_07"), kernel);
    touch(folder + QStringLiteral("/fpga_R1.00.002.rbf"), QByteArray(5000, 'f'));
    PtyBoard pty;
    CProgramLoader dlg;
    prepare(dlg, pty.board, folder, pty.slave);
    child<QLineEdit>(dlg, CProgramLoader::IDC_BOARD_IP)->setText(QStringLiteral("127.0.0.1"));
    dlg.SelectPage(CProgramLoader::PageSystem);
    // What the progress window shows of each transfer: its file and blocks.
    QStringList shown;
    auto* bar = child<QProgressBar>(dlg, CProgramLoader::IDC_STATUS_BAR);
    // The signal reports the value only, so file name and maximum are read at that moment, giving
    // lines such as "path 3/18".
    QObject::connect(bar, &QProgressBar::valueChanged, &dlg, [&](int value) {
        if (bar->isVisible())
            shown << QStringLiteral("%1 %2/%3")
                         .arg(child<QLabel>(dlg, CProgramLoader::IDC_STATUS)->text())
                         .arg(value)
                         .arg(bar->maximum());
    });
    QTest::mouseClick(child<QPushButton>(dlg, CProgramLoader::IDC_DOWNLOAD), Qt::LeftButton);
    ASSERT_TRUE(dlg.Runner()->running()) << m_messages.join(QLatin1Char('|')).toStdString();
    // The result is ignored on purpose of the sequence: the board is still off, so this mostly
    // gives the runner up to 200 ms to open the console before the boot output starts. It ends
    // early if the runner has already given up.
    waitFor([&] { return pty.board.ubootCommands.isEmpty() == false || !dlg.Runner()->running(); }, 200);
    pty.board.powerOn(); // the user resets the board
    ASSERT_TRUE(waitFor([&] { return !dlg.Runner()->running(); }, 15000));
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Completed.")});
    // value() returns an empty array if nothing was written at this address, so a missing image
    // fails as well as a damaged one. Comparing inside EXPECT_TRUE keeps a failure from printing
    // 9000 bytes.
    EXPECT_TRUE(pty.board.nand.value(0x2400000) == kernel);
    // The board reads the reset from the line after the console closed.
    ASSERT_TRUE(waitFor([&] { return pty.board.ubootCommands.endsWith(QStringLiteral("reset")); }, 2000))
        << pty.board.ubootCommands.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pty.board.ubootCommands.last(), QStringLiteral("reset"))
        << "the board restarts on its new images";
    // Each transfer's blocks are shown while it runs; a short one may end between two repaints, so
    // at least one file must have been shown whole.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const QString& line) {
        // The part after the last space is "done/total". Splitting there first matters, since the
        // path in front has slashes of its own; a line ending in "18/18" counts as shown whole.
        const QStringList blocks = line.section(QLatin1Char(' '), -1).split(QLatin1Char('/'));
        return line.startsWith(folder + QLatin1Char('/')) && blocks.size() == 2 && blocks[0] == blocks[1];
    })) << shown.join(QLatin1Char('|')).toStdString();
    // The transfer log goes to the program folder's log.txt.
    QFile log(m_dir.filePath(QStringLiteral("log.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(
        QByteArray("send " + folder.toLocal8Bit() + "/Linux_uImage_R1_2_07 flen=9000")));
    EXPECT_TRUE(dlg.LogText().contains(QLatin1String("U-Boot >")));
    EXPECT_TRUE(child<QPushButton>(dlg, CProgramLoader::IDC_DOWNLOAD)->isEnabled());
}

TEST_F(ProgramLoaderTest, InstallsTheApplicationOverTelnet)
{
    ShellBoard shell;
    boardsim::Board& board = shell.board;
    ASSERT_TRUE(shell.server.isListening());
    // Written only now because the telnet port is not known until the shell server listens.
    writeIni(QStringLiteral("[SECTION_PROGRAM_LOADER]\r\ntftpport=0\r\ntelnetport=%1\r\nlocalip=127.0.0.1\r\n"
                            "[REPEATER]\r\nroot_password=Mirtolak\r\n")
                 .arg(shell.server.serverPort()));
    QDir(m_dir.path()).mkdir(QStringLiteral("img"));
    const QString folder = m_dir.filePath(QStringLiteral("img"));
    const QByteArray app(3000, 'a');
    touch(folder + QStringLiteral("/arm_app_R1.00.050"), app);
    touch(folder + QStringLiteral("/dsp_R1.00.002.out"), QByteArray(700, 'd'));
    // The restart script lies in the start directory beside system.ini, not in the image folder.
    touch(m_dir.filePath(QStringLiteral("apprestart.sh")), "#!/bin/sh\n");
    CProgramLoader dlg;
    // No serial port is passed: the application page talks to the board over telnet.
    prepare(dlg, board, folder);
    dlg.SelectPage(CProgramLoader::PageApplication);
    QTest::mouseClick(child<QPushButton>(dlg, CProgramLoader::IDC_DOWNLOAD), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !dlg.Runner()->running(); }, 15000));
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Completed.")});
    EXPECT_TRUE(board.files.value(QStringLiteral("/autostart/tovela-repeater")) == app);
    // The restart script is made executable and run: the board runs its new application.
    ASSERT_TRUE(waitFor(
        [&] { return board.shellCommands.size() >= 2 && board.shellCommands.last().startsWith(u'/'); },
        2000));
    EXPECT_EQ(board.shellCommands.mid(board.shellCommands.size() - 2),
              (QStringList{u"chmod +x /autostart/apprestart.sh"_qs, u"/autostart/apprestart.sh"_qs}));
}

// A picked file that is a pipe, a device or a folder is found before anything goes to the board,
// and the message names it: the board keeps its application, the flash tool is not started.
TEST_F(ProgramLoaderTest, APickedPipeOrDeviceIsRefusedBeforeTheBoardGetsAnything)
{
    ShellBoard shell;
    ASSERT_TRUE(shell.server.isListening());
    const QString record = m_dir.filePath(QStringLiteral("args.txt"));
    writeRecordingIni(shell.server.serverPort(), record);
    const QString folder = m_dir.filePath(QStringLiteral("img"));
    QDir(m_dir.path()).mkdir(QStringLiteral("img"));
    touch(folder + QStringLiteral("/arm_app_R1.00.050"), "a");
    touch(folder + QStringLiteral("/dsp_R1.00.002.out"), "d");
    const std::vector<SpecialFile> files = MakeSpecialFiles(m_dir.path(), QStringLiteral(".ini"));
    ASSERT_EQ(files.size(), 3u);
    PtyBoard pty;
    CProgramLoader dlg;
    prepare(dlg, shell.board, folder, pty.slave);
    // A copy of the board's files, compared at the end to show that nothing was added or changed.
    const auto before = shell.board.files;
    // Takes one row from each route: the application page would open a telnet session, the boot
    // loader page would start the flash tool.
    for (const auto& [page, row] : {std::pair{CProgramLoader::PageApplication, olvy::kImageConfig},
                                    std::pair{CProgramLoader::PageBootLoader, olvy::kImageUbl}}) {
        dlg.SelectPage(page);
        for (const SpecialFile& file : files) {
            SCOPED_TRACE(std::string(file.what) + " in row " + std::to_string(row));
            m_messages.clear();
            const PipeRescue rescue(files.front().path);
            // The picker accepts the path, as the extension is all right; it is the download that
            // has to refuse it.
            ASSERT_TRUE(dlg.TakeImageFile(row, file.path));
            QTest::mouseClick(child<QPushButton>(dlg, CProgramLoader::IDC_DOWNLOAD), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return !dlg.Runner()->running(); }, 15000));
            EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(96072).arg(file.path)})
                << m_messages.join(u'|').toStdString();
        }
    }
    // A connection or a tool started by mistake would show up late, so events run a little longer
    // before the absence of both is checked.
    QTest::qWait(200);
    EXPECT_EQ(shell.sessions, 0);
    EXPECT_TRUE(shell.board.files == before);
    EXPECT_FALSE(QFile::exists(record));
}

// An empty image would be flashed and reported done; it is refused as a file that cannot be read
// is, and every file is looked at before a console opens: opening the serial line resets the
// board. The restart script, which has no row, is named as that.
TEST_F(ProgramLoaderTest, AnEmptyImageOrScriptIsRefusedBeforeAnyConsoleOpens)
{
    ShellBoard shell;
    ASSERT_TRUE(shell.server.isListening());
    const QString record = m_dir.filePath(QStringLiteral("args.txt"));
    writeRecordingIni(shell.server.serverPort(), record);
    const QString folder = m_dir.filePath(QStringLiteral("img"));
    QDir(m_dir.path()).mkdir(QStringLiteral("img"));
    const QString app = folder + QStringLiteral("/arm_app_R1.00.050");
    touch(app, "a");
    touch(folder + QStringLiteral("/dsp_R1.00.002.out"), "d");
    touch(folder + QStringLiteral("/Linux_uImage_R1_2_07"), "k");
    touch(folder + QStringLiteral("/fpga_R1.00.002.rbf"), "f");
    const QString empty = m_dir.filePath(QStringLiteral("empty.bin"));
    touch(empty);
    PtyBoard pty;
    // Every open of the port is heard.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Set up after PtyBoard has opened and closed the slave itself, so that open is not counted.
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(pty.slave).constData(), IN_OPEN), 0);
    const auto portOpened = [watch] {
        char events[4096];
        bool any = false;
        // Empties the queue and tells whether anything was in it. The descriptor is non-blocking,
        // so read() returns -1 when no event is left and the loop ends.
        while (::read(watch, events, sizeof events) > 0)
            any = true;
        return any;
    };
    CProgramLoader dlg;
    prepare(dlg, shell.board, folder, pty.slave);
    const auto before = shell.board.files;
    const auto download = [&] {
        m_messages.clear();
        // Throws away opens from before the click, so the check after the run sees only those made
        // by this download.
        portOpened();
        QTest::mouseClick(child<QPushButton>(dlg, CProgramLoader::IDC_DOWNLOAD), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return !dlg.Runner()->running(); }, 15000));
        EXPECT_FALSE(portOpened()) << "the serial port was opened";
    };
    // One empty file on each page, so that the flash tool, the serial console and the telnet shell
    // are each covered.
    for (const auto& [page, row] : {std::pair{CProgramLoader::PageBootLoader, olvy::kImageUbl},
                                    std::pair{CProgramLoader::PageSystem, olvy::kImageKernel},
                                    std::pair{CProgramLoader::PageApplication, olvy::kImageArmApp}}) {
        SCOPED_TRACE(row);
        dlg.SelectPage(page);
        ASSERT_TRUE(dlg.TakeImageFile(row, empty));
        download();
        EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(96074).arg(empty)})
            << m_messages.join(u'|').toStdString();
    }
    // Puts a good image back in the row, so that the restart script is the only file left to
    // object to.
    ASSERT_TRUE(dlg.TakeImageFile(olvy::kImageArmApp, app));
    const QString script = m_dir.filePath(QStringLiteral("apprestart.sh"));
    touch(script);
    download();
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(96077).arg(script)});
    QFile::remove(script);
    // The same name is now a pipe, which gets a different message (96075) from the empty script
    // (96077).
    ASSERT_EQ(::mkfifo(QFile::encodeName(script).constData(), 0600), 0);
    download();
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(96075).arg(script)});
    for (const QString& message : m_messages)
        EXPECT_FALSE(message.contains(QStringLiteral("Choose the file again")));
    ::close(watch);
    QTest::qWait(100);
    EXPECT_EQ(shell.sessions, 0);
    EXPECT_TRUE(shell.board.files == before);
    EXPECT_FALSE(QFile::exists(record)) << "the flash tool ran";
}

TEST_F(ProgramLoaderTest, RefusedShellConnectionIsReportedAtOnce)
{
    // Listening and closing again yields a port number on which, in all likelihood, nobody
    // listens, so the connection is refused instead of timing out.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    writeIni(
        QStringLiteral("[SECTION_PROGRAM_LOADER]\r\ntftpport=0\r\ntelnetport=%1\r\nlocalip=127.0.0.1\r\n")
            .arg(port));
    QDir(m_dir.path()).mkdir(QStringLiteral("img"));
    touch(m_dir.filePath(QStringLiteral("img/arm_app_R1.00.050")), "a");
    CProgramLoader dlg;
    child<QLineEdit>(dlg, CProgramLoader::IDC_SERVER_IP)->setText(QStringLiteral("127.0.0.1"));
    dlg.ScanImageFolder(m_dir.filePath(QStringLiteral("img")));
    dlg.SelectPage(CProgramLoader::PageApplication);
    // The refusal comes at once; it must never slip past the runner.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        m_messages.clear();
        dlg.OnDownload();
        // waitFor tests its condition before it handles events, so a runner that stopped inside
        // OnDownload() passes too.
        ASSERT_TRUE(waitFor([&] { return !dlg.Runner()->running(); }, 5000));
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_TRUE(m_messages[0].contains(QStringLiteral("127.0.0.1:%1").arg(port)))
            << m_messages[0].toStdString();
    }
}

TEST_F(ProgramLoaderTest, SilentBoardStopsWithAMessageAndCancelStops)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("img"));
    touch(m_dir.filePath(QStringLiteral("img/Linux_uImage_R1_2_07")), "k");
    PtyBoard pty;
    // The simulated board stays mute, so the runner has to give up by its own time limit.
    pty.board.faults.silent = true;
    CProgramLoader dlg;
    // Far shorter than in prepare(): a wait of 60 seconds shrinks to 30 ms, so the time limits
    // expire well within the five seconds allowed.
    dlg.Runner()->setIntervalScale(0.0005);
    child<QLineEdit>(dlg, CProgramLoader::IDC_SERVER_IP)->setText(QStringLiteral("127.0.0.1"));
    child<QComboBox>(dlg, CProgramLoader::IDC_COM)->setCurrentText(pty.slave);
    dlg.ScanImageFolder(m_dir.filePath(QStringLiteral("img")));
    dlg.OnDownload();
    ASSERT_TRUE(waitFor([&] { return !dlg.Runner()->running(); }, 5000));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(QLatin1String("step 20"))) << m_messages[0].toStdString();

    // Back to normal speed, so that the run cannot end by its own time limit before Cancel is
    // clicked.
    dlg.Runner()->setIntervalScale(1);
    dlg.OnDownload();
    EXPECT_TRUE(dlg.Runner()->running());
    QTest::mouseClick(child<QPushButton>(dlg, CProgramLoader::IDC_CANCEL), Qt::LeftButton);
    // Tested without handling events in between: Cancel must have stopped the runner by the time
    // the click returns.
    EXPECT_FALSE(dlg.Runner()->running());
    EXPECT_TRUE(child<QPushButton>(dlg, CProgramLoader::IDC_DOWNLOAD)->isEnabled());
}

TEST_F(ProgramLoaderTest, PulledSerialCableStopsTheInstallWithinSeconds)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("img"));
    touch(m_dir.filePath(QStringLiteral("img/Linux_uImage_R1_2_07")), "k");
    // Held by pointer so that the board can be destroyed in the middle of the run.
    auto pty = std::make_unique<PtyBoard>();
    CProgramLoader dlg;
    child<QLineEdit>(dlg, CProgramLoader::IDC_SERVER_IP)->setText(QStringLiteral("127.0.0.1"));
    child<QComboBox>(dlg, CProgramLoader::IDC_COM)->setCurrentText(pty->slave);
    dlg.ScanImageFolder(m_dir.filePath(QStringLiteral("img")));
    dlg.OnDownload();
    ASSERT_TRUE(dlg.Runner()->running()) << m_messages.join(QLatin1Char('|')).toStdString();
    pty.reset(); // the board's end of the line is gone
    QElapsedTimer t;
    t.start();
    // Waits longer than the five seconds demanded below, so a stop that is merely late fails on
    // its measured time. The runner keeps its normal speed here, which makes that time meaningful.
    ASSERT_TRUE(waitFor([&] { return !dlg.Runner()->running(); }, 8000));
    EXPECT_LT(t.elapsed(), 5000);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(QLatin1String("serial console was lost")))
        << m_messages[0].toStdString();
}

// Pictures of the three pages in English and Chinese: OLVY_LOADER_SHOTS=DIR names the folder.
TEST_F(ProgramLoaderTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("OLVY_LOADER_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "OLVY_LOADER_SHOTS not set";
    // The two markers bring up all three pages and the erase button, so the pictures show the
    // fullest layout.
    touch(m_dir.filePath(QStringLiteral("supermode.txt")));
    touch(m_dir.filePath(QStringLiteral("eraseflash.txt")));
    for (int base : {200000, 100000}) {
        // Has to be set before the dialog is built, so that its captions come up in this language.
        g_nLangBase = base;
        CProgramLoader dlg;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        for (int page = 0; page < 3; ++page) {
            dlg.SelectPage(page);
            QCoreApplication::processEvents();
            EXPECT_LE(dlg.frameGeometry().height(), 800);
            const QString name = QStringLiteral("%1/loader-%2-%3.png")
                                     .arg(dir, base == 200000 ? u"en"_qs : u"zh"_qs)
                                     .arg(page);
            // save() does not create folders; it returns false if the named one does not exist.
            EXPECT_TRUE(dlg.grab().save(name)) << name.toStdString();
        }
    }
}

TEST_F(ProgramLoaderTest, EraseFlashButtonRunsTheToolOnlyWithTheMarkerFile)
{
    const QString record = m_dir.filePath(QStringLiteral("args.txt"));
    const QString tool = recordingTool(record);
    writeIni(QStringLiteral("[SECTION_PROGRAM_LOADER]\r\ntftpport=0\r\nflashtool=%1\r\n").arg(tool));
    PtyBoard pty;
    {
        CProgramLoader dlg;
        // One button with two roles: it closes the dialog as "OK", or erases when the marker file
        // exists as the dialog is built.
        auto* button = child<QPushButton>(dlg, CProgramLoader::IDC_CLOSE);
        EXPECT_EQ(button->text(), QStringLiteral("OK"));
        dlg.show();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible()) << "without the marker the button closes";
    }
    touch(m_dir.filePath(QStringLiteral("eraseflash.txt")));
    CProgramLoader dlg;
    dlg.show();
    child<QComboBox>(dlg, CProgramLoader::IDC_COM)->setCurrentText(pty.slave);
    auto* button = child<QPushButton>(dlg, CProgramLoader::IDC_CLOSE);
    EXPECT_EQ(button->text(), QStringLiteral("Erase Flash"));

    QStringList asked;
    SetAskYesNoForTests([&](const QString& q) {
        asked << q;
        return false;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Are you sure erase flash?")});
    EXPECT_TRUE(dlg.isVisible());
    // The tool would run as a separate process, so its record could appear only after the click
    // has returned.
    QTest::qWait(100);
    EXPECT_FALSE(QFile::exists(record)) << "No erases nothing";

    SetAskYesNoForTests([](const QString&) { return true; });
    QTest::mouseClick(button, Qt::LeftButton);
    // Waits for content as well as existence, because the shell creates the file before the
    // arguments are written.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(record) && QFileInfo(record).size() > 0; }, 5000));
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The selected port comes last. Skipping empty parts drops the one after the final line break.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{u"-erase"_qs, u"-targetType"_qs, u"OMAPL138"_qs, u"-flashType"_qs, u"NAND"_qs,
                           u"-P"_qs, pty.slave}));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();

    // A port that cannot be opened stops before the tool.
    QFile::remove(record);
    child<QComboBox>(dlg, CProgramLoader::IDC_COM)->setCurrentText(m_dir.filePath(u"no-such-port"_qs));
    // The first run may still be finishing; an enabled Download button shows that the dialog
    // accepts work again. The Yes answer set above still holds for the next click.
    waitFor([&] { return child<QPushButton>(dlg, CProgramLoader::IDC_DOWNLOAD)->isEnabled(); }, 5000);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(m_messages.size(), 1);
    QTest::qWait(100);
    EXPECT_FALSE(QFile::exists(record));
}

TEST_F(ProgramLoaderTest, CtrlVPastesTheMacAddressFromTheFocusedField)
{
    touch(m_dir.filePath(QStringLiteral("supermode.txt")));
    struct Case {
        const char* clipboard;
        int field;
        const char* mac;
    };
    // Separators are skipped and hex digits taken in pairs, starting at the focused field. From
    // field 3 only 90, F3 and B7 fit and the rest is dropped; at "zz" reading stops, so the 01
    // after it is not used; "a.b,c" gives AB and leaves the single c.
    for (const Case& c :
         {Case{"90-f3-b7-01-02-03", 0, "90:F3:B7:01:02:03"},
          Case{"90-f3-b7-01-02-03", 3, "11:22:33:90:F3:B7"}, Case{"90:F3:zz:01", 0, "90:F3:33:44:55:66"},
          Case{"a.b,c", 1, "11:AB:33:44:55:66"}, // the odd last character stops
          Case{"", 0, "11:22:33:44:55:66"}}) {
        SCOPED_TRACE(c.clipboard);
        CProgramLoader dlg;
        dlg.show();
        dlg.SelectPage(CProgramLoader::PageSystem);
        // Six different groups, so that each field the paste should leave alone can be recognised.
        dlg.SetMacText(QStringLiteral("11:22:33:44:55:66"));
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        auto* field = child<QLineEdit>(dlg, CProgramLoader::IDC_MAC + c.field);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dlg.GetMacText(), QString::fromLatin1(c.mac));
        EXPECT_TRUE(m_messages.isEmpty());
    }
}

TEST_F(ProgramLoaderTest, BoardAddressFollowsTheFramesRepeaterLink)
{
    // Only the connection state is replaced. The object is declared before the dialog and so
    // outlives it, whatever pointer the dialog keeps.
    struct Link : BaseSock {
        bool up = false;
        bool IsConnected() const override { return up; }
    } link;
    CProgramLoader dlg;
    dlg.SetFrameLink(&link, QStringLiteral("10.20.30.40"));
    auto* board = child<QLineEdit>(dlg, CProgramLoader::IDC_BOARD_IP);
    // Two selections guarantee a real page change, whichever page the dialog started on.
    dlg.SelectPage(CProgramLoader::PageApplication);
    dlg.SelectPage(CProgramLoader::PageSystem);
    EXPECT_EQ(board->text(), QStringLiteral("192.168.1.99")) << "a link that is down leaves it";
    link.up = true;
    // The link is looked at when a page is selected, so the address appears after this call.
    dlg.SelectPage(CProgramLoader::PageApplication);
    EXPECT_EQ(board->text(), QStringLiteral("10.20.30.40"));
}
