// The repeater test dialog against the simulated repeater on 127.0.0.1.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langtexts.h"
#include "core/link/basesock.h"
#include "core/repeatertest/repeatertestcmds.h"
#include "gui/station/repeatertest.h"
#include "repeaterpagefixture.h"
#include "repeatersim.h"

#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Channel 1 digital, 2 analog (CTCSS receive, CDCSS transmit), 3 mixed; channel 4 unknown.
const char16_t kDocument[] =
    u"[SECTION_CHN0]\r\nchn_name=Dig\r\ntype=1\r\nsend_freq=422375000\r\nrecv_freq=412375000\r\ncc=3\r\n"
    u"[SECTION_CHN1]\r\nchn_name=Ana\r\ntype=2\r\nsend_freq=421375000\r\nrecv_freq=411375000\r\n"
    u"css_type_rx=1\r\nctcss_freq_rx=885\r\ncss_type_tx=2\r\ncdcss_code_tx=19\r\nsql=1\r\n"
    u"[SECTION_CHN2]\r\nchn_name=Mix\r\ntype=3\r\nsend_freq=420375000\r\nrecv_freq=410375000\r\n";

// The dialog's socket, counting what it sent, so a test can wait until the simulator has taken it.
class CountingSock : public BaseSock {
public:
    // Only a positive return of BaseSock::Send is counted, so a failed or empty send leaves the
    // total alone. After a partial send it is the returned count that is added and not length,
    // which keeps the total comparable with the simulator's bytesTaken().
    int Send(const char* data, int length) override
    {
        const int n = BaseSock::Send(data, length);
        if (n > 0)
            m_sent += n;
        return n;
    }
    long long Sent() const { return m_sent; }
    // A new connection: the simulator counts afresh.
    void RestartCount() { m_sent = 0; }

private:
    // Atomic because the test reads the total while the dialog's worker may still be sending.
    std::atomic<long long> m_sent{0};
};

// Fixture with one simulator, one counting socket and one dialog that share a connection. Tests
// act on the widgets, call sync() and then read the simulator's state, because a command is
// carried out by the worker after the click has returned.
class RepeaterTestDlg : public RepeaterTextsTest {
protected:
    void SetUp() override
    {
        RepeaterTextsTest::SetUp();
        // An ASSERT that fails in the base SetUp returns only from that function, so without this
        // check the setup would run on over a broken start directory.
        if (HasFatalFailure())
            return;
        m_sim = std::make_unique<RepeaterSim>(RepeaterSim::Config{});
        m_sim->setDocument(kDocument);
        m_sim->setReportIntervalMs(100);
        ASSERT_TRUE(m_sock.Create(false));
        // The count restarts before Connect, so that bytes sent from the first moment of the
        // connection are in it and taken() can reach equality.
        m_sock.RestartCount();
        ASSERT_TRUE(m_sock.Connect(QStringLiteral("127.0.0.1"), m_sim->port(), 2000));
        m_sock.DrainInput();
    }
    void TearDown() override
    {
        // The dialog holds a pointer to m_sock and may still use it while it closes, so it goes
        // first, then the socket, then the simulator at the other end.
        m_dlg.reset();
        m_sock.Close();
        m_sim.reset();
        RepeaterTextsTest::TearDown();
    }
    CRepeaterTest& open()
    {
        // The new dialog is constructed before the assignment destroys an old one. A test that
        // opens a second dialog must reset m_dlg first, or two dialogs would share the socket for
        // a moment.
        m_dlg = std::make_unique<CRepeaterTest>(nullptr, &m_sock);
        m_dlg->SetClosePauseMs(20);
        m_dlg->show();
        m_dlg->WaitIdle();
        return *m_dlg;
    }
    // Widgets are found by their control id written in decimal as object name. The result is null
    // when no child of type T has that name, and callers use it unchecked, so a wrong id or type
    // crashes the test.
    template <class T> T* child(int id) { return m_dlg->findChild<T*>(QString::number(id)); }
    // Relies on the ids of the mode buttons following each other from IDC_MODE0; the tests use n
    // from 0 to 6.
    QRadioButton* mode(int n) { return child<QRadioButton>(CRepeaterTest::IDC_MODE0 + n); }
    // The commands that begin with this keyword, in the order the simulator holds them. Only the
    // start is compared: "BPF" finds "BPF0,400025000,1300;". Tests take the size before an action
    // and compare it afterwards, since earlier steps may have sent the same keyword.
    std::vector<std::string> setLines(const std::string& keyword)
    {
        std::vector<std::string> found;
        for (const std::string& line : m_sim->lines())
            if (line.rfind("TEST_OAM_TO_CHCU:" + keyword, 0) == 0)
                found.push_back(line);
        return found;
    }
    // The simulator has taken in everything sent.
    bool taken() { return m_sim->bytesTaken() == m_sock.Sent(); }
    // The worker has sent everything (its answers handled) and the simulator has taken it in.
    void sync()
    {
        m_dlg->WaitIdle();
        // Both conditions have to hold in the same pass. The event loop that runs between passes
        // can fire timers or handle answers that give the worker new work, so one idle moment
        // followed by a separate byte check would not be enough.
        EXPECT_TRUE(waitFor([&] { return m_dlg->WaitIdle(0) && taken(); }))
            << m_sim->bytesTaken() << " of " << m_sock.Sent() << " bytes taken";
    }
    // Runs the event loop until the condition holds (at most 5 s).
    template <class F> bool waitFor(F condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The condition is asked once more after the loop, so one that came true in the last pass
        // still counts and a timeout gives false. It is therefore evaluated at least twice on
        // success and must have no side effects.
        return condition();
    }
    void check(int channel)
    {
        auto* combo = child<QComboBox>(CRepeaterTest::IDC_CHANNEL);
        // Channels count from 1 and the combo box from 0: channel 3 is index 2.
        combo->setCurrentIndex(channel - 1);
        QTest::mouseClick(child<QPushButton>(CRepeaterTest::IDC_SET), Qt::LeftButton);
        sync();
    }
    QStringList infoLines()
    {
        QStringList lines;
        auto* list = child<QListWidget>(CRepeaterTest::IDC_CHANNEL_INFO);
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    void enterTuning()
    {
        QTest::mouseClick(child<QPushButton>(CRepeaterTest::IDC_TOGGLE), Qt::LeftButton);
        // Entering tuning gets up to 30 s. The ASSERT leaves only this helper, so a calling test
        // goes on even after it fails.
        ASSERT_TRUE(m_dlg->WaitIdle(30000));
    }
    void startItem(int item)
    {
        // Item is the number in the dialog's list: in these tests 1 sends BPF commands, 4 SQL
        // commands and 19 TX4FSKERR commands.
        ASSERT_TRUE(m_dlg->SelectListItem(item));
        QTest::mouseClick(child<QPushButton>(CRepeaterTest::IDC_START), Qt::LeftButton);
        sync();
    }

    // Members are destroyed in reverse order, so this declaration order repeats the one TearDown
    // needs: dialog, socket, simulator.
    std::unique_ptr<RepeaterSim> m_sim;
    CountingSock m_sock;
    std::unique_ptr<CRepeaterTest> m_dlg;
};

} // namespace

TEST_F(RepeaterTestDlg, ChannelCheckEnablesTheModesOfItsKind)
{
    open();
    EXPECT_EQ(infoLines(), QStringList{GetLangTextBuffer("chninfo")});
    for (int n = 1; n < 7; ++n)
        EXPECT_FALSE(mode(n)->isEnabled()) << n;
    EXPECT_TRUE(mode(0)->isEnabled());
    EXPECT_EQ(child<QPushButton>(CRepeaterTest::IDC_SET)->text(), GetLangTextBuffer("set"));

    // enabled[n - 1] belongs to mode n, as mode 0 is checked separately above. Digital allows
    // modes 2, 3 and 5, analog 1, 4 and 6, mixed all six, and an unknown channel none of them.
    const struct {
        int channel;
        bool enabled[6];
    } cases[] = {{1, {false, true, true, false, true, false}},
                 {2, {true, false, false, true, false, true}},
                 {3, {true, true, true, true, true, true}},
                 {4, {false, false, false, false, false, false}}};
    for (const auto& c : cases) {
        check(c.channel);
        for (int n = 1; n < 7; ++n)
            EXPECT_EQ(mode(n)->isEnabled(), c.enabled[n - 1]) << "channel " << c.channel << " mode " << n;
    }
    // The loop ended on channel 4, which the document does not have, so the list holds this one
    // line.
    EXPECT_EQ(infoLines(), QStringList{GetLangTextBuffer("nochninfo")});
    check(2);
    const QString lines = infoLines().join(u'\n');
    EXPECT_TRUE(lines.contains(GetLangTextBuffer("chn_no") + QStringLiteral(": 2"))) << lines.toStdString();
    // The document stores the CTCSS frequency in tenths of a hertz: 885 is shown as 88.5 Hz.
    EXPECT_TRUE(lines.contains(QStringLiteral("(RX): 88.5 Hz"))) << lines.toStdString();
    // The CDCSS code is stored as a plain number and shown in octal with three digits: 19 = 2 * 8
    // + 3, so 023.
    EXPECT_TRUE(lines.contains(QStringLiteral("(TX): 023"))) << lines.toStdString();
    EXPECT_EQ(child<QLabel>(CRepeaterTest::IDC_RX_FREQ)->text(), QStringLiteral("411.375000 MHz"));
    // The command carries the index, so channel 2 arrives as 1.
    EXPECT_EQ(m_sim->testState().lastCheck, 1);
}

// Whether the repeater echoes the index it was sent (0 for channel 1) or the channel number, the
// line names the channel asked for.
TEST_F(RepeaterTestDlg, TheCheckedChannelIsShownWhicheverNumberTheRepeaterEchoes)
{
    for (bool echoesIndex : {false, true}) {
        SCOPED_TRACE(echoesIndex ? "index" : "number");
        // The echo setting is given to the simulator when it is built, so each case needs a new
        // one, and with it a new connection and dialog.
        m_dlg.reset();
        m_sock.Close();
        RepeaterSim::Config config;
        config.checkEchoesIndex = echoesIndex;
        m_sim = std::make_unique<RepeaterSim>(config);
        m_sim->setDocument(kDocument);
        ASSERT_TRUE(m_sock.Create(false));
        m_sock.RestartCount();
        ASSERT_TRUE(m_sock.Connect(QStringLiteral("127.0.0.1"), m_sim->port(), 2000));
        open();
        for (int channel : {1, 2}) {
            check(channel);
            EXPECT_TRUE(
                infoLines().contains(GetLangTextBuffer("chn_no") + QStringLiteral(": %1").arg(channel)))
                << infoLines().join(u'|').toStdString();
        }
    }
    // For channel 4 an echo of 3 would be the index and 4 the number; 17 fits neither.
    EXPECT_EQ(RepeaterTest::CheckedChannelNumber(4, 17), 17); // neither reading: shown as it came
}

// The repeater's 8-bit text is GBK: a channel's name in its CHECK answer, and the answer in the log.
TEST_F(RepeaterTestDlg, TheCheckedChannelsNameIsReadAsGbk)
{
    m_sim->setDocument(u"[SECTION_CHN0]\r\nchn_name=中继台\r\ntype=1\r\nsend_freq=422375000\r\n"
                       u"recv_freq=412375000\r\n");
    open();
    check(1);
    EXPECT_TRUE(infoLines().contains(GetLangTextBuffer("chn_name") + QStringLiteral(": 中继台")))
        << infoLines().join(u'|').toStdString();
    EXPECT_TRUE(child<QPlainTextEdit>(CRepeaterTest::IDC_LOG)->toPlainText().contains(u"CHECK1,0,中继台,"));
}

// Uses the mixed channel, whose kind enables modes 1 to 6, so one check serves the error rate mode
// and the transmit modes alike.
TEST_F(RepeaterTestDlg, BerInMode2AndTheTransmitterIsNeverLeftKeyed)
{
    open();
    check(3);
    mode(2)->click();
    auto* ber = child<QLineEdit>(CRepeaterTest::IDC_BER);
    // The result comes with a periodic report, every 100 ms in this fixture, and not as the answer
    // to a command, so sync() alone would not guarantee it.
    ASSERT_TRUE(waitFor([&] { return !ber->text().isEmpty(); }));
    EXPECT_EQ(ber->text(), QStringLiteral("2.50"));
    EXPECT_EQ(child<QLineEdit>(CRepeaterTest::IDC_TOTAL)->text(), QStringLiteral("1000"));
    EXPECT_EQ(m_sim->testState().mode, 2);

    auto* transmit = child<QPushButton>(CRepeaterTest::IDC_TRANSMIT);
    EXPECT_FALSE(transmit->isEnabled());
    mode(3)->click();
    // Checked without a sync(): the old result must vanish with the click itself.
    EXPECT_TRUE(ber->text().isEmpty());
    ASSERT_TRUE(transmit->isEnabled());
    transmit->click();
    sync();
    EXPECT_TRUE(m_sim->testState().keyed);
    // The button toggles: the first click keys, the second releases, and the third keys again so
    // that the mode change below meets a keyed transmitter.
    transmit->click();
    sync();
    EXPECT_FALSE(m_sim->testState().keyed);
    transmit->click();
    sync();
    ASSERT_TRUE(m_sim->testState().keyed);
    // Leaving the transmit modes disables the button: the transmitter is released with it.
    mode(1)->click();
    sync();
    EXPECT_FALSE(transmit->isEnabled());
    EXPECT_FALSE(m_sim->testState().keyed);
    EXPECT_EQ(m_sim->testState().mode, 1);
}

TEST_F(RepeaterTestDlg, TuningRepairsFrequenciesAndCoalescesSliderMoves)
{
    // One request stays without an answer, and the dialog must still reach tuning.
    m_sim->setUnanswered("DEV_LOW");
    auto tables = m_sim->testTables();
    tables.rxFreq[2] = 0; // a band-pass point without frequency
    m_sim->setTestTables(tables);
    open();
    enterTuning();
    ASSERT_TRUE(m_dlg->Tuning());
    // The 400-470 MHz band is split at 435 MHz. Each half has four evenly spaced points that keep
    // 25 kHz from its edges: from 400.025 to 434.975 is 34.95 MHz, a third of it 11.65 MHz, which
    // gives 411.675 and 423.325.
    const uint32_t expected[8] = {400025000, 411675000, 423325000, 434975000,
                                  435025000, 446675000, 458325000, 469975000};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(m_dlg->Tables().powLow[i].frequency, expected[i]) << i;
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(CRepeaterTest::IDC_TX_EDIT0 + i)->value(), expected[i] / 1e6);
    }
    // Only the frequency was cleared above, so it is filled with the third point of the band while
    // the value stays with it.
    EXPECT_EQ(m_dlg->Tables().bpf[2].frequency, 423325000u);
    EXPECT_EQ(m_dlg->Tables().bpf[2].value, 1002);

    const size_t first = setLines("BPF").size();
    startItem(1);
    EXPECT_EQ(m_sim->testState().mode, 1);
    // Let the point's first value go out, then move the slider three times within 500 ms.
    ASSERT_TRUE(waitFor([&] { return setLines("BPF").size() > first; }));
    // Drains the first value before counting, so that the lines counted next can come only from
    // the slider moves.
    sync();
    const size_t before = setLines("BPF").size();
    auto* slider = child<QSlider>(CRepeaterTest::IDC_SLIDER);
    for (int v : {1100, 1200, 1300})
        slider->setValue(v);
    ASSERT_TRUE(waitFor([&] { return setLines("BPF").size() > before; }));
    sync();
    const auto after = setLines("BPF");
    // Exactly one more command: 1100 and 1200 are dropped and the last position, 1300, goes out.
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.back(), "TEST_OAM_TO_CHCU:BPF0,400025000,1300;");

    // Typed values beyond the range go out at its edge.
    m_dlg->SetCurrentValue(99999);
    m_dlg->SendCurrentValue();
    sync();
    EXPECT_EQ(setLines("BPF").back(), "TEST_OAM_TO_CHCU:BPF0,400025000,4095;");

    // Spinning F4 up stops at the middle; F5 down to the middle jumps above it.
    auto* f4 = child<QDoubleSpinBox>(CRepeaterTest::IDC_RX_EDIT0 + 3);
    f4->setValue(434.995);
    f4->stepBy(1);
    f4->stepBy(1);
    EXPECT_DOUBLE_EQ(f4->value(), 435.0);
    auto* f5 = child<QDoubleSpinBox>(CRepeaterTest::IDC_RX_EDIT0 + 4);
    f5->setValue(435.0125);
    f5->stepBy(-1);
    // A step down from here would reach the middle, so the edit ends 12.5 kHz above it, where it
    // began.
    EXPECT_DOUBLE_EQ(f5->value(), 435.0125);
    // The table holds whole hertz, so 435.0125 MHz must come out as 435012500.
    EXPECT_EQ(m_dlg->Tables().bpf[4].frequency, 435012500u);
}

// The squelch command carries no group: a group B item says that it sets group A's values.
TEST_F(RepeaterTestDlg, AGroupBSquelchItemSaysWhatItSets)
{
    open();
    enterTuning();
    startItem(11);
    auto* note = child<QLabel>(CRepeaterTest::IDC_SQUELCH_B_NOTE);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), theUf.LoadLangString(98009));
    // Restore leaves the item, and the note has to go with it.
    QTest::mouseClick(child<QPushButton>(CRepeaterTest::IDC_RESTORE), Qt::LeftButton);
    sync();
    EXPECT_FALSE(note->isVisible());
}

TEST_F(RepeaterTestDlg, SquelchMeasurementConfirmAndRestore)
{
    m_sim->setSquelchReports({300, 280, 290});
    open();
    enterTuning();
    startItem(4);
    auto* ptt = child<QPushButton>(CRepeaterTest::IDC_PTT);
    ASSERT_TRUE(ptt->isVisible());
    ptt->click();
    sync();
    EXPECT_TRUE(m_sim->testState().squelchMeasuring);
    // 280 is the lowest of the three reports, neither the first nor the last.
    ASSERT_TRUE(waitFor([&] { return m_dlg->CurrentValue() == 280; }));
    // Switching the point stops the measurement for the old point first.
    m_dlg->SelectPoint(2);
    sync();
    EXPECT_FALSE(m_sim->testState().squelchMeasuring);
    // The fifth number is the point. It is still 0, with point 0's frequency, although point 2 is
    // already selected: the stop must not carry the new point.
    EXPECT_EQ(setLines("SQL").back(), "TEST_OAM_TO_CHCU:SQL0,0,1,1,0,400025000,280;");
    ptt->click();
    ASSERT_TRUE(waitFor([&] { return m_dlg->CurrentValue() == 280 && m_dlg->Point() == 2; }));
    ptt->click();
    sync();

    // Counted after the measurement has stopped, so that the difference holds only what Confirm
    // sends.
    const size_t before = setLines("SQL").size();
    QTest::mouseClick(child<QPushButton>(CRepeaterTest::IDC_CONFIRM), Qt::LeftButton);
    sync();
    const auto sql = setLines("SQL");
    ASSERT_EQ(sql.size(), before + 2); // points 0 and 2 changed
    EXPECT_EQ(sql[before], "TEST_OAM_TO_CHCU:SQL0,0,1,1,0,400025000,280;");
    EXPECT_EQ(sql[before + 1], "TEST_OAM_TO_CHCU:SQL0,0,1,1,2,423325000,280;");
    EXPECT_EQ(m_sim->testState().saves, std::vector<int>{4});
    EXPECT_FALSE(child<QLabel>(CRepeaterTest::IDC_SQUELCH_B_NOTE)->isVisible());

    // A second measurement, restored: the saved value goes back with its own point and frequency.
    startItem(4);
    ptt->click();
    // Waits until the new measurement runs from the saved 280 before the reports drop to 150;
    // otherwise the change could not be told from the starting value.
    ASSERT_TRUE(
        waitFor([&] { return m_dlg->Tables().squelch[0][0] == 280 && m_sim->testState().squelchMeasuring; }));
    m_sim->setSquelchReports({150});
    ASSERT_TRUE(waitFor([&] { return m_dlg->CurrentValue() == 150; }));
    const size_t beforeRestore = setLines("SQL").size();
    QTest::mouseClick(child<QPushButton>(CRepeaterTest::IDC_RESTORE), Qt::LeftButton);
    sync();
    const auto restored = setLines("SQL");
    ASSERT_EQ(restored.size(), beforeRestore + 2); // the measurement stopped, then the restore
    EXPECT_EQ(restored.back(), "TEST_OAM_TO_CHCU:SQL0,0,1,1,0,400025000,280;");
    EXPECT_EQ(m_dlg->Tables().squelch[0][0], 280);
    // Still the single save made by Confirm: Restore sends the old value back without saving.
    EXPECT_EQ(m_sim->testState().saves, std::vector<int>{4});
}

TEST_F(RepeaterTestDlg, FourFskValuesGoOnceAndConfirmReleasesTheTransmitter)
{
    auto tables = m_sim->testTables();
    tables.fsk[0][0] = -7;
    tables.fsk[0][4] = 1200;
    m_sim->setTestTables(tables);
    open();
    enterTuning();
    // Counted after tuning was entered, so commands sent on the way in do not disturb the
    // comparison.
    const size_t before = setLines("TX4FSKERR").size();
    startItem(19);
    EXPECT_EQ(m_sim->testState().mode, 8);
    EXPECT_EQ(child<QSpinBox>(3865)->value(), -7);
    EXPECT_EQ(child<QSpinBox>(3874)->value(), 1200);
    EXPECT_EQ(setLines("TX4FSKERR").size(), before); // filling the edits sends nothing
    ASSERT_TRUE(waitFor([&] { return setLines("TX4FSKERR").size() > before; }));
    sync();
    const auto sent = setLines("TX4FSKERR");
    // The five values travel together in one command after the point and its frequency, so setting
    // several edits must not produce several commands.
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back(), "TEST_OAM_TO_CHCU:TX4FSKERR0,400025000,-7,0,0,0,1200;");

    child<QPushButton>(CRepeaterTest::IDC_PTT)->click();
    sync();
    ASSERT_TRUE(m_sim->testState().keyed);
    // Confirm is pressed while the transmitter is keyed, so the release has to come from Confirm
    // itself.
    QTest::mouseClick(child<QPushButton>(CRepeaterTest::IDC_CONFIRM), Qt::LeftButton);
    sync();
    EXPECT_FALSE(m_sim->testState().keyed);
    EXPECT_EQ(m_sim->testState().saves, std::vector<int>{12});
    EXPECT_FALSE(child<QPushButton>(CRepeaterTest::IDC_PTT)->isVisible());
}

TEST_F(RepeaterTestDlg, ClosingInEveryStateLeavesTheRepeaterIdle)
{
    enum Scene { Idle, Keyed, Ber, TuningKeyed, Measuring };
    for (Scene scene : {Idle, Keyed, Ber, TuningKeyed, Measuring}) {
        // A new simulator for each scene, because its saved lines and its start and stop counts
        // would otherwise carry over from the scene before.
        m_sim = std::make_unique<RepeaterSim>(RepeaterSim::Config{});
        m_sim->setDocument(kDocument);
        m_sock.Close();
        ASSERT_TRUE(m_sock.Create(false));
        m_sock.RestartCount();
        ASSERT_TRUE(m_sock.Connect(QStringLiteral("127.0.0.1"), m_sim->port(), 2000));
        m_sock.DrainInput();
        open();
        check(3);
        if (scene == Keyed) {
            mode(4)->click();
            child<QPushButton>(CRepeaterTest::IDC_TRANSMIT)->click();
        } else if (scene == Ber) {
            mode(2)->click();
        } else if (scene != Idle) {
            // Reached by TuningKeyed and Measuring, which differ only in the list item: the same
            // button keys the transmitter for item 2 and starts a squelch measurement for item 5.
            enterTuning();
            startItem(scene == Measuring ? 5 : 2);
            child<QPushButton>(CRepeaterTest::IDC_PTT)->click();
        }
        sync();
        // Makes sure the scene was really set up: Keyed and TuningKeyed must be transmitting here,
        // or the checks after closing would prove nothing.
        EXPECT_TRUE(m_sim->testState().keyed || scene == Idle || scene == Ber || scene == Measuring) << scene;
        m_dlg->close();
        m_dlg.reset();
        // sync() would use the dialog, which is gone by now, so only the byte counts are compared.
        EXPECT_TRUE(waitFor([&] { return taken(); })) << scene;
        const auto state = m_sim->testState();
        EXPECT_EQ(state.mode, 0) << scene;
        EXPECT_FALSE(state.keyed) << scene;
        EXPECT_FALSE(state.squelchMeasuring) << scene;
        // The channel check above left index 2 here, so 64 can come only from closing.
        EXPECT_EQ(state.lastCheck, 64) << scene;
        // One start and one stop are expected also in the scenes that did not enter tuning.
        EXPECT_EQ(state.tuneStarts, 1) << scene;
        EXPECT_EQ(state.tuneStops, 1) << scene;
        const auto lines = m_sim->lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "TEST_OAM_TO_CHCU:TUNE_STOP;") << scene;
    }
}

TEST_F(RepeaterTestDlg, LinkDownShowsOneMessageAndSendsNothing)
{
    open();
    sync();
    // Taken after a sync(), so that commands from opening the dialog are already in the count.
    const size_t sent = m_sim->lines().size();
    m_sock.Close();
    mode(0)->click();
    sync();
    check(1);
    // Two actions, the mode click and the channel check, give two messages in total.
    EXPECT_EQ(m_messages.count(GetLangTextBuffer("checkcon")), 2); // each action tells once
    EXPECT_EQ(m_sim->lines().size(), sent);
}

// Pictures of both faces in English and Chinese: OLVY_PAGE_SHOTS=DIR names the folder.
TEST_F(RepeaterTestDlg, Screenshots)
{
    // An ASSERT inside the lambda leaves only the lambda, so the other language is still tried.
    const bool shot = ForBothLanguages([this](const QString& dir, const QString& tag) {
        open();
        check(2);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
        EXPECT_TRUE(m_dlg->grab().save(QStringLiteral("%1/%2-CRepeaterTest.png").arg(dir, tag)));
        enterTuning();
        startItem(9);
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_dlg->grab().save(QStringLiteral("%1/%2-CRepeaterTest-tuning.png").arg(dir, tag)));
        // Leaves the first item before the next one is started.
        QTest::mouseClick(child<QPushButton>(CRepeaterTest::IDC_RESTORE), Qt::LeftButton);
        startItem(19);
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_dlg->grab().save(QStringLiteral("%1/%2-CRepeaterTest-4fsk.png").arg(dir, tag)));
        // The dialog is rebuilt for each language, so the next one opens with its own texts.
        m_dlg.reset();
    });
    // Without the folder nothing was run, and the test reports itself as skipped instead of
    // passed.
    if (!shot)
        GTEST_SKIP() << "OLVY_PAGE_SHOTS not set";
}
