#include "core/app/savemessage.h"
#include "core/app/testfiles.h"
#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/base/codepage.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langfile.h"
#include "core/link/fakesysfs.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "core/repeater/repeaterdata.h"
#include "framefixture.h"
#include "gui/app/ufui.h"
#include "gui/frame/ipaddressctrl.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/menubar.h"
#include "gui/frame/modeldlg.h"
#include "loglines.h"
#include "specialfiles.h"
#include "terminationsignals.h"
#include "testprint.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <csignal>
#include <functional>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace {

using FileCommands = FrameFixture;

const char* const kAskFromRadio = "The data read from the radio has not been saved. Save it now?";
const char* const kAskChanged = "The data has been changed. Save the changes?";
const char* const kAskUnnamed = "The data has been changed and has no file name yet. Save it?";

} // namespace

TEST_F(FileCommands, NewAsksBeforeDiscarding)
{
    struct Case {
        bool fromRadio;
        bool modified;
        const char* fileName; // "" none, "good" a writable path, "bad" a path that cannot be written
        bool answer;
        const char* pick; // what the save dialog gives: "" cancelled, "good", "bad"
        const char* asked;
        bool dialogRuns;
        bool saved;
    };
    const Case cases[] = {
        // After a read from the radio the model dialog runs even when the save was cancelled.
        {true, false, "", true, "", kAskFromRadio, true, false},
        {true, false, "", true, "good", kAskFromRadio, true, true},
        {true, false, "", false, "", kAskFromRadio, true, false},
        // ... but a save that failed keeps the read data: New stops, as closing does.
        {true, false, "bad", true, "", kAskFromRadio, false, false},
        {true, false, "", true, "bad", kAskFromRadio, false, false},
        // Changed data that the user wanted saved and that was not stays, and New stops.
        {false, true, "", true, "", kAskUnnamed, false, false},
        {false, true, "", true, "good", kAskUnnamed, true, true},
        {false, true, "good", true, "", kAskChanged, true, true},
        {false, true, "good", false, "", kAskChanged, true, false},
        {false, false, "", true, "", nullptr, true, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.asked ? c.asked : "(no question)") + " / " + c.fileName +
                                  (c.answer ? " yes / " : " no / ") + c.pick;
        const QString good = path("radio.dat");
        const QString bad = path("no/such/folder/radio.dat");
        auto named = [&](const char* name) {
            return !*name ? QString() : std::string_view(name) == "bad" ? bad : good;
        };
        QFile::remove(good);
        g_bFromRadio = c.fromRadio;
        g_bModified = c.modified;
        g_strFileName = named(c.fileName);
        m_answer = c.answer;
        m_pick = named(c.pick);
        m_asked.clear();
        m_modelDialogRuns = 0;
        m_frame->OnFileNew();
        EXPECT_EQ(m_asked, c.asked ? QStringList{QLatin1String(c.asked)} : QStringList()) << label;
        EXPECT_EQ(m_modelDialogRuns, c.dialogRuns ? 1 : 0) << label;
        EXPECT_EQ(QFile::exists(good), c.saved) << label;
        if (c.dialogRuns) {
            EXPECT_EQ(m_modelDialogFlag, 1) << "New runs the dialog as a new document: " << label;
        }
        EXPECT_EQ(g_bFileNewDialog, 0) << label;
    }
}

// New (whose model dialog rebuilds the menus in its own loop) and Open clicked in the File menu:
// that menu lives, out of the bar, until the click has returned, then goes.
TEST_F(FileCommands, FileMenuCommandsKeepThatMenuUntilTheClickReturned)
{
    CMachineData other;
    other.SetMirrorsProgramState(false);
    other.InitAllDefaults(ModelState::Chosen(QStringLiteral("VB520"), 4, 1, 400.0, 470.0));
    ASSERT_TRUE(other.SaveDataFile(path("mobile.dat")));
    m_pick = path("mobile.dat");
    m_frame->SetModelDialogForTests(nullptr);
    m_frame->show();
    // The model dialog is confirmed as soon as it shows.
    QTimer confirm;
    confirm.setInterval(20);
    QObject::connect(&confirm, &QTimer::timeout, [] {
        if (auto* dlg = qobject_cast<CRadioModelDlg*>(QApplication::activeModalWidget()))
            QTest::mouseClick(dlg->findChild<QPushButton*>(QString::number(CRadioModelDlg::IDC_CONFIRM)),
                              Qt::LeftButton);
    });
    confirm.start();
    for (const int id : {CMainFrame::ID_FILE_NEW, CMainFrame::ID_FILE_OPEN}) {
        SCOPED_TRACE(id);
        QMenuBar* bar = m_frame->menuBar();
        const QPointer<QMenu> file = bar->findChild<QMenu*>(u"File"_qs, Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(file);
        QAction* action = FindMenuAction(bar, id);
        ASSERT_TRUE(action && action->parent() == file);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        ASSERT_TRUE(file->isVisible());
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(action).center());
        ASSERT_TRUE(file) << "deleted while its click was still being handled";
        EXPECT_FALSE(bar->actions().contains(file->menuAction()));
        EXPECT_NE(bar->findChild<QMenu*>(u"File"_qs, Qt::FindDirectChildrenOnly), file.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(file) << "kept after the click returned";
    }
    EXPECT_EQ(g_strModelName, QStringLiteral("VB520")) << "the file was opened";
}

TEST_F(FileCommands, SaveAsCancelledLeavesNoNameSoTheNextSaveAsksAgain)
{
    const QString kept = path("kept.dat");
    ASSERT_TRUE(m_image->SaveDataFile(kept));
    g_strFileName = kept;
    g_bModified = 1;
    m_pick.clear();
    m_frame->OnFileSaveAs();
    EXPECT_TRUE(g_strFileName.isEmpty());
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(m_dialogs, QStringList{"save dat"});

    m_pick = path("new.dat");
    EXPECT_TRUE(m_frame->SaveFile());
    EXPECT_EQ(m_dialogs.size(), 2) << "the next save asks for a name again";
    EXPECT_EQ(g_strFileName, m_pick);
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(theUf.GetIniString(QStringLiteral("file"), QStringLiteral("file_path")), m_pick);
    // With a name the save asks nothing.
    g_bModified = 1;
    EXPECT_TRUE(m_frame->SaveFile());
    EXPECT_EQ(m_dialogs.size(), 2);
}

TEST_F(FileCommands, FailedSaveIsReportedAndKeepsTheDataUnsaved)
{
    g_strFileName = path("no/such/folder/radio.dat");
    g_bModified = 1;
    g_bFromRadio = 1;
    EXPECT_FALSE(m_frame->SaveFile());
    EXPECT_EQ(m_messages,
              QStringList{QStringLiteral("The file could not be saved as %1: cannot create a temporary "
                                         "file in %2: No such file or directory. Nothing was written.")
                              .arg(g_strFileName, path("no/such/folder"))});
    EXPECT_EQ(g_bModified, 1);
    EXPECT_EQ(g_bFromRadio, 1);
}

// A Save As that fails leaves the work with the name of the file it came from: the title shows it,
// and the next start reopens that file.
TEST_F(FileCommands, AFailedSaveAsKeepsTheDocumentsName)
{
    const QString kept = path("kept.dat");
    ASSERT_TRUE(m_image->SaveDataFile(kept));
    g_strFileName = kept;
    g_bFromRadio = 0;
    g_bModified = 1;
    m_pick = path("no/such/folder/radio.dat");
    m_frame->OnFileSaveAs();
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(g_strFileName, kept);
    EXPECT_EQ(g_bModified, 1);
    const QString pane =
        m_frame->statusBar()->findChild<QLabel*>(QString::number(CMainFrame::kPaneFile))->text();
    EXPECT_TRUE(pane.endsWith(kept)) << pane.toStdString();
    m_answer = false;
    EXPECT_TRUE(m_frame->QuerySaveModified());
    EXPECT_EQ(theUf.GetIniString(QStringLiteral("file"), QStringLiteral("file_path")), kept);
}

TEST_F(FileCommands, OpenByKindOfFile)
{
    // A data file of another model: the model, its menu and tree follow the file.
    CMachineData other;
    other.SetMirrorsProgramState(false);
    other.InitAllDefaults(ModelState::Chosen(QStringLiteral("VB520"), 4, 1, 400.0, 470.0));
    ASSERT_TRUE(other.SaveDataFile(path("mobile.dat")));
    g_bModified = 1;
    g_bFromRadio = 0;
    m_answer = false;
    m_pick = path("mobile.dat");
    m_frame->OnFileOpen();
    EXPECT_EQ(g_strModelName, QStringLiteral("VB520"));
    EXPECT_EQ(g_strFileName, m_pick);
    EXPECT_EQ(g_bModified, 0);
    EXPECT_TRUE(menuOf("Edit").startsWith(QStringLiteral("General settings 32916")))
        << "conventional Edit menu";
    EXPECT_EQ(m_dialogs, QStringList{"open dat"});

    // A file of a model the header table does not know: text 428, nothing else changes.
    QByteArray unknown;
    ASSERT_TRUE(other.SaveDataBytes(unknown));
    const int at = unknown.indexOf(QByteArray("V\0B\0005\0002\0000\0", 10));
    ASSERT_GT(at, 0);
    unknown.replace(at, 10, QByteArray("Z\0Z\0Z\0Z\0Z\0", 10));
    writeFile("unknown.dat", unknown);
    const RADIO_IDENT_INFO before = m_image->m_radioIdent;
    m_pick = path("unknown.dat");
    m_frame->OnFileOpen();
    EXPECT_EQ(m_messages.value(0),
              QStringLiteral("The data file is of a model this program does not know. Nothing was changed."));
    EXPECT_EQ(g_strFileName, path("mobile.dat"));
    EXPECT_TRUE(m_image->m_radioIdent == before);

    // A file of a known model that does not load: text 211; the file open before keeps its name.
    QByteArray damaged;
    ASSERT_TRUE(other.SaveDataBytes(damaged));
    writeFile("damaged.dat", damaged.left(600));
    m_messages.clear();
    m_pick = path("damaged.dat");
    m_frame->OnFileOpen();
    EXPECT_EQ(m_messages, QStringList{"The file is not a data file of this program, or it is damaged."});
    EXPECT_EQ(g_strFileName, path("mobile.dat"));

    // A block that lost its id: the message names it, and nothing is opened.
    QByteArray lostId = damaged;
    RecFile f;
    f.bytes = lostId;
    const uint32_t block = RecFileFindNode(&f, "/8/14");
    ASSERT_NE(block, 0u);
    lostId[block] = char(0x7E);
    writeFile("lost-id.dat", lostId);
    m_messages.clear();
    m_pick = path("lost-id.dat");
    m_frame->OnFileOpen();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith(QStringLiteral("The data file is damaged at node /8/14: the node is "
                                                        "missing, and a node beside it carries an id")))
        << m_messages[0].toStdString();
    EXPECT_EQ(g_strFileName, path("mobile.dat"));

    // A record list that announces more records than it holds is told as that, with the counts:
    // no record in it is too short, out of range or stored twice.
    QByteArray cut = damaged;
    f.bytes = cut;
    const uint32_t channels = RecFileFindNode(&f, "/12/1");
    NODE_HEADER header;
    ASSERT_TRUE(RecFileReadHeader(&f, channels, header));
    const int held = header.childCount;
    ++header.childCount;
    header.ToBytes(reinterpret_cast<uint8_t*>(cut.data()) + channels);
    writeFile("cut.dat", cut);
    m_messages.clear();
    m_pick = path("cut.dat");
    m_frame->OnFileOpen();
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("The data file is damaged at node /12/1 (%1 records "
                                                     "announced, %2 found: a record is missing from its "
                                                     "list). Nothing was changed.")
                                          .arg(held + 1)
                                          .arg(held)});
    EXPECT_EQ(g_strFileName, path("mobile.dat"));

    // A repeater configuration switches to the repeater, its menu and its own tree.
    writeFile("repeater.dat", "[SECTION_MODEL]\ntype=2\nsubtype=1\nmodel=TOVELA_REPEATER\nfreqno=1\n"
                              "freqmin=400000000\nfreqmax=470000000\n");
    m_pick = path("repeater.dat");
    m_frame->OnFileOpen();
    EXPECT_EQ(g_strModelName, QStringLiteral("RQT6210"));
    EXPECT_EQ(g_nRadioKind, 2);
    EXPECT_EQ(menuOf("Edit"), QStringLiteral("33840 33841 33851 34043 32774 33843 34024 34032"));
    EXPECT_EQ(m_frame->findChild<QTreeWidget*>(QStringLiteral("EditTree"))->topLevelItemCount(), 1);
    EXPECT_TRUE(m_frame->NetAddress()->isEnabled()) << "the repeater's network mode is on";

    // Cancelled: nothing changes.
    const QString name = g_strFileName;
    m_pick.clear();
    m_frame->OnFileOpen();
    EXPECT_EQ(g_strFileName, name);
}

// A clone template saved under a data file's name is no data file: Open refuses it naming it a
// clone template, as the datfile tool does, and the model, its menus, the file name and
// the image stay as they were. Load Template refuses a data file the other way round, and a pipe,
// a device or a folder for what it is.
TEST_F(FileCommands, OpenTakesOnlyDataFilesOfAModelItKnows)
{
    const QString before = path("before.dat");
    g_strFileName = before;
    m_pick = path("t.dat");
    m_frame->OnSaveTemplate();
    ASSERT_TRUE(QFile::exists(m_pick));
    const QByteArray image = bytes();
    const QString edit = menuOf("Edit");
    m_frame->OnFileOpen();
    EXPECT_EQ(m_messages.join(u'|').toStdString(), theUf.LoadLangString(96754).toStdString());
    EXPECT_EQ(g_strModelName, QStringLiteral("VR415"));
    EXPECT_EQ(g_nRadioKind, 0);
    EXPECT_EQ(g_byRadioSubType, 20);
    EXPECT_EQ(g_strFileName, before);
    EXPECT_EQ(menuOf("Edit"), edit);
    EXPECT_TRUE(bytes() == image);

    CMachineData other;
    other.SetMirrorsProgramState(false);
    other.InitAllDefaults(ModelState::Chosen(QStringLiteral("VR415"), 20, 3, 350.0, 400.0));
    ASSERT_TRUE(other.SaveDataFile(path("data.tat")));
    const std::vector<SpecialFile> special = MakeSpecialFiles(m_dir.path(), QStringLiteral(".tat"));
    ASSERT_EQ(special.size(), 3u);
    const struct {
        const char* what;
        QString path;
        int text;
    } loads[] = {{"data file", path("data.tat"), 430},
                 {"named pipe", special[0].path, 96461},
                 {"device", special[1].path, 96461},
                 {"folder", special[2].path, 96461}};
    for (const auto& c : loads) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        g_bModified = 0;
        m_pick = c.path;
        m_frame->OnLoadTemplate();
        EXPECT_EQ(m_messages.join(u'|').toStdString(), theUf.LoadLangString(c.text).toStdString());
        EXPECT_EQ(g_bModified, 0);
        EXPECT_TRUE(bytes() == image);
    }
}

// A termination signal over a repeater document changed in its pages (the frame's own mark
// unset): the document is kept as a new file in the start folder that Open takes as a repeater's.
TEST_F(FileCommands, ATerminationSignalKeepsAChangedRepeaterDocumentAside)
{
    writeFile("repeater.dat", "[SECTION_MODEL]\ntype=2\nsubtype=1\nmodel=TOVELA_REPEATER\nfreqno=1\n"
                              "freqmin=400000000\nfreqmax=470000000\n");
    m_pick = path("repeater.dat");
    m_frame->OnFileOpen();
    ASSERT_EQ(g_strModelName, QStringLiteral("RQT6210"));
    m_messages.clear(); // the sections this short file lacked
    const QString kept = QStringLiteral("kept");
    ASSERT_EQ(IniSetValue(g_pRepeaterIni, u"SECTION_TEST", u"value", &kept, INI_TYPE_STRING), 1);
    ASSERT_EQ(g_bModified, 0);
    const QByteArray document = IniFileBytes(g_pRepeaterIni);
    const auto fileBytes = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray users = fileBytes(path("repeater.dat"));
    m_frame->show();
    const ScopedTerminationClose closing;
    const LogLines log;
    ::raise(SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_frame->isVisible(); }, 5000));
    const QStringList aside = log.With(QStringLiteral("closing for a termination signal: kept "));
    ASSERT_EQ(aside.size(), 1) << log.Lines().join('\n').toStdString();
    const QString written = aside.at(0).section(QStringLiteral(" as a new file: "), 1);
    EXPECT_TRUE(aside.at(0).contains(QStringLiteral("the unsaved changes of ") + path("repeater.dat")));
    EXPECT_EQ(QFileInfo(written).absolutePath(), QDir(m_dir.path()).absolutePath());
    EXPECT_EQ(fileBytes(written), document);
    EXPECT_EQ(fileBytes(path("repeater.dat")), users) << "the user's file is not written";
    REPEATER_MODEL_INFO info;
    EXPECT_TRUE(g_RepeaterData.ReadModelInfo(&info, written));
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_TRUE(log.With(QStringLiteral("not asked")).isEmpty()) << "the close asks nothing at all";
    EXPECT_TRUE(m_messages.isEmpty());
}

// An edit on the repeater's General Settings page, its field left as a user leaves it, is asked
// about by every command that closes the document or puts another in its place; answered No, the
// command goes on as asked.
TEST_F(FileCommands, ARepeaterSettingsEditIsAskedAboutByEveryCommandThatReplacesTheDocument)
{
    writeFile("repeater.dat", "[SECTION_MODEL]\ntype=2\nsubtype=1\nmodel=TOVELA_REPEATER\nfreqno=1\n"
                              "freqmin=400000000\nfreqmax=470000000\n");
    struct Case {
        const char* command;
        std::function<void()> run;
    };
    // Read from Radio opens its dialog after the question: it is shut as soon as it shows.
    QTimer shut;
    shut.setInterval(20);
    QObject::connect(&shut, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    shut.start();
    const Case cases[] = {
        {"File > Exit", [this] { EXPECT_TRUE(m_frame->close()); }},
        {"File > New", [this] { m_frame->OnFileNew(); }},
        {"File > Open", [this] { m_frame->OnFileOpen(); }},
        {"Read from Radio", [this] { m_frame->OnReadRadio(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        createFrame();
        m_frame->SetQuestionForTests([this](const QString& q) {
            m_asked << q;
            return m_answer;
        });
        m_frame->SetFileDialogForTests([this](bool, const QString&) { return m_pick; });
        m_frame->SetModelDialogForTests([] { return int(QDialog::Rejected); });
        m_frame->show();
        m_pick = path("repeater.dat");
        m_frame->OnFileOpen();
        ASSERT_EQ(g_strModelName, QStringLiteral("RQT6210"));
        ASSERT_EQ(m_frame->OpenRepeaterPage(2, 0), 0);
        auto* name = m_frame->RepeaterPageWindow(2)->widget()->findChild<QLineEdit*>(u"3245"_qs);
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Hilltop"));
        QTest::keyClick(name, Qt::Key_Tab);
        m_asked.clear();
        m_answer = false;
        m_pick.clear();
        c.run();
        EXPECT_EQ(m_asked, QStringList{kAskChanged});
        m_frame.reset();
    }
}

// A file of the model open before, whose signalling set differs from the one the document ran,
// says which set the program runs now; the same set again, or another model, says nothing of it.
TEST_F(FileCommands, AnOpenThatChangesTheSignallingSetSaysSo)
{
    const auto save = [this](const char* name, const char* model, int subType) {
        CMachineData file;
        file.SetMirrorsProgramState(false);
        file.InitAllDefaults(ModelState::Chosen(QLatin1String(model), uint8_t(subType), 1, 400.0, 470.0));
        ASSERT_TRUE(file.SaveDataFile(path(name)));
    };
    save("conventional.dat", "QJ205F", 4);
    save("t3.dat", "QJ205F", 52);
    const QString changed = QStringLiteral(
        "The file %1 holds the QJ205F with the signalling set %2 (sub-type %3); the document open before "
        "ran %4 (sub-type %5). The program now runs the file's set.");
    struct Case {
        const char* file;
        QString said;
    };
    const Case cases[] = {
        {"conventional.dat", QString()}, // the VR415 before: another model
        {"t3.dat", changed.arg(path("t3.dat"), u"T3/MDC1200"_qs, u"52"_qs, u"DMR/MDC1200/DTMF"_qs, u"4"_qs)},
        {"t3.dat", QString()},
        {"conventional.dat",
         changed.arg(path("conventional.dat"), u"DMR/MDC1200/DTMF"_qs, u"4"_qs, u"T3/MDC1200"_qs, u"52"_qs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        m_messages.clear();
        m_pick = path(c.file);
        m_frame->OnFileOpen();
        EXPECT_EQ(g_strFileName, m_pick);
        EXPECT_EQ(m_messages, c.said.isEmpty() ? QStringList() : QStringList{c.said});
    }
}

// Where no folder takes the unsaved work at a termination signal, each refusal and the loss are
// logged once, though the close after the signal comes to the same work again.
TEST_F(FileCommands, WorkNoFolderTakesIsSaidLostOnce)
{
    const QString home = path("home");
    ASSERT_TRUE(QDir().mkdir(home));
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    g_bModified = 1;
    m_frame->show();
    for (const QString& folder : {home, m_dir.path()})
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QStringList lines;
    {
        const WithoutFileCapabilities asUser;
        const ScopedTerminationClose closing;
        const LogLines log;
        ::raise(SIGTERM);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_frame->isVisible(); }, 60000));
        lines = log.With(QStringLiteral("could not keep the unsaved data (no file name yet)"));
    }
    for (const QString& folder : {m_dir.path(), home})
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", savedHome);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" in ") + m_dir.path() + QStringLiteral(": ")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(" in ") + home + QStringLiteral(": ")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("anywhere; lost")));
}

// Unsaved work whose file a load would refuse is kept all the same at a termination signal, under
// a name that says it does not open, and the log gives the true reason.
TEST_F(FileCommands, WorkThatWouldNotOpenAgainIsKeptUnderANameThatSaysSo)
{
    m_image->m_quickTextNumbers[0] = m_image->m_quickTextNumbers[1] = 5;
    g_bModified = 1;
    m_frame->show();
    const ScopedTerminationClose closing;
    const LogLines log;
    ::raise(SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_frame->isVisible(); }, 5000));
    const QStringList aside = log.With(QStringLiteral("closing for a termination signal: kept "));
    ASSERT_EQ(aside.size(), 1) << log.Lines().join('\n').toStdString();
    const QString written = aside.at(0).section(QStringLiteral(" as a new file: "), 1);
    EXPECT_EQ(QFileInfo(written).absolutePath(), QDir(m_dir.path()).absolutePath());
    EXPECT_TRUE(written.endsWith(QStringLiteral(".does-not-open.dat"))) << written.toStdString();
    EXPECT_EQ(log.With(QStringLiteral("two records numbered 5")).size(), 1)
        << log.Lines().join('\n').toStdString();
    auto reader = std::make_unique<CMachineData>();
    reader->SetMirrorsProgramState(false);
    EXPECT_FALSE(reader->LoadDataFile(written));
    EXPECT_TRUE(reader->LoadFailure().contains(QStringLiteral("/8/6: two records numbered 5")))
        << reader->LoadFailure().toStdString();
}

// A file that cannot be a data file is refused saying what is wrong with it, at once, and nothing
// changes.
TEST_F(FileCommands, OpenSaysWhatIsWrongWithAFile)
{
    const std::vector<SpecialFile> special = MakeSpecialFiles(m_dir.path(), QStringLiteral(".dat"));
    ASSERT_EQ(special.size(), 3u);
    writeFile("empty.dat", {});
    {
        QFile huge(path("huge.dat"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(70 << 20));
    }
    QByteArray noise(4096, Qt::Uninitialized);
    quint32 x = 2024;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    writeFile("noise.dat", noise);
    const QString notRegular =
        QStringLiteral("The chosen item is not a regular file (it is a folder, a device or a named pipe) "
                       "and cannot be opened as a data file. Nothing was changed.");
    const struct Case {
        const char* what;
        QString path;
        QString message;
    } cases[] = {
        {"named pipe", special[0].path, notRegular},
        {"device", special[1].path, notRegular},
        {"folder", special[2].path, notRegular},
        {"empty", path("empty.dat"),
         QStringLiteral("The file is empty and holds no data. Nothing was changed.")},
        {"70 MiB", path("huge.dat"),
         QStringLiteral(
             "The file is larger than 64 MiB, too large for a data file of any model. Nothing was changed.")},
        {"random bytes", path("noise.dat"),
         QStringLiteral("The file is not a data file of this program, or it is damaged.")},
    };
    const QByteArray before = bytes();
    const QString model = g_strModelName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        m_pick = c.path;
        QElapsedTimer clock;
        clock.start();
        m_frame->OnFileOpen();
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(m_messages.join(u'|').toStdString(), c.message.toStdString());
        EXPECT_TRUE(g_strFileName.isEmpty());
        EXPECT_EQ(g_strModelName, model);
        EXPECT_TRUE(bytes() == before);
    }
}

// The network handheld's data file and the JSON document beside it are opened and saved as a pair:
// a document that cannot be used is what the message names, with its reason, not the good data
// file; Save As writes both, or nothing when the document's name holds no file.
TEST_F(FileCommands, ANetworkHandheldsPairIsOpenedAndSavedWhole)
{
    CMachineData handheld;
    handheld.SetMirrorsProgramState(false);
    handheld.InitAllDefaults(ModelState::Chosen(QStringLiteral("QM48"), 0x12, 1, 400.0, 470.0));
    ASSERT_TRUE(handheld.SaveDataFileWithJson(path("x.dat")).saved);
    const QString json = path("x.dat.json");
    const QString model = g_strModelName;
    const struct {
        const char* what;
        std::function<bool()> make;
        QString reason;
    } cases[] = {
        {"damaged",
         [&] {
             writeFile("x.dat.json", "{ garbage");
             return true;
         },
         QStringLiteral("Line 1, Column 3: Missing '}' or object member name")},
        {"a port that is no number",
         [&] {
             writeFile("x.dat.json", "{\"Poc\": {\"BusinessPort\": \"abc\"}}");
             return true;
         },
         QStringLiteral("\"BusinessPort\" in \"Poc\" is not a port number from 0 to 65535: \"abc\"")},
        {"folder", [&] { return QFile::remove(json) && QDir().mkdir(json); },
         QStringLiteral("is not a regular file")},
        {"named pipe",
         [&] { return QDir().rmdir(json) && ::mkfifo(QFile::encodeName(json).constData(), 0600) == 0; },
         QStringLiteral("is not a regular file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        m_messages.clear();
        m_pick = path("x.dat");
        m_frame->OnFileOpen();
        EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(96120).arg(json, c.reason)});
        EXPECT_TRUE(g_strFileName.isEmpty());
        EXPECT_EQ(g_strModelName, model);
    }
    ASSERT_TRUE(QFile::remove(json));
    m_messages.clear();
    m_frame->OnFileOpen();
    EXPECT_EQ(m_messages, QStringList{});
    EXPECT_EQ(g_strModelName, QStringLiteral("QM48"));
    // A document without its network group opens with their defaults, and says which they are.
    writeFile("x.dat.json", "{\"DeviceInfo\": {\"IMEI_1\": \"1\", \"IMEI_2\": \"2\", \"WIFIMAC\": \"w\", "
                            "\"BluetoothMAC\": \"b\"}}");
    m_frame->OnFileOpen();
    EXPECT_EQ(
        m_messages.join(u'|').toStdString(),
        theUf.LoadLangString(96465)
            .arg(json, QStringLiteral("BusinessIP, NetworkIP, RemoveIP, LogIP, BusinessPort, NetworkPort, "
                                      "RemovePort, LogPort, Account, Password"))
            .toStdString());
    EXPECT_EQ(g_strFileName, path("x.dat"));
    ASSERT_TRUE(QFile::remove(json));
    m_messages.clear();

    // A Save As whose document name holds a folder writes neither file, and says so truly.
    ASSERT_TRUE(QDir().mkdir(path("y.dat.json")));
    g_bModified = 1;
    m_pick = path("y.dat");
    m_frame->OnFileSaveAs();
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(96150).arg(path("y.dat.json"),
                                                                      QStringLiteral("not a regular file"))});
    EXPECT_FALSE(QFileInfo::exists(path("y.dat")));
    EXPECT_EQ(g_bModified, 1);
}

// A pair saved by half, its data file written and the document beside it not, stays unsaved:
// closing asks, as it would have before the save.
TEST_F(FileCommands, APairSavedByHalfStaysUnsaved)
{
    CMachineData handheld;
    handheld.SetMirrorsProgramState(false);
    handheld.InitAllDefaults(ModelState::Chosen(QStringLiteral("QM48"), 0x12, 1, 400.0, 470.0));
    ASSERT_TRUE(handheld.SaveDataFileWithJson(path("x.dat")).saved);
    m_pick = path("x.dat");
    m_frame->OnFileOpen();
    ASSERT_EQ(g_strModelName, QStringLiteral("QM48"));
    ASSERT_EQ(g_bModified, 0);
    ASSERT_TRUE(QFile::remove(path("x.dat.json")));
    m_messages.clear();
    // A folder that takes no new file: the data file is written over in place, its document
    // cannot be made.
    olvy::setSaveFaultsForTests({.temporary = ENOSPC});
    const auto restore = qScopeGuard([] { olvy::setSaveFaultsForTests({}); });
    m_frame->OnFileSaveAs();
    olvy::setSaveFaultsForTests({});
    // The document is not there: the message names what is, and what to do.
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(96850).arg(
                              path("x.dat"), path("x.dat.json"),
                              QStringLiteral("cannot create a temporary file in %1: No space left on device")
                                  .arg(m_dir.path()))});
    EXPECT_FALSE(m_messages.value(0).contains(QLatin1String("remove"))) << m_messages.value(0).toStdString();
    EXPECT_EQ(g_strFileName, path("x.dat"));
    EXPECT_EQ(g_bModified, 1);
    m_asked.clear();
    m_answer = false;
    EXPECT_TRUE(m_frame->QuerySaveModified());
    EXPECT_EQ(m_asked, QStringList{QLatin1String(kAskChanged)});

    // The document there kept as it was (a name given to it while its new contents were written):
    // the message says it still holds the settings saved before.
    ASSERT_TRUE(handheld.SaveDataFileWithJson(path("x.dat")).saved);
    const QByteArray jsonBefore = readFile(path("x.dat.json"));
    int renames = 0;
    olvy::setSaveFaultsForTests({.beforeRename = [&] {
        if (++renames == 2)
            ASSERT_EQ(::link(QFile::encodeName(path("x.dat.json")).constData(),
                             QFile::encodeName(path("other.json")).constData()),
                      0);
    }});
    m_messages.clear();
    m_frame->OnFileSaveAs();
    olvy::setSaveFaultsForTests({});
    EXPECT_EQ(m_messages,
              QStringList{theUf.LoadLangString(96851).arg(
                  path("x.dat"), path("x.dat.json"),
                  QStringLiteral("the file has other names (hard links), which saving it would "
                                 "part: save it under a new name, or first make it a copy of its own"))});
    EXPECT_EQ(readFile(path("x.dat.json")), jsonBefore);
    EXPECT_EQ(g_bModified, 1);
}

// Where the copy a save in place keeps could go only where the file's other users would not find it
// (here: not beside the file, so in the user's own folder), File > Save asks first: no leaves the
// file as it was and the data unsaved, yes saves it.
TEST_F(FileCommands, ASaveWhoseCopyTheFilesOtherUsersWouldNotFindAsksFirst)
{
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(path("state")));
    const auto restoreState = qScopeGuard([&] {
        olvy::setSaveFaultsForTests({});
        if (state.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", state);
    });
    g_bModified = 1;
    m_pick = path("k.dat");
    m_frame->OnFileSaveAs();
    const QByteArray old = readFile(path("k.dat"));
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        m_asked.clear();
        m_messages.clear();
        m_answer = yes;
        g_bModified = 1;
        olvy::setSaveFaultsForTests({.temporary = ENOSPC, .copy = EACCES});
        m_frame->OnFileSave();
        olvy::setSaveFaultsForTests({});
        // Why the copy cannot go beside the file, said once.
        ASSERT_EQ(m_asked.size(), 1);
        EXPECT_EQ(m_asked[0].toStdString(),
                  theUf.LoadLangString(kTextAskUnseenCopy)
                      .arg(path("k.dat"),
                           QStringLiteral("no record of it can be kept beside the file (beside it: %1)")
                               .arg(qt_error_string(EACCES)))
                      .toStdString());
        EXPECT_EQ(m_messages, QStringList{});
        EXPECT_EQ(g_bModified, yes ? 0 : 1);
        EXPECT_TRUE(readFile(path("k.dat")) == old); // the same image either way
        // Only yes wrote it in place, its copy in the user's folder, gone once the file was whole.
        EXPECT_EQ(QFileInfo::exists(path("state/olvy/copies")), yes);
        EXPECT_EQ(QDir(path("state/olvy/copies")).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
}

// A save cut short while writing the data file over in place says why it wrote in place and where
// the copy of what it held is. Where the file holds neither what it held nor what the save was to
// write, the next File > Open names the copy, whether or not what is left loads, and so does a
// save over it in place, which changes nothing; put back as told, it opens without a word.
TEST_F(FileCommands, ASaveCutShortInPlaceNamesTheCopyAndSoDoesTheNextOpen)
{
    g_bModified = 1;
    m_pick = path("k.dat");
    m_frame->OnFileSaveAs();
    const QByteArray old = readFile(path("k.dat"));
    ASSERT_GT(old.size(), 4096);
    m_messages.clear();
    // A folder that takes no new file, and a write that fails after its first 4 KiB.
    olvy::setSaveFaultsForTests({.temporary = ENOSPC, .writeLimit = 4096, .writeError = EIO});
    const auto restore = qScopeGuard([] { olvy::setSaveFaultsForTests({}); });
    m_frame->OnFileSaveAs();
    olvy::setSaveFaultsForTests({});
    const QString copy = path(".k.dat.copy");
    EXPECT_EQ(readFile(copy), old);
    // The true reason it was written in place.
    EXPECT_EQ(m_messages, QStringList{olvy::withArgs(
                              theUf.LoadLangString(kTextSaveFailedCopyKept),
                              {path("k.dat"), QStringLiteral("Input/output error"), copy,
                               QStringLiteral("no new file can be made in %1: No space left on device")
                                   .arg(QFileInfo(path("k.dat")).absolutePath()),
                               olvy::putBackCommand(copy, path("k.dat"))})});
    // The same image was saved: what the file holds is whole, and its open says nothing of the copy,
    // which goes.
    m_messages.clear();
    m_frame->OnFileOpen();
    EXPECT_EQ(m_messages, QStringList{});
    EXPECT_FALSE(QFileInfo::exists(copy));

    // Cut where the file then holds neither what it held nor what the save was to write.
    QByteArray other = old;
    other[0] = char(~other[0]);
    other[other.size() - 1] = char(~other[other.size() - 1]);
    {
        olvy::setSaveFaultsForTests({.temporary = ENOSPC, .writeLimit = 4096, .writeError = EIO});
        ASSERT_FALSE(olvy::writeFileAtomically(path("k.dat"), other));
        olvy::setSaveFaultsForTests({});
    }
    const olvy::CutShortCopy kept = olvy::cutShortCopyOf(path("k.dat"));
    ASSERT_EQ(kept.copy, copy);
    const QString told =
        CMachineData::CutShortCopyMessage(kept, [](int number) { return theUf.LoadLangString(number); });
    ASSERT_TRUE(told.contains(copy));
    m_messages.clear();
    m_frame->OnFileOpen();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].endsWith(told)) << m_messages[0].toStdString();
    // A save over it in place is refused with the same words, and changes nothing.
    m_messages.clear();
    olvy::setSaveFaultsForTests({.temporary = ENOSPC});
    g_bModified = 1;
    m_frame->OnFileSave();
    olvy::setSaveFaultsForTests({});
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].endsWith(told)) << m_messages[0].toStdString();
    // Put back as told (its contents copied over the file), the file opens as it was, without a
    // word, and the copy is gone.
    {
        QFile back(path("k.dat"));
        ASSERT_TRUE(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(back.write(readFile(copy)), old.size());
    }
    m_messages.clear();
    m_frame->OnFileOpen();
    EXPECT_EQ(m_messages, QStringList{});
    EXPECT_EQ(g_strFileName, path("k.dat"));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// A repeater configuration cut short, or in a form the repeater's files do not have, is not
// opened, saying why, and the document open stays with its name; one that lacks sections opens and
// names them. A template that gives a key twice, or a section whose name cannot be held, is loaded
// without them, saying which it dropped.
TEST_F(FileCommands, ARepeaterFileCutShortLackingSectionsOrGivingAKeyTwiceIsTold)
{
    const QString model = QStringLiteral("[SECTION_MODEL]\r\ntype=2\r\nsubtype=1\r\nmodel=TOVELA_REPEATER\r\n"
                                         "freqno=1\r\nfreqmin=400000000\r\nfreqmax=470000000\r\n");
    const auto utf16 = [](const QString& text) -> QByteArray {
        return QByteArray("\xFF\xFE", 2) +
               QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    writeFile("site.ini", (model + "[SECTION_COMMON]\r\nalias=Site\r\n").toLatin1());
    m_pick = path("site.ini");
    m_frame->OnFileOpen();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith(m_pick + QStringLiteral(" lacked these sections, wholly or in part: "
                                                                 "[SECTION_COMMON], [SECTION_NETSET], ")))
        << m_messages[0].toStdString();
    EXPECT_EQ(g_strFileName, m_pick);
    EXPECT_EQ(g_RepeaterData.Text(u"SECTION_COMMON", u"alias"), "Site");

    const QString lines = (model + "[SECTION_COMMON]\r\nalias=Other\r\n");
    const auto form = [](const char* name) {
        return QStringLiteral("%1 holds a repeater configuration, but as %2, not in the form of the "
                              "repeater's files: UTF-16 little-endian text that begins with its byte-order "
                              "mark, or 8-bit GBK text, with lines ending in CR LF or LF. Open it in a text "
                              "editor, save it in one of those forms, then open that file. Nothing was "
                              "changed.")
            .arg(QStringLiteral("%1"), QLatin1String(name));
    };
    QByteArray bigEndian("\xFE\xFF", 2);
    for (const QChar c : lines)
        bigEndian.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cut[] = {
        {"big.ini", bigEndian, form("UTF-16 big-endian text")},
        {"nomark.ini", utf16(lines).mid(2), form("UTF-16 little-endian text without its byte-order mark")},
        {"utf8.ini", "\xEF\xBB\xBF" + lines.toUtf8(), form("UTF-8 text with a byte-order mark")},
        {"cr.ini", QString(lines).remove(u'\n').toLatin1(), form("text whose lines end in CR alone")},
        {"odd.ini", utf16(model) + "\r",
         QStringLiteral(
             "%1 ends in the middle of a character: the file was cut short. Nothing was changed.")},
        {"open.ini", (model + "[SECTION_COMMON]\r\nalias=Cu").toLatin1(),
         QStringLiteral("The last line of %1 has no line end: the file may have been cut short, and what "
                        "followed it would be lost. If the file is whole, end its last line and open it "
                        "again. Nothing was changed.")},
    };
    for (const auto& c : cut) {
        SCOPED_TRACE(c.name);
        writeFile(c.name, c.bytes);
        m_messages.clear();
        m_pick = path(c.name);
        m_frame->OnFileOpen();
        EXPECT_EQ(m_messages.join(u'|').toStdString(), c.message.arg(m_pick).toStdString());
        EXPECT_EQ(g_strFileName.toStdString(), path("site.ini").toStdString());
        EXPECT_EQ(g_RepeaterData.Text(u"SECTION_COMMON", u"alias").toStdString(), "Site");
    }

    // A template in another form is told so, and changes nothing.
    writeFile("big.tat", bigEndian);
    m_messages.clear();
    m_pick = path("big.tat");
    m_frame->OnLoadTemplate();
    EXPECT_EQ(m_messages.join(u'|').toStdString(), form("UTF-16 big-endian text").arg(m_pick).toStdString());
    EXPECT_EQ(g_RepeaterData.Text(u"SECTION_COMMON", u"alias").toStdString(), "Site");

    writeFile("twice.tat", (model + "[SECTION_COMMON]\r\nalias=First\r\nalias=Second\r\n"
                                    "[SECTION_COMMON_OF_THE_OTHER_SITE]\r\nalias=Third\r\n")
                               .toLatin1());
    m_messages.clear();
    m_pick = path("twice.tat");
    m_frame->OnLoadTemplate();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(
        m_messages[0].startsWith(QStringLiteral("The template %1 gives these keys or sections more than "
                                                "once: [SECTION_COMMON] alias=Second. Only the first of "
                                                "each is kept, the one its page shows; the template file "
                                                "itself is unchanged. The template %1 holds these sections, "
                                                "whose names the program cannot hold (longer than 30 "
                                                "characters, or holding a semicolon): "
                                                "[SECTION_COMMON_OF_THE_OTHER_SITE]. They were dropped with "
                                                "their settings, which no page shows; the template file "
                                                "itself is unchanged.\n\n%1 lacked these sections")
                                     .arg(m_pick)))
        << m_messages[0].toStdString();
    EXPECT_EQ(g_RepeaterData.Text(u"SECTION_COMMON", u"alias"), "First");
    EXPECT_TRUE(IniFindRepeats(g_pRepeaterIni).isEmpty());
    EXPECT_FALSE(QString::fromUtf8(IniFileBytes(g_pRepeaterIni)).contains(QStringLiteral("[]")));
}

// The repeater's configuration keeps its path in a field of 127 characters: a longer one is
// refused naming its length and that limit, in Save As and Clone > Save alike.
TEST_F(FileCommands, ARepeaterPathTooLongIsRefusedNamingTheLimit)
{
    writeFile("site.ini", "[SECTION_MODEL]\r\ntype=2\r\nsubtype=1\r\nmodel=TOVELA_REPEATER\r\nfreqno=1\r\n"
                          "freqmin=400000000\r\nfreqmax=470000000\r\n");
    m_pick = path("site.ini");
    m_frame->OnFileOpen();
    ASSERT_EQ(g_strModelName, QStringLiteral("RQT6210"));
    const QString folder = m_dir.path() + u'/';
    ASSERT_LT(folder.size(), 100);
    const auto named = [&folder](int length) -> QString {
        return folder + QString(length - folder.size() - 4, u'x') + QStringLiteral(".ini");
    };
    for (const bool asTemplate : {false, true}) {
        SCOPED_TRACE(asTemplate ? "Clone > Save" : "Save As");
        m_messages.clear();
        m_pick = named(128);
        asTemplate ? m_frame->OnSaveTemplate() : m_frame->OnFileSaveAs();
        EXPECT_EQ(m_messages.join(u'|').toStdString(),
                  QStringLiteral("The file could not be saved as %1: a path of 128 characters, longer than "
                                 "the 127 characters a repeater configuration's path may hold. Nothing was "
                                 "written.")
                      .arg(m_pick)
                      .toStdString());
        EXPECT_FALSE(QFileInfo::exists(m_pick));

        m_messages.clear();
        m_pick = named(127);
        asTemplate ? m_frame->OnSaveTemplate() : m_frame->OnFileSaveAs();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        EXPECT_TRUE(QFile::remove(m_pick));
    }
}

TEST_F(FileCommands, TemplateLoadMarksTheDataChanged)
{
    m_pick = path("fleet.tat");
    m_frame->OnSaveTemplate();
    ASSERT_TRUE(QFile::exists(m_pick));
    EXPECT_TRUE(m_messages.isEmpty());
    g_bModified = 0;
    m_frame->OnLoadTemplate();
    EXPECT_EQ(g_bModified, 1);
    EXPECT_TRUE(m_messages.isEmpty());

    // A file that is no template: said so, nothing changed.
    writeFile("bad.tat", "not a template");
    g_bModified = 0;
    m_pick = path("bad.tat");
    m_frame->OnLoadTemplate();
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(m_messages.size(), 1);

    // A template that cannot be written is reported.
    m_messages.clear();
    m_pick = path("no/such/folder/fleet.tat");
    m_frame->OnSaveTemplate();
    EXPECT_EQ(m_messages,
              QStringList{QStringLiteral("The file could not be saved as %1: cannot create a temporary "
                                         "file in %2: No such file or directory. Nothing was written.")
                              .arg(m_pick, path("no/such/folder"))});
}

TEST_F(FileCommands, MenuCommandsReachTheirHandlers)
{
    QAction* saveAs = FindMenuAction(m_frame->menuBar(), CMainFrame::ID_FILE_SAVE_AS);
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(saveAs->text(), QStringLiteral("Save &As..."));
    m_pick.clear();
    saveAs->trigger();
    EXPECT_EQ(m_dialogs, QStringList{"save dat"});

    struct Case {
        const char* model;
        int id;
        const char* placeholder;
    };
    for (const Case& c : {Case{"VR415", CMainFrame::ID_FIRMWARE_DOWNLOAD, "CFileLoadDlg (mode 1)"},
                          Case{"RQT6210", CMainFrame::ID_FIRMWARE_DOWNLOAD, "CProgramLoader"},
                          Case{"VR415", CMainFrame::ID_TEST_MODE, "CTestModeDlg"},
                          Case{"VR415", CMainFrame::ID_BATCH_FIRMWARE_DOWNLOAD, "CMulProgramDlg"},
                          Case{"VR605", CMainFrame::ID_ALERT_TONE_DOWNLOAD, "CFileLoadDlg (mode 7)"}}) {
        g_strModelName = QLatin1String(c.model);
        m_placeholders.clear();
        m_frame->OnMenuCommand(c.id);
        EXPECT_EQ(m_placeholders, QStringList{QLatin1String(c.placeholder)}) << c.model << " " << c.id;
    }
    // The repeater's test mode needs the link first.
    g_strModelName = QStringLiteral("RQT6210");
    m_placeholders.clear();
    m_messages.clear();
    m_frame->OnTestMode();
    EXPECT_TRUE(m_placeholders.isEmpty());
    EXPECT_EQ(m_messages, QStringList{"Not connected to the repeater. Check the network link."});
}

TEST_F(FileCommands, NetworkModeFollowsTheModelAndToggles)
{
    QAction* connect = m_frame->NetConnectAction();
    EXPECT_FALSE(m_frame->NetMode());
    EXPECT_FALSE(connect->isVisible()) << "hidden without the IP marker";

    writeFile("IPconfig.txt", "");
    m_frame->RebuildMenu();
    EXPECT_TRUE(connect->isVisible());
    EXPECT_FALSE(m_frame->NetMode());
    EXPECT_FALSE(connect->isEnabled() || connect->isChecked());
    EXPECT_TRUE(m_frame->NetAddress()->isEnabled());

    m_frame->OnNetMode();
    EXPECT_TRUE(m_frame->NetMode());
    EXPECT_TRUE(connect->isEnabled() && connect->isChecked());
    EXPECT_TRUE(m_frame->NetAddress()->isEnabled());
    m_frame->OnNetMode();
    EXPECT_FALSE(m_frame->NetMode());
    EXPECT_FALSE(connect->isEnabled() || connect->isChecked());
    EXPECT_FALSE(m_frame->NetAddress()->isEnabled());

    // The repeater's mode is on after every rebuild.
    g_strModelName = QStringLiteral("RQT6210");
    g_nRadioKind = 2;
    m_frame->RebuildMenu();
    EXPECT_TRUE(m_frame->NetMode());
    EXPECT_TRUE(connect->isChecked());
    EXPECT_EQ(FindMenuAction(m_frame->menuBar(), CMainFrame::ID_NET_MODE), nullptr);
    // A click while the mode is off takes the check back, for the repeater only.
    m_frame->OnNetMode();
    connect->setEnabled(true);
    connect->trigger();
    EXPECT_FALSE(connect->isChecked());
    g_strModelName = QStringLiteral("VR415");
    g_nRadioKind = 0;
    connect->trigger();
    EXPECT_TRUE(connect->isChecked());
}

TEST_F(FileCommands, LanguageSwitchAsksToSaveAndRestarts)
{
    m_frame->show();
    m_answer = false;
    m_frame->OnLanguageChinese();
    EXPECT_EQ(m_asked, QStringList{"The program restarts to change the language. Continue?"});
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_EQ(g_bRestartOnExit, 0);

    // Yes to the switch, then the unsaved data: its save is cancelled, so the program stays.
    g_bModified = 1;
    m_answer = true;
    m_pick.clear();
    m_asked.clear();
    const QString language = theUf.GetIniString(QStringLiteral("language"), QStringLiteral("language"));
    m_frame->OnLanguageRussian();
    EXPECT_EQ(m_asked.value(1), QLatin1String(kAskUnnamed));
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_EQ(g_bRestartOnExit, 0);
    EXPECT_EQ(theUf.GetIniString(QStringLiteral("language"), QStringLiteral("language")), language);

    m_pick = path("saved.dat");
    m_frame->OnLanguageRussian();
    EXPECT_TRUE(QFile::exists(m_pick));
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_EQ(theUf.GetIniString(QStringLiteral("language"), QStringLiteral("language")),
              QStringLiteral("3"));
    EXPECT_EQ(g_bRestartOnExit, 1);
}

// The language the program shows already is no change: nothing is asked, stored or restarted.
TEST_F(FileCommands, ChoosingTheLanguageInUseDoesNothing)
{
    m_frame->show();
    m_answer = true;
    const int langBase = g_nLangBase;
    const struct {
        int langBase;
        const char* stored;
        void (CMainFrame::*choose)();
    } cases[] = {{200000, "english", &CMainFrame::OnLanguageEnglish},
                 {200000, "1", &CMainFrame::OnLanguageEnglish},
                 {100000, "0", &CMainFrame::OnLanguageChinese},
                 {100000, "3", &CMainFrame::OnLanguageRussian}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        g_nLangBase = c.langBase;
        ASSERT_TRUE(theUf.WriteIniString(QStringLiteral("language"), QStringLiteral("language"),
                                         QLatin1String(c.stored)));
        m_asked.clear();
        (m_frame.get()->*c.choose)();
        EXPECT_TRUE(m_asked.isEmpty()) << m_asked.join('\n').toStdString();
        EXPECT_TRUE(m_frame->isVisible());
        EXPECT_EQ(g_bRestartOnExit, 0);
        EXPECT_EQ(theUf.GetIniString(QStringLiteral("language"), QStringLiteral("language")),
                  QLatin1String(c.stored));
    }
    g_nLangBase = langBase;
}

// The texts of the document beside a handheld's data file are read the way a user typed them:
// GBK names without a word, a tie as the user says (both readings shown), and text that neither
// reading fits is refused naming its line.
TEST_F(FileCommands, AHandheldsTextsAreReadAsTypedOrAsked)
{
    CMachineData handheld;
    handheld.SetMirrorsProgramState(false);
    handheld.InitAllDefaults(ModelState::Chosen(QStringLiteral("QM48"), 0x12, 1, 400.0, 470.0));
    ASSERT_TRUE(handheld.SaveDataFileWithJson(path("x.dat")).saved);
    QFile saved(path("x.dat.json"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray json = saved.readAll();
    const QByteArray admin = "\"Account\" : \"Admin\"";
    ASSERT_TRUE(json.contains(admin));
    const auto account = [&](const QByteArray& raw) {
        writeFile("x.dat.json", QByteArray(json).replace(admin, QByteArray("\"Account\" : \"" + raw + "\"")));
        m_pick = path("x.dat");
        m_messages.clear();
        m_asked.clear();
        m_frame->OnFileOpen();
        return g_pMachineData ? g_pMachineData->m_pocDevice.Account : QString();
    };
    EXPECT_EQ(account(olvy::unicodeToGbk(u"颍川")), QStringLiteral("颍川"));
    EXPECT_EQ(account(QStringLiteral("Müller").toUtf8()), QStringLiteral("Müller"));
    EXPECT_TRUE(m_asked.isEmpty()) << m_asked.join(u'|').toStdString();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
    for (const bool gbk : {true, false}) {
        SCOPED_TRACE(gbk ? "GBK chosen" : "UTF-8 chosen");
        m_answer = gbk;
        EXPECT_EQ(account(QStringLiteral("Том").toUtf8()),
                  gbk ? QStringLiteral("孝芯屑") : QStringLiteral("Том"));
        ASSERT_EQ(m_asked.size(), 1);
        EXPECT_TRUE(m_asked[0].startsWith(path("x.dat.json") +
                                          " holds texts whose bytes read both as GBK and as UTF-8") &&
                    m_asked[0].contains(
                        "reads \"\"Account\" : \"孝芯屑\",\" as GBK and \"\"Account\" : \"Том\",\" as UTF-8"))
            << m_asked[0].toStdString();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
        EXPECT_EQ(g_strFileName, path("x.dat"));
    }
    g_strFileName.clear();
    EXPECT_EQ(account("Z\xfcrich"), QStringLiteral("Том")); // the image open before stays
    EXPECT_TRUE(m_asked.isEmpty());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains("reads as text nobody would have typed") &&
                m_messages[0].contains("Zürich"))
        << m_messages[0].toStdString();
    EXPECT_TRUE(g_strFileName.isEmpty());
}

// A repeater file in GBK whose bytes are also UTF-8 opens as GBK without a word, its UTF-8 reading
// being no text a user typed; where both readings are plausible the user is asked, with the first
// line that reads otherwise both ways, opened or as a template, and No changes nothing.
TEST_F(FileCommands, ARepeaterFileInGbkThatAlsoReadsAsUtf8OpensAsGbk)
{
    const QString model = QStringLiteral("[SECTION_MODEL]\r\ntype=2\r\nsubtype=1\r\nmodel=TOVELA_REPEATER\r\n"
                                         "freqno=1\r\nfreqmin=400000000\r\nfreqmax=470000000\r\n");
    const QString taiZhan = QStringLiteral("\u53f0\u7ad9");
    for (const QString& alias : {taiZhan, QStringLiteral("颍川"), QStringLiteral("昊玥")}) {
        SCOPED_TRACE(alias.toStdString());
        writeFile("gbk.ini",
                  olvy::unicodeToGbk(QString(model + "[SECTION_COMMON]\r\nalias=" + alias + "\r\n")));
        m_pick = path("gbk.ini");
        m_asked.clear();
        m_messages.clear();
        g_bModified = 0;
        m_frame->OnFileOpen();
        EXPECT_TRUE(m_asked.isEmpty());
        EXPECT_TRUE(m_messages.filter(QStringLiteral("GBK")).isEmpty())
            << m_messages.join(u'|').toStdString();
        EXPECT_EQ(g_strFileName, m_pick);
        EXPECT_EQ(g_RepeaterData.Text(u"SECTION_COMMON", u"alias"), alias);
    }

    // UTF-8 without a mark is refused, saying how GBK would read it; in Chinese the two sentences
    // join without a space.
    writeFile("utf8.ini", (model + "[SECTION_COMMON]\r\nalias=M\u00fcller\r\n").toUtf8());
    m_pick = path("utf8.ini");
    const int langBase = g_nLangBase;
    for (const int base : {200000, 100000}) {
        g_nLangBase = base;
        m_messages.clear();
        m_frame->OnFileOpen();
        ASSERT_EQ(m_messages.size(), 1);
        const QString why =
            olvy::withArgs(theUf.LoadLangString(96504), {m_pick, theUf.LoadLangString(96513)});
        EXPECT_TRUE(m_messages[0].startsWith(
            why + (base == 100000 ? "" : " ") +
            olvy::withArgs(theUf.LoadLangString(96808), {"9", "alias=M\u7709ller", "alias=M\u00fcller"})))
            << m_messages[0].toStdString();
    }
    g_nLangBase = langBase;

    // GBK throughout, but text nobody typed: refused naming its line, as GBK and as what it may be.
    const struct {
        const char* file;
        QByteArray alias;
        QString reads;
    } neither[] = {
        {"latin1.ini", QByteArrayLiteral("Z\xfcrich"),
         QStringLiteral("CP1252, where it reads \"alias=Z\u00fcrich\"")},
        // Big5, which GBK reads with hanzi neither GB2312 nor Big5 has.
        {"big5.ini", QByteArrayLiteral("\xb2\x51\xad\x73"),
         QStringLiteral("Big5, where it reads \"alias=\u6dd1\u8c9e\"")},
    };
    for (const auto& c : neither) {
        SCOPED_TRACE(c.file);
        writeFile(c.file, (model + "[SECTION_COMMON]\r\nalias=").toLatin1() + c.alias + "\r\n");
        m_pick = path(c.file);
        m_messages.clear();
        m_frame->OnFileOpen();
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_TRUE(
            m_messages[0].startsWith("Line 9 of " + m_pick + " reads as text nobody would have typed") &&
            m_messages[0].contains("such as " + c.reads))
            << m_messages[0].toStdString();
        EXPECT_EQ(g_strFileName, path("gbk.ini"));
    }

    // Том in UTF-8 reads as three common hanzi in GBK; the question names its first such line.
    const QString tom = QStringLiteral("\u0422\u043e\u043c");
    const QString tie =
        model + "[SECTION_COMMON]\r\nalias=" + tom + "\r\n[SECTION_CHN0]\r\nchn_name=" + tom + "2\r\n";
    writeFile("cafe.ini", tie.toUtf8());
    writeFile("cafe.tat", tie.toUtf8());
    for (const bool asTemplate : {false, true}) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(asTemplate ? "template" : "open") +
                         (yes ? ", GBK chosen" : ", not chosen"));
            m_pick = path(asTemplate ? "cafe.tat" : "cafe.ini");
            m_messages.clear();
            m_asked.clear();
            m_answer = yes;
            g_bModified = 0;
            asTemplate ? m_frame->OnLoadTemplate() : m_frame->OnFileOpen();
            ASSERT_EQ(m_asked.size(), 1);
            EXPECT_TRUE(m_asked[0].contains("line 9 reads \"alias=孝芯屑\" as GBK and \"alias=" + tom +
                                            "\" as UTF-8") &&
                        m_asked[0].contains("Read it as GBK?"))
                << m_asked[0].toStdString();
            if (!yes) {
                EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
                EXPECT_EQ(g_strFileName, path("gbk.ini"));
                EXPECT_EQ(g_RepeaterData.Text(u"SECTION_COMMON", u"alias"), QStringLiteral("昊玥"));
                continue;
            }
            // Chosen: nothing more to say.
            EXPECT_EQ(g_RepeaterData.Text(u"SECTION_COMMON", u"alias"), QStringLiteral("孝芯屑"));
            EXPECT_EQ(g_strFileName, path(asTemplate ? "gbk.ini" : "cafe.ini"));
            EXPECT_TRUE(m_messages.filter(QStringLiteral("GBK")).isEmpty())
                << m_messages.join(u'|').toStdString();
            g_bModified = 0;
            m_pick = path("gbk.ini");
            m_frame->OnFileOpen();
            ASSERT_EQ(g_strFileName, path("gbk.ini"));
        }
    }
}
