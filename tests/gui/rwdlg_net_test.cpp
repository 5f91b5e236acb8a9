// The read/write dialog's network transfer against the simulated handheld on 127.0.0.1.
#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/config/globals.h"
#include "core/link/basesock.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "gui/app/ufui.h"
#include "gui/link/rwdlg.h"
#include "handheldsim.h"
#include "langfixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives a CRWDlg through its network button against a HandheldSim, over a loopback socket that
// the fixture owns and lends to the dialog. SetUp prepares the open image and a password hook,
// startSim connects sock to a new simulator, and run clicks and pumps events until
// TransferFinished. The tests then compare the messages, the image and the dialog's controls with
// what the transfer should leave. Much of the state is global or static to CRWDlg, so hooks set by
// a test have to be taken out before the next one runs.
class RwDlgNetTest : public ShippedTextsFixture {
protected:
    void SetUp() override
    {
        ShippedTextsFixture::SetUp();
        // A fatal gtest failure leaves only the function it happens in, so a failed base SetUp has
        // to be looked for here before the image is used.
        if (HasFatalFailure())
            return;
        FillKeywordBuffers();
        useImage("QM48", 0x12, 1, 400, 470);
        // Stands in for the password window, which would wait for a user. It logs the caption,
        // hands over the test's password and returns false when that is empty.
        CRWDlg::SetPasswordPrompt([this](QWidget*) {
            captions << g_strInputPassword;
            g_strRadioPassword = password;
            return !password.isEmpty();
        });
    }
    void TearDown() override
    {
        sock.Close();
        sim.reset();
        // The hook holds this fixture's pointer, so it must not outlive the fixture.
        CRWDlg::SetPasswordPrompt(nullptr);
        ShippedTextsFixture::TearDown();
    }
    void startSim(HandheldSim::Config config = {})
    {
        // Overrides whatever folder the caller's config names, so the simulator works in the
        // test's temporary directory.
        config.folder = m_dir.path().toStdString();
        sim = std::make_unique<HandheldSim>(config);
        ASSERT_TRUE(sim->Start());
        ASSERT_TRUE(sock.Create(false));
        ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim->Port(), 2000));
    }
    // Clicks the network button and waits (bounded) for the transfer's end.
    bool run(CRWDlg& dlg, std::vector<int>* positions = nullptr)
    {
        // Set up before the click, so that an end signalled while the click is still being handled
        // is counted too.
        QSignalSpy finished(&dlg, &CRWDlg::TransferFinished);
        auto* button = dlg.findChild<QPushButton*>(QStringLiteral("1842"));
        // These tests don't show the dialog, so isVisible would be false for any child; isHidden
        // tells whether the button itself was hidden.
        EXPECT_FALSE(button->isHidden());
        QTest::mouseClick(button, Qt::LeftButton);
        auto* progress = dlg.findChild<QProgressBar*>(QStringLiteral("1481"));
        QElapsedTimer timer;
        timer.start();
        while (finished.isEmpty() && timer.elapsed() < 15000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Samples the bar after each round of events and skips repeats, so 0, 0, 3, 3 is kept
            // as 0, 3. Steps made within one round can be missed.
            if (positions && (positions->empty() || positions->back() != progress->value()))
                positions->push_back(progress->value());
        }
        return !finished.isEmpty();
    }
    QString text(int number) { return theUf.LoadLangString(number); }
    // Short waits on the radio: a radio that stays busy is given up in moments.
    static void quickTiming(CRWDlg& dlg)
    {
        NetworkTransfer::Timing timing;
        timing.answerMs = 500;
        timing.busyPauseMs = 50;
        timing.progressLimitMs = 400;
        // Has to come before run, whose 15 s limit would otherwise have to cover the dialog's
        // normal waits.
        dlg.SetNetTimingForTests(timing);
    }

    std::unique_ptr<HandheldSim> sim;
    BaseSock sock;
    QStringList captions;
    // What the prompt answers with; left empty, the prompt returns false.
    QString password;
};

// A full round trip: the image is written, the open data is changed, and a read must bring the
// written data back.
TEST_F(RwDlgNetTest, WriteThenReadBackThroughTheHandheld)
{
    HandheldSim::Config config;
    config.password = "2468";
    startSim(config);
    password = QStringLiteral("2468");
    m_image->m_pocDevice.Account = QStringLiteral("unit-12");
    {
        // The scope ends the writing dialog before a second one borrows the same socket.
        CRWDlg dlg(true);
        dlg.SetNetSock(&sock);
        EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("1841"))->isHidden());
        std::vector<int> positions;
        ASSERT_TRUE(run(dlg, &positions));
        EXPECT_EQ(m_messages, QStringList{text(233)});
        EXPECT_EQ(captions, QStringList{text(1109)});
        EXPECT_EQ(dlg.findChild<QProgressBar*>(QStringLiteral("1481"))->maximum(), 20);
    }
    QByteArray written;
    // Taken before the image is changed below; it is the reference for the read.
    ASSERT_TRUE(m_image->SaveDataBytes(written));

    m_messages.clear();
    // Altered after the write, so that "unit-12" can only come back from the handheld.
    m_image->m_pocDevice.Account = QStringLiteral("changed here");
    m_image->InitAllDefaults();
    g_strFileName = QStringLiteral("/somewhere/open.dat");
    CRWDlg dlg(false);
    dlg.SetNetSock(&sock);
    QSignalSpy rebuilt(&dlg, &CRWDlg::ImageReadFromRadio);
    ASSERT_TRUE(run(dlg));
    EXPECT_EQ(m_messages, QStringList{text(235)});
    EXPECT_EQ(rebuilt.count(), 1);
    EXPECT_TRUE(g_strFileName.isEmpty());
    EXPECT_EQ(m_image->m_pocDevice.Account, QStringLiteral("unit-12"));
    QByteArray readBack;
    ASSERT_TRUE(m_image->SaveDataBytes(readBack));
    // What any read from a radio makes of the image written (keys then count as the radio's).
    auto expected = std::make_unique<CMachineData>();
    expected->InitAllDefaults();
    ASSERT_TRUE(expected->LoadDataBytes(written, true));
    QByteArray expectedBytes;
    ASSERT_TRUE(expected->SaveDataBytes(expectedBytes));
    EXPECT_EQ(readBack, expectedBytes);
}

// The handheld's texts are read the way a user typed them: GBK names without a word, a tie as the
// user says, with the first line both ways (Yes GBK, No UTF-8), and text that neither reading fits
// is refused naming its line, the open data kept.
TEST_F(RwDlgNetTest, TheHandheldsTextsAreReadAsTypedOrAsked)
{
    startSim();
    QByteArray stored;
    ASSERT_TRUE(m_image->SaveDataBytes(stored));
    const std::string json = m_image->JsonDataText();
    const std::string admin = "\"Account\" : \"Admin\"";
    // The replacement in read depends on this exact spelling, spaces included; without a match
    // std::string::replace would throw on npos.
    ASSERT_NE(json.find(admin), std::string::npos);
    QStringList asked;
    bool answer = false;
    // Captures answer by reference, so each later assignment changes the reply without setting the
    // hook again.
    CRWDlg::SetQuestionForTests([&](const QString& question) {
        asked << question;
        return answer;
    });
    // The hook refers to locals of this test, so it is cleared on every way out, including the
    // return of a failed ASSERT.
    const auto cleanup = qScopeGuard([] { CRWDlg::SetQuestionForTests(nullptr); });
    // Puts raw bytes into the stored Account, reads, and returns the image's Account. After a
    // refused read that is still the value of the read before.
    const auto read = [&](const QByteArray& raw) {
        std::string text = json;
        // The bytes go in unescaped, so a quote or backslash among them would break the JSON
        // string.
        text.replace(text.find(admin), admin.size(), "\"Account\" : \"" + raw.toStdString() + '"');
        sim->SetStoredFiles(stored.toStdString(), text);
        asked.clear();
        m_messages.clear();
        CRWDlg dlg(false);
        dlg.SetNetSock(&sock);
        EXPECT_TRUE(run(dlg));
        return m_image->m_pocDevice.Account;
    };
    for (const QString& name : {QStringLiteral("颍川"), QStringLiteral("甬江"), QStringLiteral("翊华"),
                                QStringLiteral("昊玥"), QStringLiteral("鲁A12345"), QStringLiteral("A楼")}) {
        EXPECT_EQ(read(olvy::unicodeToGbk(name)), name);
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(m_messages, QStringList{text(235)});
    }
    // UTF-8 writes ü as C3 BC, which is also the GBK pair for 眉, yet the UTF-8 reading is taken
    // without a question.
    EXPECT_EQ(read(QStringLiteral("Müller").toUtf8()), QStringLiteral("Müller"));
    EXPECT_TRUE(asked.isEmpty());
    // Том in UTF-8 is D0 A2 D0 BE D0 BC, which GBK reads as the three characters 孝芯屑. The UTF-8
    // round comes last and leaves Том in the image, which the refused read below expects to find.
    for (const bool gbk : {true, false}) {
        SCOPED_TRACE(gbk ? "GBK chosen" : "UTF-8 chosen");
        answer = gbk;
        EXPECT_EQ(read(QStringLiteral("Том").toUtf8()),
                  gbk ? QStringLiteral("孝芯屑") : QStringLiteral("Том"));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(
            asked[0].contains(
                "reads \"\"Account\" : \"孝芯屑\",\" as GBK and \"\"Account\" : \"Том\",\" as UTF-8") &&
            asked[0].contains("Read them as GBK?"))
            << asked[0].toStdString();
        EXPECT_EQ(m_messages, QStringList{text(235)});
    }
    // The escape ends at r, which is no hex digit, so this is the single byte FC, ü in Latin-1 and
    // not valid in UTF-8.
    EXPECT_EQ(read("Z\xfcrich"), QStringLiteral("Том"));
    EXPECT_TRUE(asked.isEmpty());
    // The first message gives the line and the reason, the second is the general refusal.
    ASSERT_EQ(m_messages.size(), 2);
    EXPECT_TRUE(m_messages[0].contains("reads as text nobody would have typed") &&
                m_messages[0].contains("\"\"Account\" : \"Z\u00fcrich\",\""))
        << m_messages[0].toStdString();
    EXPECT_EQ(m_messages[1], text(NetworkTransfer::kTextJsonRefused));
}

TEST_F(RwDlgNetTest, EndsWithAClearMessage)
{
    // No link at all.
    {
        // startSim has not run yet, so the socket is neither created nor connected.
        CRWDlg dlg(true);
        dlg.SetNetSock(&sock);
        ASSERT_TRUE(run(dlg));
        EXPECT_EQ(m_messages, QStringList{text(NetworkTransfer::kTextNotConnected).arg(QString())});
    }
    // A radio that never finishes, and one that says nothing.
    struct Case {
        HandheldSim::Mode mode;
        bool write;
        int text;
        bool leavesJson = true; // of a read
    } cases[] = {
        {HandheldSim::Mode::Busy, true, 99192},
        {HandheldSim::Mode::Silent, false, 99191},
        {HandheldSim::Mode::RefusePassword, false, 80066},
        {HandheldSim::Mode::DropAfterEnd, true, 232},
        {HandheldSim::Mode::Normal, false, NetworkTransfer::kTextJsonRefused, false},
    };
    QByteArray stored;
    ASSERT_TRUE(m_image->SaveDataBytes(stored));
    for (const Case& c : cases) {
        m_messages.clear();
        HandheldSim::Config config;
        config.mode = c.mode;
        config.leavesJson = c.leavesJson;
        startSim(config);
        sim->SetStoredFiles(stored.toStdString(), std::string());
        // Not empty, so that the prompt returns true and the transfer goes on to the simulator's
        // verdict.
        password = QStringLiteral("wrong");
        CRWDlg dlg(c.write);
        dlg.SetNetSock(&sock);
        quickTiming(dlg);
        ASSERT_TRUE(run(dlg));
        EXPECT_EQ(m_messages, QStringList{text(c.text)});
        // After each failure the button must be usable for another try.
        EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("1842"))->isEnabled());
        // The next round creates the socket anew and connects it to another simulator.
        sock.Close();
        sim.reset();
    }
}

} // namespace

// A write whose end went out and whose outcome stays unknown (the radio still busy, gone after the
// end, or gone with the end's answer) may have given the radio its ID: ID Add 1 moves on, so that
// no second radio gets it. A write whose end never went out keeps the ID.
TEST_F(RwDlgNetTest, IdAddOneMovesOnWhenTheRadioMayHoldTheId)
{
    const struct {
        const char* name;
        HandheldSim::Mode mode;
        bool movesOn;
    } cases[] = {
        {"written", HandheldSim::Mode::Normal, true},
        {"still busy", HandheldSim::Mode::Busy, true},
        {"gone after the end", HandheldSim::Mode::DropAfterEnd, true},
        {"the end's answer lost", HandheldSim::Mode::LoseEndAnswer, true},
        {"gone before the end", HandheldSim::Mode::DropBeforeEnd, false},
        {"no answer", HandheldSim::Mode::Silent, false},
        {"password refused", HandheldSim::Mode::RefusePassword, false},
    };
    for (const auto& c : cases) {
        HandheldSim::Config config;
        config.mode = c.mode;
        startSim(config);
        password = QStringLiteral("wrong");
        CRWDlg dlg(true);
        dlg.SetNetSock(&sock);
        // Needed for the rows whose radio stays busy or silent.
        quickTiming(dlg);
        dlg.findChild<QCheckBox*>(QStringLiteral("3721"))->setChecked(true);
        auto* radioId = dlg.findChild<QLineEdit*>(QStringLiteral("3466"));
        const QString before = radioId->text();
        ASSERT_TRUE(run(dlg)) << c.name;
        // Compares only whether the ID changed, not by how much.
        EXPECT_EQ(radioId->text() != before, c.movesOn) << c.name << ": " << radioId->text().toStdString();
        sock.Close();
        sim.reset();
    }
}
