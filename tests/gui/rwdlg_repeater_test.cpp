// The read/write dialog's repeater button against the simulated repeater on 127.0.0.1.
#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langfile.h"
#include "core/link/basesock.h"
#include "core/link/repeaterlink.h"
#include "core/repeater/repeaterdata.h"
#include "gui/link/rwdlg.h"
#include "langfixture.h"
#include "repeatersim.h"
#include "terminationsignals.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Runs a CRWDlg through its repeater button against a RepeaterSim on loopback. The open document
// is the global g_pRepeaterIni, which the tests edit and query through g_RepeaterData; a read
// replaces it, and a write sends it to the simulator, which shows it through document(). SetUp
// builds a default document, a test gives the simulator some text, connects sock and lends it to
// the dialog, and run clicks and pumps events until TransferFinished. What counts afterwards is
// the messages, the document and what the simulator holds.
class RwDlgRepeaterTest : public ShippedTextsFixture {
protected:
    void SetUp() override
    {
        ShippedTextsFixture::SetUp();
        if (HasFatalFailure())
            return;
        g_strModelName = QStringLiteral("RQT6210");
        g_nRadioKind = 2;
        g_nFreqNo = 1;
        // These limits are the 400-470 MHz that the refusal of a channel outside the band quotes.
        g_dMinRxFreq = 400;
        g_dMaxRxFreq = 470;
        // The document has to exist before the next two calls, since g_RepeaterData works on
        // g_pRepeaterIni.
        g_pRepeaterIni = IniLoadText(QStringLiteral("site.ini"), QString());
        g_RepeaterData.FillDefaults();
        g_RepeaterData.StoreModelInfo();
    }
    void TearDown() override
    {
        sock.Close();
        // Frees whichever document is current, as a test may have put another in place of the one
        // SetUp made; the null then keeps the next test from meeting a freed pointer.
        IniDelete(g_pRepeaterIni);
        g_pRepeaterIni = nullptr;
        ShippedTextsFixture::TearDown();
    }
    bool run(CRWDlg& dlg)
    {
        // Watches from before the click, so an immediate refusal counts as an end like any other.
        QSignalSpy finished(&dlg, &CRWDlg::TransferFinished);
        auto* button = dlg.findChild<QPushButton*>(QStringLiteral("1482"));
        EXPECT_FALSE(button->isHidden());
        QTest::mouseClick(button, Qt::LeftButton);
        QElapsedTimer timer;
        timer.start();
        // Gives up after 15 s, so a transfer that hangs fails its test instead of blocking the
        // whole run.
        while (finished.isEmpty() && timer.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !finished.isEmpty();
    }
    // The tests compare two of these texts to see whether the document changed.
    static QString Text() { return RepeaterLink::DocumentText(g_pRepeaterIni); }

    BaseSock sock;
};

} // namespace

TEST_F(RwDlgRepeaterTest, ReadReplacesTheDocumentAndWriteSendsItBack)
{
    RepeaterSim sim({});
    // Taken before the local edit, so the simulator holds the default channel names.
    const QString onRepeater = Text();
    sim.setDocument(onRepeater.toStdU16String());
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));

    // An edit that the read must throw away: the first channel has to be "Channel 1" again
    // afterwards.
    g_RepeaterData.RenameChannel(0, QStringLiteral("Local edit"));
    g_strFileName = QStringLiteral("/somewhere/site.ini");
    {
        CRWDlg dlg(false);
        dlg.SetNetSock(&sock);
        QSignalSpy rebuilt(&dlg, &CRWDlg::ImageReadFromRadio);
        ASSERT_TRUE(run(dlg));
        EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(235)});
        EXPECT_EQ(rebuilt.count(), 1);
    }
    // The document now comes from the repeater, so the name of the file opened before must not
    // stay with it.
    EXPECT_TRUE(g_strFileName.isEmpty());
    EXPECT_EQ(g_RepeaterChannels[0].Name(), "Channel 1");
    QString info[kRepeaterDeviceTexts];
    EXPECT_TRUE(g_RepeaterData.GetDeviceInfo(info));
    EXPECT_EQ(info[0], "SN20260001");

    m_messages.clear();
    // Made on the document the read brought in, so the write shows that the replaced document can
    // be edited and sent.
    g_RepeaterData.RenameChannel(0, QStringLiteral("Renamed"));
    {
        CRWDlg dlg(true);
        dlg.SetNetSock(&sock);
        ASSERT_TRUE(run(dlg));
        EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(233)});
    }
    EXPECT_TRUE(QString::fromStdU16String(sim.document()).contains(QStringLiteral("chn_name=Renamed")));
}

// A read whose text reads alike plausibly as GBK and as UTF-8 asks, showing the first line both
// ways: Yes reads it as GBK, No reads nothing; a write, which keeps nothing it reads, asks nothing.
// GBK names are read without a word, and text that neither reading fits is refused naming its line.
TEST_F(RwDlgRepeaterTest, ATieIsAskedByARead)
{
    RepeaterSim sim({});
    const QString onRepeater = Text();
    // aliased replaces this exact line; if it were absent, replace would change nothing and each
    // case would test the plain text.
    ASSERT_TRUE(onRepeater.contains(QStringLiteral("alias=Repeater\n")));
    const auto aliased = [&](const QString& alias) {
        // Works on a copy because QString::replace changes its object. Encoding is left to the
        // caller, so one helper serves GBK, UTF-8 and Latin-1.
        return QString(onRepeater).replace(QStringLiteral("alias=Repeater\n"), "alias=" + alias + u'\n');
    };
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));
    QStringList asked;
    bool answer = false;
    CRWDlg::SetQuestionForTests([&](const QString& question) {
        asked << question;
        return answer;
    });
    // Takes the hook out even when an ASSERT returns early, since it refers to this test's locals.
    const auto cleanup = qScopeGuard([] { CRWDlg::SetQuestionForTests(nullptr); });
    // Returns the alias the document holds after the read; when the read is declined or refused,
    // that is the alias of the last read that succeeded.
    const auto read = [&](const QByteArray& bytes) {
        sim.setDocumentBytes(bytes.toStdString());
        asked.clear();
        m_messages.clear();
        CRWDlg dlg(false);
        dlg.SetNetSock(&sock);
        EXPECT_TRUE(run(dlg));
        return g_RepeaterData.Text(u"SECTION_COMMON", u"alias");
    };

    // Also sets the alias that the declined read below must leave in place.
    EXPECT_EQ(read(olvy::unicodeToGbk(aliased(QStringLiteral("颍川")))), QStringLiteral("颍川"));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(235)});

    const QByteArray tie = aliased(QStringLiteral("Том")).toUtf8();
    // The order matters: No comes first and must keep 颍川, then Yes brings in 孝芯屑, which the checks
    // after the loop build on.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "GBK chosen" : "not chosen");
        answer = yes;
        EXPECT_EQ(read(tie), yes ? QStringLiteral("孝芯屑") : QStringLiteral("颍川"));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains("reads \"alias=孝芯屑\" as GBK and \"alias=Том\" as UTF-8") &&
                    asked[0].contains("Read it as GBK?"))
            << asked[0].toStdString();
        // Declining is the user's own choice, so it ends without any message, neither success nor
        // failure.
        EXPECT_EQ(m_messages, yes ? QStringList{theUf.LoadLangString(235)} : QStringList{})
            << m_messages.join(u'|').toStdString();
    }

    // toLatin1 makes ü the single byte FC, which is not valid UTF-8. The read is refused, so the
    // alias stays 孝芯屑 from the accepted tie.
    EXPECT_EQ(read(aliased(QStringLiteral("Z\u00fcrich")).toLatin1()), QStringLiteral("孝芯屑"));
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(
        m_messages[0].contains("of the repeater's configuration reads as text nobody would have typed") &&
        m_messages[0].contains("\"alias=Z\u00fcrich\""))
        << m_messages[0].toStdString();

    // Puts the ambiguous bytes back on the simulator, so a write that asked about the text it
    // finds there would show up in asked.
    sim.setDocumentBytes(tie.toStdString());
    asked.clear();
    m_messages.clear();
    {
        CRWDlg dlg(true);
        dlg.SetNetSock(&sock);
        ASSERT_TRUE(run(dlg));
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(233)});
    // The write sent the alias of the last accepted read over the bytes stored above.
    EXPECT_TRUE(QString::fromStdU16String(sim.document()).contains(QStringLiteral("alias=孝芯屑")));
}

// A repeater whose configuration gives a key twice, and a section whose name the program cannot
// hold: the read keeps the first key, the one its page shows, drops the section, and says which it
// dropped; a write then sends that one key alone and no section without a name.
TEST_F(RwDlgRepeaterTest, AReadKeepsTheFirstOfAKeyGivenTwiceAndSaysSo)
{
    RepeaterSim sim({});
    QString twice = Text();
    // Confirms the address that has to win; the second local_ip is only a duplicate if this one is
    // there.
    ASSERT_TRUE(twice.contains(QStringLiteral("local_ip=192.168.1.100\n")));
    twice.replace(
        QStringLiteral("[SECTION_CHN]\n"),
        QStringLiteral("local_ip=10.0.0.5\n[SECTION_NETSET_OF_THE_OTHER_REPEATER]\nlocal_ip=10.0.0.6\n"
                       "[SECTION_CHN]\n"));
    sim.setDocument(twice.toStdU16String());
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));
    {
        CRWDlg dlg(false);
        dlg.SetNetSock(&sock);
        ASSERT_TRUE(run(dlg));
    }
    // Begins with a space because it follows text 235 in the same message.
    const QString dropped =
        QStringLiteral(" The repeater's configuration gives these keys or sections more "
                       "than once: [SECTION_NETSET] local_ip=10.0.0.5. Only the first of "
                       "each is kept, the one its page shows; Write sends no other. The "
                       "repeater's configuration holds these sections, whose names the "
                       "program cannot hold (longer than 30 characters, or holding a "
                       "semicolon): [SECTION_NETSET_OF_THE_OTHER_REPEATER]. They were "
                       "dropped with their settings, which no page shows; Write sends none "
                       "of them.");
    // Joined with a bar, so an extra message would fail the comparison too, and turned into
    // std::string so that gtest prints it readably.
    EXPECT_EQ(m_messages.join(u'|').toStdString(),
              QString(theUf.LoadLangString(235) + dropped).toStdString());
    EXPECT_EQ(g_RepeaterData.Text(u"SECTION_NETSET", u"local_ip"), "192.168.1.100");

    m_messages.clear();
    {
        CRWDlg dlg(true);
        dlg.SetNetSock(&sock);
        ASSERT_TRUE(run(dlg));
    }
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(233)});
    const QString sent = QString::fromStdU16String(sim.document());
    EXPECT_EQ(sent.count(QStringLiteral("local_ip=")), 1);
    EXPECT_TRUE(sent.contains(QStringLiteral("local_ip=192.168.1.100\n")));
    // Empty brackets would be a section that was sent on after losing its name.
    EXPECT_FALSE(sent.contains(QStringLiteral("[]")));
}

// A read that fails, or whose text the document would not hold as the repeater gives it, is told
// as a failure, and the document stays as it was.
TEST_F(RwDlgRepeaterTest, AFailedReadKeepsTheDocument)
{
    const QString present = Text();
    // Returns a changed copy of the present text; the check catches a pattern that isn't there,
    // which would leave the case without its defect.
    const auto with = [&](const char* from, const QString& to) {
        QString text = present;
        EXPECT_TRUE(text.contains(QLatin1String(from)));
        return text.replace(QLatin1String(from), to);
    };
    const QString latin1 = with("alias=Repeater\n", QStringLiteral("alias=Caf\u00e9\n"));
    const int aliasLine = int(latin1.left(latin1.indexOf(QLatin1String("alias="))).count(u'\n')) + 1;
    // The semicolon makes this a name the program cannot hold, so the section is dropped and the
    // network settings would fall back to defaults.
    const QString netset = with("[SECTION_NETSET]\n", QStringLiteral("[SECTION_NETSET;x]\n"));
    const struct Case {
        const char* what;
        QByteArray body; // empty: the document as UTF-16
        RepeaterSim::Fault fault;
        QString said; // after text 234
    } cases[] = {
        {"a bad checksum", {}, RepeaterSim::Fault::BadChecksum, theUf.LoadLangString(98005)},
        {"Latin-1", latin1.toLatin1(), RepeaterSim::Fault::None,
         olvy::withArgs(theUf.LoadLangString(96800), {QString::number(aliasLine), QStringLiteral("CP1252"),
                                                      QStringLiteral("alias=Caf\u00e9")})},
        {"the network section dropped for its name, left to defaults", RepeaterWireBody(netset),
         RepeaterSim::Fault::None,
         olvy::withArgs(theUf.LoadLangString(96519),
                        {QStringLiteral("[SECTION_NETSET;x]"), QStringLiteral("[SECTION_NETSET]")})},
    };
    RepeaterSim sim({});
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));
    // Makes the open document differ from what the simulator holds, so a read that replaced it by
    // mistake would be noticed.
    g_RepeaterData.RenameChannel(0, QStringLiteral("Local edit"));
    const QString before = Text();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        // Each round starts from the good document, which the bytes of a case then replace if it
        // has any.
        sim.setDocument(present.toStdU16String());
        if (!c.body.isEmpty())
            sim.setDocumentBytes(c.body.toStdString());
        // Set in every round, so Fault::None also clears the bad checksum of the first case.
        sim.setFault(c.fault);
        // Cleared beforehand, so the check below shows that the failed read did not set it.
        g_bFromRadio = 0;
        CRWDlg dlg(false);
        dlg.SetNetSock(&sock);
        QSignalSpy finished(&dlg, &CRWDlg::TransferFinished);
        QSignalSpy rebuilt(&dlg, &CRWDlg::ImageReadFromRadio);
        ASSERT_TRUE(run(dlg));
        EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(234) + u' ' + c.said});
        ASSERT_EQ(finished.count(), 1);
        // The first index picks the emission, the second its argument, which carries the
        // transfer's status.
        EXPECT_EQ(finished[0][0].value<TransferStatus>(), TransferStatus::Failed);
        EXPECT_EQ(rebuilt.count(), 0);
        EXPECT_EQ(g_bFromRadio, 0);
        EXPECT_EQ(Text(), before);
    }
}

// A read that drops lines says of each what was dropped: a comment too long leaves its setting.
TEST_F(RwDlgRepeaterTest, AReadThatDropsLinesSaysWhatWasDropped)
{
    const QString longComment(64, u'c');
    QString text = Text();
    ASSERT_TRUE(text.contains(QStringLiteral("alias=Repeater\n")));
    text.replace(QStringLiteral("alias=Repeater\n"), "alias=Far;" + longComment + u'\n');
    // Counted in the changed text, since the message names the line as the repeater sent it.
    const int line = int(text.left(text.indexOf(QLatin1String("alias="))).count(u'\n')) + 1;
    RepeaterSim sim({});
    sim.setDocument(text.toStdU16String());
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));
    CRWDlg dlg(false);
    dlg.SetNetSock(&sock);
    ASSERT_TRUE(run(dlg));
    // The quoted line is cut to 60 characters: "alias=Far;" takes 10, so 50 of the 64 c's remain
    // before the ellipsis.
    const QString item =
        olvy::withArgs(theUf.LoadLangString(96805),
                       {QString::number(line), QString("alias=Far;" + longComment).left(60) + u'…'});
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(235) + u' ' +
                                      olvy::withArgs(theUf.LoadLangString(96517), {item})});
    // Only a comment was lost here, so the message must not speak of lost settings.
    EXPECT_FALSE(m_messages.join(QString()).contains(QStringLiteral("settings after it")));
    EXPECT_EQ(g_RepeaterData.Text(u"SECTION_COMMON", u"alias"), "Far");
}

// A write that needs a restart tells its success first, then asks; a refusal names its code and
// what it means.
TEST_F(RwDlgRepeaterTest, SuccessComesBeforeTheRestartQuestionAndCodesSayWhatTheyMean)
{
    RepeaterSim sim({});
    sim.setDocument(Text().toStdU16String());
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));
    // Questions go into the same list as the messages, marked with "? ", so that their order can
    // be checked. Returning false declines the restart.
    CRWDlg::SetQuestionForTests([this](const QString& question) {
        m_messages << QStringLiteral("? ") + question;
        return false;
    });
    const uint32_t id = 654321;
    // Changed after the simulator got its document, so the two differ in bs_id and the write asks
    // for a restart. The value is passed by address, and its type has to match INI_TYPE_UINT.
    IniSetValue(g_pRepeaterIni, u"SECTION_COMMON", u"bs_id", &id, INI_TYPE_UINT);
    {
        CRWDlg dlg(true);
        dlg.SetNetSock(&sock);
        ASSERT_TRUE(run(dlg));
    }
    ASSERT_EQ(m_messages.size(), 2) << m_messages.join(u'|').toStdString();
    EXPECT_EQ(m_messages[0], theUf.LoadLangString(233));
    EXPECT_TRUE(m_messages[1].startsWith(u'?'));

    m_messages.clear();
    sim.setFault(RepeaterSim::Fault::EndCode5);
    {
        CRWDlg dlg(true);
        dlg.SetNetSock(&sock);
        ASSERT_TRUE(run(dlg));
    }
    CRWDlg::SetQuestionForTests({});
    // section with start 1 keeps everything after the first ": ", so "a: b: c" gives "b: c"; the
    // code is written out separately in front.
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(232) + QStringLiteral(" Code 5: ") +
                                      theUf.LoadLangString(98006).section(QStringLiteral(": "), 1)});
}

// A repeater that chatters instead of answering: Exit stops the read at once, and a termination
// signal stops it and closes the program as File > Exit does.
TEST_F(RwDlgRepeaterTest, ExitAndATerminationSignalEndAChatteringRead)
{
    RepeaterSim sim({});
    sim.setDocument(Text().toStdU16String());
    sim.setFault(RepeaterSim::Fault::Chatter);
    // Something arrives every 100 ms without being the answer, so the line never falls silent
    // while the read waits.
    sim.setReportIntervalMs(100);
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));
    const QString before = Text();
    {
        CRWDlg dlg(false);
        dlg.SetNetSock(&sock);
        QSignalSpy finished(&dlg, &CRWDlg::TransferFinished);
        // Fires while run pumps events. With the dialog as its context, the timer is dropped if
        // the dialog goes first.
        QTimer::singleShot(400, &dlg, [&dlg] {
            QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1088")), Qt::LeftButton);
        });
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(run(dlg));
        // Counts from before the click on Exit at 400 ms, which leaves about 2.1 s for the read to
        // stop.
        EXPECT_LT(timer.elapsed(), 2500);
        EXPECT_EQ(finished.first().at(0).value<TransferStatus>(), TransferStatus::Stopped);
        EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(98008)});
        // A stopped read must leave the dialog ready for another transfer.
        EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("1482"))->isEnabled());
    }
    EXPECT_EQ(Text(), before);

    m_messages.clear();
    // Must be in place before SIGTERM is raised; without a handler the signal's default action
    // would end the test process.
    const ScopedTerminationClose closing;
    QWidget mainWindow;
    mainWindow.show();
    CRWDlg dlg(true);
    dlg.SetNetSock(&sock);
    // Modal, so the main window is blocked by the dialog when the signal comes and can only close
    // once the dialog has given way.
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.show();
    QTimer::singleShot(400, &dlg, [] { ::raise(SIGTERM); });
    ASSERT_TRUE(run(dlg));
    // The windows may close only after TransferFinished, so run's return is not enough and the
    // event loop is kept going for up to 5 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mainWindow.isVisible(); }, 5000));
    EXPECT_FALSE(dlg.isVisible());
    // A result message would wait for a user while the program is closing.
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
    EXPECT_EQ(sim.writes(), 0);
}

// A large document over a slow link: the bar follows the length the header declared, never ahead
// of what the repeater sent, and a write's is full only once the repeater holds the document. A
// read cut short says how far it came.
TEST_F(RwDlgRepeaterTest, TheBarFollowsTheDocumentAndACutReadSaysHowFarItCame)
{
    // Adds channels until AddChannel returns a negative value, which makes the document as large
    // as the channel list allows.
    while (g_RepeaterData.AddChannel(1) >= 0) {
    }
    RepeaterSim sim({});
    const QString document = Text();
    sim.setDocument(document.toStdU16String());
    // The length as sent on the wire, not the number of characters; the speed and the checks on
    // the bar both count in bytes.
    const qint64 length = RepeaterWireBody(document).size();
    sim.setBytesPerSecond(int(length)); // about a second for each read
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        CRWDlg dlg(write);
        dlg.SetNetSock(&sock);
        auto* bar = dlg.findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        int ahead = 0, fullTooSoon = 0, highest = 0;
        QObject::connect(bar, &QProgressBar::valueChanged, &dlg, [&](int value) {
            highest = std::max(highest, value);
            // Compares value / maximum with bytes sent / length by cross-multiplying, which avoids
            // rounding. With maximum 100 and length 2000, a bar at 50 after 900 bytes gives 100000
            // against 90000 and counts as ahead.
            if (!write && value * length > bar->maximum() * sim.answerBytesSent())
                ++ahead;
            // The write is the simulator's first, so writes() stays 0 until it holds the document;
            // a full bar before that is too soon.
            if (write && value == bar->maximum() && sim.writes() == 0)
                ++fullTooSoon;
        });
        ASSERT_TRUE(run(dlg));
        // Without this, a bar that never moved would pass the two checks below.
        EXPECT_EQ(highest, bar->maximum());
        EXPECT_EQ(ahead, 0);
        EXPECT_EQ(fullTooSoon, 0);
    }
    // The messages of both rounds in order. The outer parentheses keep the macro from splitting
    // the list at its comma.
    EXPECT_EQ(m_messages, (QStringList{theUf.LoadLangString(235), theUf.LoadLangString(233)}));

    m_messages.clear();
    sim.setBytesPerSecond(0);
    sim.setFault(RepeaterSim::Fault::CloseMidBody);
    // Measured on what the simulator holds now, which is the document the write above sent.
    const qint64 written = RepeaterWireBody(QString::fromStdU16String(sim.document())).size();
    CRWDlg dlg(false);
    dlg.SetNetSock(&sock);
    ASSERT_TRUE(run(dlg));
    // The connection ends after half the body, rounded down: of 4001 bytes, 2000 are reported as
    // received.
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(234) + u' ' +
                                      theUf.LoadLangString(96053).arg(written / 2).arg(written)})
        << m_messages.join(u'|').toStdString();
}

// The refusal names the channel as the list shows it, its name kept whole (a name may hold a % sign
// of its own).
TEST_F(RwDlgRepeaterTest, AChannelOutsideTheBandIsNamedAsTheListShowsIt)
{
    RepeaterSim sim({});
    const QString stored = Text();
    sim.setDocument(stored.toStdU16String());
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));
    // As File > Open leaves a file edited by hand: a channel in a gap, shown third.
    const QString edited = stored + QStringLiteral("[SECTION_CHN5]\r\nchn_name=50%3 wide\r\ntype=1\r\n"
                                                   "send_freq=100000000\r\nrecv_freq=999000000\r\n");
    IniDelete(g_pRepeaterIni);
    g_pRepeaterIni = IniLoadText(QStringLiteral("site.ini"), edited);
    // Rebuilds the channel list from the new document; without it the list would still describe
    // the one just deleted.
    g_RepeaterData.ReadAllChannels();
    CRWDlg dlg(true);
    dlg.SetNetSock(&sock);
    ASSERT_TRUE(run(dlg));
    // Section number 5 is shown in row 3, because the row counts places in the list and not
    // section numbers. The name's "%3" must come out unchanged, though a chain of QString::arg
    // calls could take it for a placeholder. Its frequencies, 100 and 999 MHz, both lie outside
    // the band.
    EXPECT_EQ(m_messages,
              QStringList{theUf.LoadLangString(232) + u' ' +
                          QStringLiteral("The channel \"50%3 wide\" in row 3 of the channel list has "
                                         "a transmit or receive frequency outside the band of "
                                         "400-470 MHz: correct it on its channel page. Nothing "
                                         "was written.")})
        << m_messages.join(u'|').toStdString();
    // The refusal comes before the simulator has taken a document.
    EXPECT_EQ(sim.writes(), 0);
}
