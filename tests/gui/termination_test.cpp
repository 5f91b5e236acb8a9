// A termination signal from outside while the program holds unsaved work, or a dialog holds an edit
// it refuses: the program asks nobody, ends within seconds, and its log says what became of the
// work; work kept aside is a new data file in the start folder that File > Open loads.
#include "core/base/asidefile.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langfile.h"
#include "core/digital/digichanfields.h"
#include "core/digital/digichanrules.h"
#include "core/digital/digigrid.h"
#include "core/general/genpages.h"
#include "core/link/fakesysfs.h"
#include "core/link/loopbackserver.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "core/repeater/repeaterdata.h"
#include "defaultimage.h"
#include "gui/app/askyesno.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/frame/ipaddressctrl.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/olvyapp.h"
#include "gui/pages/channels/chanlistbase.h"
#include "gui/pages/formpage.h"
#include "gui/pages/pdt/pdtscanfixchfrm.h"
#include "gui/pages/radio/userdefinedalertfrm.h"
#include "gui/station/messystemdlg.h"
#include "gui/station/tunninggriddlg.h"
#include "loglines.h"
#include "pageinput.h"
#include "shippedfiles.h"
#include "terminationchild.h"
#include "terminationsignals.h"
#include "testpaths.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

enum class Work {
    ReadFromRadio,
    EditedWithName,
    EditedWithoutName,
    DigitalDialog,
    AnalogDialog,
    StationOverRead,
    ExitQuestionOpen, // File > Exit asks to save an edit without a file name
    SaveAsOpen,       // File > Save As has cleared the name and shows its dialog
    LongFileName,     // the user's file has a name that a name with "-unsaved-…" added outgrows
    NetworkHandheld,  // its settings live in the document beside the data file
    RepeaterTuning,   // a changed repeater document; the tuning read waits for answers that never come
    PageEdited,       // Digital Channels opened through the frame, a name typed in its cell and Enter
    PageDialogEdited, // that, then another row's channel dialog, "Receive Only" ticked in it
    CellEditorOpen,   // Digital Channels, a name typed in its cell, its editor left open (no Enter)
    FormPageEdited,   // General Settings > Display, the power-on text typed over and Enter
    AlertCellOpen,    // User-Defined Alert Tones, a frequency typed in its cell, the editor left open
    PdtHeaderTyped,   // PDT Fixed Channels, a base and the scan range typed, the focus never left
    DuplicateTyped,   // Digital Channels, a name and Enter, then that name typed in the next row
    AnalogRowNamed,   // Analog Channels, the first row's Edit dialog, a name typed in it
    PdtHeaderRefused, // PDT Fixed Channels, a scan range typed, then a base that is no number
                      // (420.1.5) left: its refusal open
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
                                        "FileExitQuestionOpen",
                                        "FileSaveAsOpen",
                                        "EditedWithALongName",
                                        "NetworkHandheldEdited",
                                        "RepeaterTuningWithoutAnswers",
                                        "DigitalPageEdited",
                                        "DigitalPageDialogEdited",
                                        "DigitalPageCellEditorOpen",
                                        "DisplayPageEdited",
                                        "AlertCellOpen",
                                        "PdtHeaderTyped",
                                        "DuplicateNameTyped",
                                        "AnalogRowNamed",
                                        "PdtHeaderRefusalOpen"};
    const char* signal = info.param.signal == SIGINT   ? "SIGINT"
                         : info.param.signal == SIGHUP ? "SIGHUP"
                                                       : "SIGTERM";
    return std::string(works[int(info.param.work)]) + "_" + signal;
}

constexpr char kStartVariable[] = "OLVY_TERMINATION_START";
const QString kMarker = QStringLiteral("Kept 1");

// The channel the dialog of the case edits (the first of its list); the others mark the first
// analog channel.
int markedSlot(const CMachineData& image, Work work, int after = -1)
{
    const bool digital = work == Work::DigitalDialog || work == Work::PageEdited ||
                         work == Work::PageDialogEdited || work == Work::CellEditorOpen ||
                         work == Work::DuplicateTyped;
    const uint8_t list = digital ? CHANNEL_LIST_DIGITAL : CHANNEL_LIST_ANALOG;
    for (int i = after + 1; i < MAX_CHANNELS; ++i)
        if (ChannelListOf(image.m_channels[i]) == list)
            return i;
    return -1;
}

bool onAPage(Work work)
{
    return work == Work::PageEdited || work == Work::PageDialogEdited || work == Work::CellEditorOpen ||
           work == Work::FormPageEdited || work >= Work::AlertCellOpen;
}

// The edit of the case lies in a channel's name (markedSlot's channel).
bool inAChannelName(Work work)
{
    return work != Work::FormPageEdited && work != Work::AlertCellOpen && work != Work::PdtHeaderTyped &&
           work != Work::PdtHeaderRefused;
}

// The image the case starts from: a PDT one for the PDT page.
void UseCaseImage(std::unique_ptr<CMachineData>& image, Work work)
{
    if (work == Work::NetworkHandheld)
        UseDefaultImage(image, "QM48", 0x12, 1, 400, 470);
    else
        UseDefaultImage(image, "VR615",
                        work == Work::PdtHeaderTyped || work == Work::PdtHeaderRefused ? 0x12 : 0x04, 1, 400,
                        470);
}

// What the alert and PDT cases type.
constexpr int kAlertFrequencyHz = 1230;
const QString kPdtBase = QStringLiteral("420");
const QString kPdtScanHigh = QStringLiteral("77");
const QString kPdtBaseMistyped = QStringLiteral("420.1.5");

QString powerOnText(const CMachineData& image)
{
    const auto& text = image.m_generalSettings.Lcd.WelcomeText;
    return FixedText(text, int(std::size(text)));
}

bool fromRead(Work work)
{
    return work == Work::ReadFromRadio || work == Work::StationOverRead;
}

// The work of the case is a file's the user has.
bool named(Work work)
{
    return !fromRead(work) && work != Work::EditedWithoutName && work != Work::ExitQuestionOpen;
}

QString userFile(const QString& start, Work work = Work::EditedWithName)
{
    // 78 characters of three bytes each: the name fits, with "-unsaved-…" added it would not.
    return QDir(start).filePath(work == Work::LongFileName
                                    ? QString(78, QChar(0x5B57)) + QStringLiteral(".dat")
                                    : QStringLiteral("mine.dat"));
}

// A repeater that greets the link and keeps it, its heartbeat answered, but that answers none of
// the tuning queries: the exchange would wait for them for half a minute.
std::unique_ptr<LoopbackServer> SilentRepeater()
{
    return std::make_unique<LoopbackServer>([](LoopbackServer& server, int fd) {
        LoopbackServer::sendText(fd, "welcome");
        while (!server.stopping()) {
            char bytes[256];
            if (LoopbackServer::waitFor(fd, POLLIN, 50) != 1)
                continue;
            const ssize_t got = ::recv(fd, bytes, sizeof bytes, 0);
            if (got <= 0)
                return;
            if (QByteArray(bytes, int(got)).contains("HEARTBEAT"))
                LoopbackServer::sendText(fd, "TEST_OAM_TO_CHCU:HEARTBEAT_ACK;\r\n");
        }
    });
}

// In the child: the user's repeater document, opened and changed; the link to the repeater up,
// and the tuning grid's Read under way.
std::function<bool()> OpenRepeaterTuning(CMainFrame& frame, const QString& file, uint16_t port)
{
    QFile document(file);
    if (!document.open(QIODevice::WriteOnly))
        return [] { return false; };
    document.write("[SECTION_MODEL]\ntype=2\nsubtype=1\nmodel=TOVELA_REPEATER\nfreqno=1\n"
                   "freqmin=400000000\nfreqmax=470000000\n");
    document.close();
    frame.SetFileDialogForTests([file](bool, const QString&) { return file; });
    // It says which sections the short file lacked.
    theUi.SetMessageSink([](const QString&) {});
    frame.OnFileOpen();
    theUi.SetMessageSink(nullptr);
    if (g_strModelName != QStringLiteral("RQT6210") || !g_pRepeaterIni)
        return [] { return false; };
    IniSetValue(g_pRepeaterIni, u"SECTION_TEST", u"value", &kMarker, INI_TYPE_STRING);
    frame.SetNetPortForTests(port);
    frame.NetAddress()->SetAddress(0x7F000001);
    return [&frame, asked = false]() mutable {
        // Linked to this repeater, not to the address the document's network mode tried first.
        if (!frame.Sock().IsConnected() || frame.Sock().GetHost() != QStringLiteral("127.0.0.1"))
            return false;
        auto* grid = qobject_cast<CTunningGridDlg*>(QApplication::activeModalWidget());
        if (!grid) {
            if (!asked)
                QTimer::singleShot(0, &frame, [&frame] { frame.OnBatchTuning(); });
            asked = true;
            return false;
        }
        if (!grid->Busy())
            grid->OnRead();
        return grid->Busy();
    };
}

// Holds the main thread for good when its window is asked to close.
class HoldOnClose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            for (;;)
                ::pause();
        return QObject::eventFilter(watched, event);
    }
};

// In the child: the frame in the start folder the parent gave, the work of the case unsaved in
// it, as a user leaves it; then the program's loop until the signal ends it.
void RunChild(Work work)
{
    const QString start = qEnvironmentVariable(kStartVariable);
    ASSERT_FALSE(start.isEmpty());
    // The run command has laid it out already.
    if (QDir(start).isEmpty())
        CopyShippedFiles(start);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QDir::setCurrent(start);
    g_strStartDir = start;
    g_nLangBase = 200000;
    std::unique_ptr<CMachineData> image;
    UseCaseImage(image, work);
    const int slot = markedSlot(*image, work);
    ASSERT_TRUE(slot >= 0 || !inAChannelName(work));
    FakeSysfs sys;
    CMainFrame frame;
    frame.SetSysfsRoot(sys.root());
    ASSERT_TRUE(frame.Create());
    frame.show();
    const ScopedTerminationClose termination;
    std::function<bool()> ready = [] { return true; };
    std::unique_ptr<LoopbackServer> repeater;
    if (work == Work::RepeaterTuning) {
        repeater = SilentRepeater();
        ready = OpenRepeaterTuning(frame, userFile(start, work), repeater->port());
        AnnounceWhen(ready);
        RunProgramLoop();
        g_pMachineData = nullptr;
        return;
    }

    if (named(work)) {
        // The user's file, saved before the edit.
        ASSERT_TRUE(image->SaveDataFileWithJson(userFile(start, work)).saved);
        g_strFileName = userFile(start, work);
    }
    // Edited through a page, the work is what the page holds.
    if (!onAPage(work)) {
        setName(image->m_channels[slot].Name, kMarker);
        if (work == Work::NetworkHandheld)
            image->m_pocDevice.Account = kMarker;
        // As a read leaves it: the radio's image, not saved, no file name.
        if (fromRead(work))
            g_bFromRadio = 1;
        else
            g_bModified = 1;
    }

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
    } else if (work == Work::AlertCellOpen) {
        QMdiSubWindow* window = frame.OnPageCommand(32779);
        ASSERT_NE(window, nullptr);
        auto* page = qobject_cast<CUserDefinedAlertFrm*>(window->widget());
        ASSERT_NE(page, nullptr);
        ready = [page, image = image.get()] {
            CSubEdit* cell = page->CellEditor();
            if (!cell->isVisible()) {
                clickCell(page->Grid(), 1, 1);
                return false;
            }
            const QString typed = QString::number(kAlertFrequencyHz);
            if (cell->text() != typed) {
                QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(cell, typed);
            }
            // Left open: the frequency is the editor's alone.
            return cell->isVisible() && cell->text() == typed &&
                   image->m_alert.TemplateFreq[0][0] != kAlertFrequencyHz / 10;
        };
    } else if (work == Work::PdtHeaderTyped) {
        QMdiSubWindow* window = frame.OnPageCommand(32933);
        ASSERT_NE(window, nullptr);
        auto* page = qobject_cast<CPdtScanFixChFrm*>(window->widget());
        ASSERT_NE(page, nullptr);
        ready = [page, image = image.get()] {
            const std::pair<int, QString> fields[] = {{CPdtScanFixChFrm::kBase1, kPdtBase},
                                                      {CPdtScanFixChFrm::kScanHigh, kPdtScanHigh}};
            for (const auto& [id, text] : fields) {
                CSubEdit* edit = page->HeaderEdit(id);
                if (!edit->isVisible())
                    return false;
                // Typed without the focus: only a field the focus leaves commits.
                if (edit->hasFocus())
                    page->Grid()->setFocus();
                if (edit->text() != text) {
                    edit->selectAll();
                    QTest::keyClicks(edit, text);
                }
            }
            for (const auto& [id, text] : fields)
                if (page->HeaderEdit(id)->text() != text)
                    return false;
            return image->m_pdtFixedChannels.Freq1 != 420000000u &&
                   image->m_pdtScanParams.Word4 != kPdtScanHigh.toUInt();
        };
    } else if (work == Work::PdtHeaderRefused) {
        QMdiSubWindow* window = frame.OnPageCommand(32933);
        ASSERT_NE(window, nullptr);
        auto* page = qobject_cast<CPdtScanFixChFrm*>(window->widget());
        ASSERT_NE(page, nullptr);
        ready = [page, left = false]() mutable {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                return true;
            CSubEdit* high = page->HeaderEdit(CPdtScanFixChFrm::kScanHigh);
            CSubEdit* base = page->HeaderEdit(CPdtScanFixChFrm::kBase1);
            if (left || !high->isVisible() || !base->isVisible())
                return false;
            if (high->text() != kPdtScanHigh) {
                high->selectAll();
                QTest::keyClicks(high, kPdtScanHigh);
            }
            // The base entered, typed with a second point, then left (no window is active here to
            // move the focus): its refusal opens.
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(base, &in);
            base->selectAll();
            QTest::keyClicks(base, kPdtBaseMistyped);
            left = true;
            QTimer::singleShot(0, base, [base] {
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(base, &out);
            });
            return false;
        };
    } else if (work == Work::AnalogRowNamed) {
        QMdiSubWindow* window = frame.OnPageCommand(32862);
        ASSERT_NE(window, nullptr);
        auto* page = qobject_cast<CChanListBase*>(window->widget());
        ASSERT_NE(page, nullptr);
        page->Grid()->SetRow(1);
        QTimer::singleShot(0, page, [page] { page->OnEdit(); });
        ready = [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("1440")) : nullptr;
            if (!name || !name->isVisible())
                return false;
            if (name->text() != kMarker) {
                name->selectAll();
                QTest::keyClicks(name, kMarker);
            }
            return name->text() == kMarker;
        };
    } else if (work == Work::FormPageEdited) {
        QMdiSubWindow* window = frame.OnPageCommand(32909);
        ASSERT_NE(window, nullptr);
        auto* page = qobject_cast<CFormPage*>(window->widget());
        ASSERT_NE(page, nullptr);
        ready = [page] {
            auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(GenLcdIds::PowerOnText));
            if (!edit || !edit->isVisible())
                return false;
            if (!edit->isEnabled()) {
                click(page, GenLcdIds::PowerOnChar);
                return false;
            }
            if (edit->text() != kMarker) {
                type(page, GenLcdIds::PowerOnText, kMarker);
                QTest::keyClick(edit, Qt::Key_Return);
            }
            // Typed, not yet in the image: the page writes it back when it lets go.
            return edit->text() == kMarker;
        };
    } else if (onAPage(work)) {
        QMdiSubWindow* window = frame.OnPageCommand(32934);
        ASSERT_NE(window, nullptr);
        auto* page = qobject_cast<CChanListBase*>(window->widget());
        ASSERT_NE(page, nullptr);
        ready = [page, work, slot, image = image.get(), typed = false]() mutable {
            if (!typed) {
                clickCell(page->Grid(), 1, DigiCol::Name);
                if (!page->CellEdit()->isVisible())
                    return false;
                QTest::keyClick(page->CellEdit(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(page->CellEdit(), kMarker);
                // Left open: what is typed is the editor's alone.
                if (work == Work::CellEditorOpen)
                    return page->CellEdit()->isVisible() && page->CellEdit()->text() == kMarker &&
                           ChannelNameText(image->m_channels[slot].Name) != kMarker;
                QTest::keyClick(page->CellEdit(), Qt::Key_Return);
                typed = ChannelNameText(image->m_channels[slot].Name) == kMarker;
                if (!typed || work == Work::PageEdited)
                    return typed;
                if (work == Work::DuplicateTyped)
                    return false;
                page->Grid()->SetRow(2);
                QTimer::singleShot(0, page, [page] { page->OnEdit(); });
                return false;
            }
            if (work == Work::DuplicateTyped) {
                // The next row's name typed as the first's, its editor left open: the name rule
                // refuses it.
                if (!page->CellEdit()->isVisible() || page->EditRow() != 2) {
                    clickCell(page->Grid(), 2, DigiCol::Name);
                    return false;
                }
                if (page->CellEdit()->text() != kMarker) {
                    QTest::keyClick(page->CellEdit(), Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(page->CellEdit(), kMarker);
                }
                return page->CellEdit()->isVisible() && page->CellEdit()->text() == kMarker;
            }
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* only = dialog ? dialog->findChild<QCheckBox*>(QStringLiteral("1283")) : nullptr;
            if (!only || !only->isVisible())
                return false;
            if (!only->isChecked())
                QTest::mouseClick(only, Qt::LeftButton, {}, QPoint(4, only->height() / 2));
            return only->isChecked();
        };
    } else if (work == Work::StationOverRead) {
        QTimer::singleShot(0, &frame, [&frame] { frame.OnMesSystem(); });
        ready = [] { return qobject_cast<MesSystemDlg*>(QApplication::activeModalWidget()) != nullptr; };
    } else if (work == Work::ExitQuestionOpen) {
        QTimer::singleShot(0, &frame, [&frame] { frame.OnMenuCommand(CMainFrame::ID_APP_EXIT); });
        ready = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; };
    } else if (work == Work::SaveAsOpen) {
        QTimer::singleShot(0, &frame, [&frame] { frame.OnMenuCommand(CMainFrame::ID_FILE_SAVE_AS); });
        ready = [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; };
    }
    // A close that never comes back (OLVY_HOLD_CLOSE: the channel dialog's, or the page window's
    // after the dialog closed): the main thread is held there until the watchdog ends the program.
    const QByteArray hold = qgetenv("OLVY_HOLD_CLOSE");
    if (!hold.isEmpty())
        ready = [ready, hold, &frame, held = false]() mutable {
            if (!ready())
                return false;
            QWidget* target =
                hold == "page" ? frame.findChild<QMdiSubWindow*>() : QApplication::activeModalWidget();
            if (!target)
                return false;
            if (!held)
                target->installEventFilter(new HoldOnClose(target));
            held = true;
            return true;
        };
    // On a real display, once the window is there.
    AnnounceWhen(
        [&frame, ready] { return frame.windowHandle() && frame.windowHandle()->isExposed() && ready(); });
    RunProgramLoop();
    g_pMachineData = nullptr;
}

// One line says what became of the unsaved work (occasion: how the line begins); a dialog's
// refused edit is named too; the work kept aside loads with File > Open.
void ExpectTheWorkKept(const TerminationChildEnd& end, const QString& start, Work work,
                       const QString& occasion = QStringLiteral("closing for a termination signal:"),
                       bool dialogTaken = true)
{
    const std::string output = end.output.toStdString();
    const QString what = fromRead(work) ? QStringLiteral("the data read from the radio")
                         : named(work)  ? QStringLiteral("the unsaved changes of ") + userFile(start, work)
                                        : QStringLiteral("the unsaved data (no file name yet)");
    const QRegularExpression aside(QStringLiteral("kept ") + QRegularExpression::escape(what) +
                                       QStringLiteral(" as a new file: (.+)$"),
                                   QRegularExpression::MultilineOption);
    EXPECT_FALSE(end.output.contains(QStringLiteral("Sanitizer"))) << output;
    // One file, the last the log names; its name says when it was kept.
    const QStringList kept = QDir(start).entryList({QStringLiteral("*-unsaved-*.dat")}, QDir::Files);
    EXPECT_EQ(kept.size(), 1) << kept.join(' ').toStdString() << "\n" << output;
    QString path;
    for (auto match = aside.globalMatch(end.output); match.hasNext();)
        path = match.next().captured(1);
    ASSERT_FALSE(path.isEmpty()) << output;
    // The line that names it is in the start folder's log too, which a closed terminal leaves
    // readable where it takes no standard error.
    QFile log(QDir(start).filePath(QStringLiteral("olvy.log")));
    EXPECT_TRUE(log.open(QIODevice::ReadOnly) &&
                QString::fromUtf8(log.readAll()).contains(QStringLiteral(" as a new file: %1\n").arg(path)))
        << "olvy.log does not name " << path.toStdString() << "\n"
        << output;
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(start).absolutePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("-unsaved-[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.dat$"))
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();
    // Named after the work, as far as a name can hold it.
    if (named(work)) {
        const QString stem = QFileInfo(userFile(start, work)).completeBaseName();
        const QString head = QFileInfo(path).fileName().section(QStringLiteral("-unsaved-"), 0, 0);
        EXPECT_TRUE(!head.isEmpty() && stem.startsWith(head)) << path.toStdString();
    }
    if (work == Work::RepeaterTuning) {
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        const QByteArray bytes = kept.readAll();
        EXPECT_TRUE(
            bytes.contains(QByteArray(reinterpret_cast<const char*>(kMarker.utf16()), kMarker.size() * 2)));
        REPEATER_MODEL_INFO info;
        EXPECT_TRUE(g_RepeaterData.ReadModelInfo(&info, path));
        return;
    }
    const bool dialog = work == Work::DigitalDialog || work == Work::AnalogDialog;
    EXPECT_EQ(end.output.count(QStringLiteral("refused to close; closed without the edit it did not take")),
              dialog ? 1 : 0)
        << output;
    if (dialog) {
        EXPECT_TRUE(end.output.contains(QStringLiteral("not shown: The name cannot be empty."))) << output;
    }

    // File > Open loads the file aside with the work in it; the user's own file is as it was.
    const QString cwd = QDir::currentPath();
    g_strStartDir = start;
    g_nLangBase = 200000;
    QStringList messages;
    theUi.SetMessageSink([&messages](const QString& text) { messages << text; });
    std::unique_ptr<CMachineData> image;
    UseCaseImage(image, work);
    const int slot = markedSlot(*image, work);
    ASSERT_TRUE(slot >= 0 || !inAChannelName(work));
    // The next digital channel, whose refused name keeps the one it had.
    const int refused = work == Work::DuplicateTyped ? markedSlot(*image, work, slot) : -1;
    const QString refusedName = refused >= 0 ? ChannelNameText(image->m_channels[refused].Name) : QString();
    if (work == Work::DuplicateTyped)
        ASSERT_GE(refused, 0);
    // The channel of the page's second row, whose dialog ticks "Receive Only".
    const int ticked = markedSlot(*image, work, slot);
    if (work == Work::PageDialogEdited) {
        ASSERT_GE(ticked, 0);
        ASSERT_EQ(DigiField::OnlyRx(image->m_channels[ticked]), 0);
    }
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
        if (work == Work::FormPageEdited)
            EXPECT_EQ(powerOnText(*g_pMachineData), kMarker) << "the display page's power-on text";
        else if (work == Work::AlertCellOpen)
            EXPECT_EQ(g_pMachineData->m_alert.TemplateFreq[0][0], kAlertFrequencyHz / 10) << "the alert cell";
        else if (work == Work::PdtHeaderTyped) {
            EXPECT_EQ(g_pMachineData->m_pdtFixedChannels.Freq1, 420000000u) << "the typed base";
            EXPECT_EQ(g_pMachineData->m_pdtScanParams.Word4, kPdtScanHigh.toUInt()) << "the typed scan range";
        } else if (work == Work::PdtHeaderRefused) {
            EXPECT_EQ(g_pMachineData->m_pdtFixedChannels.Freq1, image->m_pdtFixedChannels.Freq1)
                << "the refused base, neither cut nor stored";
            EXPECT_EQ(g_pMachineData->m_pdtScanParams.Word4, kPdtScanHigh.toUInt()) << "the typed scan range";
        } else
            EXPECT_EQ(ChannelNameText(g_pMachineData->m_channels[slot].Name), kMarker);
        if (refused >= 0) {
            EXPECT_EQ(ChannelNameText(g_pMachineData->m_channels[refused].Name), refusedName)
                << "the refused name's channel keeps its own";
        }
        if (work == Work::PageDialogEdited) {
            EXPECT_EQ(DigiField::OnlyRx(g_pMachineData->m_channels[ticked]) != 0, dialogTaken)
                << "the dialog's tick";
        }
        if (work == Work::NetworkHandheld) {
            EXPECT_EQ(g_pMachineData->m_pocDevice.Account, kMarker) << "the settings beside the data file";
        }
        if (named(work)) {
            pick = userFile(start, work);
            frame.OnFileOpen();
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            if (inAChannelName(work))
                EXPECT_NE(ChannelNameText(g_pMachineData->m_channels[slot].Name), kMarker);
            EXPECT_NE(powerOnText(*g_pMachineData), kMarker);
        }
    }
    theUi.SetMessageSink(nullptr);
    g_pMachineData = nullptr;
    resetProgramState();
    QDir::setCurrent(cwd);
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
    TerminationChildStart how{GetParam().signal,
                              {QStringLiteral("%1=%2").arg(QLatin1String(kStartVariable), start.path())}};
    how.watchFor = "closing for a termination signal: kept";
    const TerminationChildEnd end = RunTerminationChild(kChildStateMs, kChildStateMs, how);
    const std::string output = end.output.toStdString();
    ASSERT_TRUE(end.asked) << output;
    if (work == Work::RepeaterTuning) {
        // The work was kept before anything waited; the exchange with a repeater that no longer
        // answers is given up, and the program ends as from any other state.
        EXPECT_GE(end.watchedAfterMs, 0) << output;
        EXPECT_LT(end.watchedAfterMs, kOrderlyEndMs) << output;
        EXPECT_TRUE(end.output.contains(QStringLiteral("the tuning exchange with the repeater was given up")))
            << output;
        // What the given-up exchange got is no result: the dialog closed without it.
        const QString done = olvy::loadLangString(TestResDir(), 200000, 235);
        ASSERT_FALSE(done.isEmpty());
        EXPECT_FALSE(end.output.contains(done)) << output;
    }
    EXPECT_TRUE(end.ended) << "the program still runs " << end.endedAfterMs << " ms after the signal\n"
                           << output;
    EXPECT_LT(end.endedAfterMs, kOrderlyEndMs) << output;
    EXPECT_TRUE(end.exited && end.exitCode == 0) << output;

    ExpectTheWorkKept(end, start.path(), work);
}

static std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (Work work : {Work::ReadFromRadio, Work::EditedWithName, Work::EditedWithoutName, Work::DigitalDialog,
                      Work::AnalogDialog, Work::StationOverRead, Work::ExitQuestionOpen})
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            cases.push_back({work, signal});
    // States where the signal's kind makes no difference of their own.
    for (Work work : {Work::SaveAsOpen, Work::LongFileName, Work::NetworkHandheld, Work::RepeaterTuning,
                      Work::PageDialogEdited, Work::PdtHeaderRefused})
        cases.push_back({work, SIGTERM});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryState, UnsavedWorkAtATerminationSignal, ::testing::ValuesIn(everyCase()),
                         caseName);

// The last guard: a main thread that never comes back to the event loop (blocked in a call) does
// not keep the program alive after a termination signal; it ends with a line saying so, naming the
// signal that came first, and what became of the work: the file it was kept in, or where no keeper
// ran, whether the data held unsaved changes. The line goes to the start folder's log file too (a
// closed terminal takes none). The bound is counted from the first signal, however many follow;
// the program ends by that first signal.
TEST(TerminationWatchdog, EndsAProgramThatDoesNotCarryOutTheSignal)
{
    static const QString kKept = QStringLiteral("/kept/石狮-unsaved-20261217-180000.dat");
    if (InTerminationChild()) {
        g_strStartDir = qEnvironmentVariable("OLVY_WATCHDOG_START");
        const ScopedTerminationClose termination;
        const QString how = qEnvironmentVariable("OLVY_WATCHDOG_CASE");
        QObject owner;
        if (how == QLatin1String("keeper")) {
            // The work is kept, and then the program blocks before it closes.
            SetWorkKeeper(&owner, [](bool) {
                NoteWorkOutcome(WorkOutcome::Kept, kKept);
                for (;;)
                    ::pause();
            });
            AnnounceWhen([] { return true; });
            RunProgramLoop();
            return;
        }
        // Blocked before the loop could take the signal: no keeper runs.
        if (how == QLatin1String("unchanged"))
            SetWorkKeeper(
                &owner, [](bool) {}, [] { return 0; });
        else if (how == QLatin1String("changed"))
            SetWorkKeeper(
                &owner, [](bool) {}, [] { return 1; });
        std::fputs("asked\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    const struct {
        const char* how;
        int signal;
        QString work;
    } cases[] = {
        {"none", SIGTERM, QStringLiteral("the unsaved work, if any, was not kept: lost")},
        {"keeper", SIGTERM, QStringLiteral("the unsaved work was kept aside in ") + kKept},
        {"unchanged", SIGINT,
         QStringLiteral(
             "the data held no unsaved changes (a value still being typed, if any, was not kept)")},
        {"changed", SIGHUP, QStringLiteral("the unsaved work was not kept: lost")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QTemporaryDir start;
        ASSERT_TRUE(start.isValid());
        TerminationChildStart how{c.signal, {}, {SIGINT, SIGHUP, SIGTERM}, 3000};
        how.environment << QStringLiteral("OLVY_WATCHDOG_CASE=") + QLatin1String(c.how)
                        << QStringLiteral("OLVY_WATCHDOG_START=") + start.path();
        const TerminationChildEnd end = RunTerminationChild(15000, 14000, how);
        const std::string output = end.output.toStdString();
        ASSERT_TRUE(end.asked) << output;
        EXPECT_FALSE(end.ended) << output;
        // Ended by the signal, as its default action ends a program: the shell shows 128 + it.
        EXPECT_FALSE(end.exited) << output;
        EXPECT_EQ(end.signal, c.signal) << output;
        EXPECT_LT(end.endedAfterMs, 11500) << output;
        const QString line = QStringLiteral("olvy: the program had not ended 10 s after %1; ended it without "
                                            "closing its windows; %2\n")
                                 .arg(QLatin1String(c.signal == SIGINT   ? "SIGINT"
                                                    : c.signal == SIGHUP ? "SIGHUP"
                                                                         : "SIGTERM"),
                                      c.work);
        EXPECT_TRUE(end.output.contains(line)) << output;
        QFile log(start.filePath(QStringLiteral("olvy.log")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "no log file in the start folder";
        EXPECT_EQ(QString::fromLocal8Bit(log.readAll()), line);
    }
}

// Each line of the defence against waiting for a person holds on its own: a question open when
// the signal comes takes the answer that closes; a question asked after it is not asked (not even
// of a test's answer); a window's question before it closes closes without asking; a dialog that
// opens after it closes as it opens.
TEST(TerminationDefence, EachLineHoldsOnItsOwn)
{
    const ScopedTerminationClose closing;
    const LogLines log;
    QWidget window;
    window.show();
    QSet<QWidget*> shown;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && !shown.contains(box)) {
            shown.insert(box);
            if (shown.size() == 1)
                ::raise(SIGTERM);
        }
    });
    watch.start();
    EXPECT_TRUE(AskBeforeClosing(&window, QStringLiteral("Station"), QStringLiteral("Stop the run?"), {}));
    ASSERT_TRUE(TerminationRequested());

    const auto yes = [](const QString&) { return true; };
    SetAskYesNoForTests(yes);
    EXPECT_FALSE(AskYesNo(QStringLiteral("Delete the contact?")));
    SetAskYesNoForTests(nullptr);
    EXPECT_FALSE(
        AskYesNoOver(&window, QStringLiteral("Loader"), QStringLiteral("Overwrite the board?"), yes));
    EXPECT_TRUE(AskBeforeClosing(&window, QStringLiteral("Station"), QStringLiteral("Leave?"),
                                 [](const QString&) { return false; }));
    EXPECT_EQ(log.With(QStringLiteral("not asked, taken as No")).size(), 2)
        << log.Lines().join('\n').toStdString();

    QDialog dialog;
    QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(2); }); // the test's own bound
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    watch.stop();
    EXPECT_EQ(shown.size(), 1) << "only the question open when the signal came was shown";
    EXPECT_EQ(log.With(QStringLiteral("as it opened")).size(), 1) << log.Lines().join('\n').toStdString();
}

// Where the test's own virtual display runs: the Xvfb whose arguments name the display.
bool XvfbRunsOn(const QString& display, bool end = false, const QString& startDir = QString())
{
    bool found = false;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> arguments = cmdline.readAll().split('\0');
        if (arguments.isEmpty() || !arguments.first().endsWith("Xvfb") ||
            !arguments.contains(display.toLatin1()))
            continue;
        // A run command's display: the one it started, not another test's that took the number
        // since it ended.
        if (!startDir.isEmpty()) {
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (!environ.open(QIODevice::ReadOnly) ||
                !environ.readAll().split('\0').contains(("OLVY_START_DIR=" + startDir).toLocal8Bit()))
                continue;
        }
        found = true;
        if (end)
            ::kill(pid.toInt(), SIGKILL);
    }
    return found;
}

namespace {

// The display the test starts for its child, on a number the server picks.
QString StartOwnDisplay(QProcess& server)
{
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QElapsedTimer wait;
    wait.start();
    while (!server.canReadLine() && wait.elapsed() < kChildStateMs && server.state() != QProcess::NotRunning)
        server.waitForReadyRead(100);
    const QString number = QString::fromLatin1(server.readLine()).trimmed();
    return number.isEmpty() ? QString() : QLatin1Char(':') + number;
}

} // namespace

enum class DisplayEnd {
    RunCommandInterrupted,
    RunCommandHungUp,
    RunCommandTerminated,
    RunCommandTerminatedWhileTheProgramIsRenamed,
    ProgramKilledWithoutASessionBus,
    ProgramOnAGivenDisplayKilledWithoutASessionBus,
    ProgramStartedOnAGivenDisplayWithoutASessionBus,
    DisplayGone,
    DisplayKilledWithAPageOpen,
    DisplayKilledWithAFormPageEdited,
    DisplayKilledWithACellEditorOpen,
    DisplayKilledWithARowDialogOpen,
    DisplayKilledWithAnAnalogRowDialogOpen,
    DisplayKilledWithAnAlertCellOpen,
    DisplayKilledWithAPdtHeaderTyped,
    DisplayKilledWithADuplicateNameTyped,
    DisplayKilledWithAFileDialogOpen
};

// The work of a display that goes away under the program: what the open page or dialog holds.
Work displayWork(DisplayEnd end)
{
    switch (end) {
    case DisplayEnd::DisplayKilledWithAPageOpen:
        return Work::PageEdited;
    case DisplayEnd::DisplayKilledWithAFormPageEdited:
        return Work::FormPageEdited;
    case DisplayEnd::DisplayKilledWithACellEditorOpen:
        return Work::CellEditorOpen;
    case DisplayEnd::DisplayKilledWithARowDialogOpen:
        return Work::PageDialogEdited;
    case DisplayEnd::DisplayKilledWithAnAnalogRowDialogOpen:
        return Work::AnalogRowNamed;
    case DisplayEnd::DisplayKilledWithAnAlertCellOpen:
        return Work::AlertCellOpen;
    case DisplayEnd::DisplayKilledWithAPdtHeaderTyped:
        return Work::PdtHeaderTyped;
    case DisplayEnd::DisplayKilledWithADuplicateNameTyped:
        return Work::DuplicateTyped;
    case DisplayEnd::DisplayKilledWithAFileDialogOpen:
        return Work::SaveAsOpen;
    default:
        return Work::EditedWithName;
    }
}

// What the README's run command needs to start a display of its own.
std::string MissingDisplayTool()
{
    for (const char* tool : {"Xvfb", "xauth", "setsid", "mcookie"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return std::string(tool) + " is not installed";
    return {};
}

// The README's run command without a display, its process group of its own, in start.
TerminationChildStart RunCommand(const QString& start)
{
    TerminationChildStart how;
    how.environment = {QStringLiteral("%1=%2").arg(QLatin1String(kStartVariable), start),
                       QStringLiteral("OLVY_START_DIR=") + start, QStringLiteral("OLVY_TEST_ON_DISPLAY=1")};
    how.unset = {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM"),
                 QStringLiteral("DISPLAY")};
    how.launcher = {QStringLiteral("bash"), TestSourceDir() + QStringLiteral("/scripts/start.sh")};
    how.wholeGroup = true;
    return how;
}

// The virtual display the run command said it started.
QString RunCommandDisplay(const QString& output)
{
    return QRegularExpression(QStringLiteral("\\(Xvfb (:[0-9]+)\\)")).match(output).captured(1);
}

// The processes still running (zombies aside) that a run in start started: each carries its start
// folder in its environment. Ended, and named, as they are found.
QStringList EndWhatTheRunLeft(const QString& start)
{
    QStringList left;
    const QByteArray mark = ("OLVY_START_DIR=" + start).toLocal8Bit();
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0 || pid.toInt() == int(::getpid()))
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(mark) ||
            !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        if (text.mid(text.lastIndexOf(')') + 2, 1) == "Z")
            continue;
        left << text.mid(text.indexOf('(') + 1, text.lastIndexOf(')') - text.indexOf('(') - 1);
        ::kill(pid.toInt(), SIGKILL);
    }
    return left;
}

// The PID the run command in start prints for its program: this test program, run by it.
pid_t RunProgramPid(const QString& start)
{
    const QByteArray mark = ("OLVY_START_DIR=" + start).toLocal8Bit();
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (pid.toInt() > 0 && pid.toInt() != int(::getpid()) &&
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() ==
                QCoreApplication::applicationFilePath() &&
            environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
            return pid_t(pid.toInt());
    }
    return 0;
}

// In a program the run command started: waits, bounded, until the run command has looked at it
// wanted times (each look ends in a pause it starts), and says how many it saw.
int RunCommandLooks(int wanted)
{
    const QString runCommand = QString::number(::getppid());
    QSet<QString> pauses;
    QElapsedTimer timer;
    timer.start();
    while (pauses.size() < wanted && timer.elapsed() < kChildStateMs / 2) {
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (pid.toInt() <= 0 || !stat.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> fields = stat.readAll().split(' ');
            if (fields.size() > 3 && fields[1] == "(sleep)" && fields[3] == runCommand.toLatin1())
                pauses.insert(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return int(pauses.size());
}

class TerminationOnADisplay : public ::testing::TestWithParam<DisplayEnd> {};

// The README's run command on a machine without a display, signalled as a terminal does (its whole
// foreground group gets Ctrl+C or the hang-up): the program keeps its work on the display it still
// has and ends, and the display ends after it. A display that goes away under the program: the
// work is kept aside all the same, also what an open page holds.
TEST_P(TerminationOnADisplay, KeepsTheWorkAndLeavesNothingRunning)
{
    const bool displayGone = GetParam() >= DisplayEnd::DisplayGone;
    const Work work = displayWork(GetParam());
    if (InTerminationChild()) {
        // The program's handlers take termination signals until it exits; the test's own come back
        // after it. A signal the run command passes on as the program ends, which a hang-up or
        // Ctrl+C reached too, would end this stand-in by its default action.
        for (int number : {SIGTERM, SIGINT, SIGHUP})
            std::signal(number, SIG_IGN);
        if (GetParam() == DisplayEnd::RunCommandTerminatedWhileTheProgramIsRenamed) {
            // The name /proc shows for the program changes all along, as in an exec: the run
            // command that looks at the program reads each of its files whole. A look that read
            // line by line would lose its place on a few looks in a hundred: the program is asked
            // to close only after 40 looks.
            char name[16] = {};
            ::pthread_getname_np(::pthread_self(), name, sizeof name);
            std::atomic<bool> renaming{true};
            std::thread renamer([main = ::pthread_self(), &renaming] {
                for (bool shortName = true; renaming; shortName = !shortName)
                    ::pthread_setname_np(main, shortName ? "o" : "olvy-renamed-15");
            });
            const int looks = RunCommandLooks(40);
            renaming = false;
            renamer.join();
            ::pthread_setname_np(::pthread_self(), name);
            ASSERT_GE(looks, 40) << "the run command looked at the program only " << looks << " times";
        }
        RunChild(work);
        return;
    }
    if (const std::string missing = MissingDisplayTool(); !missing.empty())
        GTEST_SKIP() << missing;
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    TerminationChildStart how = RunCommand(start.path());
    QProcess server;
    QString display;
    const bool startedDirectly = GetParam() == DisplayEnd::ProgramStartedOnAGivenDisplayWithoutASessionBus;
    const bool givenDisplay = displayGone || startedDirectly ||
                              GetParam() == DisplayEnd::ProgramOnAGivenDisplayKilledWithoutASessionBus;
    if (givenDisplay) {
        // A display of the test's own, which it ends under the program where it goes away.
        display = StartOwnDisplay(server);
        ASSERT_FALSE(display.isEmpty()) << server.readAllStandardError().toStdString();
        how.unset.removeAll(QStringLiteral("DISPLAY"));
        how.environment << QStringLiteral("DISPLAY=") + display;
    }
    if (displayGone || startedDirectly) {
        // The program itself, not the run command.
        how.launcher.clear();
        how.wholeGroup = false;
    }
    if (displayGone) {
        if (GetParam() == DisplayEnd::DisplayGone)
            how.cue = [&server] { server.terminate(); };
        else
            how.cue = [&server] { server.kill(); };
    } else if (GetParam() == DisplayEnd::ProgramKilledWithoutASessionBus ||
               GetParam() == DisplayEnd::ProgramOnAGivenDisplayKilledWithoutASessionBus || startedDirectly) {
        // `kill PID` as the run command says, from a shell with no session bus (root over ssh):
        // D-Bus could start a bus on the program's display, the run's or the one it was given
        // (also to a program started without the run command), which would outlive the program.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-launch")).isEmpty())
            GTEST_SKIP() << "dbus-launch is not installed";
        how.unset << QStringLiteral("DBUS_SESSION_BUS_ADDRESS") << QStringLiteral("XDG_RUNTIME_DIR");
        const QString startDir = start.path();
        how.cue = [startDir] {
            const pid_t program = RunProgramPid(startDir);
            EXPECT_GT(program, 0) << "the run command's program was not found";
            if (program > 0)
                ::kill(program, SIGTERM);
        };
    } else {
        how.signal = GetParam() == DisplayEnd::RunCommandInterrupted ? SIGINT
                     : GetParam() == DisplayEnd::RunCommandHungUp    ? SIGHUP
                                                                     : SIGTERM;
        // `kill` of the run command: the signal reaches it alone, and it passes it on.
        how.launcherAlone = GetParam() == DisplayEnd::RunCommandTerminated ||
                            GetParam() == DisplayEnd::RunCommandTerminatedWhileTheProgramIsRenamed;
    }
    const TerminationChildEnd end = RunTerminationChild(kChildStateMs, kChildStateMs, how);
    const std::string output = end.output.toStdString();
    if (display.isEmpty())
        display = RunCommandDisplay(end.output);
    const bool left = !givenDisplay && !display.isEmpty() && XvfbRunsOn(display, true, start.path());
    const QStringList leftOfTheRun = displayGone ? QStringList() : EndWhatTheRunLeft(start.path());
    if (givenDisplay && !displayGone)
        server.terminate();
    server.waitForFinished(5000);
    ASSERT_TRUE(end.asked) << output;
    // The display gone, no watchdog counts: the program ends once the work is kept (it took up to
    // 11.4 s on the sanitizer build at a load of 35 on 8 cores); never ending shows as not ended.
    EXPECT_LT(end.endedAfterMs, displayGone ? 3 * kOrderlyEndMs : kOrderlyEndMs) << output;
    if (displayGone) {
        // Only an edit the rules refuse is left out, and its page is named; a window that holds no
        // edit (a file dialog) is not.
        const QString notTaken = QStringLiteral("held an edit that could not be taken; not kept");
        if (work == Work::DuplicateTyped) {
            const QString page = olvy::loadLangString(TestResDir(), 200000, 4866);
            ASSERT_FALSE(page.isEmpty());
            EXPECT_TRUE(end.output.contains(QStringLiteral("the page %1 %2").arg(page, notTaken))) << output;
        } else {
            EXPECT_FALSE(end.output.contains(notTaken)) << output;
        }
        EXPECT_FALSE(end.output.contains(QStringLiteral("held could not be taken"))) << output;
        ExpectTheWorkKept(end, start.path(), work, QStringLiteral("the display connection broke:"));
        return;
    }
    EXPECT_FALSE(display.isEmpty()) << output;
    EXPECT_FALSE(left) << "the virtual display still runs after the run command ended\n" << output;
    EXPECT_TRUE(leftOfTheRun.isEmpty())
        << "still running after the run command ended: " << leftOfTheRun.join(' ').toStdString() << "\n"
        << output;
    EXPECT_TRUE(end.ended) << output;
    // A run a signal reached ends by that signal, as a program does (a shell's loop around it
    // stops at Ctrl+C); a run whose program was ended alone ends as the program did.
    if (how.cue)
        EXPECT_TRUE(end.exited && end.exitCode == 0) << "exit status " << end.exitCode << "\n" << output;
    else
        EXPECT_TRUE(!end.exited && end.signal == how.signal)
            << "exit status " << end.exitCode << ", signal " << end.signal << "\n"
            << output;
    EXPECT_FALSE(end.groupLeft) << output;
    EXPECT_FALSE(end.output.contains(QStringLiteral("X11 connection broke"))) << output;
    ExpectTheWorkKept(end, start.path(), Work::EditedWithName);
}

std::string displayEndName(const ::testing::TestParamInfo<DisplayEnd>& info)
{
    static const char* const names[] = {"RunCommandInterrupted",
                                        "RunCommandHungUp",
                                        "RunCommandTerminated",
                                        "RunCommandTerminatedWhileTheProgramIsRenamed",
                                        "ProgramKilledWithoutASessionBus",
                                        "ProgramOnAGivenDisplayKilledWithoutASessionBus",
                                        "ProgramStartedOnAGivenDisplayWithoutASessionBus",
                                        "DisplayGone",
                                        "DisplayKilledWithAPageOpen",
                                        "DisplayKilledWithAFormPageEdited",
                                        "DisplayKilledWithACellEditorOpen",
                                        "DisplayKilledWithARowDialogOpen",
                                        "DisplayKilledWithAnAnalogRowDialogOpen",
                                        "DisplayKilledWithAnAlertCellOpen",
                                        "DisplayKilledWithAPdtHeaderTyped",
                                        "DisplayKilledWithADuplicateNameTyped",
                                        "DisplayKilledWithAFileDialogOpen"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(
    RunCommandAndDisplay, TerminationOnADisplay,
    ::testing::Values(
        DisplayEnd::RunCommandInterrupted, DisplayEnd::RunCommandHungUp, DisplayEnd::RunCommandTerminated,
        DisplayEnd::RunCommandTerminatedWhileTheProgramIsRenamed, DisplayEnd::ProgramKilledWithoutASessionBus,
        DisplayEnd::ProgramOnAGivenDisplayKilledWithoutASessionBus,
        DisplayEnd::ProgramStartedOnAGivenDisplayWithoutASessionBus, DisplayEnd::DisplayGone,
        DisplayEnd::DisplayKilledWithAPageOpen, DisplayEnd::DisplayKilledWithAFormPageEdited,
        DisplayEnd::DisplayKilledWithACellEditorOpen, DisplayEnd::DisplayKilledWithARowDialogOpen,
        DisplayEnd::DisplayKilledWithAnAnalogRowDialogOpen, DisplayEnd::DisplayKilledWithAnAlertCellOpen,
        DisplayEnd::DisplayKilledWithAPdtHeaderTyped, DisplayEnd::DisplayKilledWithADuplicateNameTyped,
        DisplayEnd::DisplayKilledWithAFileDialogOpen),
    displayEndName);

// A signal that reaches the run command alone as it starts the program (its start line just
// printed, the program's PID not known yet, nor the signals taken over by the program) ends the
// program all the same, the display after it, and then the run by that signal.
TEST(RunCommand, ASignalAsTheProgramStartsEndsIt)
{
    if (InTerminationChild()) {
        RunChild(Work::EditedWithName);
        return;
    }
    if (const std::string missing = MissingDisplayTool(); !missing.empty())
        GTEST_SKIP() << missing;
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    TerminationChildStart how = RunCommand(start.path());
    how.launcherAlone = true;
    how.signal = SIGINT;
    how.cueText = "started a virtual X display";
    const TerminationChildEnd end = RunTerminationChild(kChildStateMs, kChildStateMs, how);
    const std::string output = end.output.toStdString();
    const QString display = RunCommandDisplay(end.output);
    const bool left = !display.isEmpty() && XvfbRunsOn(display, true, start.path());
    ASSERT_TRUE(end.asked) << output;
    // Ended, by the signal that reached it.
    EXPECT_EQ(end.signal, SIGINT) << "the run command still ran " << end.endedAfterMs
                                  << " ms after the signal, or ended otherwise\n"
                                  << output;
    EXPECT_FALSE(end.groupLeft) << output;
    EXPECT_FALSE(left) << "the virtual display still runs after the run command ended\n" << output;
}

// The run command started as a terminal starts it (a process group of its own), without a display,
// with a stand-in for the program: a shell script written to its start folder.
class StandInRun {
public:
    ~StandInRun()
    {
        if (m_group > 0)
            ::kill(-m_group, SIGKILL);
        m_run.waitForFinished(5000);
        if (!display().isEmpty())
            XvfbRunsOn(display(), true, m_start.path());
    }

    bool Start(const QByteArray& script, const QStringList& variables = {})
    {
        QFile file(Program());
        if (!m_start.isValid() || !file.open(QIODevice::WriteOnly) || file.write(script) != script.size() ||
            !file.setPermissions(file.permissions() | QFileDevice::ExeOwner))
            return false;
        file.close();
        return Launch({Program()}, variables);
    }

    // The run command with a program of the test's choice (its arguments after it), the variables
    // given (NAME=VALUE) added.
    bool Launch(const QStringList& program, const QStringList& variables = {})
    {
        if (!m_start.isValid())
            return false;
        TerminationChildStart how = RunCommand(m_start.path());
        how.environment << variables;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& variable : how.environment)
            environment.insert(variable.section(QLatin1Char('='), 0, 0),
                               variable.section(QLatin1Char('='), 1));
        for (const QString& variable : how.unset)
            environment.remove(variable);
        m_run.setProcessEnvironment(environment);
        m_run.setProcessChannelMode(QProcess::MergedChannels);
        m_run.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_run.start(how.launcher.first(), QStringList{how.launcher.last()} + program);
        m_group = pid_t(m_run.processId());
        return m_group > 0;
    }

    // Waits, bounded, for text in the output.
    bool WaitFor(const QByteArray& text)
    {
        QElapsedTimer timer;
        timer.start();
        while (!(m_output += m_run.readAll()).contains(text) && timer.elapsed() < kChildStateMs &&
               m_run.state() != QProcess::NotRunning)
            m_run.waitForReadyRead(50);
        return m_output.contains(text);
    }

    // `kill` of the run command: whether it ends within the bound.
    bool EndBy(int signal)
    {
        ::kill(m_group, signal);
        return Ends();
    }

    // Whether the run command ends within the bound.
    bool Ends()
    {
        const bool ended = m_run.waitForFinished(kChildStateMs);
        m_output += m_run.readAll();
        return ended;
    }

    // The value the stand-in printed after "NAME: ".
    QByteArray Said(const QByteArray& name) const
    {
        const QRegularExpression line(QRegularExpression::escape(QString::fromLatin1(name + ": ")) +
                                      QStringLiteral("(\\S+)"));
        return line.match(QString::fromLocal8Bit(m_output)).captured(1).toLocal8Bit();
    }

    QString display() const { return RunCommandDisplay(QString::fromLocal8Bit(m_output)); }
    QString Program() const { return m_start.filePath(QStringLiteral("program")); }
    pid_t Group() const { return m_group; }
    QString StartDir() const { return m_start.path(); }
    const QByteArray& output() const { return m_output; }
    int exitCode() const { return m_run.exitStatus() == QProcess::NormalExit ? m_run.exitCode() : -1; }
    // The signal that ended the run, 0 where none did (QProcess gives its number as the code).
    int endSignal() const { return m_run.exitStatus() == QProcess::CrashExit ? m_run.exitCode() : 0; }

private:
    QTemporaryDir m_start;
    QProcess m_run;
    QByteArray m_output;
    pid_t m_group = 0;
};

// Whether a process runs (a zombie does not count).
bool ProcessRuns(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

// A language change asks the run command to start the program again as the program ends: the
// display lives, as it was, until the program started again ends (the first program, its only
// client, leaving does not reset it), the program started again is in the run's process group, a
// signal to the run command reaches that program, and the run ends by that signal once the program
// has ended. Then again from the program started again.
TEST(RunCommand, TheDisplayLivesUntilTheProgramStartedAgainEnds)
{
    if (const std::string missing = MissingDisplayTool(); !missing.empty())
        GTEST_SKIP() << missing;
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        GTEST_SKIP() << "xprop is not installed";
    // In place of the program: one that marks the display (a property of its root window, which a
    // reset takes away), asks to be started again as the program does, and ends; the one started
    // again does so once the first has ended; the one started last answers a signal by asking the
    // display for the mark and ends with a status of its own.
    StandInRun run;
    ASSERT_TRUE(run.Start(
        "#!/bin/bash\n"
        "n=0\n"
        "while [ -e \"$0.$n\" ]; do n=$((n + 1)); done\n"
        ": >\"$0.$n\"\n"
        "if [ \"$n\" -lt 2 ]; then\n"
        "  if [ \"$n\" = 0 ]; then\n"
        "    xprop -root -f OLVY_TEST_MARK 8s -set OLVY_TEST_MARK kept || exit 1\n"
        "  fi\n"
        "  until [ \"$n\" = 0 ] || [ -e \"$0.go\" ]; do sleep 0.05; done\n"
        "  echo $$ >\"$OLVY_RESTART_REQUEST_FILE.new\"\n"
        "  mv \"$OLVY_RESTART_REQUEST_FILE.new\" \"$OLVY_RESTART_REQUEST_FILE\"\n"
        "  until [ -e \"$0.$((n + 1))\" ]; do sleep 0.05; done\n"
        "  echo \"program $n: ended\"\n"
        "  exit 0\n"
        "fi\n"
        "trap 'xprop -root OLVY_TEST_MARK 2>&1 | grep -q kept && echo \"again: the display kept its mark\"\n"
        "  echo \"again: ended by the signal\"; exit 3' TERM\n"
        "read -r -a stat </proc/$$/stat\n"
        "echo \"group of the program started again: ${stat[4]}\"\n"
        "echo \"again: started\"\n"
        "while :; do sleep 0.1; done\n"));
    ASSERT_TRUE(run.WaitFor("program 0: ended")) << run.output().toStdString();
    QFile go(run.Program() + QStringLiteral(".go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    ASSERT_TRUE(run.WaitFor("program 1: ended") && run.WaitFor("again: started"))
        << run.output().toStdString();
    const bool ended = run.EndBy(SIGTERM);
    const std::string output = run.output().toStdString();
    EXPECT_FALSE(!run.display().isEmpty() &&
                 XvfbRunsOn(run.display(), false, QFileInfo(run.Program()).path()))
        << "the virtual display still runs after the run command ended";
    EXPECT_TRUE(ended) << output;
    EXPECT_TRUE(run.output().contains("again: the display kept its mark")) << output;
    EXPECT_TRUE(run.output().contains("again: ended by the signal")) << output;
    EXPECT_EQ(run.endSignal(), SIGTERM) << output;
    EXPECT_EQ(run.output().count("(a language change) runs with PID "), 2) << output;
    // Ctrl+C and a hang-up reach it as they reach the first: the terminal's group is the run's.
    EXPECT_EQ(run.Said("group of the program started again").toInt(), run.Group()) << output;
}

// The run command passes a signal on to its programs alone, and keeps its display for them alone:
// not for what a program started (the program's to end), nor for a process given the run's
// authority file in its environment, nor for a process of another user named in an ask to start
// the program again (as root). Each is left running; the run ends by the signal once its program
// has ended.
TEST(RunCommand, ASignalReachesItsProgramsAlone)
{
    if (const std::string missing = MissingDisplayTool(); !missing.empty())
        GTEST_SKIP() << missing;
    const bool root =
        ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
    StandInRun run;
    ASSERT_TRUE(run.Start("#!/bin/bash\n"
                          "sleep 600 >/dev/null 2>&1 &\n"
                          "echo \"child: $!\"\n"
                          "if [ \"$(id -u)\" = 0 ] && command -v setpriv >/dev/null; then\n"
                          "  setpriv --reuid=65534 --regid=65534 --clear-groups sleep 600 >/dev/null 2>&1 &\n"
                          // Named once it runs as that user.
                          "  until [ \"$(stat -c %u /proc/$! 2>/dev/null)\" = 65534 ]; do sleep 0.05; done\n"
                          "  echo $! >\"$OLVY_RESTART_REQUEST_FILE\"\n"
                          "  echo \"other user: $!\"\n"
                          "fi\n"
                          "echo \"authority: $XAUTHORITY\"\n"
                          // Closing takes a moment, as the program's does.
                          "trap 'sleep 0.5; echo \"program: ended by the signal\"; exit 3' TERM\n"
                          "echo started\n"
                          "while :; do sleep 0.1; done\n"));
    ASSERT_TRUE(run.WaitFor("started\n")) << run.output().toStdString();
    QProcess foreign;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XAUTHORITY"), QString::fromLocal8Bit(run.Said("authority")));
    foreign.setProcessEnvironment(environment);
    foreign.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(foreign.waitForStarted(kChildStateMs));
    std::vector<std::pair<const char*, pid_t>> others = {{"the program's child", run.Said("child").toInt()},
                                                         {"a foreign process", pid_t(foreign.processId())}};
    if (root)
        others.push_back({"another user's process", run.Said("other user").toInt()});
    const auto cleanUp = qScopeGuard([&] {
        for (const auto& [what, pid] : others)
            if (pid > 0)
                ::kill(pid, SIGKILL);
        foreign.waitForFinished(5000);
    });
    for (const auto& [what, pid] : others)
        ASSERT_TRUE(ProcessRuns(pid)) << what << "\n" << run.output().toStdString();
    const bool ended = run.EndBy(SIGTERM);
    const std::string output = run.output().toStdString();
    EXPECT_TRUE(ended) << "the run command still ran after its program ended\n" << output;
    EXPECT_TRUE(run.output().contains("program: ended by the signal")) << output;
    EXPECT_FALSE(run.output().contains("started again")) << output;
    EXPECT_EQ(run.endSignal(), SIGTERM) << output;
    EXPECT_FALSE(XvfbRunsOn(run.display(), false, QFileInfo(run.Program()).path()))
        << "the virtual display still runs after the run command ended";
    for (const auto& [what, pid] : others)
        EXPECT_TRUE(ProcessRuns(pid)) << what << " was ended by the run command\n" << output;
}

namespace {

// In the child: the program's own start in the start folder the run command laid out, its language
// changed as a user changes it (the question answered yes), and its own end, which asks the run to
// start it again. The one started again is this test program run as the run starts the program
// again (without arguments: the filter is in the run's environment; a mark in the start folder
// tells it from the first); it says its PID and language and runs until a signal closes it, on the
// display it was given.
void RunLanguageChange()
{
    const QString start = qEnvironmentVariable(kStartVariable);
    ASSERT_FALSE(start.isEmpty());
    QFile mark(start + QStringLiteral("/first-started"));
    const bool again = mark.exists();
    ASSERT_TRUE(again || mark.open(QIODevice::WriteOnly));
    const char* const who = again ? "again" : "first";
    theUi.SetMessageSink([who](const QString& text) {
        std::printf("%s: message: %s\n", who, qPrintable(text));
        std::fflush(stdout);
    });
    COlvyApp app;
    ASSERT_TRUE(app.InitInstance(start));
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    if (!again) {
        frame->SetQuestionForTests([](const QString&) { return true; });
        const bool english = g_nLangBase == 200000;
        QTimer::singleShot(0, frame, [frame, english] {
            if (english)
                frame->OnLanguageChinese();
            else
                frame->OnLanguageEnglish();
        });
    }
    std::printf("%s: PID %d, language %d\n", who, int(::getpid()), g_nLangBase);
    std::fflush(stdout);
    {
        const ScopedTerminationClose termination;
        QApplication::exec();
        app.ExitInstance();
    }
    theUi.SetMessageSink(nullptr);
    std::printf("%s: ended\n", who);
    std::fflush(stdout);
}

// The number that follows text in the output, 0 where there is none.
int NumberAfter(const QByteArray& output, const QString& text)
{
    return QRegularExpression(QRegularExpression::escape(text) + QStringLiteral("([0-9]+)"))
        .match(QString::fromLocal8Bit(output))
        .captured(1)
        .toInt();
}

} // namespace

// The program, not a stand-in, changes its language under the run command: the run starts it again
// and says how to stop the program started again; the display lives on for it,
// and `kill` of the PID it said closes that program and ends the run, leaving nothing running.
TEST(RunCommand, SaysWhichProgramALanguageChangeStartsAgainAndItsKillEndsTheRun)
{
    if (InTerminationChild()) {
        RunLanguageChange();
        return;
    }
    if (const std::string missing = MissingDisplayTool(); !missing.empty())
        GTEST_SKIP() << missing;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    StandInRun run;
    ASSERT_TRUE(run.Launch({QCoreApplication::applicationFilePath()},
                           {QLatin1String(kTerminationChildVariable) + QStringLiteral("=1"),
                            QStringLiteral("GTEST_FILTER=%1.%2")
                                .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))}));
    const auto cleanUp = qScopeGuard([&run] { EndWhatTheRunLeft(run.StartDir()); });
    ASSERT_TRUE(run.WaitFor("first: ended\n") && run.WaitFor("again: PID ") &&
                run.WaitFor("(a language change) runs with PID "))
        << run.output().toStdString();
    const std::string output = run.output().toStdString();
    const pid_t first = NumberAfter(run.output(), QStringLiteral("run: the program runs with PID "));
    const pid_t again = NumberAfter(run.output(), QStringLiteral("again: PID "));
    ASSERT_GT(first, 0) << output;
    ASSERT_GT(again, 0) << output;
    EXPECT_NE(NumberAfter(run.output(), QStringLiteral("first: PID %1, language ").arg(first)),
              NumberAfter(run.output(), QStringLiteral("again: PID %1, language ").arg(again)))
        << output;
    const pid_t told = NumberAfter(run.output(), QStringLiteral("(a language change) runs with PID "));
    ASSERT_EQ(told, again) << output;
    EXPECT_TRUE(run.output().contains(QStringLiteral("stop it with: kill %1 ").arg(told).toLocal8Bit()))
        << output;
    QElapsedTimer waited;
    waited.start();
    while (ProcessRuns(first) && waited.elapsed() < kChildStateMs)
        QTest::qWait(50);
    ASSERT_FALSE(ProcessRuns(first)) << output;
    EXPECT_TRUE(XvfbRunsOn(run.display(), false, run.StartDir()))
        << "the display ended with the program that started the other again\n"
        << output;

    ::kill(told, SIGTERM);
    const bool ended = run.Ends();
    const std::string said = run.output().toStdString();
    const bool displayLeft = XvfbRunsOn(run.display(), true, run.StartDir());
    const QStringList left = EndWhatTheRunLeft(run.StartDir());
    EXPECT_TRUE(ended) << "the run went on after `kill` of the PID it said\n" << said;
    EXPECT_TRUE(run.output().contains("again: ended\n")) << said;
    EXPECT_EQ(run.exitCode(), 0) << said;
    EXPECT_FALSE(displayLeft) << "the virtual display still runs after the run command ended\n" << said;
    EXPECT_TRUE(left.isEmpty()) << "still running after the run command ended: "
                                << left.join(' ').toStdString() << "\n"
                                << said;
    EXPECT_FALSE(run.output().contains("X11 connection broke")) << said;
    EXPECT_FALSE(run.output().contains("Sanitizer")) << said;
}

// The run's display server, asked to end as the run ends, does not go (here it holds SIGTERM
// blocked, as a server stuck on a busy machine does not answer): the run ends all the same, and
// the socket the server made, which a killed server cannot remove, goes with it, so later runs
// find that display number free.
TEST(RunCommand, ADisplayServerThatMustBeKilledLeavesNoSocket)
{
    if (const std::string missing = MissingDisplayTool(); !missing.empty())
        GTEST_SKIP() << missing;
    if (QStandardPaths::findExecutable(QStringLiteral("perl")).isEmpty())
        GTEST_SKIP() << "perl is not installed";
    QTemporaryDir shims;
    ASSERT_TRUE(shims.isValid());
    QFile server(shims.filePath(QStringLiteral("Xvfb")));
    const QByteArray script =
        "#!/bin/sh\nexec perl -MPOSIX -e 'sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGTERM)); "
        "exec {$ARGV[0]} \"Xvfb\", @ARGV[1..$#ARGV]' " +
        QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toLocal8Bit() + " \"$@\"\n";
    ASSERT_TRUE(server.open(QIODevice::WriteOnly) && server.write(script) == script.size() &&
                server.setPermissions(server.permissions() | QFileDevice::ExeOwner));
    server.close();
    StandInRun run;
    ASSERT_TRUE(run.Start("#!/bin/bash\necho started\nexit 0\n",
                          {QStringLiteral("PATH=%1:%2").arg(shims.path(), qEnvironmentVariable("PATH"))}));
    const bool ended = run.Ends();
    const std::string output = run.output().toStdString();
    ASSERT_FALSE(run.display().isEmpty()) << output;
    EXPECT_TRUE(ended) << "the run still waited for its display server\n" << output;
    EXPECT_TRUE(run.output().contains("started")) << output;
    EXPECT_EQ(run.exitCode(), 0) << output;
    EXPECT_FALSE(XvfbRunsOn(run.display(), true, run.StartDir())) << output;
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + run.display().mid(1)))
        << "the killed server's socket was left\n"
        << output;
}

// The run command starts the program again only when one of its own programs asks, and once for
// each: an ask that names a process that is not the run's starts nothing, and a program that asks
// twice is started again once. The run then ends with the program started last, its display after.
TEST(RunCommand, StartsTheProgramAgainForItsOwnProgramsAskOnce)
{
    if (const std::string missing = MissingDisplayTool(); !missing.empty())
        GTEST_SKIP() << missing;
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(other.waitForStarted(kChildStateMs));
    const auto cleanUp = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished(5000);
    });
    const struct {
        const char* what;
        QByteArray script;
        int startedAgain;
    } rows[] = {
        {"an ask naming a process that is not the run's",
         "#!/bin/bash\n"
         "echo \"$OLVY_TEST_OTHER\" >\"$OLVY_RESTART_REQUEST_FILE\"\n"
         "until [ ! -e \"$OLVY_RESTART_REQUEST_FILE\" ]; do sleep 0.05; done\n"
         "exit 0\n",
         0},
        {"a program that asks twice",
         "#!/bin/bash\n"
         "[ -e \"$0.first\" ] && exit 4\n"
         ": >\"$0.first\"\n"
         "for _ in 1 2; do\n"
         "  echo $$ >\"$OLVY_RESTART_REQUEST_FILE\"\n"
         "  until [ ! -e \"$OLVY_RESTART_REQUEST_FILE\" ]; do sleep 0.05; done\n"
         "done\n"
         "exit 0\n",
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        StandInRun run;
        ASSERT_TRUE(run.Start(row.script, {QStringLiteral("OLVY_TEST_OTHER=%1").arg(other.processId())}));
        const bool ended = run.Ends();
        const std::string output = run.output().toStdString();
        EXPECT_TRUE(ended) << "the run kept waiting\n" << output;
        EXPECT_EQ(run.output().count("(a language change) runs with PID "), row.startedAgain) << output;
        EXPECT_EQ(run.exitCode(), row.startedAgain ? 4 : 0) << output;
        EXPECT_FALSE(XvfbRunsOn(run.display(), true, run.StartDir()))
            << "the virtual display still runs after the run command ended\n"
            << output;
    }
    EXPECT_EQ(other.state(), QProcess::Running);
}

namespace {

// Whether the process runs a thread of that name.
bool RunsThread(pid_t pid, const QByteArray& name)
{
    for (const QString& task :
         QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/%1/task/%2/comm").arg(pid).arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
            return true;
    }
    return false;
}

// Waits, bounded, until the program takes termination signals through its event loop: its
// watchdog runs from then on.
bool WaitUntilTheLoopTakesSignals(pid_t pid)
{
    QElapsedTimer waited;
    waited.start();
    while (!RunsThread(pid, "olvy-watchdog") && ProcessRuns(pid) && waited.elapsed() < kChildStateMs)
        QTest::qWait(50);
    return RunsThread(pid, "olvy-watchdog");
}

// A start folder with the shipped files and a system.ini without the model keys, which only the
// program's close writes back.
void LayOutStartWithoutModelState(const QString& start)
{
    CopyShippedFiles(start);
    QFile ini(QDir(start).filePath(QStringLiteral("system.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_GT(ini.write("[language]\nlanguage=english\n"), 0);
}

bool ModelStateWritten(const QString& start)
{
    QFile ini(QDir(start).filePath(QStringLiteral("system.ini")));
    return ini.open(QIODevice::ReadOnly) && ini.readAll().contains("radio_model=");
}

} // namespace

// The program itself: a termination signal once it runs closes it as File > Exit does, asking
// nothing (the model state is written back), and it then ends by that signal, as a program the
// signal ends at once: whoever waits for it sees the signal (a shell shows 128 + it, and its loop
// around the program stops at Ctrl+C).
TEST(ProgramEnd, ATerminationSignalEndsItByThatSignalOnceClosed)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir start;
        ASSERT_TRUE(start.isValid());
        LayOutStartWithoutModelState(start.path());
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setWorkingDirectory(start.path());
        program.start(TestBuildDir() + QStringLiteral("/olvy"), {});
        ASSERT_TRUE(program.waitForStarted(kChildStateMs));
        const pid_t pid = pid_t(program.processId());
        ASSERT_TRUE(WaitUntilTheLoopTakesSignals(pid)) << program.readAll().toStdString();
        ::kill(pid, signal);
        const bool ended = program.waitForFinished(kChildStateMs);
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        const std::string output = program.readAll().toStdString();
        ASSERT_TRUE(ended) << output;
        EXPECT_TRUE(program.exitStatus() == QProcess::CrashExit && program.exitCode() == signal)
            << (program.exitStatus() == QProcess::CrashExit ? "signal " : "exit status ")
            << program.exitCode() << "\n"
            << output;
        EXPECT_TRUE(ModelStateWritten(start.path())) << "the program did not close\n" << output;
    }
}

// The README's run command in a shell's loop that starts it again after each end, with the program
// itself on the run's own display: Ctrl+C in the terminal closes the program as File > Exit does,
// and ends the run and the loop; nothing of the run is left running.
TEST(RunCommand, ALoopAroundItStopsAtCtrlC)
{
    if (const std::string missing = MissingDisplayTool(); !missing.empty())
        GTEST_SKIP() << missing;
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    LayOutStartWithoutModelState(start.path());
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const TerminationChildStart how = RunCommand(start.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : how.unset)
        environment.remove(variable);
    environment.insert(QStringLiteral("OLVY_START_DIR"), start.path());
    QProcess loop;
    loop.setProcessEnvironment(environment);
    loop.setProcessChannelMode(QProcess::MergedChannels);
    // As a terminal starts it: a process group of its own, the signals at their defaults.
    loop.setChildProcessModifier([] {
        ::setpgid(0, 0);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (int number : {SIGINT, SIGHUP, SIGTERM})
            ::sigaction(number, &standard, nullptr);
    });
    loop.start(QStringLiteral("bash"),
               {QStringLiteral("-c"),
                QStringLiteral("while :; do bash \"$0\" \"$1\"; echo \"the run ended: $?\"; done"),
                how.launcher.last(), TestBuildDir() + QStringLiteral("/olvy")});
    ASSERT_TRUE(loop.waitForStarted(kChildStateMs));
    const pid_t group = pid_t(loop.processId());
    QByteArray output;
    const auto cleanUp = qScopeGuard([&] {
        ::kill(-group, SIGKILL);
        loop.waitForFinished(5000);
        XvfbRunsOn(RunCommandDisplay(QString::fromLocal8Bit(output)), true, start.path());
        EndWhatTheRunLeft(start.path());
    });
    const QByteArray said = "run: the program runs with PID ";
    QElapsedTimer waited;
    waited.start();
    while (!(output += loop.readAll()).contains(said) && waited.elapsed() < kChildStateMs &&
           loop.state() == QProcess::Running)
        loop.waitForReadyRead(50);
    const pid_t program = NumberAfter(output, QString::fromLatin1(said));
    ASSERT_GT(program, 0) << output.toStdString();
    ASSERT_TRUE(WaitUntilTheLoopTakesSignals(program)) << output.toStdString();

    ::kill(-group, SIGINT);
    const bool ended = loop.waitForFinished(kChildStateMs);
    output += loop.readAll();
    const std::string text = output.toStdString();
    const QString display = RunCommandDisplay(QString::fromLocal8Bit(output));
    EXPECT_TRUE(ended) << "the loop went on after Ctrl+C\n" << text;
    EXPECT_FALSE(output.contains("the run ended")) << text;
    EXPECT_TRUE(loop.exitStatus() == QProcess::CrashExit && loop.exitCode() == SIGINT)
        << (loop.exitStatus() == QProcess::CrashExit ? "signal " : "exit status ") << loop.exitCode() << "\n"
        << text;
    EXPECT_TRUE(ModelStateWritten(start.path())) << "the program did not close\n" << text;
    EXPECT_FALSE(!display.isEmpty() && XvfbRunsOn(display, false, start.path()))
        << "the virtual display still runs after the loop ended\n"
        << text;
    const QStringList left = EndWhatTheRunLeft(start.path());
    EXPECT_TRUE(left.isEmpty()) << "still running after the loop ended: " << left.join(' ').toStdString()
                                << "\n"
                                << text;
}

namespace {

enum class StateEnd { DisplayGone, Logout };

constexpr int kSideBarWidth = 317;

class ModelStateAtTheEnd : public ::testing::TestWithParam<StateEnd> {};

} // namespace

// The model state is a file, not a window: the program ending without its shut-down, its display
// gone (alone, or with a logout's SIGTERM), still writes it, after the work went aside.
TEST_P(ModelStateAtTheEnd, IsWrittenWhenTheDisplayGoes)
{
    if (InTerminationChild()) {
        const QString start = qEnvironmentVariable(kStartVariable);
        theUi.SetMessageSink([](const QString& text) {
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
            std::fflush(stderr);
        });
        COlvyApp app;
        ASSERT_TRUE(app.InitInstance(start));
        const ScopedTerminationClose termination;
        // Only the program's end can write the model keys from here on.
        QFile ini(QDir(start).filePath(QStringLiteral("system.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_GT(ini.write("[language]\nlanguage=english\n"), 0);
        ini.close();
        g_bModified = 1;
        CMainFrame* frame = app.MainFrame();
        // What the user changed since the start: the network address and mode, the side bar's width.
        frame->NetAddress()->SetAddress(0x0A000102);
        frame->SetNetMode(1);
        AnnounceWhen([frame] {
            if (!frame->windowHandle() || !frame->windowHandle()->isExposed())
                return false;
            auto* side = frame->findChild<QDockWidget*>(QString::number(CMainFrame::kEditBarId));
            if (side && side->width() != kSideBarWidth)
                frame->resizeDocks({side}, {kSideBarWidth}, Qt::Horizontal);
            return side && side->width() == kSideBarWidth;
        });
        RunProgramLoop();
        app.ExitInstance();
        return;
    }
    if (const std::string missing = MissingDisplayTool(); !missing.empty())
        GTEST_SKIP() << missing;
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    CopyShippedFiles(start.path());
    QProcess server;
    const QString display = StartOwnDisplay(server);
    ASSERT_FALSE(display.isEmpty()) << server.readAllStandardError().toStdString();
    TerminationChildStart how{SIGTERM,
                              {QStringLiteral("%1=%2").arg(QLatin1String(kStartVariable), start.path()),
                               QStringLiteral("DISPLAY=") + display,
                               QStringLiteral("OLVY_TEST_ON_DISPLAY=1")}};
    how.unset = {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")};
    how.cue = [&server] { server.kill(); };
    how.signalWithCue = GetParam() == StateEnd::Logout;
    const TerminationChildEnd end = RunTerminationChild(kChildStateMs, kChildStateMs, how);
    server.waitForFinished(5000);
    const std::string output = end.output.toStdString();
    ASSERT_TRUE(end.asked) << output;
    EXPECT_FALSE(end.output.contains(QStringLiteral("Sanitizer"))) << output;
    QFile ini(QDir(start.path()).filePath(QStringLiteral("system.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    EXPECT_TRUE(stored.contains("radio_model=")) << stored.toStdString() << "\n" << output;
    EXPECT_TRUE(stored.contains("device_ip=10.0.1.2")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("use_network=1")) << stored.toStdString();
    const QByteArray width = "side_bar_width=" + QByteArray::number(kSideBarWidth);
    EXPECT_TRUE(stored.contains(width)) << stored.toStdString();
    EXPECT_TRUE(stored.contains("language=english")) << stored.toStdString();
    // The work first: it is kept aside as on any ending.
    EXPECT_EQ(QDir(start.path()).entryList({QStringLiteral("*-unsaved-*.dat")}, QDir::Files).size(), 1)
        << output;
}

INSTANTIATE_TEST_SUITE_P(DisplayGoneAndLogout, ModelStateAtTheEnd,
                         ::testing::Values(StateEnd::DisplayGone, StateEnd::Logout),
                         [](const ::testing::TestParamInfo<StateEnd>& info) {
                             return std::string(info.param == StateEnd::Logout ? "Logout" : "DisplayGone");
                         });

// A close that never comes back after the work was first kept: what the open dialog took on its
// close is in the file kept when the hold comes after it (the dialogs close and keep before any
// other window), and the work is kept all the same when the dialog's own close is the one held.
TEST(TerminationWatchdog, KeepsWhatTheDialogsTookBeforeACloseThatNeverComesBack)
{
    if (InTerminationChild()) {
        RunChild(Work::PageDialogEdited);
        return;
    }
    for (const char* hold : {"page", "dialog"}) {
        SCOPED_TRACE(hold);
        QTemporaryDir start;
        ASSERT_TRUE(start.isValid());
        TerminationChildStart how{SIGTERM,
                                  {QStringLiteral("%1=%2").arg(QLatin1String(kStartVariable), start.path()),
                                   QStringLiteral("OLVY_HOLD_CLOSE=") + QLatin1String(hold)}};
        const TerminationChildEnd end = RunTerminationChild(kChildStateMs, 15000, how);
        const std::string output = end.output.toStdString();
        ASSERT_TRUE(end.asked) << output;
        EXPECT_TRUE(!end.exited && end.signal == SIGTERM) << "ended by signal " << end.signal << "\n"
                                                          << output;
        EXPECT_TRUE(
            end.output.contains(QStringLiteral("the unsaved work was kept aside in %1/").arg(start.path())))
            << output;
        ExpectTheWorkKept(end, start.path(), Work::PageDialogEdited,
                          QStringLiteral("closing for a termination signal:"),
                          std::strcmp(hold, "page") == 0);
    }
}

// A file system that stalls once the aside has its name: the watchdog's last line says the work
// was kept, as it was, and where.
TEST(TerminationWatchdog, SaysTheWorkKeptWhenTheFileSystemStallsAfterTheName)
{
    if (InTerminationChild()) {
        olvy::AsideFileSystemForTests stalls;
        stalls.afterNaming = [](const QString&) {
            for (;;)
                ::pause();
        };
        olvy::setAsideFileSystemForTests(stalls);
        RunChild(Work::EditedWithName);
        return;
    }
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    TerminationChildStart how{SIGTERM,
                              {QStringLiteral("%1=%2").arg(QLatin1String(kStartVariable), start.path())}};
    const TerminationChildEnd end = RunTerminationChild(kChildStateMs, 15000, how);
    const std::string output = end.output.toStdString();
    ASSERT_TRUE(end.asked) << output;
    EXPECT_TRUE(!end.exited && end.signal == SIGTERM) << "ended by signal " << end.signal << "\n" << output;
    const QStringList kept =
        QDir(start.path()).entryList({QStringLiteral("mine-unsaved-*.dat")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(end.output.contains(QStringLiteral("the unsaved work was kept aside in %1\n")
                                        .arg(QDir(start.path()).filePath(kept.first()))))
        << output;
}

// A program started with SIGQUIT ignored (a non-interactive shell's `&`) takes it as usual again.
TEST(TerminationSignals, SigquitIgnoredAsInheritedTakesItsUsualEffect)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGQUIT, SIG_IGN);
        InstallTerminationHandlers();
        ::raise(SIGQUIT);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT) << "status " << status;
}

// A file put under the earlier aside's name once it had it (before the later aside replaces that
// one) is another's: left as it is, and the log says so, not that it was removed.
TEST(TerminationAside, LeavesAFilePutUnderTheEarlierAsidesName)
{
    if (InTerminationChild()) {
        olvy::AsideFileSystemForTests replaced;
        replaced.afterNaming = [first = true](const QString& path) mutable {
            if (!std::exchange(first, false))
                return;
            const QString another = path + QStringLiteral(".another");
            QFile file(another);
            if (file.open(QIODevice::WriteOnly) && file.write("another's") == 9 && file.flush())
                ::rename(QFile::encodeName(another).constData(), QFile::encodeName(path).constData());
        };
        olvy::setAsideFileSystemForTests(replaced);
        RunChild(Work::PageDialogEdited);
        return;
    }
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    TerminationChildStart how{SIGTERM,
                              {QStringLiteral("%1=%2").arg(QLatin1String(kStartVariable), start.path())}};
    const TerminationChildEnd end = RunTerminationChild(kChildStateMs, kChildStateMs, how);
    const std::string output = end.output.toStdString();
    ASSERT_TRUE(end.asked) << output;
    EXPECT_TRUE(end.exited && end.exitCode == 0) << output;
    const QRegularExpression kept(QStringLiteral("kept .* as a new file: (.+)$"),
                                  QRegularExpression::MultilineOption);
    QStringList paths;
    for (auto match = kept.globalMatch(end.output); match.hasNext();)
        paths << match.next().captured(1);
    ASSERT_EQ(paths.size(), 2) << output;
    QFile first(paths[0]);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly)) << output;
    EXPECT_EQ(first.readAll(), QByteArray("another's"));
    EXPECT_TRUE(QFile::exists(paths[1]));
    EXPECT_FALSE(end.output.contains(QStringLiteral("removed ") + paths[0])) << output;
    EXPECT_TRUE(end.output.contains(QStringLiteral("left ") + paths[0] + QStringLiteral(" as it is")))
        << output;
}
