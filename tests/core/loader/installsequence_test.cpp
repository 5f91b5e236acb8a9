/*
 * Runs the install sequences in two ways: bare, with board text and times handed in by the test,
 * and whole, with a runner, a TFTP server and a simulated board in one process. In a whole run the
 * console carries commands to the board, the board fetches the images from the server over
 * loopback, and the test compares the board's flash, files and command lists with what was
 * offered. The runner, server, job and image paths last for a whole test, so a loop over cases has
 * to renew the board, its TFTP port and the outcome itself.
 */
#include "core/loader/installsequence.h"
#include "core/loader/loaderrunner.h"
#include "core/loader/telnetconsole.h"
#include "core/loader/tftpserver.h"

#include "boardsim.h"
#include "specialfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace olvy;

namespace {

// The board's console in the same process: the serial line or the logged-in shell.
class SimConsole : public LoaderConsole {
public:
    SimConsole(boardsim::Board& board, bool serial) : m_board(board), m_serial(serial)
    {
        if (serial) {
            // The board keeps this callback with `this` in it, so it may print to the serial line
            // only while the console lives. The next serial console replaces the callback.
            board.serialOut = [this](const QByteArray& b) { Q_EMIT received(b); };
        } else {
            // Logs in during construction and drops the login output. That is why isReady() can be
            // true from the start and the sequence sees just the answers to its own commands.
            board.shellConnect();
            board.shellIn("root\r");
            board.shellIn(board.faults.password.toLatin1() + "\r");
        }
    }
    bool isReady() const override { return true; }
    void send(const QByteArray& bytes) override
    {
        // On the serial line the answer comes back through serialOut. The shell returns its answer
        // from the call, so `received` is emitted before send() returns.
        if (m_serial)
            m_board.serialIn(bytes);
        else
            Q_EMIT received(m_board.shellIn(bytes));
    }
    void stop() override { stopped = true; }
    bool stopped = false;

private:
    boardsim::Board& m_board;
    bool m_serial;
};

// Gives the same bytes for the same seed, so an image can be made again for a compare instead of
// being kept. Each byte is the top 8 bits of a 32-bit state that wraps around; seed 1 starts with
// byte 60.
QByteArray pattern(int size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    quint32 x = quint32(seed);
    for (char& c : b) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return b;
}

// The board's shell as a telnet server on 127.0.0.1, one session at a time.
struct TelnetBoard {
    QTcpServer server;
    explicit TelnetBoard(boardsim::Board& board)
    {
        // Port 0 lets the system choose a free port; the tests read it back with serverPort().
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this, &board] {
            QTcpSocket* s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            s->write(board.shellConnect());
            // With the socket as context the connection ends when the socket is deleted. The board
            // is held by reference and must outlive this server.
            QObject::connect(s, &QTcpSocket::readyRead, s,
                             [&board, s] { s->write(board.shellIn(s->readAll())); });
        });
    }
};

// Collects what the runner's signals report. A textId of -1 means that neither `finished` nor
// `failed` has come; `text` is filled by `failed` alone.
struct Outcome {
    bool finished = false;
    int textId = -1;
    QString text;
    QString mac;
    QString configPath;
    bool checkFailed = false;
};

class LoaderRig : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TftpServer::Options o;
        o.port = 0;
        o.timeoutMs = 300;
        ASSERT_TRUE(server.start(o));
        // The server was started on port 0, so the real port is known only now. A board that is
        // replaced later needs it set again.
        board.tftpPort = server.port();
        job.boardIp = QStringLiteral("127.0.0.1");
        job.serverIp = QStringLiteral("127.0.0.1");
        job.gateway = QStringLiteral("192.168.1.1");
        job.mask = QStringLiteral("255.255.255.0");
        job.mac = QStringLiteral("90:F3:B7:00:00:01");
        // Shrinks the runner's waits to a hundredth, so that retries and time-outs fit in a test
        // run.
        runner.setIntervalScale(0.01);
        QObject::connect(&runner, &LoaderRunner::finished, [this](int id) {
            out.finished = true;
            out.textId = id;
        });
        QObject::connect(&runner, &LoaderRunner::failed, [this](const QString& t, int id) {
            out.text = t;
            out.textId = id;
        });
        QObject::connect(&runner, &LoaderRunner::macFromBoard, [this](const QString& m) { out.mac = m; });
        QObject::connect(&runner, &LoaderRunner::configFetched,
                         [this](const QString& p) { out.configPath = p; });
        QObject::connect(&runner, &LoaderRunner::configCheckFailed, [this] { out.checkFailed = true; });
    }
    // Writes an image file and enters it in both places a run reads: the path for the server side
    // and the name, size and check mark in the job. The seed index + 1 gives each image its own
    // bytes.
    void addImage(int index, const QString& name, int size)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pattern(size, index + 1));
        paths[size_t(index)] = path;
        job.names[size_t(index)] = name;
        job.sizes[size_t(index)] = size;
        job.checked[size_t(index)] = true;
    }
    // Built again from the size in the job, not read from the disk, so a changed file would show
    // up as a difference.
    QByteArray image(int index) { return pattern(int(job.sizes[size_t(index)]), index + 1); }
    // Runs a sequence to its end (or 20 s) and returns what it reported.
    void run(InstallSequence::Kind kind, bool serial, bool powerOn = true)
    {
        SimConsole console(board, serial);
        runner.setImagePaths(paths);
        runner.setUploadPath(dir.filePath(QStringLiteral("board_chcu_config.ini")));
        // When the start is refused no events are processed, so `out` holds just what start()
        // itself reported.
        if (!runner.start(kind, job, &console))
            return;
        // The power comes on after the start, so that the console is already listening when the
        // banner is printed.
        if (serial && powerOn)
            board.powerOn();
        QElapsedTimer t;
        t.start();
        // The runner, the server and the board's transfers share this thread, so nothing moves
        // unless events are processed here. The time limit turns a hang into a failed test that
        // names the step.
        while (runner.running() && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_FALSE(runner.running()) << "still at step " << runner.sequence().step();
    }

    QTemporaryDir dir;
    TftpServer server;
    // The runner keeps a pointer to the server. Declared after it, the runner is destroyed first.
    LoaderRunner runner{&server};
    boardsim::Board board;
    LoaderJob job;
    std::array<QString, kImageCount> paths;
    Outcome out;
};

} // namespace

TEST(LoaderSequence, ReadsFlashSizeWithItsUnit)
{
    struct Case {
        const char* banner;
        qint64 bytes;
    } cases[] = {
        {"NAND:  512 MiB\r\n", qint64(512) << 20},
        {"NAND:  2 GiB\r\n", qint64(2) << 30},
        {"NAND:  2048\r\n", qint64(2048) << 20}, // no unit: MiB
        {"NAND:  none", 0},
        {"no flash line", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstallSequence::parseNandSize(QString::fromLatin1(c.banner)), c.bytes) << c.banner;
    // Sizes go up to the next multiple of 4096: 4097 becomes 8192, while 4096 and 0 stay as they
    // are.
    EXPECT_EQ(InstallSequence::roundedSize(1), 4096u);
    EXPECT_EQ(InstallSequence::roundedSize(4096), 4096u);
    EXPECT_EQ(InstallSequence::roundedSize(4097), 8192u);
    EXPECT_EQ(InstallSequence::roundedSize(0), 0u);
}

TEST(LoaderSequence, BannerReleaseChoosesTheLayout)
{
    struct Case {
        const char* release;
        const FlashLayout* layout;
    } cases[] = {{"R003", &kFlashLayoutA}, {"R001", &kFlashLayoutA}, {"R004", &kFlashLayoutB},
                 {"R005", &kFlashLayoutB}, {"R007", &kFlashLayoutB}, {"", &kFlashLayoutA}};
    // The tested releases R001 and R003 and a banner without a release take layout A; R004, R005
    // and R007 take layout B.
    for (const Case& c : cases) {
        InstallSequence seq;
        LoaderJob job;
        // The sequence has no clock of its own here: time is the number given to the start and to
        // each tick, so no test of this kind has to wait.
        seq.startSystem(job, 0);
        seq.feed("U-Boot 2010.12 " + QByteArray(c.release) + " (x)\r\nNAND:  512 MiB\r\nHit any key to stop");
        const auto cmds = seq.tick(1000);
        EXPECT_EQ(seq.layout(), c.layout) << c.release;
        EXPECT_EQ(seq.step(), 21) << c.release;
        ASSERT_FALSE(cmds.empty());
    }
}

TEST(LoaderSequence, BootcmdSizesAndApplicationVersions)
{
    const QString env =
        QStringLiteral("baudrate=115200\r\nbootcmd=nand read.e 0xc0200000 0x6400000 0x181000; fpga load 0 "
                       "0xc0200000 0x181000; "
                       "nand read.e 0xc0700000 0x2400000 0x1f3000; bootm 0xc0700000\r\nbootdelay=3\r\n");
    // The index picks the read command within bootcmd: 0 is the one before "fpga load", 1 the one
    // before "bootm". The result is the last number of that command, or 0 if there is no bootcmd.
    EXPECT_EQ(InstallSequence::bootcmdSize(env, 0), 0x181000u);
    EXPECT_EQ(InstallSequence::bootcmdSize(env, 1), 0x1f3000u);
    EXPECT_EQ(InstallSequence::bootcmdSize(QStringLiteral("bootdelay=3\r\n"), 1), 0u);
    struct Case {
        const char* name;
        bool inRange;
    } cases[] = {{"arm_app_R1.00.045", true},  {"arm_app_R1.00.001", true},
                 {"arm_app_R1.00.049", true},  {"arm_app_R1.00.050", false},
                 {"arm_app_R1.00.000", false}, {"arm_app", false},
                 {"arm_app.bin", false},       {".045", false}};
    // The range runs from 001 to 049 with both ends in it. A name without a version number is
    // outside, and so is ".045", which has nothing before the number.
    for (const Case& c : cases)
        EXPECT_EQ(armAppVersionInRange(QString::fromLatin1(c.name)), c.inRange) << c.name;
}

TEST(LoaderSequence, RefusesNamesThatCouldRunCommands)
{
    // Image names are put between quotes in command lines, as in tftp 0xc0700000 "name". A quote
    // inside the first name would close the argument early and let the board run "reset" as a
    // command.
    for (const char* bad : {"k\"; reset; \"", "$(reboot)", "`id`", "a b", "../x"}) {
        InstallSequence seq;
        LoaderJob job;
        job.names[kImageKernel] = QString::fromLatin1(bad);
        job.checked[kImageKernel] = true;
        // The refusal comes from the start itself, as its one command, so no text for the board is
        // produced.
        const auto cmds = seq.startSystem(job, 0);
        EXPECT_FALSE(seq.running()) << bad;
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_EQ(cmds[0].type, LoaderCommand::Failed);
        EXPECT_EQ(cmds[0].textId, kTextBadName);
    }
}

TEST(LoaderSequence, StepWithoutAnswerTimesOut)
{
    InstallSequence seq;
    LoaderJob job;
    seq.startSystem(job, 0);
    EXPECT_TRUE(seq.tick(1000).size() <= 1);
    // The time of step 20 counts from the start at 0. The tick at 1000 does not begin it anew, or
    // this tick would come too early to fail.
    const auto cmds = seq.tick(seq.timeoutFor(20) + 1);
    EXPECT_FALSE(seq.running());
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds[0].type, LoaderCommand::Failed);
    EXPECT_EQ(cmds[0].textId, kTextStepTimeout);
}

// A tick that comes after the step's time (a busy machine) takes the board's answer that came
// before it; only without one does the step time out, and then nothing more goes to the board.
TEST(LoaderSequence, ALateTickReadsTheAnswerInHandBeforeTheStepTimesOut)
{
    struct Case {
        const char* answer;
        int textId;
        const char* text;
    } cases[] = {
        {"Unknown command 'printenv' - try 'help'\r\nU-Boot > ", 0, "Unknown command"},
        {"ERROR: no NAND device\r\nU-Boot > ", 0, "ERROR: no NAND device"},
        {"bootdelay=3\r\nU-Boot > ", -1, ""},
        {"", kTextStepTimeout, "22"},
    };
    // A textId of 0 goes with text taken from the board's own answer, -1 stands for no failure,
    // and a time-out reports the step number as its text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InstallSequence seq;
        LoaderJob job;
        job.checked[kImageKernel] = true;
        job.names[kImageKernel] = QStringLiteral("Linux_uImage_R1_2_07");
        job.sizes[kImageKernel] = 100;
        seq.startSystem(job, 0);
        seq.feed("U-Boot 2010.12 R003 (x)\r\nNAND:  512 MiB\r\nHit any key to stop");
        seq.tick(1000);
        // The prompt takes the sequence from step 21 to step 22, where it waits for the answer to
        // its next command. Step 22 begins at 2000, so its time-out is counted from there.
        seq.feed("\r\nU-Boot > ");
        seq.tick(2000);
        ASSERT_EQ(seq.step(), 22);
        seq.feed(c.answer);
        const auto cmds = seq.tick(2000 + seq.timeoutFor(22) + 1);
        const auto failed = std::find_if(cmds.begin(), cmds.end(), [](const LoaderCommand& cmd) {
            return cmd.type == LoaderCommand::Failed;
        });
        // A good answer wins over the time that has run out: the sequence goes on past step 22 in
        // the same tick.
        if (c.textId < 0) {
            EXPECT_TRUE(failed == cmds.end());
            EXPECT_TRUE(seq.running());
            EXPECT_GT(seq.step(), 22);
            continue;
        }
        EXPECT_FALSE(seq.running());
        ASSERT_TRUE(failed != cmds.end());
        EXPECT_EQ(failed->textId, c.textId);
        EXPECT_EQ(failed->text, QString::fromLatin1(c.text));
        // A failed step must not be followed by a command in the same list, since the board would
        // still carry it out.
        EXPECT_TRUE(std::none_of(cmds.begin(), cmds.end(),
                                 [](const LoaderCommand& cmd) { return cmd.type == LoaderCommand::Send; }));
    }
}

TEST_F(LoaderRig, KernelOnlyRunKeepsTheBoardsFpgaSizeAndWritesTheKernel)
{
    addImage(kImageKernel, QStringLiteral("Linux_uImage_R1_2_07"), 70000);
    run(InstallSequence::System, true);
    EXPECT_TRUE(out.finished) << out.text.toStdString() << " " << out.textId;
    // The whole list is compared, order included. The size 70000 is rounded up to 18 * 4096 =
    // 73728, which is 0x12000, in both bootcmd and the write. The first size, 0x180000, is the one
    // the board had, because no FPGA image is checked. The tftp line stands before the erase, so
    // the kernel is in memory before the old one goes.
    const QStringList expected = {
        QStringLiteral("printenv"),
        QStringLiteral(
            "setenv bootcmd 'nand read.e 0xc0200000 0x6400000 0x180000; fpga load 0 0xc0200000 0x180000; "
            "nand read.e 0xc0700000 0x2400000 0x12000; bootm 0xc0700000'"),
        QStringLiteral("setenv serverip 127.0.0.1"),
        QStringLiteral("setenv\tipaddr 127.0.0.1"),
        QStringLiteral("saveenv"),
        QStringLiteral("tftp 0xc0700000 \"Linux_uImage_R1_2_07\""),
        QStringLiteral("nand erase 0x2400000 0x2000000"),
        QStringLiteral("nand write.e 0xc0700000 0x2400000 0x12000"),
        QStringLiteral("reset"),
    };
    EXPECT_EQ(board.ubootCommands, expected);
    EXPECT_TRUE(board.nand.value(0x2400000) == image(kImageKernel));
}

TEST_F(LoaderRig, AllImagesOnBothLayouts)
{
    struct Case {
        const char* release;
        const char* nand;
        quint64 jffs2;
        const char* erase;
    } cases[] = {
        {"R003", "2 GiB", 0x1E000000, "nand erase clean 0x1e000000 0x62000000"},
        {"R004", "512 MiB", 0x08400000, "nand erase clean 0x8400000 0x17c00000"},
    };
    // The erase runs from the start of the file system to the end of the flash. For 2 GiB that is
    // 0x80000000 - 0x1e000000 = 0x62000000, for 512 MiB 0x20000000 - 0x8400000 = 0x17c00000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        // A new board starts with empty flash and command lists, so nothing from the first layout
        // can satisfy the checks of the second.
        board = boardsim::Board();
        board.tftpPort = server.port();
        board.faults.release = QString::fromLatin1(c.release);
        board.faults.nand = QString::fromLatin1(c.nand);
        out = Outcome();
        addImage(kImageKernel, QStringLiteral("Linux_uImage_R1_2_07"), 5000);
        addImage(kImageFpga, QStringLiteral("fpga_R1.00.002.rbf"), 4096);
        addImage(kImageJffs2, QStringLiteral("jffs2_R1.00.003.img"), 100000);
        job.environment = true;
        run(InstallSequence::System, true);
        EXPECT_TRUE(out.finished) << out.text.toStdString();
        EXPECT_TRUE(board.nand.value(c.jffs2) == image(kImageJffs2));
        EXPECT_TRUE(board.ubootCommands.contains(QString::fromLatin1(c.erase)));
        EXPECT_TRUE(board.ubootCommands.contains(QStringLiteral("setenv\tethaddr 90:F3:B7:00:00:01")));
        EXPECT_EQ(board.resets, 2) << "after the environment and at the end";
    }
}

TEST_F(LoaderRig, BoardKeepsItsMacAddress)
{
    board.env[QStringLiteral("ethaddr")] = QStringLiteral("90:F3:B7:12:34:56");
    addImage(kImageKernel, QStringLiteral("Linux_uImage_R1_2_07"), 100);
    job.environment = true;
    run(InstallSequence::System, true);
    EXPECT_TRUE(out.finished);
    EXPECT_EQ(out.mac, QStringLiteral("90:F3:B7:12:34:56"));
    // The address in the job differs from the board's. Any command with "ethaddr" in it would mean
    // that the board's own address was about to be replaced.
    for (const QString& c : board.ubootCommands)
        EXPECT_FALSE(c.contains(QLatin1String("ethaddr"))) << c.toStdString();
}

TEST_F(LoaderRig, BannerWithoutFlashSizeResetsTheBoardUntilOneHasIt)
{
    board.faults.bannersWithoutNand = 2;
    addImage(kImageKernel, QStringLiteral("Linux_uImage_R1_2_07"), 100);
    run(InstallSequence::System, true);
    EXPECT_TRUE(out.finished);
    // Two banners without a size cost one reset each, and the run ends with its usual reset, which
    // makes three.
    EXPECT_GE(board.resets, 3);
}

TEST_F(LoaderRig, BoardFaultsStopTheSystemSequence)
{
    struct Case {
        void (*fault)(boardsim::Board&);
        int textId;
        const char* text;
    } cases[] = {
        {[](boardsim::Board& b) { b.faults.silent = true; }, kTextStepTimeout, "20"},
        {[](boardsim::Board& b) { b.faults.unknownCommand = true; }, 0, "Unknown command"},
        {[](boardsim::Board& b) { b.faults.tftpTimeout = true; }, 0, "ERROR: tftp timeout"},
        {[](boardsim::Board& b) {
             b.faults.nand = QStringLiteral("256 MiB");
             b.faults.release = QStringLiteral("R003");
         },
         kTextNandTooSmall, "256 MiB"},
    };
    // The flash case fails because R003 takes layout A, whose file system starts at 0x1e000000, or
    // 480 MiB, beyond the end of a 256 MiB flash.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        board = boardsim::Board();
        board.tftpPort = server.port();
        c.fault(board);
        out = Outcome();
        // The silent board has to sit through the whole time of step 20, so the waits are made
        // shorter still.
        runner.setIntervalScale(0.001);
        addImage(kImageKernel, QStringLiteral("Linux_uImage_R1_2_07"), 100);
        addImage(kImageJffs2, QStringLiteral("jffs2_R1.00.003.img"), 100);
        run(InstallSequence::System, true);
        EXPECT_FALSE(out.finished);
        EXPECT_EQ(out.textId, c.textId);
        EXPECT_EQ(out.text, QString::fromLatin1(c.text));
    }
}

TEST_F(LoaderRig, ApplicationSequenceFetchesEveryFileWhole)
{
    addImage(kImageArmApp, QStringLiteral("arm_app_R1.00.050"), 3000);
    addImage(kImageDsp, QStringLiteral("dsp_R1.00.002.out"), 1024);
    addImage(kImageConfig, QStringLiteral("chcu_config_R001.ini"), 300);
    addImage(kImageTools, QStringLiteral("tools.tar.gz"), 700);
    addImage(kImageAppRestart, QStringLiteral("apprestart.sh"), 40);
    run(InstallSequence::Application, false);
    EXPECT_TRUE(out.finished) << out.text.toStdString() << " " << out.textId;
    // The files land under fixed names whatever the image is called, and the one application image
    // is stored under two of them.
    EXPECT_TRUE(board.files.value(QStringLiteral("/autostart/tovela-repeater")) == image(kImageArmApp));
    EXPECT_TRUE(board.files.value(QStringLiteral("/autostart/dmr-repeater")) == image(kImageArmApp));
    EXPECT_TRUE(board.files.value(QStringLiteral("/autostart/Loop1.out")) == image(kImageDsp));
    EXPECT_TRUE(board.files.value(QStringLiteral("/autostart/chcu_config.ini")) == image(kImageConfig));
    EXPECT_TRUE(board.files.value(QStringLiteral("/autostart/tools.tar.gz")) == image(kImageTools));
    EXPECT_TRUE(board.files.value(QStringLiteral("/autostart/apprestart.sh")) == image(kImageAppRestart));
    // The restart script comes last, when the files it may start are in place.
    EXPECT_EQ(board.shellCommands.last(), QStringLiteral("/autostart/apprestart.sh"));
}

// A file of the run that is no readable regular file is found before the board gets anything, and
// the message names it: the board keeps what it had, rather than taking the files before it and
// then reporting a server error.
TEST_F(LoaderRig, AnImageThatIsNoFileStopsTheRunBeforeTheBoardGetsAnything)
{
    std::vector<SpecialFile> files = MakeSpecialFiles(dir.path(), QStringLiteral(".ini"));
    ASSERT_EQ(files.size(), 3u);
    files.push_back({"missing file", dir.filePath(QStringLiteral("missing.ini"))});
    // An empty image would be installed and reported done.
    QFile empty(dir.filePath(QStringLiteral("empty.ini")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    files.push_back({"empty file", empty.fileName()});
    struct Case {
        InstallSequence::Kind kind;
        int image;
        bool serial;
    } cases[] = {
        {InstallSequence::Application, kImageConfig, false},
        {InstallSequence::ConfigCheck, kImageDsp, false},
        {InstallSequence::System, kImageFpga, true},
    };
    for (const Case& c : cases) {
        // Each kind of bad file is tried in each kind of run: three special files, one missing and
        // one empty, at three image places.
        for (const SpecialFile& file : files) {
            SCOPED_TRACE(std::string(file.what) + " as image " + std::to_string(c.image));
            board = boardsim::Board();
            board.tftpPort = server.port();
            const auto before = board.files;
            out = Outcome();
            // The job outlives a pass of the loop, so the marks of the case before must go, or its
            // images would take part in this run.
            job.checked = {};
            // Good images go in first, so a run that checked its files one at a time while sending
            // would already have reached the board. In the configuration check the DSP image is
            // then replaced by the bad file.
            if (c.serial) {
                addImage(kImageKernel, QStringLiteral("Linux_uImage_R1_2_07"), 100);
            } else {
                addImage(kImageArmApp, QStringLiteral("arm_app_R1.00.045"), 100);
                addImage(kImageDsp, QStringLiteral("dsp_R1.00.002.out"), 100);
            }
            paths[size_t(c.image)] = file.path;
            job.names[size_t(c.image)] = QFileInfo(file.path).fileName();
            job.checked[size_t(c.image)] = true;
            // The kind is taken before the run and compared again after it, to show that the run
            // did not replace or remove the file.
            const QString kind = KindOf(file.path);
            const PipeRescue rescue(files.front().path);
            run(c.kind, c.serial);
            // The number depends on the kind: 96073 for a missing file, 96074 for a plain file,
            // which here is the empty one, and 96072 for the special files.
            EXPECT_EQ(out.textId, kind == QLatin1String("missing") ? 96073
                                  : kind == QLatin1String("file")  ? 96074
                                                                   : 96072);
            EXPECT_EQ(out.text.toStdString(), file.path.toStdString());
            EXPECT_TRUE(board.shellCommands.isEmpty()) << board.shellCommands.join(u'|').toStdString();
            EXPECT_TRUE(board.ubootCommands.isEmpty()) << board.ubootCommands.join(u'|').toStdString();
            EXPECT_TRUE(board.files == before);
            EXPECT_EQ(KindOf(file.path), kind);
        }
    }
}

TEST_F(LoaderRig, UnfinishedFetchIsRetriedThreeTimesThenStops)
{
    board.faults.skipFetch = true;
    addImage(kImageArmApp, QStringLiteral("arm_app_R1.00.050"), 3000);
    run(InstallSequence::Application, false);
    EXPECT_FALSE(out.finished);
    EXPECT_EQ(out.textId, int(kTextFetchFailed));
    EXPECT_EQ(out.text, QStringLiteral("arm_app_R1.00.050"));
    // One first try and three retries make four identical fetch commands.
    EXPECT_EQ(board.shellCommands.filter(QStringLiteral("tftp -g -r \"arm_app_R1.00.050\"")).size(), 4);
}

TEST_F(LoaderRig, ConfigurationCheckFetchesTheBoardsFile)
{
    addImage(kImageArmApp, QStringLiteral("arm_app_R1.00.045"), 100);
    run(InstallSequence::ConfigCheck, false);
    EXPECT_FALSE(out.checkFailed);
    ASSERT_FALSE(out.configPath.isEmpty()) << board.shellCommands.join(QLatin1Char('|')).toStdString();
    QFile f(out.configPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << board.shellCommands.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.readAll(), board.files.value(QStringLiteral("/autostart/chcu_config.ini")));

    // Outside the upload step nothing from the board is stored.
    QString error;
    // The server is still running after the check has ended, so a refusal here comes from the
    // state of the run and not from a closed port.
    EXPECT_FALSE(boardsim::tftpPut(QHostAddress::LocalHost, server.port(), QStringLiteral("chcu_config.ini"),
                                   "x", &error, 200, 1));
}

TEST_F(LoaderRig, FailedConfigurationUploadNeverTakesAnEarlierFile)
{
    // Left by an earlier run, of another board.
    const QString stale = dir.filePath(QStringLiteral("board_chcu_config.ini"));
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[repeater]\r\nid=99\r\n");
    }
    // Without its file the board has nothing to upload. The old file lies at the very path run()
    // sets for the upload, so a check by existence alone would take another board's settings for
    // this one's.
    board.files.remove(QStringLiteral("/autostart/chcu_config.ini")); // busybox: can't open
    addImage(kImageArmApp, QStringLiteral("arm_app_R1.00.045"), 100);
    run(InstallSequence::ConfigCheck, false);
    EXPECT_TRUE(out.checkFailed);
    EXPECT_TRUE(out.configPath.isEmpty());
    EXPECT_FALSE(QFile::exists(stale));
}

TEST_F(LoaderRig, ConfigurationCheckGivesUpOnASilentShell)
{
    board.faults.silent = true;
    addImage(kImageArmApp, QStringLiteral("arm_app_R1.00.045"), 100);
    run(InstallSequence::ConfigCheck, false);
    // A silent shell ends the check through configCheckFailed, the signal for a check that brought
    // no file.
    EXPECT_TRUE(out.checkFailed);
}

TEST(LoaderConfig, Utf16ConfigurationBecomesGbkOrIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.ini"));
    auto write = [&](const QString& text) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // FF FE is the byte order mark for little-endian UTF-16. The text follows in the byte
        // order of the machine, so the helper needs a little-endian one.
        f.write("\xFF\xFE", 2);
        f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    write(QStringLiteral("[repeater]\r\nname=中继台\r\n"));
    EXPECT_TRUE(isUtf16File(path));
    QString error;
    ASSERT_TRUE(convertUtf16ConfigToGbk(path, &error)) << error.toStdString();
    EXPECT_FALSE(isUtf16File(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The mark is gone, the three Chinese characters take two bytes each in GBK, and the ASCII
    // text and line ends are unchanged.
    EXPECT_EQ(f.readAll(), QByteArray("[repeater]\r\nname=\xD6\xD0\xBC\xCC\xCC\xA8\r\n"));
    f.close();

    // This character has no GBK code. The conversion must fail before it writes, because a
    // half-converted file could not be read in either encoding.
    write(QStringLiteral("name=\U0001F600\r\n"));
    EXPECT_FALSE(convertUtf16ConfigToGbk(path, &error));
    EXPECT_TRUE(isUtf16File(path)) << "left as it was";
}

TEST_F(LoaderRig, ApplicationOverTelnet)
{
    TelnetBoard shell(board);
    addImage(kImageArmApp, QStringLiteral("arm_app_R1.00.050"), 2000);
    addImage(kImageDsp, QStringLiteral("dsp_R1.00.002.out"), 600);
    addImage(kImageAppRestart, QStringLiteral("apprestart.sh"), 40);
    TelnetConsole console;
    QByteArray shown;
    QObject::connect(&console, &LoaderConsole::received, [&](const QByteArray& b) { shown += b; });
    // As the dialog does: the end of the sequence closes the console.
    QObject::connect(&runner, &LoaderRunner::finished, [&] { console.stop(); });
    // This only begins to connect. The login needs the event loop below, so the runner starts with
    // a console that is not ready and has to wait for it.
    console.start(QStringLiteral("127.0.0.1"), shell.server.serverPort(), board.faults.password);
    runner.setImagePaths(paths);
    ASSERT_TRUE(runner.start(InstallSequence::Application, job, &console));
    QElapsedTimer t;
    t.start();
    while (runner.running() && t.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(out.finished) << out.text.toStdString();
    EXPECT_TRUE(board.files.value(QStringLiteral("/autostart/tovela-repeater")) == image(kImageArmApp));
    EXPECT_TRUE(board.files.value(QStringLiteral("/autostart/Loop1.out")) == image(kImageDsp));
    EXPECT_FALSE(shown.contains(board.faults.password.toLatin1())) << "the password is never passed on";
    // The commands typed last still reach the board after the console closed.
    t.restart();
    // The runner stops as soon as it has handed over the last command, while the bytes may still
    // be on their way through the socket. Events go on for up to 2 s to let them arrive.
    while (!board.shellCommands.endsWith(QStringLiteral("/autostart/apprestart.sh")) && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(board.shellCommands.mid(board.shellCommands.size() - 2),
              (QStringList{u"chmod +x /autostart/apprestart.sh"_qs, u"/autostart/apprestart.sh"_qs}));
}

TEST_F(LoaderRig, ConsoleThatNeverGetsReadyMeetsTheStepTimeOut)
{
    // A console that stays unready and drops what it is sent. The wait for readiness must fall
    // under the step's own time limit, or the run would never end.
    struct Never : LoaderConsole {
        bool isReady() const override { return false; }
        void send(const QByteArray&) override {}
        void stop() override {}
    } console;
    addImage(kImageArmApp, QStringLiteral("arm_app_R1.00.050"), 10);
    runner.setImagePaths(paths);
    runner.setIntervalScale(0.001);
    ASSERT_TRUE(runner.start(InstallSequence::Application, job, &console));
    QElapsedTimer t;
    t.start();
    while (runner.running() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(out.textId, int(kTextStepTimeout));
    // The text is the number of the step that timed out, so the application sequence was still at
    // step 50.
    EXPECT_EQ(out.text, QStringLiteral("50"));
}

TEST_F(LoaderRig, TelnetLoginVariants)
{
    struct Case {
        bool askPassword;
        const char* password;
        bool ready;
    } cases[] = {{true, "Mirtolak", true}, {false, "", true}, {true, "wrong", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        // Each case has its own board, server and console. They are destroyed in reverse order, so
        // the console goes before the server and the server before the board it refers to.
        boardsim::Board b;
        b.faults.askPassword = c.askPassword;
        TelnetBoard shell(b);
        TelnetConsole console;
        QString failure;
        QObject::connect(&console, &LoaderConsole::failed, [&](const QString& why) { failure = why; });
        console.start(QStringLiteral("127.0.0.1"), shell.server.serverPort(),
                      QString::fromLatin1(c.password));
        QElapsedTimer t;
        t.start();
        while (!console.isReady() && failure.isEmpty() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(console.isReady(), c.ready);
        // Just one of the two may happen: a console that is ready has reported no failure, and one
        // that failed is not ready.
        EXPECT_EQ(failure.isEmpty(), c.ready);
        console.stop();
    }
    // Nobody listening: the console reports the failed connection and the sequence stops.
    QTcpServer closed;
    // Listening for a moment gets a port that was free; once it is closed, a connection to it is
    // refused.
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    TelnetConsole console;
    addImage(kImageArmApp, QStringLiteral("arm_app_R1.00.050"), 10);
    runner.setImagePaths(paths);
    // The runner starts before the console here, so it is already connected to the console's
    // signals when the failure is reported.
    ASSERT_TRUE(runner.start(InstallSequence::Application, job, &console));
    console.start(QStringLiteral("127.0.0.1"), port, QString());
    QElapsedTimer t;
    t.start();
    while (runner.running() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(runner.running());
    EXPECT_TRUE(out.text.startsWith(QLatin1String("telnet"))) << out.text.toStdString();
}
