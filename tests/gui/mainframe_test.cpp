/*
 * Drives a real CMainFrame through its whole life, checking what it publishes in the globals,
 * shows in title, panes and toolbar, and leaves behind on close. The fixture prepares a start
 * directory and default band and model; a test writes system.ini, sets globals and then calls
 * create(), since many values are read at creation. After that, changes to globals reach the
 * screen through OnSetText(), while drive and link changes come from the frame's worker threads,
 * so those tests pump events until the expected state appears. Loopback servers play the radio's
 * side of the network link.
 */
#include "core/app/ufapp.h"
#include "core/base/clock.h"
#include "core/config/globals.h"
#include "core/link/fakesysfs.h"
#include "core/link/loopbackserver.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/frame/ipaddressctrl.h"
#include "gui/frame/mainframe.h"

#include <QAction>
#include <QDirIterator>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/config/globals.h"
#include "core/config/moduleswitches.h"
#include "framefixture.h"
#include "gui/app/uiglobals.h"
#include "gui/frame/mainframe.h"

// The frame registers itself in g_pMainFrame and activates the module switches for its own
// lifetime. The inner scope matters: the second group of checks runs after both close() and the
// destructor, so it covers the state left once the frame is gone.
TEST(MainFrame, OpensAndClosesCleanly)
{
    {
        CMainFrame frame;
        frame.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(g_pMainFrame.load(), &frame);
        EXPECT_TRUE(olvy::moduleSwitchesActive());
        EXPECT_TRUE(frame.close());
    }
    EXPECT_EQ(g_pMainFrame.load(), nullptr);
    EXPECT_FALSE(olvy::moduleSwitchesActive());
}

TEST(MainFrame, WorkerThreadsEndOnShutDownOrWithTheWindow)
{
    resetProgramState();
    // Declared outside the frame's scope so that the start directory outlives the frames that work
    // in it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    g_strStartDir = dir.path();
    {
        // The inner block closes the QFile before Create() runs. Without it the bytes could still
        // sit in the write buffer, and supermode would not be found when the frame looks for it.
        QFile module(dir.filePath("module.ini"));
        ASSERT_TRUE(module.open(QIODevice::WriteOnly));
        module.write("[module]\nsupermode=1\n");
    }
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
        EXPECT_EQ(frame.GetModuleSwitch("supermode"), 1);
        EXPECT_EQ(frame.GetModuleSwitch(""), 0);
        EXPECT_TRUE(frame.IsDriveScanRunning());
        EXPECT_TRUE(frame.IsNetworkLinkRunning());

        // Both threads end on the core's shut-down flag, whatever the frame pointer says; the
        // bound is generous so a busy machine passes.
        EXPECT_FALSE(frame.WaitWorkerThreads(100));
        // The wait of 100 ms above had to time out first; it shows that the threads were really
        // alive, so that the success below is owed to this flag and not to threads that had
        // already ended.
        g_bExiting = 1;
        EXPECT_TRUE(frame.WaitWorkerThreads(5000));
        EXPECT_FALSE(frame.IsDriveScanRunning());
        EXPECT_FALSE(frame.IsNetworkLinkRunning());
        EXPECT_EQ(g_pMainFrame.load(), &frame);
    }
    // A frame destroyed without shut-down still stops its threads.
    {
        // The flag is still 1 from the block above. Left so, the threads would end by themselves
        // and the destructor's own stopping of them would go untested.
        g_bExiting = 0;
        CMainFrame frame;
        ASSERT_TRUE(frame.Create());
    }
    EXPECT_EQ(g_pMainFrame.load(), nullptr);
    resetProgramState();
}

// ---- the frame in a start directory laid out from the shipped files ----

namespace {

// Common ground for the tests below. The frame is held in m_frame, so a reference returned by
// create() is valid until m_frame is reset, either by the test or in TearDown().
class Frame : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function alone, so the failure has
        // to be asked for here before going on.
        if (HasFatalFailure())
            return;
        // These globals feed the version pane and the title; with them a plain title reads
        // "Olvy_V3.37(400-470MHz)" plus the link text. They are set before a test creates its
        // frame.
        g_strVersionText = QStringLiteral("3.37");
        g_strModelName = QStringLiteral("VR615");
        g_dMinRxFreq = 400.0;
        g_dMaxRxFreq = 470.0;
    }
    void TearDown() override
    {
        // The frame goes first, while the test clock and the start directory it uses are still in
        // place. The clock is handed back next, so that a fixed time set in one test does not
        // reach the following one.
        m_frame.reset();
        olvy::setClockForTests({});
        ShippedDirFixture::TearDown();
    }

    CMainFrame& create(const QString& sysfsRoot = QString()) { return createFrame(sysfsRoot); }
    // Status bar labels carry their pane id in decimal as object name. A missing label yields a
    // text that no test expects, so the comparison fails with a readable value instead of a null
    // pointer being followed.
    QString pane(int id) const
    {
        auto* label = m_frame->statusBar()->findChild<QLabel*>(QString::number(id));
        return label ? label->text() : QStringLiteral("(no pane)");
    }
    QString ini(const char* section, const char* key) const
    {
        return theUf.GetIniString(QLatin1String(section), QLatin1String(key));
    }
    // Replaces the whole file. The ASSERT leaves just this helper, so a failure is recorded but
    // the calling test carries on. The bytes are on disk on return because the QFile is closed by
    // its destructor.
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The text lands in the LOCAL_SOFT section, since that is the last header written; lines need
    // their own line ends. English is chosen so that the fixed English texts can be compared. Call
    // it before create(): the frame takes its stored address and width from here as it is built.
    void writeIni(const QByteArray& localSoft)
    {
        writeFile(QStringLiteral("system.ini"), "[language]\nlanguage=english\n[LOCAL_SOFT]\n" + localSoft);
    }
    // Runs the event loop until the condition holds or the time is up.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 8000)
    {
        QElapsedTimer t;
        t.start();
        // Results of the worker threads reach the window through this thread's events, so sleeping
        // here instead would keep them from arriving. The condition is asked once more after the
        // loop, which lets a change made in the final pass still count.
        while (!done() && t.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    }
};

} // namespace

TEST_F(Frame, TitleFollowsBandLinkAndMarkers)
{
    struct Case {
        const char* marker; // nullptr: none
        double low, high;
        bool usb;
        const char* title;
        const char* linkPane;
    };
    // Band limits are cut to whole MHz and then to 16 bits: 173.9875 gives 173, not 174, and 70000
    // gives 70000 - 65536 = 4464. The value 1e300 fits no integer and is expected as 0.
    // IPconfig.txt swaps the USB wording for the Net wording, while NAmerica.txt adds "Olvy(NA)_"
    // in front of the version.
    const Case cases[] = {
        {nullptr, 400.0, 470.0, true, "Olvy_V3.37(400-470MHz) [USB OK]", " [USB OK]"},
        {nullptr, 400.0, 470.0, false, "Olvy_V3.37(400-470MHz) [USB XX]", " [USB XX]"},
        {"IPconfig.txt", 400.0, 470.0, true, "Olvy_V3.37(400-470MHz) [Net ok]", " [Net ok]"},
        {"IPconfig.txt", 400.0, 470.0, false, "Olvy_V3.37(400-470MHz) [Net xx]", " [Net xx]"},
        {"NAmerica.txt", 136.0, 174.0, false, "Olvy_Olvy(NA)_V3.37(136-174MHz) [USB XX]", " [USB XX]"},
        {nullptr, 1e300, 70000.0, false, "Olvy_V3.37(0-4464MHz) [USB XX]", " [USB XX]"},
        {nullptr, 136.125, 173.9875, true, "Olvy_V3.37(136-173MHz) [USB OK]", " [USB OK]"},
    };
    CMainFrame& frame = create();
    for (const Case& c : cases) {
        // One frame serves all rows, so a marker left by the previous row would colour the next
        // title. It also shows that OnSetText() looks for the markers afresh on each call.
        for (const char* name : {"IPconfig.txt", "NAmerica.txt"})
            QFile::remove(m_dir.filePath(QLatin1String(name)));
        // The marker is written with no content: its presence alone decides the wording.
        if (c.marker)
            writeFile(QLatin1String(c.marker), "");
        g_dMinRxFreq = c.low;
        g_dMaxRxFreq = c.high;
        g_bUsbConnected = c.usb;
        frame.OnSetText();
        EXPECT_EQ(frame.windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(pane(CMainFrame::kPaneLink), QLatin1String(c.linkPane)) << c.title;
    }
    // Whatever text is set, the composed title stays.
    frame.setWindowTitle(QStringLiteral("anything"));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Olvy_V3.37(136-173MHz) [USB OK]"));

    // Network mode: the link state of the socket, the USB texts not shown.
    frame.SetNetMode(1);
    frame.OnSetText();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Olvy_V3.37(136-173MHz) [Network XX]"));
}

TEST_F(Frame, PanesToolbarAndTips)
{
    // The month, day, minute and second have one digit, so the clock pane also proves the zero
    // padding: 14:07:09, not 14:7:9.
    olvy::setClockForTests([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    writeIni("device_ip=192.168.1.100\n");
    CMainFrame& frame = create();
    EXPECT_EQ(pane(CMainFrame::kPaneVersion), QStringLiteral("Version:3.37"));
    EXPECT_EQ(pane(CMainFrame::kPaneClock), QStringLiteral("2024-03-05 14:07:09"));
    EXPECT_EQ(pane(CMainFrame::kPaneFile), QStringLiteral("Data file: Untitled"));
    // Assigning the global changes nothing on screen by itself; the pane takes the name when
    // OnSetText() runs.
    g_strFileName = QStringLiteral("/data/radio.dat");
    frame.OnSetText();
    EXPECT_EQ(pane(CMainFrame::kPaneFile), QStringLiteral("Data file: /data/radio.dat"));

    QToolBar* bar = frame.findChild<QToolBar*>(QStringLiteral("59392"));
    ASSERT_NE(bar, nullptr);
    struct Tip {
        int id;
        const char* text;
    };
    // Toolbar actions are found by their command id as object name. The tip is checked twice, on
    // the action and through ToolTipOf(), so the two must stay in step.
    for (const Tip& t : {Tip{57600, "New file"}, Tip{57601, "Open a file"}, Tip{57603, "Save the file"},
                         Tip{32775, "Read from the radio"}, Tip{32776, "Write to the radio"},
                         Tip{32781, "Help"}, Tip{33846, "Connect to the network device"}}) {
        QAction* action = bar->findChild<QAction*>(QString::number(t.id));
        ASSERT_NE(action, nullptr) << t.id;
        EXPECT_EQ(action->toolTip(), QLatin1String(t.text)) << t.id;
        EXPECT_EQ(frame.ToolTipOf(t.id), QLatin1String(t.text));
    }
    EXPECT_TRUE(frame.NetConnectAction()->isCheckable());
    CIPAddressCtrl* address = frame.NetAddress();
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->objectName(), QStringLiteral("31002"));
    // The address field sits in a container widget of fixed identity 33733 and width 150. The
    // repeater test below asks for a tip under both ids and expects the same text.
    EXPECT_EQ(address->parentWidget()->objectName(), QStringLiteral("33733"));
    EXPECT_EQ(address->parentWidget()->width(), 150);
    EXPECT_EQ(address->toolTip(), QStringLiteral("IP address of the network radio"));
    EXPECT_EQ(address->text(), QStringLiteral("192.168.1.100"));
    // The system.ini written above has no use_network line, and without one the mode is off. The
    // stored address is still shown, but cannot be edited.
    EXPECT_FALSE(address->isEnabled()) << "network mode is off";

    QDockWidget* side = frame.findChild<QDockWidget*>(QStringLiteral("123"));
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->windowTitle(), QStringLiteral("Side Menu"));
    EXPECT_EQ(frame.findChild<QTreeWidget*>(QStringLiteral("EditTree"))->accessibleName(),
              QStringLiteral("Navigation tree"));
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("Toolbar"));
    EXPECT_EQ(frame.dockWidgetArea(side), Qt::LeftDockWidgetArea);
}

// The Chinese interface names the side bar, the version pane, the tree and the toolbar in Chinese.
TEST_F(Frame, ChineseInterfaceNamesTheFramesParts)
{
    // Has to be set before create(): the names compared below are given to the parts during
    // creation, and nothing afterwards in this test asks for a refresh.
    g_nLangBase = 100000;
    CMainFrame& frame = create();
    EXPECT_EQ(pane(CMainFrame::kPaneVersion), QStringLiteral("版本：3.37"));
    EXPECT_EQ(frame.findChild<QDockWidget*>(QStringLiteral("123"))->windowTitle(),
              QStringLiteral("侧边菜单"));
    EXPECT_EQ(frame.findChild<QTreeWidget*>(QStringLiteral("EditTree"))->accessibleName(),
              QStringLiteral("导航树"));
    EXPECT_EQ(frame.findChild<QToolBar*>(QStringLiteral("59392"))->accessibleName(),
              QStringLiteral("工具栏"));
}

// Once the program has been closed, the side bar keeps the width the user left it at.
TEST_F(Frame, SideBarKeepsTheUsersWidth)
{
    writeIni("side_bar_width=333\n");
    CMainFrame& frame = create();
    // The window is shown because docks get their real widths from the layout of a visible window;
    // a hidden one would give no meaningful width to compare.
    frame.show();
    frame.RebuildTreeAndMenu();
    QCoreApplication::processEvents();
    QDockWidget* side = frame.findChild<QDockWidget*>(QStringLiteral("123"));
    EXPECT_EQ(side->width(), 333);
    frame.resizeDocks({side}, {290}, Qt::Horizontal);
    // Lets the layout carry out the resize before close() reads the width. The value 290 differs
    // from the stored 333, so the final check cannot pass on the old entry.
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(ini("LOCAL_SOFT", "side_bar_width"), QStringLiteral("290"));
}

TEST_F(Frame, RepeaterKindAtCreationTipsTheRepeaterAddress)
{
    // The kind is in place before creation because the tip wording is chosen there. Setting it
    // back to 0 further down and calling OnSetText() must leave the wording as it was.
    g_nRadioKind = 2;
    CMainFrame& frame = create();
    EXPECT_EQ(frame.ToolTipOf(33733), QStringLiteral("IP address of the repeater"));
    EXPECT_EQ(frame.ToolTipOf(31002), frame.ToolTipOf(33733));
    g_nRadioKind = 0;
    frame.OnSetText();
    EXPECT_EQ(frame.NetAddress()->toolTip(), QStringLiteral("IP address of the repeater"));
}

TEST_F(Frame, DeviceIpIsReadAndWrittenBack)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    for (const Case& c : {Case{"192.168.1.100", "192.168.1.100"}, Case{"not an address", "255.255.255.255"},
                          Case{"", "255.255.255.255"}, Case{"300.1.2.3", "255.255.255.255"}}) {
        writeIni(QByteArray("device_ip=") + c.stored + "\nuse_network=1\n");
        CMainFrame& frame = create();
        EXPECT_EQ(frame.NetAddress()->text(), QLatin1String(c.shown)) << c.stored;
        EXPECT_TRUE(frame.NetAddress()->isEnabled());
        EXPECT_TRUE(frame.close());
        // The program's end stores them with the model state.
        EXPECT_EQ(frame.NetSettingsAtClose(),
                  (QList<olvy::SystemIniValue>{
                      {QStringLiteral("LOCAL_SOFT"), QStringLiteral("device_ip"), QLatin1String(c.shown)},
                      {QStringLiteral("LOCAL_SOFT"), QStringLiteral("use_network"), QStringLiteral("1")}}));
        m_frame.reset();
    }
}

TEST_F(Frame, PageWindowsOnePerSlot)
{
    CMainFrame& frame = create();
    int built = 0;
    // Counts how often a page is really built, which tells activating an existing window apart
    // from building a second one.
    auto make = [&built] {
        ++built;
        return new QWidget;
    };
    // The id is the slot: OpenPage() calls the builder when the slot is empty and otherwise
    // returns the window already there. Two calls for 32782 and one for 32855 therefore give two
    // windows.
    QMdiSubWindow* first = frame.OpenPage(32782, make);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(frame.OpenPage(32782, make), first) << "an open page is activated, not built again";
    EXPECT_EQ(built, 1);
    ASSERT_NE(frame.OpenPage(32855, make), nullptr);
    EXPECT_EQ(frame.PageArea()->subWindowList().size(), 2);
    // A builder that delivers no widget gives no window, and the caller has to expect a null
    // result.
    EXPECT_EQ(frame.OpenPage(1, [] { return nullptr; }), nullptr);

    first->close();
    // A closed page window is deleted through a deferred delete event. No event loop runs in this
    // test, so the event is sent by hand; until then the window object still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame.PageWindow(32782), nullptr);
    frame.OnWindowCloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame.PageWindow(32855), nullptr);
    EXPECT_TRUE(frame.PageArea()->subWindowList().isEmpty());
}

TEST_F(Frame, CleanCloseWritesTheState)
{
    writeIni("device_ip=10.1.2.3\nuse_network=0\n");
    CMainFrame& frame = create();
    frame.show();
    g_strFileName = m_dir.filePath(QStringLiteral("kept.dat"));
    // Starts as true so that the check after close() also fails if the question is never asked.
    bool pageOpenAtQuestion = true;
    // Replaces the message box, which would otherwise block the test. Returning false stands for
    // the answer No.
    frame.SetQuestionForTests([&](const QString&) {
        pageOpenAtQuestion = frame.PageWindow(7) != nullptr;
        return false;
    });
    frame.OpenPage(7, [] { return new QWidget; });
    g_bModified = 1;
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(pageOpenAtQuestion) << "pages close before the save question";
    EXPECT_EQ(frame.NetSettingsAtClose(),
              (QList<olvy::SystemIniValue>{
                  {QStringLiteral("LOCAL_SOFT"), QStringLiteral("device_ip"), QStringLiteral("10.1.2.3")},
                  {QStringLiteral("LOCAL_SOFT"), QStringLiteral("use_network"), QStringLiteral("0")}}));
    // The file name is remembered even though the answer was No and no file of that name exists;
    // remembering the name and saving the data are separate steps.
    EXPECT_EQ(ini("file", "file_path"), g_strFileName);
    EXPECT_FALSE(QFile::exists(g_strFileName)) << "No saves nothing";
    // These hold right after close(), while the frame object still exists, so they are the work of
    // the close and not of the destructor.
    EXPECT_EQ(g_pRepeaterIni, nullptr);
    EXPECT_EQ(g_bNoWriteBack, 1);
}

TEST_F(Frame, SaveQuestionOnClose)
{
    // Owned by this test; g_pMachineData is a plain pointer to it. The frames are gone before the
    // pointer is cleared at the end, and the pointer is cleared before the image is freed.
    auto image = std::make_unique<CMachineData>();
    g_pMachineData = image.get();
    image->InitAllDefaults();
    // The parent folder does not exist, so the save fails as soon as it tries to create its
    // temporary file there.
    const QString unwritable = m_dir.filePath(QStringLiteral("no/such/folder/radio.dat"));
    const QString good = m_dir.filePath(QStringLiteral("radio.dat"));
    struct Case {
        bool fromRadio;
        const char* fileName; // "bad", "good" or "" (the save dialog gives the good name)
        bool answer;
        bool closes;
        bool written;
        const char* question;
    };
    // Data from the radio gets its own question, with or without a file name; changed data gets a
    // different one when it has no name yet. A failed save is what keeps the window open: "bad"
    // with yes gives closes = false, whereas "bad" with no never tries to save and closes.
    const Case cases[] = {
        {true, "", false, true, false, "The data read from the radio has not been saved. Save it now?"},
        {true, "good", true, true, true, "The data read from the radio has not been saved. Save it now?"},
        {true, "bad", true, false, false, "The data read from the radio has not been saved. Save it now?"},
        {false, "good", true, true, true, "The data has been changed. Save the changes?"},
        {false, "", true, true, true, "The data has been changed and has no file name yet. Save it?"},
        {false, "bad", true, false, false, "The data has been changed. Save the changes?"},
        {false, "bad", false, true, false, "The data has been changed. Save the changes?"},
    };
    for (const Case& c : cases) {
        QFile::remove(good);
        writeIni("device_ip=1.2.3.4\n");
        CMainFrame& frame = create();
        frame.NetAddress()->SetAddress(0x05060708);
        QStringList asked;
        frame.SetQuestionForTests([&](const QString& q) {
            asked << q;
            return c.answer;
        });
        frame.SetSavePathForTests([&] { return good; });
        // Exactly one of the two flags is set in each row, so the question asked can be traced to
        // its cause.
        g_bFromRadio = c.fromRadio;
        g_bModified = !c.fromRadio;
        g_strFileName = QLatin1String(c.fileName) == QLatin1String("bad")    ? unwritable
                        : QLatin1String(c.fileName) == QLatin1String("good") ? good
                                                                             : QString();
        m_messages.clear();
        const std::string label = std::string(c.question) + " / " + c.fileName + (c.answer ? " yes" : " no");
        EXPECT_EQ(frame.close(), c.closes) << label;
        EXPECT_EQ(asked, QStringList{QLatin1String(c.question)}) << label;
        EXPECT_EQ(QFile::exists(good), c.written) << label;
        // A failed save says so and keeps everything: the window, the flags, the stored address.
        const QString notSaved =
            QStringLiteral("The file could not be saved as %1: cannot create a temporary file in %2: No such "
                           "file or directory. Nothing was written.")
                .arg(unwritable, QFileInfo(unwritable).path());
        // The message must appear in the rows where the close is refused and be absent from the
        // others, so one comparison covers both directions. The next line does the same for the
        // settings, which stay empty after a refusal.
        EXPECT_EQ(m_messages.contains(notSaved), !c.closes) << label;
        EXPECT_EQ(frame.NetSettingsAtClose().isEmpty(), !c.closes) << label;
        if (c.closes) {
            EXPECT_EQ(frame.NetSettingsAtClose().front().value, QStringLiteral("5.6.7.8")) << label;
        }
        if (!c.closes) {
            EXPECT_TRUE(g_bFromRadio || g_bModified) << label;
        }
        // This also covers the row without a name: the path given by the save dialog becomes the
        // current file name.
        if (c.written) {
            EXPECT_EQ(g_strFileName, good) << label;
        }
        // The question callback refers to locals of this round, so the frame is destroyed before
        // they go. Destroying it directly also ends the frames that refused to close.
        m_frame.reset();
    }
    g_pMachineData = nullptr;
}

TEST_F(Frame, DriveChangesReachTheTitleAndTheOpenDeviceDialogs)
{
    FakeSysfs sys;
    CMainFrame& frame = create(sys.root());
    frame.OnSetText();
    EXPECT_TRUE(frame.windowTitle().endsWith(QStringLiteral(" [USB XX]")));

    // Stands in for a device dialog and counts the device list notices posted to it. The events
    // are passed on to QWidget afterwards, so it otherwise behaves as a normal widget.
    struct Receiver : QWidget {
        int notices = 0;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User + WM_DEVICE_LIST_CHANGED)
                ++notices;
            return QWidget::event(e);
        }
    } rw, batch;
    frame.SetRWDlg(&rw);
    sys.add({QStringLiteral("sdb"), "RADIO   \n", true, QStringLiteral("sg2")});
    ASSERT_TRUE(waitUntil([&] { return frame.windowTitle().endsWith(QStringLiteral(" [USB OK]")); }));
    ASSERT_TRUE(waitUntil([&] { return rw.notices > 0; }));
    EXPECT_EQ(batch.notices, 0);

    // Neither dialog open: only the title follows.
    frame.SetRWDlg(nullptr);
    const int before = rw.notices;
    sys.remove(QStringLiteral("sdb"));
    ASSERT_TRUE(waitUntil([&] { return frame.windowTitle().endsWith(QStringLiteral(" [USB XX]")); }));
    // One more pass delivers a notice that might still be queued; without it an unwanted one could
    // go unnoticed by the comparison below.
    QCoreApplication::processEvents();
    EXPECT_EQ(rw.notices, before);
}

TEST_F(Frame, RepeaterLinkFollowsTheConnectButton)
{
    // Declared before the server because the handler writes to it from the server's thread, and
    // locals are destroyed in reverse order.
    std::atomic<bool> peerClosed{false};
    LoopbackServer server([&](LoopbackServer& s, int fd) {
        LoopbackServer::sendText(fd, "welcome");
        while (!s.stopping()) {
            pollfd p{fd, POLLIN, 0};
            // The short poll lets the handler notice that the server is stopping. A recv() result
            // of 0 is the orderly close by the frame, a negative one an error; both count as the
            // link having ended.
            if (::poll(&p, 1, 50) == 1) {
                char b[256];
                if (::recv(fd, b, sizeof b, 0) <= 0) {
                    peerClosed = true;
                    return;
                }
            }
        }
    });
    g_nRadioKind = 2;
    writeIni("device_ip=127.0.0.1\nuse_network=1\n");
    CMainFrame& frame = create();
    // The server's port is known only at run time. It is set while Connect is still released, so
    // the first attempt already goes to the right place.
    frame.SetNetPortForTests(server.port());
    QCoreApplication::processEvents();
    // Gives the link thread more than a second in which it could wrongly connect. Checking at once
    // would pass even if the button were ignored.
    QThread::msleep(1200);
    EXPECT_FALSE(frame.Sock().HasSocket()) << "the button is not pressed: no connect";

    frame.NetConnectAction()->setChecked(true);
    ASSERT_TRUE(waitUntil([&] { return frame.Sock().IsConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return frame.windowTitle().endsWith(QStringLiteral(" [Network OK]")); }));
    // Expected here without the leading space that the title ending has, since this text is
    // written to the pane separately from the title.
    EXPECT_TRUE(waitUntil([&] { return pane(CMainFrame::kPaneLink) == QStringLiteral("[Network OK]"); }))
        << "the clock tick writes the link pane";

    frame.NetConnectAction()->setChecked(false);
    ASSERT_TRUE(waitUntil([&] { return peerClosed.load(); }));
    // The peer can see the close before the link thread has recorded it.
    EXPECT_TRUE(waitUntil([&] { return frame.Sock().State() == BaseSock::kClosed; }));
    ASSERT_TRUE(waitUntil([&] { return frame.windowTitle().endsWith(QStringLiteral(" [Network XX]")); }));
}

// A port that takes the connection and says nothing (a firewall's, another service's) is no
// repeater: the title and the link pane call the link working only once the peer has answered.
TEST_F(Frame, TheLinkIsOkOnlyOnceThePeerAnswers)
{
    std::atomic<bool> answer{false};
    LoopbackServer server([&](LoopbackServer& s, int fd) {
        while (!s.stopping()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) != 1)
                continue;
            char b[256];
            if (::recv(fd, b, sizeof b, 0) <= 0)
                return;
            // Data is read and dropped until the flag is set. A reply goes out only in response to
            // something received, so after the flag changes the link turns OK with the next data
            // the frame sends.
            if (answer)
                LoopbackServer::sendText(fd, "TEST_OAM_TO_CHCU:HEARTBEAT_ACK;\r\n");
        }
    });
    g_nRadioKind = 2;
    writeIni("device_ip=127.0.0.1\nuse_network=1\n");
    CMainFrame& frame = create();
    frame.SetNetPortForTests(server.port());
    frame.NetConnectAction()->setChecked(true);
    ASSERT_TRUE(waitUntil([&] { return frame.Sock().IsConnected(); }));
    // Two clock ticks and a heartbeat go by with a connection and no word from the peer.
    QElapsedTimer quiet;
    quiet.start();
    // Checked on each pass and not just at the end, so that even a brief OK during the quiet time
    // fails the test.
    while (quiet.elapsed() < 2500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(frame.windowTitle().endsWith(QStringLiteral(" [Network XX]")))
            << frame.windowTitle().toStdString();
        ASSERT_NE(pane(CMainFrame::kPaneLink), QStringLiteral("[Network OK]"));
    }
    answer = true;
    EXPECT_TRUE(waitUntil([&] { return frame.windowTitle().endsWith(QStringLiteral(" [Network OK]")); }));
    EXPECT_TRUE(waitUntil([&] { return pane(CMainFrame::kPaneLink) == QStringLiteral("[Network OK]"); }));
}

// Connect released and pressed again asks for the link afresh, however quickly the press follows:
// a link whose peer has gone quiet is dropped and made anew at once, as typing the address again
// does, never left standing until its heartbeats give up.
TEST_F(Frame, ConnectPressedAgainConnectsAfresh)
{
    sockaddr_in address;
    const int listener = BoundLoopbackSocket(address, SOCK_STREAM | SOCK_CLOEXEC);
    ASSERT_EQ(::listen(listener, 4), 0);
    std::atomic<int> accepted{0};
    std::atomic<bool> stop{false};
    std::thread server([&] {
        // Accepted connections are kept open until the end. If the first were closed from this
        // side, the frame would have another reason to reconnect and the second connection would
        // prove nothing about the button.
        std::vector<int> open;
        while (!stop) {
            if (LoopbackServer::waitFor(listener, POLLIN, 50) != 1)
                continue;
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            open.push_back(fd);
            ++accepted;
            // It greets, then says nothing more and keeps the connection.
            LoopbackServer::sendText(fd, "welcome\r\n");
        }
        for (int fd : open)
            ::close(fd);
    });
    g_nRadioKind = 2;
    writeIni("device_ip=127.0.0.1\nuse_network=1\n");
    CMainFrame& frame = create();
    // The socket address holds the port in network byte order, so it is converted before being
    // handed to the frame.
    frame.SetNetPortForTests(ntohs(address.sin_port));
    frame.NetConnectAction()->setChecked(true);
    EXPECT_TRUE(waitUntil([&] { return accepted == 1 && frame.Sock().IsConnected(); }));
    {
        // The link thread is held in its heartbeat, as it is while a transfer holds the link: it
        // sees neither the release nor the press, only what they leave behind.
        std::lock_guard busy(frame.Sock().ExchangeLock());
        // Long enough for the link thread to reach its next heartbeat and wait there for the lock
        // held here.
        QThread::msleep(1500);
        // The first trigger releases the button and the second presses it again, so its final
        // state equals the one before. A link thread that compared just the button state would see
        // no change.
        frame.NetConnectAction()->trigger();
        frame.NetConnectAction()->trigger();
    }
    ASSERT_TRUE(frame.NetConnectAction()->isChecked());
    // A tighter limit than the usual 8 seconds, since the point is that the old link is replaced
    // promptly.
    EXPECT_TRUE(waitUntil([&] { return accepted == 2; }, 2500)) << "connections: " << accepted;
    // The thread uses the listener and several locals by reference, so it is stopped and joined
    // before the listener is closed.
    stop = true;
    server.join();
    ::close(listener);
}

// The handheld is reached like the repeater: never outside the network mode, and then at the
// toolbar's address while Connect is pressed.
TEST_F(Frame, HandheldLinkOnlyInNetworkModeAtTheAddress)
{
    std::atomic<int> accepted{0};
    LoopbackServer server([&](LoopbackServer& s, int fd) {
        ++accepted;
        LoopbackServer::sendText(fd, "HANDHELD READY\r\n");
        // Keeps reading in slices of 50 ms, so that what the frame sends is drained and the stop
        // request is noticed soon.
        while (!s.stopping() && LoopbackServer::readFor(fd, 50).size() < 100000) {
        }
    });
    useImage("QM48", 0x12, 1, 400, 470);
    writeIni("device_ip=127.0.0.1\nuse_network=0\n");
    CMainFrame& frame = create();
    frame.SetNetPortForTests(server.port());
    frame.RebuildTreeAndMenu();
    EXPECT_TRUE(frame.NetConnectAction()->isVisible()) << "the handheld is reached through Connect";
    QCoreApplication::processEvents();
    // Again time for a wrong attempt to show itself; the accept count below confirms from the
    // server's side that none was made.
    QThread::msleep(1500);
    EXPECT_FALSE(frame.Sock().HasSocket()) << "network mode off: no connect";
    EXPECT_EQ(accepted.load(), 0);

    // OnNetMode() switches between the two modes. Turning the mode on also presses Connect, which
    // starts the link without a further click; the second call below releases the button and the
    // link closes.
    frame.OnNetMode();
    EXPECT_TRUE(frame.NetConnectAction()->isChecked());
    ASSERT_TRUE(waitUntil([&] { return frame.Sock().IsConnected(); }));
    EXPECT_EQ(frame.Sock().GetHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(accepted.load(), 1);

    frame.OnNetMode();
    EXPECT_FALSE(frame.NetConnectAction()->isChecked());
    EXPECT_TRUE(waitUntil([&] { return frame.Sock().State() == BaseSock::kClosed; }));
}

TEST_F(Frame, BusyRepeaterGivesOneMessageAndReleasesTheButton)
{
    // Sends the refusal where a greeting would come, then holds the connection until something
    // becomes readable, which includes the frame closing its end.
    LoopbackServer server([](LoopbackServer& s, int fd) {
        LoopbackServer::sendText(fd, "Server busy");
        while (!s.stopping() && LoopbackServer::waitFor(fd, POLLIN, 50) != 1) {
        }
    });
    g_nRadioKind = 2;
    writeIni("device_ip=127.0.0.1\nuse_network=1\n");
    CMainFrame& frame = create();
    frame.SetNetPortForTests(server.port());
    frame.NetConnectAction()->setChecked(true);
    ASSERT_TRUE(waitUntil([&] { return !frame.NetConnectAction()->isChecked(); }));
    EXPECT_EQ(m_messages,
              QStringList{QStringLiteral("The repeater is busy with another connection. Try again later.")});
    ASSERT_TRUE(waitUntil([&] { return frame.Sock().State() == BaseSock::kClosed; }));
    // Counted again once the socket is closed, because the message must not be repeated by the
    // closing of the link or by another attempt.
    EXPECT_EQ(m_messages.size(), 1);
}
