// The voice tool: project files, group moves through the controls, and a download.
#include "core/app/ufapp.h"
#include "downloadfixture.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subtabctrl.h"
#include "gui/link/cvbtdlg.h"
#include "loglines.h"
#include "terminationsignals.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Drives the voice dialog through its own child widgets, found by numeric object names, with a
// simulated radio in place of a real link. The fixture sets two static hooks on the dialog: one
// records questions, the other builds links to the shared simulator. A test first chooses
// categories, which become group tabs, then gives WAV files to the group now shown. After that it
// compares project bytes, grid texts or the records the simulator received. Files go to the shown
// group only, so the tab has to be switched before filling another one.
class CvbtDlgTest : public DownloadFixture {
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        // Questions are recorded and answered with false, so no message box stops a test that runs
        // without a user.
        CCVBTDlg::SetQuestionForTests([this](const QString& q) {
            m_questions << q;
            return false;
        });
        // The delay is read when a link is made, so a test sets m_delayUs before it starts the
        // download. All links share m_sim, whose records therefore add up over several downloads.
        CCVBTDlg::SetLinkFactoryForTests([this](QString*) -> std::unique_ptr<LinkTransport> {
            return std::make_unique<SlowSimLink>(m_sim, m_delayUs);
        });
    }
    void TearDown() override
    {
        // The hooks are static and capture this fixture, so they must be cleared before it is
        // destroyed.
        CCVBTDlg::SetQuestionForTests(nullptr);
        CCVBTDlg::SetLinkFactoryForTests(nullptr);
        DownloadFixture::TearDown();
    }
    // Chooses the source rows of these category numbers, in order.
    void choose(CCVBTDlg& dlg, const QStringList& numbers)
    {
        auto* source = dlg.findChild<QTreeWidget*>(QStringLiteral("1015"));
        for (const QString& number : numbers) {
            const auto found = source->findItems(number, Qt::MatchExactly, 0);
            // A failed ASSERT leaves only this helper, not the test that called it. The exact
            // match in column 0 keeps "1" from also finding a number such as "10".
            ASSERT_EQ(found.size(), 1);
            source->setCurrentItem(found.at(0));
            dlg.findChild<QPushButton*>(QStringLiteral("1001"))->click();
        }
    }
    // Every slot of the shown group gets a WAV file.
    void fillShownGroup(CCVBTDlg& dlg, int seed)
    {
        const QString folder = m_dir.filePath(QStringLiteral("w%1").arg(seed));
        QDir().mkpath(folder);
        for (int k = 1; k <= 16; ++k) {
            // The file object lives for one pass of the loop, so each file is flushed and closed
            // before ImportFolder reads the folder.
            QFile file(folder + QStringLiteral("/%1.wav").arg(k));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The length depends on slot and seed: slot 3 with seed 2 gets wave(1302), with seed 1
            // wave(1301). Groups filled with different seeds can thus be told apart.
            file.write(wave(1000 + 100 * k + seed));
        }
        dlg.ImportFolder(folder);
    }
    QStringList tabs(CCVBTDlg& dlg)
    {
        auto* bar = dlg.findChild<CSubTabCtrl*>(QStringLiteral("1006"));
        QStringList out;
        for (int i = 0; i < bar->count(); ++i)
            out << bar->tabText(i);
        return out;
    }

    RadioSim m_sim;
    int m_delayUs = 0;
    QStringList m_questions;
};

} // namespace

TEST_F(CvbtDlgTest, SaveAndReopenAreByteIdentical)
{
    CCVBTDlg dlg;
    choose(dlg, {"3", "1", "8"});
    // Tabs follow the order of choosing, not the category numbers: 3, 1, 8 stays in that order.
    EXPECT_EQ(tabs(dlg), (QStringList{text(7406), text(7402), text(7405)}));
    fillShownGroup(dlg, 1);
    // Must come after the folder import, which has already given slot 4 a file of its own. The 777
    // is looked for again in row 4 of the reopened project.
    ASSERT_TRUE(dlg.TakeWaveFile(4, writeFile(QStringLiteral("x.wav"), wave(777))));
    const QString path = m_dir.filePath(QStringLiteral("p.asd"));
    ASSERT_TRUE(dlg.SaveProject(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray first = saved.readAll();
    EXPECT_EQ(first.size(), qsizetype(VOICE_PROJECT_SIZE));

    CCVBTDlg other;
    ASSERT_TRUE(other.OpenProject(path));
    EXPECT_EQ(tabs(other), tabs(dlg));
    EXPECT_EQ(other.findChild<CFlexGrid*>(QStringLiteral("1005"))->GetTextMatrix(4, 2),
              QStringLiteral("777"));
    EXPECT_FALSE(other.IsChanged());
    const QString again = m_dir.filePath(QStringLiteral("q.asd"));
    ASSERT_TRUE(other.SaveProject(again));
    QFile second(again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), first);

    // Exit writes the project path and asks only when something changed.
    other.OnExit();
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(theUf.GetIniString(QStringLiteral("cvbt"), QStringLiteral("file_path")), again);
    CCVBTDlg reopened; // opens the remembered project
    EXPECT_EQ(reopened.Working().Bytes(), other.Working().Bytes());
    choose(reopened, {"2"});
    reopened.OnExit();
    EXPECT_EQ(m_questions, QStringList{text(7432)});

    // A short file is refused with a message; the project stays.
    EXPECT_FALSE(reopened.OpenProject(writeFile(QStringLiteral("short.asd"), QByteArray(100, 'x'))));
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(reopened.ProjectPath(), again);
}

// A termination signal asks nothing about a changed project, also when Exit's question is already
// open: the project is kept as a new project file in the start folder, and the log says where.
TEST_F(CvbtDlgTest, ATerminationSignalKeepsAChangedProjectAside)
{
    // Without the hook the dialog opens a real QMessageBox, which the timer below waits for.
    CCVBTDlg::SetQuestionForTests(nullptr);
    for (const bool questionOpen : {false, true}) {
        SCOPED_TRACE(questionOpen ? "Exit's question open" : "no question open");
        const LogLines log;
        QWidget main;
        main.show();
        CCVBTDlg dlg(&main);
        choose(dlg, {"2"});
        const std::vector<uint8_t> changed = dlg.Working().Bytes();
        // Has to exist before the signal is raised, since the default action of SIGTERM ends the
        // process.
        const ScopedTerminationClose closing;
        // open() returns at once, so the timers can still be set up while the dialog is showing.
        dlg.open();
        // The signal comes once the question is up (within its own loop), or at once.
        QTimer signal;
        signal.setInterval(10);
        QObject::connect(&signal, &QTimer::timeout, [&signal, questionOpen] {
            // The voice dialog is itself modal, so the type is checked: only a message box means
            // the question is up.
            if (questionOpen && !qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                return;
            // Stopped first so that the signal is raised only once.
            signal.stop();
            ::raise(SIGTERM);
        });
        signal.start();
        // The click is queued because the question runs its own event loop inside it. The signal
        // timer is already running by then and fires in that loop.
        if (questionOpen)
            QTimer::singleShot(0, &dlg,
                               [&dlg] { dlg.findChild<QPushButton*>(QStringLiteral("1012"))->click(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible() && !dlg.isVisible(); }, 5000));
        const QStringList aside = log.With(QStringLiteral("closing for a termination signal: kept "));
        ASSERT_EQ(aside.size(), 1) << log.Lines().join('\n').toStdString();
        EXPECT_TRUE(aside.at(0).contains(QStringLiteral("the unsaved voice project (no file name yet)")));
        // Takes everything after the separator, which is the path of the kept file.
        const QString path = aside.at(0).section(QStringLiteral(" as a new file: "), 1);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(m_dir.path()).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), changed);
        // Removed so that the second pass does not find the first one's file in the folder.
        file.remove();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
    }
}

TEST_F(CvbtDlgTest, RemovingAGroupMovesTheLaterOnesUp)
{
    CCVBTDlg dlg;
    choose(dlg, {"1", "2", "3", "4"});
    auto* bar = dlg.findChild<CSubTabCtrl*>(QStringLiteral("1006"));
    for (int g = 0; g < 4; ++g) {
        bar->SetActiveTab(g);
        // Slot 1 of the groups gets 100, 101, 102 and 103, so each size tells which group it came
        // from.
        ASSERT_TRUE(dlg.TakeWaveFile(1, writeFile(QStringLiteral("g%1.wav").arg(g), wave(100 + g))));
    }
    auto* downloads = dlg.findChild<QTreeWidget*>(QStringLiteral("1016"));
    downloads->setCurrentItem(downloads->topLevelItem(1));
    dlg.findChild<QPushButton*>(QStringLiteral("1002"))->click();
    EXPECT_EQ(tabs(dlg), (QStringList{text(7402), text(7406), text(7407)}));
    // Group index 1 was removed, and the same index now shows the former third group, hence 102 in
    // the grid.
    EXPECT_EQ(dlg.ShownGroup(), 1);
    auto* grid = dlg.findChild<CFlexGrid*>(QStringLiteral("1005"));
    EXPECT_EQ(grid->GetTextMatrix(1, 2), QStringLiteral("102"));
    EXPECT_EQ(dlg.Working().Item(2, 0).size, QStringLiteral("103"));
    // The place left free at the end is reset, so no second copy of the moved group remains.
    EXPECT_EQ(dlg.Working().Item(3, 0), VoiceItem{});
    // A click on the last row of the download list shows that group.
    dlg.OnDownloadListClick(2);
    EXPECT_EQ(grid->GetTextMatrix(1, 2), QStringLiteral("103"));
    EXPECT_EQ(bar->currentIndex(), 2);
}

TEST_F(CvbtDlgTest, ImportFolderNames)
{
    CCVBTDlg dlg;
    dlg.ImportFolder(m_dir.path()); // no group yet
    EXPECT_EQ(m_messages, QStringList{text(7429)});
    choose(dlg, {"5"});
    const QString one = m_dir.filePath(QStringLiteral("one"));
    QDir().mkpath(one);
    writeFile(QStringLiteral("one/3.wav"), wave(500));
    dlg.ImportFolder(one);
    // File numbers start at 1 and item indexes at 0, so 3.wav lands in item 2.
    EXPECT_EQ(dlg.Working().Item(0, 2).path, one + QStringLiteral("/3.wav"));
    EXPECT_EQ(dlg.Working().Item(0, 2).status, text(7428));
    EXPECT_EQ(dlg.Working().Item(0, 0), VoiceItem{});
    writeFile(QStringLiteral("one/17.wav"), wave(500));
    m_messages.clear();
    dlg.ImportFolder(one);
    // Only 1 to 16 are valid names. The bad name refuses the whole import and also empties the
    // group: item 2 is blank afterwards although 3.wav is still in the folder.
    EXPECT_EQ(m_messages, QStringList{text(7436)});
    EXPECT_EQ(dlg.Working().Item(0, 2), VoiceItem{});
}

TEST_F(CvbtDlgTest, WriteSendsEveryGroup)
{
    CCVBTDlg dlg;
    choose(dlg, {"7", "2"});
    auto* bar = dlg.findChild<CSubTabCtrl*>(QStringLiteral("1006"));
    bar->SetActiveTab(0);
    fillShownGroup(dlg, 1);
    m_messages.clear();
    dlg.OnWriteRadio(); // the second group has no files
    EXPECT_EQ(m_messages, QStringList{text(7430)});
    bar->SetActiveTab(1);
    fillShownGroup(dlg, 2);
    m_messages.clear();
    std::vector<uint8_t> expected;
    ASSERT_EQ(BuildVoiceData(dlg.Working(), expected), 0);
    // The spy is connected before the write starts so that the finishing signal cannot be missed.
    QSignalSpy finished(&dlg, &CCVBTDlg::DownloadFinished);
    dlg.OnWriteRadio();
    EXPECT_FALSE(dlg.findChild<QPushButton*>(QStringLiteral("1011"))->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(finished.at(0).at(0).toInt(), 90045);
    EXPECT_EQ(m_messages, QStringList{text(90045)});
    const auto records = m_sim.download().records();
    ASSERT_EQ(records.size(), 2u);
    // The radio is sent the category number less one: 7 goes out as 6, and 2 as 1.
    EXPECT_EQ(records[0].prepareData, std::vector<uint8_t>{6});
    EXPECT_EQ(records[1].prepareData, std::vector<uint8_t>{1});
    // The built data holds the groups one after another, VOICE_SLOT_BYTES apart, so record 1 is
    // compared from that offset on.
    for (size_t g = 0; g < 2; ++g)
        EXPECT_TRUE(std::equal(records[g].data.begin(), records[g].data.end(),
                               expected.begin() + long(g * VOICE_SLOT_BYTES)));
    EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("1011"))->isEnabled());

    // Exit during a download stops it first.
    m_delayUs = 1000;
    dlg.OnWriteRadio();
    // The first write left two records, so a third one shows that the second write has begun
    // sending its first group.
    ASSERT_TRUE(waitFor([&] { return m_sim.download().records().size() == 3; }));
    dlg.OnExit();
    EXPECT_FALSE(dlg.IsDownloading());
    // Voice data has no header to abort: the radio gets whole data blocks and nothing more.
    const SimDownloadRecord stopped = m_sim.download().records().back();
    EXPECT_FALSE(stopped.complete);
    EXPECT_FALSE(stopped.aborted);
    // A stop between blocks leaves a multiple of 512: 1024 bytes would pass, while 1000 would
    // leave 488 over.
    EXPECT_EQ(stopped.data.size() % 512, 0u);
}
