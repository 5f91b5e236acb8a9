// Start-up and shut-down in a start directory laid out from the shipped res/ files.
#include "core/app/modelrules.h"
#include "core/app/testfiles.h"
#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/base/codepage.h"
#include "core/base/eightbittext.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langfile.h"
#include "core/config/langtexts.h"
#include "core/config/moduleswitches.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "core/repeater/repeaterdata.h"
#include "gui/app/aboutdlg.h"
#include "gui/app/ufui.h"
#include "gui/app/uiglobals.h"
#include "gui/frame/ipaddressctrl.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/modeldlg.h"
#include "gui/frame/olvyapp.h"
#include "loglines.h"
#include "shippedfiles.h"

#include "terminationsignals.h"
#include "testpaths.h"
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class OlvyApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        m_savedCwd = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        CopyShippedFiles(m_dir.path());
        if (HasFatalFailure())
            return;
        theUi.SetMessageSink([this](const QString& text) { m_messages << text; });
        m_app.SetRestarter([this](const QString& program, const QString& dir) {
            m_restarts << program + u'|' + dir;
            return true;
        });
    }
    void TearDown() override
    {
        m_app.ExitInstance();
        theUi.SetMessageSink(nullptr);
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // Reads system.ini as start-up and shut-down see it.
    QString ini(const char* section, const char* key) const
    {
        const QString saved = g_strStartDir;
        g_strStartDir = m_dir.path();
        const QString value = theUf.GetIniString(QLatin1String(section), QLatin1String(key));
        g_strStartDir = saved;
        return value;
    }
    // A data file of a portable VR615 on band 0 (136-174 MHz), saved by the image itself.
    QByteArray vr615Band0File()
    {
        resetProgramState();
        g_strStartDir = m_dir.path();
        g_nLangBase = 200000;
        ModelState::Chosen(QStringLiteral("VR615"), 4, 0, 136, 174).Restore();
        auto image = std::make_unique<CMachineData>();
        image->InitAllDefaults();
        QByteArray bytes;
        EXPECT_TRUE(image->SaveDataBytes(bytes));
        resetProgramState();
        return bytes;
    }

    QTemporaryDir m_dir;
    QString m_savedCwd;
    COlvyApp m_app;
    QStringList m_messages;
    QStringList m_restarts;
};

TEST_F(OlvyApp, FreshMachineStartsInEnglishOnTheModelOfSystemIniAndWritesItsStateBack)
{
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    CMainFrame* frame = m_app.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(g_pMainFrame.load(), frame);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), "Olvy_V3.37(400-470MHz) [USB XX]");
    EXPECT_EQ(frame->statusBar()->findChild<QLabel*>("55557")->text(), "Version:3.37");
    EXPECT_TRUE(frame->IsDriveScanRunning());
    EXPECT_TRUE(frame->IsNetworkLinkRunning());

    EXPECT_EQ(g_nLangBase, 200000);
    EXPECT_EQ(theUf.LoadLangString(14), "About Olvy");
    EXPECT_EQ(frame->RepeaterLangIndex(), 1);
    EXPECT_EQ(GetLangTextBuffer("root"), "Repeater");
    {
        CAboutDlg about(frame);
        EXPECT_EQ(about.windowTitle(), "About Olvy");
        EXPECT_EQ(about.findChild<QLabel*>("1761")->text(), "Olvy_V3.37");
        EXPECT_EQ(about.findChild<QPushButton*>("1")->text(), "OK");
    }

    EXPECT_EQ(g_strModelName, "VR615");
    EXPECT_EQ(g_nRadioKind, 0);
    EXPECT_EQ(g_byRadioSubType, 4);
    EXPECT_EQ(g_nFreqNo, 1);
    EXPECT_TRUE(g_strFileName.isEmpty());
    ASSERT_NE(g_pMachineData, nullptr);
    EXPECT_EQ(g_dwIdentFreq, 49950000u);
    EXPECT_EQ(g_strVersionText, "3.37");
    EXPECT_EQ(std::string(g_szCmdSavedApn), "CMD_SAVED_APN");
    EXPECT_TRUE(m_messages.isEmpty());

    // The model changes while the program runs; the limits are stored as whole numbers.
    g_strModelName = QStringLiteral("VR405");
    g_nRadioKind = 0;
    g_byRadioSubType = 2;
    g_nFreqNo = 0;
    g_dMinRxFreq = 136.5;
    g_dMaxRxFreq = 470.9;
    frame->close();
    EXPECT_EQ(m_app.ExitInstance(3), 3);

    EXPECT_EQ(g_pMachineData, nullptr);
    EXPECT_EQ(g_pMainFrame.load(), nullptr);
    EXPECT_TRUE(g_bExiting);
    EXPECT_EQ(m_app.MainFrame(), nullptr);
    const char* keys[][2] = {{"radio_kind", "0"},   {"radio_model", "VR405"},   {"radio_SubType", "2"},
                             {"radio_FreqNo", "0"}, {"radio_MinRxFreq", "136"}, {"radio_MaxRxFreq", "470"}};
    for (const auto& [key, value] : keys)
        EXPECT_EQ(ini("default", key), value) << key;
    EXPECT_EQ(ini("language", "language"), "english");
    EXPECT_TRUE(m_restarts.isEmpty());
}

TEST_F(OlvyApp, ShutDownStopsTheWorkerThreadsBeforeItFreesTheImage)
{
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    CMainFrame* frame = m_app.MainFrame();
    ASSERT_NE(frame, nullptr);
    CMachineData* image = g_pMachineData;
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(olvy::moduleSwitchesActive());

    // What each worker sees of the image as it ends: still the image, never a freed one.
    std::mutex mutex;
    std::vector<CMachineData*> seen;
    frame->SetWorkerEndHookForTests([&] {
        std::lock_guard lock(mutex);
        seen.push_back(g_pMachineData);
    });
    frame->close();
    EXPECT_TRUE(seen.empty());
    m_app.ExitInstance();

    EXPECT_EQ(seen, (std::vector<CMachineData*>{image, image}));
    EXPECT_EQ(g_pMachineData, nullptr);
    EXPECT_FALSE(olvy::moduleSwitchesActive());
}

TEST_F(OlvyApp, StartCreatesNoLogFile)
{
    // Only the loader writes log.txt; a start and an exit leave no empty one behind.
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    m_app.ExitInstance();
    EXPECT_FALSE(QFile::exists(path("log.txt")));
}

// What start-up says of odd files names them for what they are, and an empty language file
// leaves the version pane its version instead of a warning on standard error.
TEST_F(OlvyApp, OddFilesAreLoggedForWhatTheyAre)
{
    const QString pipe = path("radio.dat");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    writeFile("system.ini", "[default]\nradio_kind=0\nradio_model=VR615\nradio_SubType=4\n[language]\n"
                            "language=english\n[file]\nfile_path=" +
                                pipe.toUtf8() + "\n");
    writeFile("language(405).sys", {});

    static QStringList logged;
    logged.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("olvy.debug=true"));
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    const bool started = m_app.InitInstance(m_dir.path());
    qInstallMessageHandler(old);
    QLoggingCategory::setFilterRules(QString());
    ASSERT_TRUE(started);

    const QString all = logged.join(u'\n');
    EXPECT_FALSE(all.contains(QLatin1String("INI file"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QLatin1String("QString::arg"))) << all.toStdString();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const QString& line) {
        return line.contains(QLatin1String("last file")) &&
               line.contains(QLatin1String("not a regular file")) && line.contains(pipe);
    })) << all.toStdString();
    const auto* version = m_app.MainFrame()->findChild<QLabel*>(QString::number(CMainFrame::kPaneVersion));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), g_strVersionText);
}

// A last file larger than a repeater configuration may be is looked at as one without a word: it is
// a data file (one an image's pictures make large), which opens as such.
TEST_F(OlvyApp, ALargeLastDataFileIsNoSettingsFileToTheLog)
{
    QByteArray large = vr615Band0File();
    ASSERT_FALSE(large.isEmpty());
    large.append(QByteArray(INI_MAX_FILE_BYTES + 1 - large.size(), '\0'));
    writeFile("big.dat", large);
    writeFile("system.ini", "[default]\nradio_kind=0\nradio_model=VR615\nradio_SubType=4\n[language]\n"
                            "language=english\n[file]\nfile_path=" +
                                path("big.dat").toUtf8() + "\n");
    const LogLines log;
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    EXPECT_EQ(g_strFileName, path("big.dat")) << m_messages.join('\n').toStdString();
    EXPECT_TRUE(log.With(QStringLiteral("INI file")).isEmpty()) << log.Lines().join('\n').toStdString();
}

TEST_F(OlvyApp, ReadOnlyStartDirectoryStillGetsTheModelStateOnClose)
{
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    g_strModelName = QStringLiteral("VR405");
    const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    {
        WithoutFileCapabilities asUser; // root ignores the folder's permissions otherwise
        ASSERT_FALSE(QFile(path("probe")).open(QIODevice::WriteOnly));
        m_app.ExitInstance();
    }
    QFile::setPermissions(m_dir.path(), writable);
    EXPECT_EQ(ini("default", "radio_model"), "VR405");
}

// On a full start folder a setting the user chose is not dropped without a word: the language
// stays (nothing restarts), the model and the network address and mode chosen are said not to be
// stored when the program ends, and system.ini keeps every byte.
TEST_F(OlvyApp, ASettingThatCannotBeStoredIsSaid)
{
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    CMainFrame* frame = m_app.MainFrame();
    frame->show();
    frame->SetQuestionForTests([](const QString&) { return true; });
    QFile ini(path("system.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    ini.close();
    const auto said = [this](int text, const QStringList& more = {}) {
        return olvy::withArgs(theUf.LoadLangString(text),
                              QStringList{path("system.ini"), QStringLiteral("No space left on device")} +
                                  more)
            .toStdString();
    };
    olvy::setSaveFaultsForTests({.temporary = ENOSPC, .reserve = ENOSPC});
    const auto restore = qScopeGuard([] { olvy::setSaveFaultsForTests({}); });

    frame->OnLanguageChinese();
    EXPECT_EQ(m_messages.join(u'|').toStdString(), said(96463));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(g_bRestartOnExit, 0);

    m_messages.clear();
    g_strModelName = QStringLiteral("QM48");
    frame->SetNetMode(1);
    frame->NetAddress()->SetAddress(0x0A010203);
    ASSERT_TRUE(frame->close());
    m_app.ExitInstance();
    EXPECT_EQ(m_messages.join(u'|').toStdString(),
              said(96466, {QStringLiteral("QM48"), QStringLiteral("10.1.2.3"), QStringLiteral("On")}));
    EXPECT_TRUE(m_restarts.isEmpty());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll() == before);
}

// The network address and mode the user chose are stored with the model when the program ends.
TEST_F(OlvyApp, TheNetworkSettingsAreStoredWithTheModel)
{
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    CMainFrame* frame = m_app.MainFrame();
    frame->SetQuestionForTests([](const QString&) { return true; });
    g_strModelName = QStringLiteral("QM48");
    frame->SetNetMode(1);
    frame->NetAddress()->SetAddress(0x0A010203);
    ASSERT_TRUE(frame->close());
    m_app.ExitInstance();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
    EXPECT_EQ(ini("default", "radio_model"), "QM48");
    EXPECT_EQ(ini("LOCAL_SOFT", "device_ip"), "10.1.2.3");
    EXPECT_EQ(ini("LOCAL_SOFT", "use_network"), "1");
}

TEST_F(OlvyApp, BytesOfSystemIniThatAreNoGbkSurviveAClose)
{
    // UTF-8 from a Linux editor and Latin-1 in lines the program never sets.
    const QByteArray mine = "; r\xC3\xA9glages de Jos\xE9 \xFF\n[cvbt]\nfile_path=/home/jos\xE9/voix.bin\n";
    QFile shipped(path("system.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray before = mine + shipped.readAll();
    shipped.close();
    writeFile("system.ini", before);
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    g_strModelName = QStringLiteral("VR405");
    m_app.ExitInstance();
    QFile after(path("system.ini"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    const QByteArray bytes = after.readAll();
    EXPECT_TRUE(bytes.startsWith(mine)) << bytes.toStdString();
    EXPECT_EQ(ini("default", "radio_model"), "VR405");
}

// The last file system.ini names is reopened whatever form system.ini is in and whatever its path
// holds; one that cannot be reopened is said, naming it and why, and stays named for the next start.
TEST_F(OlvyApp, TheLastFileOfSystemIniIsReopenedOrSaidAndKept)
{
    const QByteArray dataFile = vr615Band0File();
    const QByteArray model = "[default]\nradio_kind=0\nradio_model=VR305\nradio_SubType=4\nradio_FreqNo=1\n"
                             "radio_MinRxFreq=400\nradio_MaxRxFreq=470\n[language]\nlanguage=english\n";
    auto start = [this](COlvyApp& app) {
        m_messages.clear();
        app.SetRestarter([](const QString&, const QString&) { return true; });
        return app.InitInstance(m_dir.path());
    };
    auto end = [this](COlvyApp& app) {
        app.MainFrame()->close();
        app.ExitInstance();
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    };

    // A Linux editor's UTF-8 without a mark.
    {
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("中继目录"))));
        const QString last = path(QStringLiteral("中继目录/石狮.dat"));
        writeFile(QStringLiteral("中继目录/石狮.dat"), dataFile);
        writeFile(QStringLiteral("system.ini"), model + "[file]\nfile_path=" + last.toUtf8() + "\n");
        COlvyApp app;
        ASSERT_TRUE(start(app));
        EXPECT_EQ(g_strFileName, last);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        end(app);
        EXPECT_EQ(ini("file", "file_path"), last);
    }
    // A folder whose name GBK lacks, opened with File > Open: the next start reopens it.
    {
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Straße"))));
        const QString last = path(QStringLiteral("Straße/rep.dat"));
        writeFile(QStringLiteral("Straße/rep.dat"), dataFile);
        writeFile(QStringLiteral("system.ini"), model);
        COlvyApp app;
        ASSERT_TRUE(start(app));
        app.MainFrame()->SetFileDialogForTests([&last](bool, const QString&) { return last; });
        app.MainFrame()->OnFileOpen();
        EXPECT_EQ(g_strFileName, last);
        end(app);
        COlvyApp next;
        ASSERT_TRUE(start(next));
        EXPECT_EQ(g_strFileName, last);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        end(next);
    }
    // Gone for now (a share not mounted): said with the reason, and kept for the next start.
    {
        const QString last = path(QStringLiteral("share/gone.dat"));
        writeFile(QStringLiteral("system.ini"), model + "[file]\nfile_path=" + last.toUtf8() + "\n");
        COlvyApp app;
        ASSERT_TRUE(start(app));
        EXPECT_TRUE(g_strFileName.isEmpty());
        EXPECT_EQ(m_messages.join(u'|'), olvy::withArgs(theUf.LoadLangString(95013),
                                                        {last, olvy::withArgs(theUf.LoadLangString(96771),
                                                                              {qt_error_string(ENOENT)})}));
        end(app);
        EXPECT_EQ(ini("file", "file_path"), last);
        EXPECT_EQ(ini("default", "radio_model"), "VR305");
    }
    // Bytes that read both ways: nobody can be asked at start, and the reading that names the file
    // there is taken without a word.
    {
        QByteArray tie;
        QString gbkName;
        olvy::EightBitReading reading;
        for (int lead = 0xB0; lead <= 0xD7 && tie.isEmpty(); ++lead)
            for (int trail = 0xA1; trail <= 0xFE && tie.isEmpty(); ++trail) {
                const QByteArray name = QByteArray(1, char(lead)) + char(trail);
                const QByteArray ini =
                    model + "[file]\nfile_path=" + m_dir.path().toUtf8() + '/' + name + ".dat\n";
                reading = olvy::weighEightBit(ini.constData(), ini.size(), olvy::EightBitSource::Gbk);
                if (reading.verdict == olvy::EightBitVerdict::Either) {
                    tie = ini;
                    gbkName = olvy::gbkToUnicode(name);
                }
            }
        if (tie.isEmpty())
            GTEST_SKIP() << "the 8-bit rule finds no tie in a hanzi's name";
        const QString last = path(gbkName + QStringLiteral(".dat"));
        QFile file(last);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(dataFile);
        file.close();
        writeFile(QStringLiteral("system.ini"), tie);
        COlvyApp app;
        ASSERT_TRUE(start(app));
        EXPECT_EQ(g_strFileName, last);
        EXPECT_EQ(m_messages.join(u'|').toStdString(), "");
        EXPECT_TRUE(reading.gbkLine.contains(gbkName));
        end(app);

        // Neither reading names a file there: GBK is taken and said, and the exit leaves the file
        // in a form that reads one way, so that the next start has nothing to say of it.
        ASSERT_TRUE(QFile::remove(last));
        writeFile(QStringLiteral("system.ini"), tie);
        for (const bool first : {true, false}) {
            SCOPED_TRACE(first ? "the start after the file was written by hand" : "the next start");
            m_messages.clear();
            COlvyApp again;
            ASSERT_TRUE(start(again));
            // The tie's note, the only message naming the UTF-8 reading.
            EXPECT_EQ(m_messages.filter(reading.utf8Line).size(), first ? 1 : 0)
                << m_messages.join(u'|').toStdString();
            end(again);
            EXPECT_EQ(ini("file", "file_path"), last);
        }
    }
}

// The program under a file-size limit that its settings do not fit: it starts, shows its window
// and ends as it does without one, the settings it could not store back left as they were.
TEST(ProgramStartAndEnd, AFileSizeLimitDoesNotEndTheProgram)
{
    QTemporaryDir dir;
    CopyShippedFiles(dir.path());
    // Without the model keys, which the end stores back.
    const QByteArray settings("[language]\nlanguage=english\n");
    {
        QFile ini(dir.filePath(QStringLiteral("system.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    ini.write(settings) == settings.size());
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    LimitFileSize(program, settings.size() + 8);
    program.start(TestBuildDir() + QStringLiteral("/olvy"), {QStringLiteral("--bench-startup")});
    if (!program.waitForFinished(kChildStateMs)) {
        program.kill();
        program.waitForFinished(1000);
        FAIL() << "the program did not end";
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().contains("shown"));
    // The model the end could not store back is said, not dropped.
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("message: ") +
                              olvy::withArgs(olvy::loadLangString(TestResDir(), 200000, 96464),
                                             {dir.filePath(QStringLiteral("system.ini")),
                                              QStringLiteral("File too large"), QStringLiteral("VR405")})))
        << said.toStdString();
    QFile ini(dir.filePath(QStringLiteral("system.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), settings);
    EXPECT_EQ(QDir(dir.path())
                  .entryList({QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden)
                  .join(u' ')
                  .toStdString(),
              "");
}

TEST(TerminationSignals, EndStartUpAtOnceEvenWhileAReaderWaits)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("system.ini"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls from here on: the parent has threads.
        InstallTerminationHandlers();
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &byte, 1);
        ::open(fifo.constData(), O_RDONLY); // waits for a writer that never comes
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::usleep(50 * 1000); // the child is now (most likely) inside open()
    ::kill(child, SIGTERM);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < kChildStateMs / 50 && done == 0; ++i) { // a hang guard, not a timing check
        done = ::waitpid(child, &status, WNOHANG);
        if (done == 0)
            ::usleep(50 * 1000);
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "SIGTERM did not end start-up";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

TEST(TerminationSignals, CloseTheWindowsThroughTheEventLoopOnceItRuns)
{
    const ScopedTerminationClose closing;
    QWidget window;
    window.show();
    ASSERT_TRUE(window.isVisible());
    ::raise(SIGHUP);
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isVisible(); }, 10000));
}

enum class LastFile {
    None,
    Missing,
    Repeater,
    Cut,
    DataFile,
    BrokenDataFile,
    NotADataFile,
    Template,
    Fifo,
    Huge
};

// Start-up must never wait on a named pipe. Should a reader open one and wait for a writer, this
// opens the pipes for writing after a grace period, so the test fails instead of hanging.
class PipeWatch {
public:
    explicit PipeWatch(QStringList paths) : m_paths(std::move(paths))
    {
        m_thread = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_done; }))
                return;
            while (!m_done) {
                for (const QString& path : m_paths) {
                    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        m_blocked = true;
                        ::close(fd);
                    }
                }
                m_cv.wait_for(lock, std::chrono::milliseconds(50));
            }
        });
    }
    ~PipeWatch() { stop(); }
    // True when something was found waiting on a pipe.
    bool stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_blocked;
    }

private:
    QStringList m_paths;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_blocked = false;
    std::thread m_thread;
};

TEST_F(OlvyApp, StartUpStateFollowsSystemIniMarkersAndTheLastFile)
{
    const char* vr615 = "[default]\nradio_kind=0\nradio_model=VR615\nradio_SubType=4\nradio_FreqNo=1\n"
                        "radio_MinRxFreq=400\nradio_MaxRxFreq=470\n";
    struct Case {
        const char* name;
        QByteArray systemIni; // empty: no system.ini
        QStringList markers;
        QStringList fifos; // named pipes in the start directory
        LastFile file;
        QString model;
        int kind, subType, signal, freqNo;
        double minRx, maxRx;
        int langBase;
        bool reopened;
        bool filePathCleared;
    };
    const QByteArray en = "[language]\nlanguage=english\n";
    const QStringList both = {"480MFreq.txt", "527MFreq.txt"};
    // clang-format off
    const Case cases[] = {
        {"no system.ini", {}, {}, {}, LastFile::None, "VR405", 0, 2, 2, 1, 400, 470, 100000, false, true},
        {"English with capital E is Chinese", QByteArray(vr615) + "[language]\nlanguage=English\n", {}, {}, LastFile::None, "VR615", 0, 4, 4, 1, 400, 470, 100000, false, false},
        {"english", QByteArray(vr615) + en, {}, {}, LastFile::None, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"language 1", QByteArray(vr615) + "[language]\nlanguage=1\n", {}, {}, LastFile::None, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"radio_kind 3", QByteArray(vr615).replace("kind=0", "kind=3") + en, {}, {}, LastFile::None, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"radio_kind -1", QByteArray(vr615).replace("kind=0", "kind=-1") + en, {}, {}, LastFile::None, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"radio_SubType 275", QByteArray(vr615).replace("SubType=4", "SubType=275") + en, {}, {}, LastFile::None, "VR615", 0, 19, 4, 1, 400, 470, 200000, false, false},
        {"band 1 with both markers", QByteArray(vr615) + en, both, {}, LastFile::None, "VR615", 0, 4, 4, 1, 400, 527, 200000, false, false},
        {"band 0 keeps its limit", QByteArray(vr615).replace("FreqNo=1", "FreqNo=0").replace("Freq=400", "Freq=136") + en, both, {}, LastFile::None, "VR615", 0, 4, 4, 0, 136, 470, 200000, false, false},
        {"portable model on the mobile kind is corrected", QByteArray(vr615).replace("kind=0", "kind=1") + en, {}, {}, LastFile::DataFile, "VB520", 1, 2, 2, 1, 400, 470, 200000, false, true},
        {"repeater file on a hand-held model", QByteArray(vr615) + en, {}, {}, LastFile::Repeater, "RQT6210", 2, 0, 0, 0, 136, 174, 200000, true, false},
        {"repeater file cut short", QByteArray(vr615) + en, {}, {}, LastFile::Cut, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"repeater model with a radio data file", QByteArray(vr615).replace("kind=0", "kind=2").replace("VR615", "RQT6210").replace("SubType=4", "SubType=0") + en, {}, {}, LastFile::DataFile, "VR615", 0, 4, 4, 0, 136, 174, 200000, true, false},
        {"repeater model with its file gone", QByteArray(vr615).replace("kind=0", "kind=2").replace("VR615", "RQT6210").replace("SubType=4", "SubType=2") + en, {}, {}, LastFile::Missing, "RQT6210", 2, 2, 2, 1, 400, 470, 200000, false, false},
        {"repeater model without a file", QByteArray(vr615).replace("kind=0", "kind=2").replace("VR615", "RQT6210").replace("SubType=4", "SubType=0") + en, {}, {}, LastFile::None, "RQT6210", 2, 0, 0, 1, 400, 470, 200000, false, false},
        {"data file loads", QByteArray(vr615) + en, {}, {}, LastFile::DataFile, "VR615", 0, 4, 4, 0, 136, 174, 200000, true, false},
        {"data file fails to load", QByteArray(vr615) + en, {}, {}, LastFile::BrokenDataFile, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"not a data file", QByteArray(vr615).replace("VR615", "VR405") + en, {}, {}, LastFile::NotADataFile, "VR405", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"clone template under a data file's name", QByteArray(vr615) + en, {}, {}, LastFile::Template, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"missing file", QByteArray(vr615) + en, {}, {}, LastFile::Missing, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"named pipe as the last file", QByteArray(vr615) + en, {}, {}, LastFile::Fifo, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"sparse 40 GB last file", QByteArray(vr615) + en, {}, {}, LastFile::Huge, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"named pipe as a marker", QByteArray(vr615) + en, {}, {"480MFreq.txt"}, LastFile::None, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
        {"named pipe as system.ini", {}, {}, {"system.ini"}, LastFile::None, "VR405", 0, 2, 2, 1, 400, 470, 100000, false, false},
        {"named pipe as the language file", QByteArray(vr615) + en, {}, {"language(405).sys"}, LastFile::None, "VR615", 0, 4, 4, 1, 400, 470, 200000, false, false},
    };
    // clang-format on
    const QByteArray dataFile = vr615Band0File();
    ASSERT_GT(dataFile.size(), 400);
    QByteArray templateFile;
    {
        auto image = std::make_unique<CMachineData>();
        image->SetMirrorsProgramState(false);
        ASSERT_TRUE(image->LoadDataBytes(dataFile));
        ASSERT_TRUE(image->SaveTemplateBytes(templateFile));
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QString lastFile;
        auto write = [&dir](const QString& name, const QByteArray& bytes) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        switch (c.file) {
        case LastFile::None:
            break;
        case LastFile::Missing:
            lastFile = dir.filePath("gone.dat");
            break;
        case LastFile::Repeater:
            lastFile = dir.filePath("site.ini");
            write("site.ini",
                  "[SECTION_MODEL]\ntype=2\nsubtype=0\nfreqno=0\nfreqmin=136000000\n"
                  "freqmax=174000000\nmodel=TOVELA_REPEATER\n[SECTION_CHN0]\nsend_freq=150000000\n");
            break;
        case LastFile::Cut:
            // Its last line has no line end: what followed it is lost, and the file is not taken.
            lastFile = dir.filePath("site.ini");
            write("site.ini", "[SECTION_MODEL]\ntype=2\nsubtype=0\nfreqno=0\nfreqmin=136000000\n"
                              "freqmax=174000000\nmodel=TOVELA_REPEATER\n[SECTION_CHN0]\nsend_freq=15000");
            break;
        case LastFile::DataFile:
            lastFile = dir.filePath("radio.dat");
            write("radio.dat", dataFile);
            break;
        case LastFile::BrokenDataFile:
            lastFile = dir.filePath("radio.dat");
            write("radio.dat", dataFile.left(200));
            break;
        case LastFile::NotADataFile:
            lastFile = dir.filePath("notes.dat");
            write("notes.dat", QByteArray(300, 'x'));
            break;
        case LastFile::Template:
            lastFile = dir.filePath("radio.dat");
            write("radio.dat", templateFile);
            break;
        case LastFile::Fifo:
            lastFile = dir.filePath("radio.dat");
            ASSERT_EQ(::mkfifo(QFile::encodeName(lastFile).constData(), 0600), 0);
            break;
        case LastFile::Huge:
            // A data file's head, then holes: no disk is used, and nothing may read it whole.
            lastFile = dir.filePath("radio.dat");
            write("radio.dat", dataFile);
            ASSERT_EQ(::truncate(QFile::encodeName(lastFile).constData(), 40LL << 30), 0);
            break;
        }
        QStringList pipes;
        for (const QString& name : c.fifos) {
            pipes << dir.filePath(name);
            ASSERT_EQ(::mkfifo(QFile::encodeName(pipes.last()).constData(), 0600), 0);
        }
        if (c.file == LastFile::Fifo)
            pipes << lastFile;
        if (!c.systemIni.isEmpty())
            write("system.ini", c.systemIni + "[file]\nfile_path=" + lastFile.toUtf8() + "\n");
        for (const QString& marker : c.markers)
            write(marker, "");
        // Language files from res/, so both languages have texts.
        for (const char* name : {"language(405).sys", "module.ini", "language/lang_info.ini",
                                 "language/lang_en.txt", "language/lang_ch.txt"}) {
            QDir().mkpath(dir.filePath("language"));
            QFile::copy(TestResDir() + QStringLiteral("/") + name, dir.filePath(name));
        }

        PipeWatch watch(pipes);
        COlvyApp app;
        app.SetRestarter([](const QString&, const QString&) { return true; });
        ASSERT_TRUE(app.InitInstance(dir.path()));
        EXPECT_EQ(g_strModelName, c.model);
        EXPECT_EQ(g_nRadioKind, c.kind);
        EXPECT_EQ(g_byRadioSubType, c.subType);
        EXPECT_EQ(g_nSignalSystem, c.signal);
        EXPECT_EQ(g_nFreqNo, c.freqNo);
        EXPECT_DOUBLE_EQ(g_dMinRxFreq, c.minRx);
        EXPECT_DOUBLE_EQ(g_dMaxRxFreq, c.maxRx);
        EXPECT_EQ(g_nLangBase, c.langBase);
        EXPECT_EQ(g_strFileName, c.reopened ? lastFile : QString());
        EXPECT_NE(g_pMachineData, nullptr);
        if (c.filePathCleared) {
            g_strStartDir = dir.path();
            EXPECT_EQ(theUf.GetIniString("file", "file_path"), QString());
        }
        if (c.model == "RQT6210") {
            ASSERT_NE(g_pRepeaterIni, nullptr);
            EXPECT_EQ(g_pRepeaterIni->bModified, 0);
        }
        app.ExitInstance();
        g_strStartDir = dir.path();
        if (!c.fifos.contains(QStringLiteral("system.ini")))
            EXPECT_EQ(theUf.GetIniString("default", "radio_model"), c.model);
        EXPECT_FALSE(watch.stop()) << "start-up or shut-down waited on a named pipe";
        for (const QString& pipe : pipes) {
            EXPECT_FALSE(QFileInfo(pipe).isFile()) << "a pipe was replaced: " << pipe.toStdString();
        }
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    }
}

TEST_F(OlvyApp, LanguageCommandClosesTheWindowAndStartsOneNewInstanceInTheOtherLanguage)
{
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    CMainFrame* frame = m_app.MainFrame();
    QStringList asked;
    bool answer = false;
    frame->SetQuestionForTests([&](const QString& question) {
        asked << question;
        return answer;
    });

    frame->OnLanguageChinese();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(g_bRestartOnExit);
    EXPECT_EQ(ini("language", "language"), "english");

    answer = true;
    frame->OnLanguageChinese();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], theUf.LoadLangString(240));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(ini("language", "language"), "0");
    m_app.ExitInstance();
    ASSERT_EQ(m_restarts.size(), 1);
    EXPECT_EQ(m_restarts[0], QCoreApplication::applicationFilePath() + u'|' + m_dir.path());

    // The new instance reads the language written.
    resetProgramState();
    COlvyApp next;
    ASSERT_TRUE(next.InitInstance(m_dir.path()));
    EXPECT_EQ(g_nLangBase, 100000);
    EXPECT_EQ(next.MainFrame()->RepeaterLangIndex(), 0);
    next.ExitInstance();
}

// A termination signal while the language change asks about unsaved data: the work is kept aside
// and nothing starts again, where a new program would wait for a person.
TEST_F(OlvyApp, ATerminationSignalDuringTheLanguageChangeStartsNothingAgain)
{
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    g_bModified = 1;
    const ScopedTerminationClose closing;
    const LogLines log;
    bool signalled = false;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&signalled] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->text() == theUf.LoadLangString(240))
            box->button(QMessageBox::Yes)->click();
        else if (box && !signalled)
            signalled = ::raise(SIGTERM) == 0;
    });
    answer.start();
    m_app.MainFrame()->OnLanguageChinese();
    answer.stop();
    ASSERT_TRUE(signalled) << "the save question was asked";
    m_app.ExitInstance();
    EXPECT_TRUE(m_restarts.isEmpty()) << m_restarts.join('\n').toStdString();
    EXPECT_EQ(log.With(QStringLiteral("closing for a termination signal: kept")).size(), 1)
        << log.Lines().join('\n').toStdString();
}

TEST_F(OlvyApp, RepeaterDocumentWithoutModelSectionTakesTheBandOfItsFirstChannel)
{
    struct {
        const char* channels;
        const char* marker;
        int freqNo;
        double minRx, maxRx;
    } cases[] = {
        {"[SECTION_CHN3]\nsend_freq=450000000\n[SECTION_CHN5]\nsend_freq=150000000\n", nullptr, 1, 400, 470},
        {"[SECTION_CHN0]\nsend_freq=480000000\n", "480MFreq.txt", 1, 400, 480},
        {"[SECTION_CHN0]\nsend_freq=400000000\n", "527MFreq.txt", 1, 400, 527},
        {"[SECTION_CHN1]\nsend_freq=136000000\n", nullptr, 0, 136, 174},
        {"[SECTION_CHN0]\nsend_freq=174000001\n", nullptr, 16, 100, 800},
        {"[SECTION_CHN64]\nsend_freq=150000000\n", nullptr, 16, 100, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        QTemporaryDir dir;
        g_strStartDir = dir.path();
        if (c.marker)
            QFile(dir.filePath(c.marker)).open(QIODevice::WriteOnly);
        QFile file(dir.filePath("site.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.channels);
        file.close();

        g_RepeaterData.ReloadDocument(file.fileName());
        EXPECT_FALSE(g_RepeaterData.ApplyModelInfo());
        EXPECT_EQ(g_strModelName, "RQT6210");
        EXPECT_EQ(g_nRadioKind, 2);
        EXPECT_EQ(g_nFreqNo, c.freqNo);
        EXPECT_DOUBLE_EQ(g_dMinRxFreq, c.minRx);
        EXPECT_DOUBLE_EQ(g_dMaxRxFreq, c.maxRx);

        // The derived model is stored, so the document now reads as a repeater configuration.
        REPEATER_MODEL_INFO info;
        ASSERT_TRUE(g_RepeaterData.ReadModelInfo(&info, " "));
        EXPECT_EQ(info.freqmax, uint32_t(c.maxRx) * 1000000u);
        EXPECT_EQ(QString::fromUtf16(info.model), "RQT6210");
        IniDelete(g_pRepeaterIni);
        g_pRepeaterIni = nullptr;
    }

    // Five of the six keys are no repeater configuration.
    QFile partial(path("partial.ini"));
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.write("[SECTION_MODEL]\ntype=2\nsubtype=0\nfreqno=1\nfreqmin=400000000\nfreqmax=470000000\n");
    partial.close();
    REPEATER_MODEL_INFO info;
    EXPECT_FALSE(g_RepeaterData.ReadModelInfo(&info, partial.fileName()));
}

class NoMemoryApp : public COlvyApp {
protected:
    CMachineData* AllocateImage() override { return nullptr; }
};

TEST_F(OlvyApp, NoMemoryForTheImageEndsStartUpAndKeepsTheStoredModel)
{
    const QByteArray before = [this] {
        QFile file(path("system.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    NoMemoryApp app;
    EXPECT_FALSE(app.InitInstance(m_dir.path()));
    EXPECT_EQ(m_messages, QStringList{"Memory is not enough!"});
    EXPECT_EQ(app.MainFrame(), nullptr);
    app.ExitInstance();
    QFile file(path("system.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

} // namespace

// A band the model does not have, written into system.ini by hand, is named at start-up.
TEST_F(OlvyApp, ABandTheModelLacksIsNamedAtStartUp)
{
    const struct {
        const char* model;
        int freqNo;
        bool said;
    } cases[] = {{"VR415", 1, true}, {"VR415", 3, false}, {"VR615", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        writeFile(QStringLiteral("system.ini"),
                  QStringLiteral("[default]\nradio_kind=0\nradio_model=%1\nradio_SubType=4\nradio_FreqNo=%2\n"
                                 "radio_MinRxFreq=400\nradio_MaxRxFreq=470\n[language]\nlanguage=english\n")
                      .arg(QLatin1String(c.model))
                      .arg(c.freqNo)
                      .toLatin1());
        m_messages.clear();
        COlvyApp app;
        app.SetRestarter([](const QString&, const QString&) { return true; });
        ASSERT_TRUE(app.InitInstance(m_dir.path()));
        EXPECT_EQ(m_messages.size(), c.said ? 1 : 0) << m_messages.join(u'|').toStdString();
        if (c.said && !m_messages.isEmpty()) {
            EXPECT_TRUE(m_messages[0].contains(QLatin1String(c.model)));
            EXPECT_TRUE(m_messages[0].contains(QStringLiteral("400-470 MHz")));
        }
        app.ExitInstance();
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    }
}

// A start state that system.ini holds and the model does not have is corrected and said; what
// the program then saves, File > Open opens again.
// Every page the navigation tree shows, by its path of texts.
QStringList treePages(const CMainFrame* frame)
{
    QStringList pages;
    std::function<void(const QTreeWidgetItem*, const QString&)> walk = [&](const QTreeWidgetItem* item,
                                                                           const QString& above) {
        const QString here = above + u'/' + item->text(0);
        pages << here;
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), here);
    };
    const QTreeWidget* tree = frame->EditTree();
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), QString());
    return pages;
}

// One start rule, with and without a last file and at every start: what a start takes it says
// where it changes what system.ini holds, the tree shows the pages of the set the image holds, a
// save of it opens as it is, and the next start takes what the exit stored without a word.
TEST_F(OlvyApp, ACorrectedStartModelIsSaidAndItsSavesOpen)
{
    enum Last { NoFile, Vr615File, OwnFile };
    const struct {
        int kind;
        const char* model;
        int subType; // -1: no radio_SubType line
        int said;    // 0 nothing, else the text said
        const char* modelAfter;
        int subTypeAfter;
        Last last =
            NoFile; // a data file to reopen named in system.ini: a VR615's, or one saved in the state given
    } cases[] = {
        {0, "VB520K", 4, 95011, "VR405", 2},
        {0, "VB550", 8, 95011, "VR405", 2},
        {0, "WB510", 1, 95011, "VR405", 2},
        {0, "VS300", 20, 95011, "VR405", 2},
        {2, "VR405", 1, 95012, "VR405", 1},
        {2, "XX9", 1, 95011, "RQT6210", 0},
        {1, "VB520K", 8, 0, "VB520K", 8},
        {0, "VR615", 20, 0, "VR615", 20},
        // Sub-types whose signalling bits are neither 2 nor 4 run the MDC set, as a load reads them.
        {0, "VR615", 3, 0, "VR615", 3},
        {0, "VR615", 17, 0, "VR615", 17},
        {0, "VR615", 3, 0, "VR615", 3, OwnFile},
        // A model of the MDC set alone takes that set; with a sub-type of the 5-tone set it takes
        // the MDC set in its sub-type too, keeping the trunking variant, and says so.
        {0, "QJ205F", 1, 0, "QJ205F", 1},
        {0, "QJ205F", 255, 0, "QJ205F", 255},
        {0, "QJ205F", -1, 0, "QJ205F", 0},
        {0, "QJ205F", 0, 0, "QJ205F", 0, OwnFile},
        {0, "QJ205F", 1, 0, "QJ205F", 1, OwnFile},
        {0, "QJ205F", 2, 96770, "QJ205F", 4},
        {0, "QJ205F", 18, 96770, "QJ205F", 20},
        {0, "QJ205F", 50, 96770, "QJ205F", 52},
        // The last file's identity block decides, as File > Open does; with a sub-type of the
        // 5-tone set (an older version's save) the model takes the MDC set there too, and says so.
        {0, "QJ205F", 2, 97520, "QJ205F", 4, OwnFile},
        {0, "QJ205F", 18, 97520, "QJ205F", 20, OwnFile},
        {0, "QJ205F", 2, 0, "VR615", 4, Vr615File},
        {0, "QJ205F", 1, 0, "VR615", 4, Vr615File},
        {0, "QJ205F", 4, 0, "QJ205F", 4},
        {0, "QJ205F", 20, 0, "QJ205F", 20},
    };
    const QByteArray vr615File = vr615Band0File();
    const QString last = path(QStringLiteral("last.dat"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.subType) + " last file " +
                     std::to_string(c.last));
        if (c.last == OwnFile) {
            // Saved by an image in that state, as a Save As of the start without a file would (an
            // older version's, where the start rule now takes another sub-type).
            resetProgramState();
            g_strStartDir = m_dir.path();
            ModelState::Chosen(QLatin1String(c.model), uint8_t(c.subType), 1, 400, 470).Restore();
            g_nSignalSystem = (c.subType & 0x0F) == 2 ? 2 : 4;
            auto image = std::make_unique<CMachineData>();
            image->InitAllDefaults();
            QByteArray bytes;
            ASSERT_TRUE(image->SaveDataBytes(bytes));
            resetProgramState();
            writeFile(QStringLiteral("last.dat"), bytes);
        } else {
            writeFile(QStringLiteral("last.dat"), vr615File);
        }
        writeFile(QStringLiteral("system.ini"),
                  QStringLiteral("[default]\nradio_kind=%1\nradio_model=%2\n%3radio_FreqNo=1\n"
                                 "radio_MinRxFreq=400\nradio_MaxRxFreq=470\n[language]\nlanguage=english\n%4")
                      .arg(c.kind)
                      .arg(QLatin1String(c.model))
                      .arg(c.subType < 0 ? QString() : QStringLiteral("radio_SubType=%1\n").arg(c.subType))
                      .arg(c.last != NoFile ? QStringLiteral("[file]\nfile_path=") + last + u'\n' : QString())
                      .toUtf8());
        const int signalAfter = QLatin1String(c.modelAfter) == RepeaterModelName() ? c.subTypeAfter & 0x0F
                                : (c.subTypeAfter & 0x0F) == 2                     ? 2
                                                                                   : 4;
        m_messages.clear();
        COlvyApp app;
        app.SetRestarter([](const QString&, const QString&) { return true; });
        ASSERT_TRUE(app.InitInstance(m_dir.path()));
        EXPECT_EQ(g_strModelName, QLatin1String(c.modelAfter));
        EXPECT_EQ(g_byRadioSubType, c.subTypeAfter);
        EXPECT_EQ(g_nSignalSystem, signalAfter);
        EXPECT_EQ(g_strFileName, c.last != NoFile ? last : QString());
        if (c.said == 0) {
            EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        } else {
            EXPECT_EQ(m_messages.size(), 1) << m_messages.join(u'|').toStdString();
            EXPECT_TRUE(m_messages.value(0).startsWith(theUf.LoadLangString(c.said).section(u'%', 0, 0)))
                << m_messages.value(0).toStdString();
            EXPECT_TRUE(m_messages.value(0).contains(QLatin1String(c.model)));
            // No last file was named, so none is said to be dropped.
            EXPECT_FALSE(m_messages.value(0).contains(theUf.LoadLangString(96753).section(u'%', 0, 0)));
        }
        m_messages.clear();
        CMainFrame* frame = app.MainFrame();
        const QStringList pagesAtStart = treePages(frame);
        if (c.last == OwnFile && c.said) {
            // File > Open takes it as the start did.
            frame->SetFileDialogForTests([&last](bool, const QString&) { return last; });
            frame->OnFileOpen();
            EXPECT_EQ(m_messages.size(), 1) << m_messages.join(u'|').toStdString();
            EXPECT_TRUE(m_messages.value(0).startsWith(theUf.LoadLangString(c.said).section(u'%', 0, 0)));
            EXPECT_EQ(g_byRadioSubType, c.subTypeAfter);
            EXPECT_EQ(treePages(frame), pagesAtStart);
            m_messages.clear();
        }
        const QString saved = path(QStringLiteral("s0.dat"));
        QFile::remove(saved);
        frame->SetSavePathForTests([&saved] { return saved; });
        frame->SetFileDialogForTests([&saved](bool, const QString&) { return saved; });
        frame->OnFileSaveAs();
        ASSERT_TRUE(QFile::exists(saved));
        frame->OnFileOpen();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        EXPECT_EQ(g_strFileName, saved);
        EXPECT_EQ(g_byRadioSubType, c.subTypeAfter);
        EXPECT_EQ(g_nSignalSystem, signalAfter);
        // The pages of the set the image holds, at start as after opening its save.
        EXPECT_EQ(treePages(frame), pagesAtStart);
        app.ExitInstance();
        // The state is stored with its file, and the next start takes both without a word.
        resetProgramState();
        COlvyApp next;
        next.SetRestarter([](const QString&, const QString&) { return true; });
        ASSERT_TRUE(next.InitInstance(m_dir.path()));
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        EXPECT_EQ(g_strModelName, QLatin1String(c.modelAfter));
        EXPECT_EQ(g_byRadioSubType, c.subTypeAfter);
        EXPECT_EQ(g_nSignalSystem, signalAfter);
        EXPECT_EQ(g_strFileName, saved);
        EXPECT_EQ(treePages(next.MainFrame()), pagesAtStart);
        next.ExitInstance();
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    }
}

// A last file that File > Open refuses is refused at start-up too, saying why once the window is
// up, and changes nothing in system.ini: the model and the file to reopen stay as stored.
TEST_F(OlvyApp, ALastFileThatOpenRefusesIsRefusedAtStartSayingWhyAndChangesNothing)
{
    const QByteArray dataFile = vr615Band0File();
    QByteArray templateFile;
    {
        auto image = std::make_unique<CMachineData>();
        image->SetMirrorsProgramState(false);
        ASSERT_TRUE(image->LoadDataBytes(dataFile));
        ASSERT_TRUE(image->SaveTemplateBytes(templateFile));
    }
    QByteArray unknownModel = dataFile;
    for (int i = 0; i < 32; i += 2) { // the identity block's model name: "ZZ99"
        unknownModel[52 + i] = i < 8 ? "ZZ99"[i / 2] : 0;
        unknownModel[53 + i] = 0;
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"list.csv", "Channel,Rx\n1,400.125\n"},
        {"book.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(600, '\0')},
        {"manual.pdf", "%PDF-1.4\n%\xE2\xE3\n1 0 obj\n"},
        {"empty.dat", QByteArray()},
        {"one.dat", "x"},
        {"stranger.dat", unknownModel},
        {"template.dat", templateFile},
        {"cut.dat", dataFile.left(dataFile.size() / 2)},
    };
    const QByteArray model = "[default]\nradio_kind=0\nradio_model=VR305\nradio_SubType=4\nradio_FreqNo=1\n"
                             "radio_MinRxFreq=400\nradio_MaxRxFreq=470\n[language]\nlanguage=english\n";
    // What File > Open says of each, in a program started on that model without a last file.
    QStringList refusals;
    {
        writeFile(QStringLiteral("system.ini"), model);
        COlvyApp app;
        app.SetRestarter([](const QString&, const QString&) { return true; });
        ASSERT_TRUE(app.InitInstance(m_dir.path()));
        QString pick;
        app.MainFrame()->SetFileDialogForTests([&pick](bool, const QString&) { return pick; });
        for (const auto& f : files) {
            writeFile(QLatin1String(f.name), f.bytes);
            pick = path(QLatin1String(f.name));
            m_messages.clear();
            app.MainFrame()->OnFileOpen();
            ASSERT_EQ(m_messages.size(), 1) << f.name;
            refusals << m_messages[0];
        }
        m_messages.clear();
        app.ExitInstance();
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    }
    for (size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i].name);
        const QString last = path(QLatin1String(files[i].name));
        writeFile(QStringLiteral("system.ini"), model + "[file]\nfile_path=" + last.toUtf8() + "\n");
        COlvyApp app;
        app.SetRestarter([](const QString&, const QString&) { return true; });
        ASSERT_TRUE(app.InitInstance(m_dir.path()));
        EXPECT_EQ(m_messages.join(u'|'),
                  olvy::withArgs(theUf.LoadLangString(95013), {last, refusals[int(i)]}));
        EXPECT_EQ(g_strModelName, "VR305");
        EXPECT_TRUE(g_strFileName.isEmpty());
        EXPECT_EQ(g_bModified, 0);
        m_messages.clear();
        app.MainFrame()->close();
        app.ExitInstance();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        EXPECT_EQ(ini("default", "radio_model"), "VR305");
        EXPECT_EQ(ini("file", "file_path"), last);
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    }
}

// A handheld's data file whose document beside it lacks keys opens at start with File > Open's
// word on the defaults it took.
TEST_F(OlvyApp, ALastFileOpenedWithDefaultsSaysSoAtStart)
{
    resetProgramState();
    g_strStartDir = m_dir.path();
    g_nLangBase = 200000;
    ModelState::Chosen(QStringLiteral("QM48"), 4, 1, 400, 470).Restore();
    QByteArray bytes;
    {
        auto image = std::make_unique<CMachineData>();
        image->InitAllDefaults();
        ASSERT_TRUE(image->SaveDataBytes(bytes));
    }
    resetProgramState();
    writeFile(QStringLiteral("x.dat"), bytes);
    writeFile(QStringLiteral("x.dat.json"), "{\"DeviceInfo\": {\"IMEI_1\": \"1\", \"IMEI_2\": \"2\", "
                                            "\"WIFIMAC\": \"w\", \"BluetoothMAC\": \"b\"}}");
    writeFile(QStringLiteral("system.ini"),
              "[default]\nradio_kind=0\nradio_model=VR615\nradio_SubType=4\n"
              "radio_FreqNo=1\n[language]\nlanguage=english\n[file]\nfile_path=" +
                  path("x.dat").toUtf8() + "\n");
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    EXPECT_EQ(g_strModelName, "QM48");
    EXPECT_EQ(g_strFileName, path("x.dat"));
    EXPECT_EQ(m_messages.join(u'|').toStdString(),
              theUf.LoadLangString(96465)
                  .arg(path("x.dat.json"),
                       QStringLiteral("BusinessIP, NetworkIP, RemoveIP, LogIP, BusinessPort, NetworkPort, "
                                      "RemovePort, LogPort, Account, Password"))
                  .toStdString());
}

// The document beside a last handheld data file whose texts read alike plausibly as GBK and as
// UTF-8 is read at start as GBK, nobody being asked, and the start says so with the first line both
// ways; GBK names open without a word.
TEST_F(OlvyApp, ALastHandheldFileWhoseTextsReadBothWaysSaysSoAtStart)
{
    resetProgramState();
    g_strStartDir = m_dir.path();
    g_nLangBase = 200000;
    ModelState::Chosen(QStringLiteral("QM48"), 4, 1, 400, 470).Restore();
    QByteArray bytes;
    std::string json;
    {
        auto image = std::make_unique<CMachineData>();
        image->InitAllDefaults();
        ASSERT_TRUE(image->SaveDataBytes(bytes));
        json = image->JsonDataText();
    }
    const std::string admin = "\"Account\" : \"Admin\"";
    ASSERT_NE(json.find(admin), std::string::npos);
    for (const QByteArray& raw : {olvy::unicodeToGbk(u"颍川"), QStringLiteral("Том").toUtf8()}) {
        const bool tie = raw == QStringLiteral("Том").toUtf8();
        SCOPED_TRACE(tie ? "a tie" : "GBK");
        resetProgramState();
        m_messages.clear();
        std::string text = json;
        text.replace(text.find(admin), admin.size(), "\"Account\" : \"" + raw.toStdString() + '"');
        writeFile(QStringLiteral("x.dat"), bytes);
        writeFile(QStringLiteral("x.dat.json"), QByteArray::fromStdString(text));
        writeFile(QStringLiteral("system.ini"),
                  "[default]\nradio_kind=0\nradio_model=VR615\nradio_SubType=4\n"
                  "radio_FreqNo=1\n[language]\nlanguage=english\n[file]\nfile_path=" +
                      path("x.dat").toUtf8() + "\n");
        COlvyApp app;
        app.SetRestarter([](const QString&, const QString&) { return true; });
        ASSERT_TRUE(app.InitInstance(m_dir.path()));
        EXPECT_EQ(g_strFileName, path("x.dat"));
        ASSERT_TRUE(g_pMachineData);
        EXPECT_EQ(g_pMachineData->m_pocDevice.Account,
                  tie ? QStringLiteral("孝芯屑") : QStringLiteral("颍川"));
        const QStringList told = m_messages.filter(QStringLiteral("GBK"));
        ASSERT_EQ(told.size(), tie ? 1 : 0) << m_messages.join(u'|').toStdString();
        if (tie) {
            EXPECT_TRUE(told[0].startsWith(path("x.dat.json") + ": its texts were read as GBK") &&
                        told[0].contains("as GBK and \"\"Account\" : \"Том\",\" as UTF-8"))
                << told[0].toStdString();
        }
        app.ExitInstance();
        QDir::setCurrent(m_savedCwd);
    }
    resetProgramState();
}

// A last repeater file in GBK whose bytes are also UTF-8 opens at start as GBK without a word; one
// whose readings are both plausible opens as GBK too, nobody being asked, and says so with the
// first line that reads otherwise, both ways.
TEST_F(OlvyApp, ALastRepeaterFileInGbkThatAlsoReadsAsUtf8OpensAsGbk)
{
    const QByteArray model = "[SECTION_MODEL]\ntype=2\nsubtype=0\nfreqno=0\nfreqmin=136000000\n"
                             "freqmax=174000000\nmodel=TOVELA_REPEATER\n[SECTION_COMMON]\nalias=";
    const struct {
        const char* what;
        QByteArray alias;
        QString read;
        bool told;
    } cases[] = {
        {"GBK 石狮台站", olvy::unicodeToGbk(u"\u77f3\u72ee\u53f0\u7ad9"),
         QStringLiteral("\u77f3\u72ee\u53f0\u7ad9"), false},
        {"GBK 颍川", olvy::unicodeToGbk(u"颍川"), QStringLiteral("颍川"), false},
        {"Том in UTF-8, 孝芯屑 in GBK", QStringLiteral("\u0422\u043e\u043c").toUtf8(),
         QStringLiteral("孝芯屑"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QStringLiteral("site.ini"), model + c.alias + "\n[SECTION_CHN0]\nsend_freq=150000000\n");
        writeFile(QStringLiteral("system.ini"),
                  "[default]\nradio_kind=0\nradio_model=VR615\nradio_SubType=4\n"
                  "radio_FreqNo=1\n[language]\nlanguage=english\n[file]\nfile_path=" +
                      path("site.ini").toUtf8() + "\n");
        m_messages.clear();
        COlvyApp app;
        app.SetRestarter([](const QString&, const QString&) { return true; });
        ASSERT_TRUE(app.InitInstance(m_dir.path()));
        EXPECT_EQ(g_strModelName, "RQT6210");
        EXPECT_EQ(g_strFileName, path("site.ini"));
        EXPECT_EQ(g_RepeaterData.Text(u"SECTION_COMMON", u"alias"), c.read);
        const QStringList told = m_messages.filter(QStringLiteral("GBK"));
        ASSERT_EQ(told.size(), c.told ? 1 : 0) << m_messages.join(u'|').toStdString();
        if (!c.told) {
            app.ExitInstance();
            QDir::setCurrent(m_savedCwd);
            resetProgramState();
            continue;
        }
        EXPECT_TRUE(told[0].startsWith(path("site.ini") + " was read as GBK text") &&
                    told[0].contains(QString("line 9 reads \"alias=" + c.read + "\" as GBK and \"alias=" +
                                             QString::fromUtf8(c.alias) + "\" as UTF-8")))
            << told[0].toStdString();
        app.ExitInstance();
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    }
}

namespace {

const QByteArray kPortableIniNoFile =
    "[default]\nradio_kind=0\nradio_model=VR615\nradio_SubType=4\nradio_FreqNo=1\n"
    "radio_MinRxFreq=400\nradio_MaxRxFreq=470\n[language]\nlanguage=english\n";

} // namespace

// A save of the last file cut short while writing it over left a copy: the start that reopens the
// file names it, as File > Open does.
TEST_F(OlvyApp, ALastFileASaveCutShortInPlaceNamesItsCopyAtStart)
{
    resetProgramState();
    g_strStartDir = m_dir.path();
    g_nLangBase = 200000;
    ModelState::Chosen(QStringLiteral("VR615"), 4, 1, 400, 470).Restore();
    QByteArray bytes;
    {
        auto image = std::make_unique<CMachineData>();
        image->InitAllDefaults();
        ASSERT_TRUE(image->SaveDataBytes(bytes));
    }
    resetProgramState();
    writeFile(QStringLiteral("k.dat"), bytes);
    {
        // A folder that takes no new file, and a write that fails after its first 4 KiB.
        olvy::setSaveFaultsForTests({.temporary = ENOSPC, .writeLimit = 4096, .writeError = EIO});
        const auto restore = qScopeGuard([] { olvy::setSaveFaultsForTests({}); });
        // Torn: neither what it held nor what the save was to write.
        QByteArray other = bytes;
        other[0] = char(~other[0]);
        other[other.size() - 1] = char(~other[other.size() - 1]);
        ASSERT_FALSE(olvy::writeFileAtomically(path("k.dat"), other));
    }
    const olvy::CutShortCopy kept = olvy::cutShortCopyOf(path("k.dat"));
    ASSERT_FALSE(kept.isNull());
    writeFile(QStringLiteral("system.ini"),
              kPortableIniNoFile + "[file]\nfile_path=" + path("k.dat").toUtf8() + "\n");
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    const QString told =
        CMachineData::CutShortCopyMessage(kept, [](int number) { return theUf.LoadLangString(number); });
    ASSERT_TRUE(told.contains(kept.copy));
    EXPECT_TRUE(m_messages.join(u'|').contains(told)) << m_messages.join(u'|').toStdString();
}

// A write of system.ini cut short while it wrote the file over (a station's store killed) leaves it
// torn: start-up says so once, as an open says it, a setting chosen meanwhile is refused with those
// words, and the close writes nothing over the torn file and says nothing more of it. The copy
// stays until it is put back or removed.
TEST_F(OlvyApp, ASystemIniASaveCutShortLeftTornIsSaidOnceAndNeverWrittenOver)
{
    const QByteArray held = kPortableIniNoFile + "[mes_server]\nurl=http://127.0.0.1:18080/\n";
    writeFile(QStringLiteral("system.ini"), held);
    {
        // Written over in place and cut after its first bytes: neither what it held nor the write.
        olvy::setSaveFaultsForTests({.temporary = ENOSPC, .writeLimit = 12, .writeError = EIO});
        const auto restore = qScopeGuard([] { olvy::setSaveFaultsForTests({}); });
        ASSERT_FALSE(olvy::writeFileAtomically(path("system.ini"), "[dEfault]\n" + held));
    }
    QFile file(path("system.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray torn = file.readAll();
    file.close();
    const olvy::CutShortCopy kept = olvy::cutShortCopyOf(path("system.ini"));
    ASSERT_FALSE(kept.isNull());
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    const QString told =
        CMachineData::CutShortCopyMessage(kept, [](int number) { return theUf.LoadLangString(number); });
    EXPECT_EQ(m_messages.filter(kept.copy), QStringList{told}) << m_messages.join(u'|').toStdString();

    m_messages.clear();
    EXPECT_FALSE(
        theUi.StoreSetting(QStringLiteral("option"), QStringLiteral("auto_id_add1"), QStringLiteral("1")));
    EXPECT_EQ(m_messages, QStringList{olvy::withArgs(theUf.LoadLangString(CUfUi::kSettingNotStoredText),
                                                     {path("system.ini"), told})});

    m_messages.clear();
    ASSERT_TRUE(m_app.MainFrame()->close());
    m_app.ExitInstance();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == torn);
    EXPECT_TRUE(QFileInfo::exists(kept.copy));
}

namespace {

const QByteArray kPortableIni =
    "[default]\nradio_kind=0\nradio_model=VR615\nradio_SubType=4\nradio_FreqNo=1\n"
    "radio_MinRxFreq=400\nradio_MaxRxFreq=470\n[language]\nlanguage=english\n";

} // namespace

// A repeater chosen in the model dialog (each variant on each band) and saved comes back at the
// next start as it was, with its file; so does a repeater file opened after a portable.
TEST_F(OlvyApp, ARepeaterChosenOrOpenedComesBackAtTheNextStartWithItsFile)
{
    CRadioModelDlg::SetQuestionForTests([](const QString&) { return true; });
    const auto answer = qScopeGuard([] { CRadioModelDlg::SetQuestionForTests(nullptr); });
    const QString shown[] = {"Repeater RQ410", "Repeater RQ720", "Repeater RQ430"};
    // Model > Model Settings: the repeater's variant and band.
    const auto choose = [](CMainFrame* frame, int variant, int band) {
        frame->SetModelDialogForTests([frame, variant, band] {
            CRadioModelDlg dlg(frame);
            dlg.KindList()->setCurrentIndex(2);
            dlg.OnKindChange();
            dlg.ModelList()->setCurrentIndex(variant);
            dlg.OnModelChange();
            dlg.BandList()->setCurrentIndex(dlg.BandList()->findData(band));
            dlg.OnConfirm();
            return dlg.result();
        });
        frame->OnModelSettings();
        ASSERT_EQ(g_nSignalSystem, variant);
        ASSERT_EQ(g_nFreqNo, band);
    };
    // The program ends; the next start must be on the repeater's variant and band, with the file.
    const auto endAndStartAgain = [this, &shown](COlvyApp& app, int variant, int band, const QString& file) {
        ASSERT_TRUE(app.MainFrame()->close());
        app.ExitInstance();
        resetProgramState();
        COlvyApp next;
        next.SetRestarter([](const QString&, const QString&) { return true; });
        ASSERT_TRUE(next.InitInstance(m_dir.path()));
        double low = 0, high = 0;
        BandLimits(band, {}, &low, &high);
        EXPECT_EQ(g_strModelName, QStringLiteral("RQT6210"));
        EXPECT_EQ(g_nRadioKind, 2);
        EXPECT_EQ(g_nSignalSystem, variant);
        EXPECT_EQ(g_byRadioSubType, variant);
        EXPECT_EQ(g_nFreqNo, band);
        EXPECT_EQ(g_dMinRxFreq, low);
        EXPECT_EQ(g_dMaxRxFreq, high);
        EXPECT_EQ(g_strFileName, file);
        EXPECT_EQ(ini("file", "file_path"), file);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        const QTreeWidgetItem* root = next.MainFrame()->EditTree()->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->text(0), shown[variant]);
        next.ExitInstance();
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    };
    for (int variant = 0; variant < 3; ++variant)
        for (int band = 0; band < 4; ++band)
            for (bool save : {true, false}) {
                SCOPED_TRACE(QStringLiteral("variant %1, band %2, saved %3")
                                 .arg(variant)
                                 .arg(band)
                                 .arg(save)
                                 .toStdString());
                writeFile(QStringLiteral("system.ini"), kPortableIni);
                m_messages.clear();
                COlvyApp app;
                app.SetRestarter([](const QString&, const QString&) { return true; });
                ASSERT_TRUE(app.InitInstance(m_dir.path()));
                CMainFrame* frame = app.MainFrame();
                choose(frame, variant, band);
                const QString saved =
                    save ? path(QStringLiteral("r%1%2.dat").arg(variant).arg(band)) : QString();
                if (save) {
                    frame->SetSavePathForTests([&saved] { return saved; });
                    frame->SetFileDialogForTests([&saved](bool, const QString&) { return saved; });
                    frame->OnFileSaveAs();
                    ASSERT_TRUE(QFile::exists(saved));
                }
                endAndStartAgain(app, variant, band, saved);
            }

    // A repeater file opened with File > Open while a portable is in use.
    writeFile(QStringLiteral("system.ini"), kPortableIni);
    COlvyApp app;
    app.SetRestarter([](const QString&, const QString&) { return true; });
    ASSERT_TRUE(app.InitInstance(m_dir.path()));
    ASSERT_EQ(g_byRadioSubType, 4);
    const QString opened = path(QStringLiteral("r12.dat"));
    app.MainFrame()->SetFileDialogForTests([&opened](bool, const QString&) { return opened; });
    app.MainFrame()->OnFileOpen();
    ASSERT_EQ(g_strFileName, opened);
    endAndStartAgain(app, 1, 2, opened);

    // Another variant and band chosen while that file is open: the file's own band is not taken.
    COlvyApp again;
    again.SetRestarter([](const QString&, const QString&) { return true; });
    ASSERT_TRUE(again.InitInstance(m_dir.path()));
    ASSERT_EQ(g_strFileName, opened);
    choose(again.MainFrame(), 0, 3);
    const QString other = path(QStringLiteral("r03b.dat"));
    again.MainFrame()->SetSavePathForTests([&other] { return other; });
    again.MainFrame()->OnFileSaveAs();
    ASSERT_TRUE(QFile::exists(other));
    endAndStartAgain(again, 0, 3, other);
}

// A start state that system.ini holds and start-up corrects is said naming what system.ini says,
// with the band and the last file a replaced model drops.
TEST_F(OlvyApp, ACorrectedStartStateIsSaidAsSystemIniHoldsIt)
{
    const QString last = path(QStringLiteral("last.dat"));
    const auto text = [](int number, const QStringList& args) {
        return olvy::withArgs(theUf.LoadLangString(number), args);
    };
    const struct {
        const char* kind;
        const char* model;
        const char* subType;
        int freqNo, minRx, maxRx;
        std::function<QString()> said;
    } cases[] = {
        {"99", "VR615", "4", 1, 400, 470,
         [&]() -> QString {
             return text(96751, {"99", "0", "VR615"});
         }},
        {"x", "VR615", "4", 1, 400, 470,
         [&]() -> QString {
             return text(96751, {"x", "0", "VR615"});
         }},
        {"-1", "VB520", "4", 3, 350, 400,
         [&]() -> QString {
             return text(95011, {"VB520", "-1", "VR405"}) + u' ' + text(96752, {"350-400 MHz"}) + u' ' +
                    text(96753, {last});
         }},
        {"2", "RQT6210", "4", 0, 136, 174,
         [&]() -> QString {
             return text(96750, {"RQT6210", "4", "Repeater RQ410"}) + u' ' + text(96752, {"136-174 MHz"}) +
                    u' ' + text(96753, {last});
         }},
        {"2", "VR405", "1", 1, 400, 470,
         [&]() -> QString {
             return text(95012, {"VR405", "2", "0"});
         }},
        {"0", "VR615", "4", 1, 400, 470, [] { return QString(); }},
    };
    // A last file that opens, so nothing but the state is said.
    const QByteArray lastFile = vr615Band0File();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.model);
        writeFile(QStringLiteral("last.dat"), lastFile);
        writeFile(
            QStringLiteral("system.ini"),
            QStringLiteral("[default]\nradio_kind=%1\nradio_model=%2\nradio_SubType=%3\nradio_FreqNo=%4\n"
                           "radio_MinRxFreq=%5\nradio_MaxRxFreq=%6\n[language]\nlanguage=english\n"
                           "[file]\nfile_path=%7\n")
                .arg(QLatin1String(c.kind), QLatin1String(c.model), QLatin1String(c.subType))
                .arg(c.freqNo)
                .arg(c.minRx)
                .arg(c.maxRx)
                .arg(last)
                .toUtf8());
        m_messages.clear();
        COlvyApp app;
        app.SetRestarter([](const QString&, const QString&) { return true; });
        ASSERT_TRUE(app.InitInstance(m_dir.path()));
        EXPECT_EQ(m_messages.join(u'|').toStdString(), c.said().toStdString());
        app.ExitInstance();
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    }
}

// A model state that cannot be stored at the end names the model as the user sees it, and the
// network address and mode only when they differ from what the next start reads.
TEST_F(OlvyApp, AModelStateNotStoredNamesTheNetworkOnlyWhenItChanged)
{
    olvy::setSaveFaultsForTests({.temporary = ENOSPC, .reserve = ENOSPC});
    const auto restore = qScopeGuard([] { olvy::setSaveFaultsForTests({}); });
    const struct {
        bool address, mode;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.address) + " " + std::to_string(c.mode));
        COlvyApp app;
        app.SetRestarter([](const QString&, const QString&) { return true; });
        ASSERT_TRUE(app.InitInstance(m_dir.path()));
        CMainFrame* frame = app.MainFrame();
        frame->SetQuestionForTests([](const QString&) { return true; });
        const uint32_t address = frame->NetAddress()->GetAddress();
        const int mode = frame->NetMode();
        if (c.address)
            frame->NetAddress()->SetAddress(address + 1);
        if (c.mode)
            frame->SetNetMode(!mode);
        g_strModelName = QStringLiteral("RQT6210");
        g_nRadioKind = 2;
        g_nSignalSystem = g_byRadioSubType = 1;
        m_messages.clear();
        ASSERT_TRUE(frame->close());
        app.ExitInstance();
        const QStringList where = {path("system.ini"), QStringLiteral("No space left on device"),
                                   QStringLiteral("Repeater RQ720")};
        const QString said =
            c.address || c.mode
                ? olvy::withArgs(
                      theUf.LoadLangString(96466),
                      where + QStringList{CIPAddressCtrl::AddressText(c.address ? address + 1 : address),
                                          theUf.LoadLangString((c.mode ? !mode : mode) ? 703 : 704)})
                : olvy::withArgs(theUf.LoadLangString(96464), where);
        EXPECT_EQ(m_messages.join(u'|').toStdString(), said.toStdString());
        QDir::setCurrent(m_savedCwd);
        resetProgramState();
    }
}

// With a system.ini that cannot be read the program runs in Chinese, and the end's message on the
// model state it could not store is Chinese throughout, its reason included.
TEST_F(OlvyApp, AnUnreadableSystemIniIsSaidInOneLanguage)
{
    writeFile(QStringLiteral("system.ini"), kPortableIni);
    ASSERT_TRUE(QFile::setPermissions(path("system.ini"), QFileDevice::Permissions()));
    const auto readable = qScopeGuard(
        [this] { QFile::setPermissions(path("system.ini"), QFile::ReadOwner | QFile::WriteOwner); });
    WithoutFileCapabilities asUser; // root reads any file otherwise
    ASSERT_TRUE(m_app.InitInstance(m_dir.path()));
    EXPECT_EQ(g_nLangBase, 100000);
    m_messages.clear();
    ASSERT_TRUE(m_app.MainFrame()->close());
    m_app.ExitInstance();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0].toStdString(),
              olvy::withArgs(theUf.LoadLangString(96464),
                             {path("system.ini"), theUf.LoadLangString(96755), QStringLiteral("VR405")})
                  .toStdString());
    // Apart from the path and the model's name, nothing in it is in Latin letters.
    QString rest = m_messages[0];
    rest.remove(path("system.ini")).remove(QStringLiteral("VR405")).remove(QStringLiteral("radio_SubType"));
    EXPECT_FALSE(rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))) << rest.toStdString();
}

// On a bare X server nothing maximises the frame: it takes the screen's free area itself, from a
// restored size smaller than the screen or larger (a small screen, the menu bar above its top),
// and a window the user restored keeps its size.
TEST(OlvyFrame, AFrameNoWindowManagerMaximisedTakesTheScreen)
{
    for (const QRect restoredSize : {QRect(10, 10, 400, 300), QRect(-112, -82, 1024, 740)}) {
        QWidget maximised;
        maximised.setGeometry(restoredSize);
        maximised.setWindowState(Qt::WindowMaximized);
        TakeScreenUnlessMaximised(&maximised);
        ASSERT_NE(maximised.screen(), nullptr);
        EXPECT_EQ(maximised.geometry(), maximised.screen()->availableGeometry()) << restoredSize.x();
    }

    QWidget restored;
    restored.setGeometry(10, 10, 400, 300);
    TakeScreenUnlessMaximised(&restored);
    EXPECT_EQ(restored.geometry(), QRect(10, 10, 400, 300));
}

// The restored frame keeps its size and place a little above the middle on a screen with room for
// it, and stays on a smaller screen whole.
TEST(OlvyFrame, RestoredFrameLiesOnTheScreen)
{
    const struct {
        QRect area, restored;
    } cases[] = {
        {QRect(0, 0, 1280, 800), QRect(128, 18, 1024, 740)},
        {QRect(0, 24, 1920, 1056), QRect(448, 170, 1024, 740)},
        {QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)},
        {QRect(0, 30, 1024, 738), QRect(0, 30, 1024, 738)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RestoredFrameRect(c.area), c.restored) << c.area.width() << "x" << c.area.height();
}
