// A termination signal from outside while the program holds unsaved work, or a dialog holds an edit
// it refuses: the program asks nobody, ends within seconds, and its log says what became of the
// work; work kept aside is a new data file in the start folder that File > Open loads.
#include "core/config/globals.h"
#include "core/digital/digichanrules.h"
#include "core/link/fakesysfs.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "defaultimage.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/frame/mainframe.h"
#include "gui/pages/channels/chanlistbase.h"
#include "gui/station/messystemdlg.h"
#include "shippedfiles.h"
#include "terminationchild.h"
#include "terminationsignals.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

enum class Work {
    ReadFromRadio,
    EditedWithName,
    EditedWithoutName,
    DigitalDialog,
    AnalogDialog,
    StationOverRead,
    ExitQuestionOpen, // File > Exit asks to save an edit without a file name
};

struct Case {
    Work work;
    int signal;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    static const char* const works[] = {"ReadFromRadio",
                                        "EditedWithName",
                                        "EditedWithoutName",
                                        "DigitalDialogWithAnEmptyName",
                                        "AnalogDialogWithAnEmptyName",
                                        "StationOverAnUnsavedRead",
                                        "FileExitQuestionOpen"};
    const char* signal = info.param.signal == SIGINT   ? "SIGINT"
                         : info.param.signal == SIGHUP ? "SIGHUP"
                                                       : "SIGTERM";
    return std::string(works[int(info.param.work)]) + "_" + signal;
}

constexpr char kStartVariable[] = "OLVY_TERMINATION_START";
const QString kMarker = QStringLiteral("Kept 1");

// The channel the dialog of the case edits (the first of its list); the others mark the first
// analog channel.
int markedSlot(const CMachineData& image, Work work)
{
    const uint8_t list = work == Work::DigitalDialog ? CHANNEL_LIST_DIGITAL : CHANNEL_LIST_ANALOG;
    for (int i = 0; i < MAX_CHANNELS; ++i)
        if (ChannelListOf(image.m_channels[i]) == list)
            return i;
    return -1;
}

QString userFile(const QString& start)
{
    return QDir(start).filePath(QStringLiteral("mine.dat"));
}

// In the child: the frame in the start folder the parent gave, the work of the case unsaved in
// it, as a user leaves it; then the program's loop until the signal ends it.
void RunChild(Work work)
{
    const QString start = qEnvironmentVariable(kStartVariable);
    ASSERT_FALSE(start.isEmpty());
    CopyShippedFiles(start);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QDir::setCurrent(start);
    g_strStartDir = start;
    g_nLangBase = 200000;
    std::unique_ptr<CMachineData> image;
    UseDefaultImage(image, "VR615", 0x04, 1, 400, 470);
    const int slot = markedSlot(*image, work);
    ASSERT_GE(slot, 0);
    FakeSysfs sys;
    CMainFrame frame;
    frame.SetSysfsRoot(sys.root());
    ASSERT_TRUE(frame.Create());
    frame.show();
    const ScopedTerminationClose termination;

    const bool read = work == Work::ReadFromRadio || work == Work::StationOverRead;
    if (!read && work != Work::EditedWithoutName && work != Work::ExitQuestionOpen) {
        // The user's file, saved before the edit.
        ASSERT_TRUE(image->SaveDataFileWithJson(userFile(start)).saved);
        g_strFileName = userFile(start);
    }
    setName(image->m_channels[slot].Name, kMarker);
    // As a read leaves it: the radio's image, not saved, no file name.
    if (read)
        g_bFromRadio = 1;
    else
        g_bModified = 1;

    std::function<bool()> ready = [] { return true; };
    if (work == Work::DigitalDialog || work == Work::AnalogDialog) {
        QMdiSubWindow* window = frame.OnPageCommand(work == Work::DigitalDialog ? 32934 : 32862);
        ASSERT_NE(window, nullptr);
        auto* page = qobject_cast<CChanListBase*>(window->widget());
        ASSERT_NE(page, nullptr);
        page->Grid()->SetRow(1);
        // The dialog of row 1, its name emptied as a user empties it.
        QTimer::singleShot(0, page, [page] { page->OnEdit(); });
        ready = [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("1440")) : nullptr;
            if (!name || !name->isVisible())
                return false;
            if (!name->text().isEmpty()) {
                name->setFocus();
                name->selectAll();
                QTest::keyClick(name, Qt::Key_Backspace);
            }
            return name->text().isEmpty();
        };
    } else if (work == Work::StationOverRead) {
        QTimer::singleShot(0, &frame, [&frame] { frame.OnMesSystem(); });
        ready = [] { return qobject_cast<MesSystemDlg*>(QApplication::activeModalWidget()) != nullptr; };
    } else if (work == Work::ExitQuestionOpen) {
        QTimer::singleShot(0, &frame, [&frame] { frame.OnMenuCommand(CMainFrame::ID_APP_EXIT); });
        ready = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; };
    }
    AnnounceWhen(ready);
    RunProgramLoop();
    g_pMachineData = nullptr;
}

class UnsavedWorkAtATerminationSignal : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(UnsavedWorkAtATerminationSignal, EndsTheProgramAndLogsWhatBecameOfIt)
{
    const Work work = GetParam().work;
    if (InTerminationChild()) {
        RunChild(work);
        return;
    }
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    const TerminationChildEnd end = RunTerminationChild(
        15000, 10000,
        {GetParam().signal, {QStringLiteral("%1=%2").arg(QLatin1String(kStartVariable), start.path())}});
    const std::string output = end.output.toStdString();
    ASSERT_TRUE(end.asked) << output;
    EXPECT_TRUE(end.ended) << "the program still runs " << end.endedAfterMs << " ms after the signal\n"
                           << output;
    EXPECT_LT(end.endedAfterMs, 6000) << output;
    EXPECT_TRUE(end.exited && end.exitCode == 0) << output;

    // One line says what became of the unsaved work; a dialog's refused edit is named too.
    const bool read = work == Work::ReadFromRadio || work == Work::StationOverRead;
    const bool named = !read && work != Work::EditedWithoutName && work != Work::ExitQuestionOpen;
    const QString what = read    ? QStringLiteral("the data read from the radio")
                         : named ? QStringLiteral("the unsaved changes of ") + userFile(start.path())
                                 : QStringLiteral("the unsaved data (no file name yet)");
    const QRegularExpression aside(QStringLiteral("kept ") + QRegularExpression::escape(what) +
                                       QStringLiteral(" as a new file: (.+)$"),
                                   QRegularExpression::MultilineOption);
    EXPECT_EQ(end.output.count(QStringLiteral("closing for a termination signal: kept")), 1) << output;
    const QString path = aside.match(end.output).captured(1);
    ASSERT_FALSE(path.isEmpty()) << output;
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(start.path()).absolutePath());
    const bool dialog = work == Work::DigitalDialog || work == Work::AnalogDialog;
    EXPECT_EQ(end.output.count(QStringLiteral("refused to close; closed without the edit it did not take")),
              dialog ? 1 : 0)
        << output;
    if (dialog) {
        EXPECT_TRUE(end.output.contains(QStringLiteral("not shown: The name cannot be empty."))) << output;
    }

    // File > Open loads the file aside with the work in it; the user's own file is as it was.
    const QString cwd = QDir::currentPath();
    g_strStartDir = start.path();
    g_nLangBase = 200000;
    QStringList messages;
    theUi.SetMessageSink([&messages](const QString& text) { messages << text; });
    std::unique_ptr<CMachineData> image;
    UseDefaultImage(image, "VR615", 0x04, 1, 400, 470);
    const int slot = markedSlot(*image, work);
    ASSERT_GE(slot, 0);
    FakeSysfs sys;
    {
        CMainFrame frame;
        frame.SetSysfsRoot(sys.root());
        ASSERT_TRUE(frame.Create());
        QString pick = path;
        frame.SetFileDialogForTests([&pick](bool, const QString&) { return pick; });
        frame.OnFileOpen();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_EQ(g_strFileName, path);
        EXPECT_EQ(ChannelNameText(g_pMachineData->m_channels[slot].Name), kMarker);
        if (named) {
            pick = userFile(start.path());
            frame.OnFileOpen();
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            EXPECT_NE(ChannelNameText(g_pMachineData->m_channels[slot].Name), kMarker);
        }
    }
    theUi.SetMessageSink(nullptr);
    g_pMachineData = nullptr;
    resetProgramState();
    QDir::setCurrent(cwd);
}

static std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (Work work : {Work::ReadFromRadio, Work::EditedWithName, Work::EditedWithoutName, Work::DigitalDialog,
                      Work::AnalogDialog, Work::StationOverRead, Work::ExitQuestionOpen})
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            cases.push_back({work, signal});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryState, UnsavedWorkAtATerminationSignal, ::testing::ValuesIn(everyCase()),
                         caseName);

// The last guard: a main thread that never comes back to the event loop (blocked in a call) does
// not keep the program alive after a termination signal; it ends with a line saying so.
TEST(TerminationWatchdog, EndsAProgramThatDoesNotCarryOutTheSignal)
{
    if (InTerminationChild()) {
        const ScopedTerminationClose termination;
        std::fputs("asked\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    const TerminationChildEnd end = RunTerminationChild(15000, 14000);
    const std::string output = end.output.toStdString();
    ASSERT_TRUE(end.asked) << output;
    EXPECT_FALSE(end.ended) << output;
    EXPECT_TRUE(end.exited) << output;
    EXPECT_EQ(end.exitCode, 128 + SIGTERM) << output;
    EXPECT_TRUE(end.output.contains(QStringLiteral(
        "olvy: the program had not ended 10 s after SIGTERM; ended it without closing its windows")))
        << output;
}
