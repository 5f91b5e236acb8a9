// The read/write dialog against the simulated radio in a process of its own, on the offscreen
// platform.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/link/cusb.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "gui/app/termination.h"
#include "gui/app/ufui.h"
#include "gui/link/rwdlg.h"
#include "langfixture.h"

#include "terminationsignals.h"
#include "testpaths.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

class RwDlgTest : public ShippedTextsFixture {
protected:
    void SetUp() override
    {
        ShippedTextsFixture::SetUp();
        if (HasFatalFailure())
            return;
        useImage("VR615", 0x04, 1, 400, 470);
        CRWDlg::SetPasswordPrompt([this](QWidget*) {
            m_captions << g_strInputPassword;
            g_strRadioPassword = m_password;
            return !m_password.isEmpty();
        });
    }
    void TearDown() override
    {
        stopSim();
        CRWDlg::SetPasswordPrompt(nullptr);
        CUSB::SetDeviceListProvider(nullptr);
        ShippedTextsFixture::TearDown();
    }

    // radiosim with the given options; the drive list names its socket.
    void startSim(const QStringList& options)
    {
        const QString socket = m_dir.filePath(QStringLiteral("radio.sock"));
        m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_sim.start(TestTool("radiosim"), QStringList{QStringLiteral("--socket"), socket} + options);
        ASSERT_TRUE(m_sim.waitForStarted(kChildStateMs));
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(socket) && timer.elapsed() < kChildStateMs)
            QThread::msleep(10);
        ASSERT_TRUE(QFileInfo::exists(socket));
        CUSB::SetDeviceListProvider([socket] { return QStringList{QStringLiteral("unix:") + socket}; });
    }
    void stopSim()
    {
        if (m_sim.state() == QProcess::NotRunning)
            return;
        m_sim.terminate();
        if (!m_sim.waitForFinished(3000))
            m_sim.kill();
        m_sim.waitForFinished(1000);
    }
    // Clicks the transfer button and waits (bounded) for the transfer to end.
    bool runTransfer(CRWDlg& dlg, const std::function<void()>& whileRunning = nullptr)
    {
        QSignalSpy finished(&dlg, &CRWDlg::TransferFinished);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1841")), Qt::LeftButton);
        QElapsedTimer timer;
        timer.start();
        while (finished.isEmpty() && timer.elapsed() < 15000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (whileRunning)
                whileRunning();
        }
        return !finished.isEmpty();
    }
    QString text(int number) { return theUf.LoadLangString(number); }
    QString saveImage(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(m_image->SaveDataFile(path));
        return path;
    }

    QProcess m_sim;
    QStringList m_captions;
    QString m_password;
};

} // namespace

TEST_F(RwDlgTest, ReadLoadsTheRadiosImage)
{
    // The radio holds an image whose radio ID differs from the open one.
    m_image->m_signalDigital.radioId = 4711;
    const QString stored = saveImage(QStringLiteral("radio.dat"));
    m_image->InitAllDefaults();
    g_strFileName = QStringLiteral("/somewhere/old.dat");
    startSim({QStringLiteral("--model"), QStringLiteral("VR615"), QStringLiteral("--image"), stored,
              QStringLiteral("--hardware"), QStringLiteral("HWTEXT-1"), QStringLiteral("--read-state"),
              QStringLiteral("2"), QStringLiteral("--password"), QStringLiteral("pw")});
    m_password = QStringLiteral("pw");
    // The tool marker offers the assistant on reading, usable once the radio's data is in.
    QFile marker(m_dir.filePath(QStringLiteral("Tool.txt")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    CRWDlg dlg(false);
    QSignalSpy rebuilt(&dlg, &CRWDlg::ImageReadFromRadio);
    dlg.show();
    auto* assistant = dlg.findChild<QPushButton*>(QString::number(CRWDlg::IDC_ASSISTANT));
    ASSERT_NE(assistant, nullptr);
    EXPECT_TRUE(assistant->isVisible());
    EXPECT_FALSE(assistant->isEnabled());
    ASSERT_TRUE(runTransfer(dlg));
    EXPECT_TRUE(assistant->isVisible());
    EXPECT_TRUE(assistant->isEnabled());
    EXPECT_EQ(m_messages, QStringList{text(235)});
    EXPECT_EQ(m_captions, QStringList{text(1109)});
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_TRUE(dlg.ReadSucceeded());
    EXPECT_EQ(g_bFromRadio, 1);
    EXPECT_TRUE(g_strFileName.isEmpty());
    EXPECT_EQ(m_image->m_signalDigital.radioId, 4711u);
    EXPECT_EQ(QString::fromUtf16(m_image->m_radioIdent.HardwareText), QStringLiteral("HWTEXT-1"));
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("1088"))->text(), text(80015));
    EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("1841"))->isEnabled());
}

// A radio of a model that runs the MDC set alone, holding a sub-type of the 5-tone set (written by
// an older version), is read as a load of its file takes it: with the MDC set, said.
TEST_F(RwDlgTest, ARadioHoldingASubTypeItsModelDoesNotRunIsReadWithTheSetItRunsSayingSo)
{
    useImage("QJ205F", 0x02, 1, 400, 470);
    const QString stored = saveImage(QStringLiteral("radio.dat"));
    useImage("QJ205F", 0x04, 1, 400, 470);
    startSim({QStringLiteral("--model"), QStringLiteral("QJ205F"), QStringLiteral("--image"), stored});
    CRWDlg dlg(false);
    ASSERT_TRUE(runTransfer(dlg));
    ASSERT_EQ(m_messages.size(), 2) << m_messages.join(u'|').toStdString();
    EXPECT_EQ(m_messages[0], text(235));
    EXPECT_TRUE(m_messages[1].startsWith(text(CMachineData::kSetTakenRadioText).section(u'%', 0, 0)))
        << m_messages[1].toStdString();
    EXPECT_TRUE(m_messages[1].contains(QStringLiteral("QJ205F")));
    EXPECT_EQ(g_byRadioSubType, 0x04);
    EXPECT_EQ(g_nSignalSystem, 4);
    EXPECT_EQ(m_image->Model().radioSubType, 0x04);
}

TEST_F(RwDlgTest, FailedReadLeavesTheImage)
{
    startSim({QStringLiteral("--fault"), QStringLiteral("garbage"), QStringLiteral("--fault-after"),
              QStringLiteral("1")});
    m_image->m_signalDigital.radioId = 99;
    g_strFileName = QStringLiteral("/somewhere/open.dat");
    QByteArray before;
    m_image->SaveDataBytes(before);
    CRWDlg dlg(false);
    QSignalSpy rebuilt(&dlg, &CRWDlg::ImageReadFromRadio);
    ASSERT_TRUE(runTransfer(dlg));
    EXPECT_EQ(m_messages, QStringList{text(234)});
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_TRUE(g_strFileName.isEmpty()) << "the read loop ran";
    QByteArray after;
    m_image->SaveDataBytes(after);
    EXPECT_EQ(after, before);
}

TEST_F(RwDlgTest, WriteRaisesTheRadioIdAndAbortKeepsTheRadio)
{
    startSim(
        {QStringLiteral("--slow"), QStringLiteral("2"), QStringLiteral("--subtype"), QStringLiteral("4")});
    m_image->m_signalDigital.radioId = 16776415;
    CRWDlg dlg(true);
    dlg.findChild<QCheckBox*>(QStringLiteral("3721"))->setChecked(true);
    auto* radioId = dlg.findChild<QLineEdit*>(QStringLiteral("3466"));
    EXPECT_EQ(radioId->text(), QStringLiteral("16776415"));
    ASSERT_TRUE(runTransfer(dlg));
    EXPECT_EQ(m_messages, QStringList{text(233)});
    EXPECT_EQ(radioId->text(), QStringLiteral("1"));
    EXPECT_EQ(m_image->m_signalDigital.radioId, 1u);

    // Exit while the blocks go out: the radio is told to drop them and the user that it kept its data.
    m_messages.clear();
    auto* exit = dlg.findChild<QPushButton*>(QStringLiteral("1088"));
    auto* progress = dlg.findChild<QProgressBar*>(QStringLiteral("1481"));
    bool clicked = false;
    ASSERT_TRUE(runTransfer(dlg, [&] {
        if (!clicked && progress->value() >= 2 && exit->text() == text(90052)) {
            clicked = true;
            QTest::mouseClick(exit, Qt::LeftButton);
        }
    }));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(m_messages, QStringList{text(99102)});
    EXPECT_EQ(radioId->text(), QStringLiteral("1")) << "no new ID after an aborted write";
    EXPECT_EQ(exit->text(), text(80015));
}

// A write whose commit went out and whose answer was lost may have given the radio its ID: ID Add 1
// moves on all the same, so that the next radio does not get it too. A commit that never went out
// gave none.
TEST_F(RwDlgTest, ALostCommitAnswerStillMovesTheRadioIdOn)
{
    const struct {
        const char* fault;
        const char* next;
    } cases[] = {{"lose-commit-answer", "501"}, {"drop-at-commit", "500"}};
    for (const auto& c : cases) {
        stopSim();
        QFile::remove(m_dir.filePath(QStringLiteral("radio.sock")));
        startSim({QStringLiteral("--subtype"), QStringLiteral("4"), QStringLiteral("--fault"),
                  QLatin1String(c.fault)});
        m_messages.clear();
        m_image->m_signalDigital.radioId = 500;
        CRWDlg dlg(true);
        dlg.findChild<QCheckBox*>(QStringLiteral("3721"))->setChecked(true);
        auto* radioId = dlg.findChild<QLineEdit*>(QStringLiteral("3466"));
        ASSERT_EQ(radioId->text(), QStringLiteral("500"));
        ASSERT_TRUE(runTransfer(dlg)) << c.fault;
        EXPECT_EQ(m_messages, QStringList{text(232)}) << c.fault;
        EXPECT_EQ(radioId->text(), QLatin1String(c.next)) << c.fault;
        EXPECT_EQ(m_image->m_signalDigital.radioId, radioId->text().toUInt()) << c.fault;
    }
}

// A write whose save the check refuses (a file that would not open again) stops before the radio
// takes anything, and says why.
TEST_F(RwDlgTest, AWriteWhoseSaveIsRefusedSaysWhy)
{
    startSim({QStringLiteral("--subtype"), QStringLiteral("4")});
    m_image->m_quickTextNumbers[0] = m_image->m_quickTextNumbers[1] = 5;
    CRWDlg dlg(true);
    ASSERT_TRUE(runTransfer(dlg));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith(text(413))) << m_messages[0].toStdString();
    EXPECT_TRUE(m_messages[0].contains(QStringLiteral("/8/6: two records numbered 5")))
        << m_messages[0].toStdString();
}

TEST_F(RwDlgTest, WriteRefusedForAnotherModel)
{
    startSim({QStringLiteral("--model"), QStringLiteral("VR616")});
    CRWDlg dlg(true);
    ASSERT_TRUE(runTransfer(dlg));
    EXPECT_EQ(m_messages, QStringList{text(80009)});
}

TEST_F(RwDlgTest, NoRadio)
{
    CUSB::SetDeviceListProvider([] { return QStringList(); });
    CRWDlg dlg(false);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1841")), Qt::LeftButton);
    EXPECT_EQ(m_messages, QStringList{text(80016)});
    EXPECT_FALSE(dlg.IsTransferRunning());
}

// A termination signal during a transfer stops it, closes the dialog without its result message
// and then closes the program's windows, instead of being used up by the dialog's refusal.
TEST_F(RwDlgTest, TerminationSignalStopsTheTransferAndClosesTheProgram)
{
    const ScopedTerminationClose closing;

    startSim(
        {QStringLiteral("--slow"), QStringLiteral("2"), QStringLiteral("--subtype"), QStringLiteral("4")});
    QWidget mainWindow;
    mainWindow.show();
    CRWDlg dlg(true);
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.show();
    auto* progress = dlg.findChild<QProgressBar*>(QStringLiteral("1481"));
    bool raised = false;
    EXPECT_TRUE(runTransfer(dlg, [&] {
        if (!raised && progress->value() >= 2) {
            raised = true;
            ::raise(SIGTERM);
        }
    }));
    EXPECT_TRUE(raised);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mainWindow.isVisible(); }, 10000));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
}
