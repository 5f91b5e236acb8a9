// The radio test mode, the tuning grid and the test-frequency page against the simulated radio
// and a fake repeater on 127.0.0.1.
#include "core/app/filesizelimit.h"
#include "core/app/ufapp.h"
#include "core/config/langtexts.h"
#include "core/link/basesock.h"
#include "core/link/linkcommands.h"
#include "core/model/machinedata.h"
#include "framefixture.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/station/testfrequencyfrm.h"
#include "gui/station/testmodedlg.h"
#include "gui/station/tunninggriddlg.h"
#include "loglines.h"
#include "simlink.h"
#include "terminationsignals.h"

#include "fakerepeater.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Qt timers and queued results reach the dialogs only while this thread runs its event loop, so
// the wait pumps events in slices of up to 10 ms instead of sleeping. The condition is called
// again and again and must therefore change nothing.
bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so a condition that turned true in the last slice still
    // counts as met.
    return done();
}

// Runs the event loop for the full time whatever happens. It serves checks that something did not
// happen, or happened just once, where there is no condition to wait for.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Both languages' screenshots of a window when OLVY_STATION_SHOTS names a folder.
void shoot(QWidget& w, const QString& name)
{
    const QString dir = qEnvironmentVariable("OLVY_STATION_SHOTS");
    if (dir.isEmpty())
        return;
    w.show();
    QCoreApplication::processEvents();
    // The limit is checked only when screenshots are asked for, as the early return above skips it
    // otherwise.
    EXPECT_LE(w.width(), 1280);
    EXPECT_LE(w.height(), 800);
    w.grab().save(dir + QStringLiteral("/") + (g_nLangBase == 200000 ? "en-" : "zh-") + name + ".png");
}

// Works a dialog the way a user would: the helpers set a control, call the dialog's handler
// directly and then wait until its exchange with the simulated radio has ended, so a test can
// check the radio's state on the next line.
class StationTest : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base only returns from the base's own SetUp, so it has to be
        // asked for here before the image is loaded on top of it.
        ShippedDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        useImage("VR615", 0x04, 1, 400, 470);
    }
    // Each call of the returned function makes a new transport that refers to the same simulator.
    // The simulator is captured by reference and must outlive the dialog, which is why the tests
    // declare it first. Without a delay between retries, the failure tests don't spend time
    // pausing.
    DownloadLinkFactory factory(RadioSim& sim)
    {
        return [&sim](QString*) -> std::unique_ptr<LinkTransport> {
            auto link = std::make_unique<SimLinkTransport>(sim);
            link->retries = 3;
            link->retryDelayMs = 0;
            return link;
        };
    }
    // A started dialog with short timer periods.
    std::unique_ptr<CTestModeDlg> started(RadioSim& sim)
    {
        auto dlg = std::make_unique<CTestModeDlg>(nullptr, factory(sim));
        dlg->SetBerFolder(m_dir.path());
        // The send period is longer than the others so that a burst of slider moves falls inside
        // one period, while the polls come quickly enough to keep the tests short.
        dlg->SetPeriodsForTests({.ber = 20, .rssi = 20, .voltage = 20, .poll = 20, .send = 80, .blink = 20});
        // A failed start is recorded but doesn't stop the helper, so the caller still gets a
        // dialog to work with.
        EXPECT_TRUE(dlg->Start());
        return dlg;
    }
    // The controls carry their numeric id in decimal as object name. An id that doesn't exist
    // gives null, which the callers use without a check.
    template <class W> W* child(QWidget& w, int id) { return w.findChild<W*>(QString::number(id)); }
    // The signal is found by the code stored with the entry, not by its text, so it works in
    // either language. The list depends on the mode: choose the mode first, or findData gives -1
    // for a code the current mode lacks.
    void chooseSignal(CTestModeDlg& dlg, int code)
    {
        auto* signal = child<QComboBox>(dlg, CTestModeDlg::IDC_SIGNAL);
        signal->setCurrentIndex(signal->findData(code));
        dlg.OnSignalChanged(signal->currentIndex());
        dlg.WaitIdle();
    }
    // The mode is the index in the combo box: 0 is digital, 1 is analog.
    void chooseMode(CTestModeDlg& dlg, int mode)
    {
        child<QComboBox>(dlg, CTestModeDlg::IDC_MODE)->setCurrentIndex(mode);
        dlg.OnModeChanged(mode);
        dlg.WaitIdle();
    }
    // Rows are matched by the item number kept under Qt::UserRole, as a row's position need not
    // equal it. If nothing matches, the current row stays and its item is selected again.
    void selectItem(CTestModeDlg& dlg, int item)
    {
        auto* list = child<QListWidget>(dlg, CTestModeDlg::IDC_ITEMS);
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == item)
                list->setCurrentRow(i);
        dlg.OnSelectItem();
        dlg.WaitIdle();
    }
};

} // namespace

TEST_F(StationTest, TestModeStartsAndLogsEveryExchange)
{
    RadioSim sim;
    auto dlg = started(sim);
    EXPECT_TRUE(sim.test().state().inTestMode);
    EXPECT_EQ(child<QComboBox>(*dlg, CTestModeDlg::IDC_POINT)->count(), 8);
    EXPECT_EQ(child<QLabel>(*dlg, CTestModeDlg::IDC_RX_FREQ)->text(), QStringLiteral("400.000000"));
    EXPECT_EQ(child<QListWidget>(*dlg, CTestModeDlg::IDC_ITEMS)->count(), 22);
    EXPECT_TRUE(dlg->LogText().contains(QStringLiteral("S:0x0101  0x00")));
    EXPECT_TRUE(dlg->LogText().contains(QStringLiteral("R:0x8103  0x43  004300")));
    // Analog mode lists the radio's tone pairs, an empty tone as the word for none.
    chooseMode(*dlg, 1);
    auto* signal = child<QComboBox>(*dlg, CTestModeDlg::IDC_SIGNAL);
    EXPECT_EQ(signal->count(), 8);
    EXPECT_TRUE(signal->itemText(0).startsWith(QStringLiteral("R:") + theUf.LoadLangString(90025)));
    // The last of the eight entries is the RSSI measurement, so the tone pairs end before index 7.
    EXPECT_EQ(signal->itemData(7).toInt(), TEST_SIGNAL_RSSI);

    // Destroying the dialog, without a close beforehand, is what has to take the radio out of test
    // mode here.
    dlg.reset();
    EXPECT_FALSE(sim.test().state().inTestMode) << "closing leaves test mode";
    // The whole round of measuring, tuning and saving runs in both languages even when no
    // screenshots are wanted, since shoot returns at once in that case.
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        CTestModeDlg shot(nullptr, factory(sim));
        shot.SetPeriodsForTests({.ber = 20, .rssi = 20, .voltage = 20, .poll = 20, .send = 80, .blink = 20});
        ASSERT_TRUE(shot.Start());
        chooseSignal(shot, TEST_SIGNAL_BER);
        shot.OnBegin();
        settle(200);
        shoot(shot, QStringLiteral("testmode"));
        shot.OnEnd();
        shot.OnTuningToggle();
        shot.WaitIdle();
        selectItem(shot, 5);
        shoot(shot, QStringLiteral("testmode-tuning"));
        shot.OnSaveItem(true);
        shot.OnTuningToggle();
        shot.WaitIdle();
    }
    // The language base is a global, and later text comparisons and tests would otherwise go on in
    // the other language.
    g_nLangBase = 200000;

    // A refused start and a start without a radio end the dialog with their message.
    RadioSim broken;
    // The fault is set before the dialog exists, so the very first exchange of Start already meets
    // it.
    broken.test().setConfig({.fault = SimTestFault::InnerLength});
    CTestModeDlg refused(nullptr, factory(broken));
    m_messages.clear();
    EXPECT_FALSE(refused.Start());
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(427)});
    // A factory that returns no transport stands for a radio that can't be reached, and gives a
    // different text from a radio that answers wrongly.
    CTestModeDlg none(nullptr, [](QString*) { return std::unique_ptr<LinkTransport>(); });
    EXPECT_FALSE(none.Start());
    EXPECT_EQ(m_messages.last(), theUf.LoadLangString(80016));
}

// A BER log that cannot be written is said, with the reason: when the run begins in a folder that
// takes no file, and when the run's log cannot be written whole at its end. The readings go on.
TEST_F(StationTest, ABerLogThatCannotBeWrittenIsSaid)
{
    RadioSim sim;
    auto dlg = started(sim);
    chooseSignal(*dlg, TEST_SIGNAL_BER);
    ASSERT_EQ(dlg->MeasureState(), CTestModeDlg::Measure::BerReady);
    // This folder is never created, so opening the log in it fails with the system's "No such file
    // or directory".
    const QString missing = m_dir.filePath(QStringLiteral("missing"));
    dlg->SetBerFolder(missing);
    m_messages.clear();
    dlg->OnBegin();
    ASSERT_EQ(m_messages.size(), 1);
    // The language text holds placeholders, so only the part before its first percent sign can be
    // compared literally. The folder's path must follow directly.
    EXPECT_TRUE(m_messages[0].startsWith(theUf.LoadLangString(96150).section(u'%', 0, 0) + missing))
        << m_messages[0].toStdString();
    EXPECT_TRUE(m_messages[0].contains(QStringLiteral("No such file or directory")))
        << m_messages[0].toStdString();
    ASSERT_TRUE(waitFor([&] { return dlg->Ber().Total() >= 2; }));
    dlg->OnEnd();
    EXPECT_EQ(m_messages.size(), 1) << "the run without a log ends without another word";

    dlg->SetBerFolder(m_dir.path());
    dlg->OnBegin();
    // Eight samples make the log clearly longer than the limit set below: a line such as "1.20"
    // with its line end takes 6 bytes, so eight lines are at least 48 bytes against 16.
    ASSERT_TRUE(waitFor([&] { return dlg->Ber().Total() >= 8; }));
    const QString log = dlg->Ber().LogPath();
    {
        // The limit lives only in this block, around the end of the run. Set earlier it could hit
        // the start of the run, and set longer it could hit files the rest of the test writes.
        const FileSizeLimit limit(16);
        ASSERT_TRUE(limit.ok());
        dlg->OnEnd();
    }
    // The first message is still the one about the missing folder, as the list wasn't cleared in
    // between.
    ASSERT_EQ(m_messages.size(), 2);
    EXPECT_TRUE(m_messages[1].contains(log)) << m_messages[1].toStdString();
    EXPECT_TRUE(m_messages[1].contains(QStringLiteral("File too large"))) << m_messages[1].toStdString();
}

TEST_F(StationTest, BerRunRecordsEverySampleInItsLog)
{
    RadioSim sim; // samples 120, 250, 9000, 80 over and over
    auto dlg = started(sim);
    chooseSignal(*dlg, TEST_SIGNAL_BER);
    ASSERT_EQ(dlg->MeasureState(), CTestModeDlg::Measure::BerReady);
    dlg->OnBegin();
    ASSERT_TRUE(waitFor([&] { return dlg->Ber().Total() >= 8; }));
    dlg->OnEnd();
    EXPECT_EQ(dlg->MeasureState(), CTestModeDlg::Measure::BerReady);
    const BerStats& ber = dlg->Ber();
    // The expected file is rebuilt from the samples the dialog kept, so the test doesn't depend on
    // how many arrived before OnEnd. Samples are hundredths: 120 becomes "1.20" and 9000 becomes
    // "90.00", and from 9000 on a sample also counts as a failure.
    QByteArray expected;
    int64_t failures = 0;
    for (uint32_t sample : ber.Samples()) {
        expected += QByteArray::number(sample / 100.0, 'f', 2) + "\r\n";
        failures += sample >= 9000 ? 1 : 0;
    }
    // Makes sure the run met a failing sample, or the comparison below could pass as zero against
    // zero.
    EXPECT_GE(failures, 1);
    EXPECT_EQ(ber.Failures(), failures);
    QFile log(ber.LogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), expected) << "every sample of the run, one line each";
    EXPECT_EQ(child<QLabel>(*dlg, CTestModeDlg::IDC_FAILS)->text(), QString::number(ber.Failures()));
    // The next run starts from empty read-outs.
    dlg->OnBegin();
    EXPECT_TRUE(child<QLabel>(*dlg, CTestModeDlg::IDC_FAILS)->text().isEmpty());
    EXPECT_EQ(child<QLabel>(*dlg, CTestModeDlg::IDC_AVERAGE)->text(), QStringLiteral("-1"));
    dlg->OnEnd();

    // RSSI in analog mode, the supply voltage in digital mode.
    chooseMode(*dlg, 1);
    chooseSignal(*dlg, TEST_SIGNAL_RSSI);
    // RSSI starts to poll as soon as the signal is chosen, without OnBegin, unlike the BER run
    // above and the voltage below.
    EXPECT_EQ(dlg->MeasureState(), CTestModeDlg::Measure::Rssi);
    EXPECT_TRUE(waitFor([&] { return child<QLabel>(*dlg, CTestModeDlg::IDC_MEASURE)->text() == "87"; }));
    chooseMode(*dlg, 0);
    chooseSignal(*dlg, TEST_SIGNAL_VOLTAGE);
    dlg->OnBegin();
    EXPECT_TRUE(waitFor([&] { return child<QLabel>(*dlg, CTestModeDlg::IDC_RATIO)->text() == "7.400V"; }));
    dlg->OnEnd();
    // A poll that fails stops its measurement and says so.
    m_messages.clear();
    chooseMode(*dlg, 1);
    chooseSignal(*dlg, TEST_SIGNAL_RSSI);
    // The fault is set only after the measurement has been chosen, so it is a poll that fails and
    // not the command that selects the signal.
    sim.test().setConfig({.fault = SimTestFault::Status});
    EXPECT_TRUE(waitFor([&] { return dlg->MeasureState() == CTestModeDlg::Measure::None; }));
    // QStringList::value gives an empty string when there is no message, so a missing one fails
    // the comparison instead of reading past the end.
    EXPECT_EQ(m_messages.value(0), theUf.LoadLangString(427));
}

TEST_F(StationTest, TuningSendsTheLastValueAndReleasesThePtt)
{
    RadioSim sim;
    auto dlg = started(sim);
    child<QCheckBox>(*dlg, CTestModeDlg::IDC_AUTO_PTT)->setChecked(true);
    dlg->OnTuningToggle();
    dlg->WaitIdle();
    ASSERT_TRUE(dlg->Tuning());
    EXPECT_FALSE(child<QWidget>(*dlg, CTestModeDlg::IDC_EXIT)->isVisibleTo(dlg.get()))
        << "no Exit while tuning";

    selectItem(*dlg, 5);
    EXPECT_TRUE(sim.test().state().keyed) << "auto PTT keys the transmitter";
    auto* slider = child<QSlider>(*dlg, CTestModeDlg::IDC_SLIDER);
    // Thirty moves without the event loop running: the send timer can't fire in between, so the
    // radio may see only the final 3000.
    for (int v = 100; v <= 3000; v += 100)
        slider->setValue(v);
    // Well beyond the send period of 80 ms, so the delayed send has happened, and a wrong second
    // one would show up too.
    settle(200);
    dlg->WaitIdle();
    EXPECT_EQ(sim.test().tuneSets(), (std::vector<uint32_t>{3000})) << "one value, after the last move";

    // Typing past the range clamps; only Enter sends.
    auto* value = child<QLineEdit>(*dlg, CTestModeDlg::IDC_VALUE);
    value->setText(QStringLiteral("70000"));
    // The argument tells whether Enter ended the edit. With false, as when the focus leaves, the
    // text is clamped to 65535 but the radio still has just the one value from the slider.
    dlg->OnValueEditDone(false);
    EXPECT_EQ(value->text(), QStringLiteral("65535"));
    EXPECT_EQ(sim.test().tuneSets().size(), 1u);
    dlg->OnValueEditDone(true);
    dlg->WaitIdle();
    EXPECT_EQ(sim.test().tuneSets().back(), 65535u);
    // The ratio correction: 1000 × 5000 / 4000.
    value->setText(QStringLiteral("1000"));
    child<QLineEdit>(*dlg, CTestModeDlg::IDC_MEASURED)->setText(QStringLiteral("4000"));
    dlg->OnCorrect();
    dlg->WaitIdle();
    EXPECT_EQ(sim.test().tuneSets().back(), 1250u);

    // Changing the point releases and keys again around the point command.
    dlg->OnTabChanged(2);
    dlg->WaitIdle();
    EXPECT_EQ(sim.test().state().tunePoint, 3);
    EXPECT_TRUE(sim.test().state().keyed);
    // Save releases the transmitter it keyed.
    dlg->OnSaveItem(true);
    dlg->WaitIdle();
    EXPECT_FALSE(sim.test().state().keyed);
    // Counts the saves of item 5 in the radio: exactly one, although its value was sent several
    // times.
    EXPECT_EQ(sim.test().state().saves.at(5), 1);
    // Another item after a keyed one releases first too.
    selectItem(*dlg, 3);
    EXPECT_TRUE(sim.test().state().keyed);
    // The other way to finish an item. Here too the transmitter must not stay keyed.
    dlg->OnSaveItem(false);
    dlg->WaitIdle();
    EXPECT_FALSE(sim.test().state().keyed);

    // Closing while tuning with the transmitter keyed: released, tuning ended, test mode left.
    selectItem(*dlg, 1);
    ASSERT_TRUE(sim.test().state().keyed);
    dlg->show();
    // The checks follow without a wait, so the close has to finish its exchanges with the radio
    // before it returns.
    dlg->close();
    EXPECT_FALSE(sim.test().state().keyed);
    // Code 0 marks tuning ended in the normal way. After a failure the radio gets 1, as the next
    // test checks.
    EXPECT_EQ(sim.test().state().lastTuneEndCode, 0);
    EXPECT_FALSE(sim.test().state().inTestMode);
}

TEST_F(StationTest, FailureMidTuningEndsTuningInTheRadio)
{
    RadioSim sim;
    auto dlg = started(sim);
    dlg->OnTuningToggle();
    dlg->WaitIdle();
    selectItem(*dlg, 8);
    dlg->OnPollToggle();
    // Waits until a read of the tuning value is the last command, so the fault strikes while
    // polling is under way.
    ASSERT_TRUE(waitFor([&] { return sim.commands().back() == LINK_CMD_TEST_TUNE_READ; }));
    m_messages.clear();
    sim.test().setConfig({.fault = SimTestFault::Silent});
    // A silent radio is noticed only by time-outs, and the transport tries several times, hence
    // the longer limit than the default.
    ASSERT_TRUE(waitFor([&] { return !dlg->Tuning(); }, 15000));
    sim.test().setConfig({});
    const auto commands = sim.commands();
    // The end of tuning is the last command the radio got: the polling must have stopped and may
    // not send another read after it.
    EXPECT_EQ(commands.back(), LINK_CMD_TEST_TUNE_END);
    // Code 1 tells the radio that tuning was broken off, against 0 for a normal end.
    EXPECT_EQ(sim.test().state().lastTuneEndCode, 1);
    EXPECT_TRUE(child<QWidget>(*dlg, 15030)->isVisibleTo(dlg.get())) << "the test-signal area is back";
    EXPECT_EQ(m_messages.value(0), theUf.LoadLangString(427));
}

TEST_F(StationTest, RadioGridReadWriteAndDumpFiles)
{
    RadioSim sim;
    // Without a socket the grid works on a radio through the link factory. The repeater tests pass
    // a socket instead.
    CTunningGridDlg dlg(nullptr, nullptr, factory(sim));
    EXPECT_FALSE(dlg.MainGrid()->isEnabled());
    EXPECT_FALSE(dlg.FrequencyGrid()->isEnabled());
    dlg.OnRead();
    // OnRead returns while the exchange is still running, so the wait text is already there. The
    // results may be checked only after WaitIdle.
    EXPECT_FALSE(dlg.WaitText().isEmpty());
    dlg.WaitIdle();
    EXPECT_EQ(m_messages.value(0), theUf.LoadLangString(235));
    EXPECT_EQ(dlg.MainGrid()->GetRows(), 46);
    EXPECT_EQ(dlg.MainGrid()->GetTextMatrix(36, 8), QString()) << "7 values in the last point row";
    EXPECT_EQ(dlg.FrequencyGrid()->GetTextMatrix(1, 1), QStringLiteral("400.012500"));

    // Edit a cell, write, and read the same 730 bytes back.
    dlg.findChild<QCheckBox*>(QStringLiteral("1284"))->setChecked(true);
    dlg.MainGrid()->SetRow(2);
    dlg.MainGrid()->SetCol(3);
    dlg.OnMainGridClick();
    dlg.MainEditor()->setText(QStringLiteral("5000"));
    // The cell holds 12 bits at most, so 5000 is cut to 4095.
    dlg.CommitMainEditor();
    EXPECT_EQ(dlg.MainGrid()->GetTextMatrix(2, 3), QStringLiteral("4095"));
    dlg.MainGrid()->SetCol(3);
    dlg.MainGrid()->SetRow(1);
    dlg.OnMainGridClick();
    EXPECT_TRUE(dlg.MainEditor()->isHidden()) << "a one-value row has no third column";
    dlg.OnWrite();
    dlg.WaitIdle();
    EXPECT_EQ(m_messages.last(), theUf.LoadLangString(233));
    const std::vector<uint8_t> written = sim.test().adjustFrame();
    // The table's words start at byte 26 of the frame, low byte first, and this cell is word 3. A
    // cell's 12 bits sit in the upper part of the word: 4095 shifted left by 4 is 0xFFF0.
    EXPECT_EQ(written[26 + 2 * 3] | written[26 + 2 * 3 + 1] << 8, 0xFFF0);
    for (int w = 302; w <= 319; ++w)
        EXPECT_EQ(written[26 + 2 * w], 0xFF);
    dlg.OnRead();
    dlg.WaitIdle();
    dlg.OnWrite();
    dlg.WaitIdle();
    EXPECT_EQ(sim.test().adjustFrame(), written) << "read back and written again: identical";

    const QString path = m_dir.filePath(QStringLiteral("radio.bat"));
    // The prompt is replaced for all grid dialogs, and the function refers to the local path, so
    // it has to be taken back before this test ends.
    CTunningGridDlg::SetFilePromptForTests([&](bool) { return path; });
    dlg.OnSaveFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    // The file holds the 2-byte point count and the 704 bytes of the table, which are the 730
    // bytes of the frame without its first 26.
    ASSERT_EQ(saved.size(), 706);
    EXPECT_EQ(saved[0], 71);
    CTunningGridDlg other(nullptr, nullptr, factory(sim));
    other.OnOpenFile();
    CTunningGridDlg::SetFilePromptForTests(nullptr);
    EXPECT_EQ(other.MainGrid()->GetRows(), 46);
    EXPECT_EQ(other.RadioTable().Bytes(), dlg.RadioTable().Bytes());
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        CTunningGridDlg shot(nullptr, nullptr, factory(sim));
        shot.OpenFile(path);
        shoot(shot, QStringLiteral("tuninggrid"));
    }
    g_nLangBase = 200000;
}

// A termination signal while the grid exchanges with the radio: the dialog holds the close until
// the exchange has ended (it does not refuse it), then closes, and the program's windows then.
TEST_F(StationTest, ATerminationSignalClosesTheGridOnceItsExchangeEnded)
{
    // Holds the exchange's first block until released.
    class GatedLink : public SimLinkTransport {
    public:
        // The flag is kept by reference: the test opens the gate from the GUI thread while the
        // exchange waits in writeBlock. It is atomic because the two threads share it.
        GatedLink(RadioSim& sim, const std::atomic<bool>& open) : SimLinkTransport(sim), m_open(open) {}
        int writeBlock(const uint8_t* block, size_t length) override
        {
            while (!m_open)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return SimLinkTransport::writeBlock(block, length);
        }

    private:
        const std::atomic<bool>& m_open;
    };
    RadioSim sim;
    std::atomic<bool> open = false;
    // The pointer owns nothing, as the flag is a local variable. Its deleter only sets the flag
    // when the scope ends, whichever way the test is left.
    const std::unique_ptr<std::atomic<bool>, void (*)(std::atomic<bool>*)> release(
        &open, [](std::atomic<bool>* o) { *o = true; });
    QWidget main;
    main.show();
    CTunningGridDlg dlg(&main, nullptr, [&](QString*) -> std::unique_ptr<LinkTransport> {
        return std::make_unique<GatedLink>(sim, open);
    });
    dlg.open();
    dlg.OnRead();
    ASSERT_TRUE(dlg.Busy());
    // Has to be in place before the signal is raised, as SIGTERM would by default end the whole
    // test program.
    const ScopedTerminationClose closing;
    const LogLines log;
    ::raise(SIGTERM);
    // Gives the close request time to be handled, so that a dialog still visible afterwards shows
    // it is waiting and not merely that the signal hasn't arrived.
    settle(200);
    EXPECT_TRUE(dlg.isVisible()) << "the exchange goes on to its end";
    open = true;
    // Both windows must go: the main window's close waits for the dialog, which in turn waits for
    // the exchange.
    EXPECT_TRUE(waitFor([&] { return !dlg.isVisible() && !main.isVisible(); }, 5000));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
    EXPECT_TRUE(log.With(QStringLiteral("refused to close")).isEmpty())
        << log.Lines().join('\n').toStdString();
}

// Tuning dump files are read and written only as regular files: a named pipe without a writer
// would hold the dialog, and a device like /dev/zero would load as a table. Either refusal says
// so, and what was there stays.
TEST_F(StationTest, DumpFilesAreOnlyRegularFiles)
{
    RadioSim sim;
    CTunningGridDlg dlg(nullptr, nullptr, factory(sim));
    // Fills the grid first, so there is a table the refused files could have changed.
    dlg.OnDefaults();
    const int rows = dlg.MainGrid()->GetRows();
    const QByteArray pipe = QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.bat")));
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    // Also tried are a folder and a file that doesn't exist. Both get the same message as the
    // special files.
    for (const QString& path : {QString::fromLocal8Bit(pipe), QStringLiteral("/dev/zero"), m_dir.path(),
                                m_dir.filePath("none.bat")}) {
        m_messages.clear();
        EXPECT_FALSE(dlg.OpenFile(path)) << path.toStdString();
        EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(96129).arg(path)});
    }
    // /dev/null takes the place of /dev/zero, as writing to it would succeed and look like a saved
    // file. A missing file is left out, because saving may create one.
    for (const QString& path : {QString::fromLocal8Bit(pipe), QStringLiteral("/dev/null"), m_dir.path()}) {
        m_messages.clear();
        EXPECT_FALSE(dlg.SaveFile(path)) << path.toStdString();
        EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(96127).arg(path, "not a regular file")});
    }
    EXPECT_LT(timer.elapsed(), 2000) << "nothing waits for a writer";
    EXPECT_EQ(dlg.MainGrid()->GetRows(), rows) << "the grid keeps its table";
    // lstat looks at the entry itself, so this shows that the refused save neither removed the
    // pipe nor put a regular file in its place.
    struct stat info {};
    ASSERT_EQ(::lstat(pipe.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A dump file shorter than its kind's table fills only what it holds, the rest keeping the table
// shown before; the user is told how much the file gave. A radio file without its point count is
// refused.
TEST_F(StationTest, ShortDumpFilesSayHowMuchOfTheTableTheyGave)
{
    RadioSim sim;
    CTunningGridDlg radio(nullptr, nullptr, factory(sim));
    radio.OnDefaults();
    const QString full = m_dir.filePath(QStringLiteral("full.bat"));
    ASSERT_TRUE(radio.SaveFile(full));
    const auto before = radio.RadioTable().Bytes();
    // The image decides which kind of grid the next dialog becomes. It is switched to the repeater
    // only while that dialog is built and filled, and the dialog keeps its kind after the switch
    // back.
    useImage("RQT6210", 0, 1, 400, 470);
    BaseSock sock;
    CTunningGridDlg repeater(nullptr, &sock);
    ASSERT_TRUE(repeater.IsRepeater());
    repeater.OnDefaults();
    useImage("VR615", 0x04, 1, 400, 470);

    // Only a radio file starts with a 2-byte point count, so sizes 0 and 1 are refused there,
    // while a repeater file of size 0 is merely short. The full sizes are 706 and 460 bytes.
    const struct {
        bool repeater;
        int size;
        int text; // 0: the whole table, nothing said
    } cases[] = {{false, 0, 96130},   {false, 1, 96130},  {false, 7, 96128},
                 {false, 353, 96128}, {false, 706, 0},    {true, 0, 96128},
                 {true, 7, 96128},    {true, 230, 96128}, {true, 460, 0}};
    const QString path = m_dir.filePath(QStringLiteral("short.bat"));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.repeater ? "repeater " : "radio ") << c.size);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray(c.size, '\x5A')); // unlike any table's bytes
        out.close();
        m_messages.clear();
        const QString whole = QString::number(c.repeater ? 460 : 706);
        // A short file still counts as opened. Only the refusal, text 96130, returns false.
        EXPECT_EQ((c.repeater ? repeater : radio).OpenFile(path), c.text != 96130);
        if (c.text == 96128)
            EXPECT_EQ(m_messages,
                      QStringList{theUf.LoadLangString(96128).arg(path, QString::number(c.size), whole)});
        else if (c.text == 96130)
            EXPECT_EQ(m_messages,
                      QStringList{theUf.LoadLangString(96130).arg(path, QString::number(c.size))});
        else
            EXPECT_EQ(m_messages, QStringList{});
        if (c.repeater || c.size < 2)
            continue;
        const auto now = radio.RadioTable().Bytes();
        // The first two bytes are the point count and not part of the table: a file of 7 bytes
        // gives 5 table bytes, one of 353 gives 351. The table can thus be replaced up to the
        // middle of a word.
        const long given = c.size - 2;
        EXPECT_EQ(std::count(now.begin(), now.begin() + given, 0x5A), given);
        EXPECT_TRUE(std::equal(now.begin() + given, now.end(), before.begin() + given))
            << "the rest keeps the table shown before";
        // Puts the full table back, so each radio case starts from the bytes held in before.
        ASSERT_TRUE(radio.OpenFile(full));
    }
}

// The corner cells show their texts, the row headings are whole, and a success is news, not a
// warning.
TEST_F(StationTest, GridCornersHeadingsAndSuccessIcons)
{
    RadioSim sim;
    CTunningGridDlg dlg(nullptr, nullptr, factory(sim));
    dlg.show();
    QCoreApplication::processEvents();
    CFlexGrid* freq = dlg.FrequencyGrid();
    const QFontMetrics metrics(freq->verticalHeader()->font());
    // The heading needs the style's margin on both sides of its text, so the text's width alone
    // would be too small a limit.
    const int margins =
        2 * freq->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, freq->verticalHeader());
    for (int row : {1, 2})
        EXPECT_GE(freq->verticalHeader()->width(),
                  metrics.horizontalAdvance(freq->GetTextMatrix(row, 0)) + margins)
            << freq->GetTextMatrix(row, 0).toStdString();

    // The corner with its text draws differently from the same corner without.
    auto* corner = freq->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    ASSERT_FALSE(freq->GetTextMatrix(0, 0).isEmpty());
    const QImage withText = corner->grab().toImage();
    const QString caption = freq->GetTextMatrix(0, 0);
    freq->SetTextMatrix(0, 0, QString());
    EXPECT_NE(corner->grab().toImage(), withText) << "the corner shows its text";
    freq->SetTextMatrix(0, 0, caption);

    // Read and write end in an information box.
    theUi.SetMessageSink(nullptr);
    QVector<QMessageBox::Icon> icons;
    QTimer closer;
    closer.setInterval(20);
    // A message box runs its own event loop until it is closed, and timers go on firing in it. So
    // the timer can note the icon and accept the box while the code that opened it is still
    // waiting.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            icons << box->icon();
            box->accept();
        }
    });
    closer.start();
    dlg.OnRead();
    dlg.WaitIdle();
    ASSERT_TRUE(waitFor([&] { return icons.size() == 1; }));
    dlg.OnWrite();
    dlg.WaitIdle();
    ASSERT_TRUE(waitFor([&] { return icons.size() == 2; }));
    EXPECT_EQ(icons, (QVector<QMessageBox::Icon>{QMessageBox::Information, QMessageBox::Information}));
    theUi.SetMessageSink([this](const QString& text) { m_messages << text; });
}

TEST_F(StationTest, WideBandKeepsBothPointBlocks)
{
    RadioSim::Config config;
    config.identity = MakeRadioIdentity("VR615", "V1.23.105A", "HW-REV-00001500", 400, 480, 0x14);
    RadioSim sim(config);
    CTunningGridDlg dlg(nullptr, nullptr, factory(sim));
    dlg.OnRead();
    dlg.WaitIdle();
    // With no points the grid has 28 rows, as checked below. Here each of the two blocks adds 10
    // rows of 8 points, against 9 rows each for the narrower band of the test above, which has 46.
    EXPECT_EQ(dlg.MainGrid()->GetRows(), 48);
    const std::vector<uint8_t> before = sim.test().adjustFrame();
    dlg.OnWrite();
    dlg.WaitIdle();
    const std::vector<uint8_t> after = sim.test().adjustFrame();
    // Words 106-265 (both blocks) go back as they came: no point of block 1 lands in block 2.
    EXPECT_TRUE(std::equal(before.begin() + 26 + 212, before.begin() + 26 + 532, after.begin() + 26 + 212));

    // Defaults of an upside-down band give no point rows.
    g_dMinRxFreq = 470;
    g_dMaxRxFreq = 400;
    dlg.OnDefaults();
    EXPECT_EQ(dlg.MainGrid()->GetRows(), 28);
}

TEST_F(StationTest, RepeaterGridWritesAndReadsOverTheLink)
{
    useImage("RQT6210", 0, 1, 400, 470);
    FakeRepeater fake;
    fake.setAnswer("CLOCK", "CLOCK1430");
    // One answer carries several points, each as index, frequency and value, separated by
    // semicolons. Only three are given, so the read also shows what becomes of the columns without
    // a value.
    fake.setAnswer("BPF", "BPF0,400080000,900;1,412080000,901;2,424080000,902;");
    // Every item the grid queries answers, so the read takes no time-outs.
    for (const char* key : {"POWLOW", "POWHIGH", "DEV_LOW", "DEV_HIGH", "TX4FSKERR"})
        fake.setAnswer(key, std::string(key) + "0,400012500,1;");
    fake.setAnswer("SQL", "SQL1,2,3,4");
    fake.setAnswer("RSSIOFFSET", "RSSIOFFSET1,0,-35");
    fake.setAnswer("CLK24M", "CLK24M1431");
    BaseSock sock;
    ASSERT_TRUE(sock.Create(false) && sock.Connect(QStringLiteral("127.0.0.1"), fake.port(), 2000));
    CTunningGridDlg dlg(nullptr, &sock);
    // Takes out the pauses between the commands, which would otherwise add up over the more than
    // one hundred lines of a write.
    dlg.SetRepeaterPauseScale(0);
    ASSERT_TRUE(dlg.IsRepeater());
    EXPECT_TRUE(dlg.windowTitle().endsWith(GetLangTextBuffer("netok")));
    EXPECT_FALSE(dlg.FrequencyGrid()->isVisibleTo(&dlg));
    dlg.OnDefaults();
    EXPECT_EQ(dlg.MainGrid()->GetRows(), 25);
    dlg.OnWrite();
    dlg.WaitIdle();
    EXPECT_EQ(m_messages.last(), theUf.LoadLangString(233));
    // The commands travel through a socket, so the fake may still be receiving the last ones when
    // the dialog is already idle.
    ASSERT_TRUE(waitFor([&] { return fake.lines().size() >= 126; }));
    const auto lines = fake.lines();
    // The order counts as well as the content: the clock goes first, then its save, then the
    // points, and the mode command closes the write.
    EXPECT_EQ(lines[0], "TEST_OAM_TO_CHCU:CLOCK1424;");
    EXPECT_EQ(lines[1], "TEST_OAM_TO_CHCU:SAVE0;");
    EXPECT_EQ(lines[2], "TEST_OAM_TO_CHCU:BPF0,400080000,925;");
    EXPECT_EQ(lines.back(), "TEST_OAM_TO_CHCU:MODE0;");

    dlg.OnRead();
    dlg.WaitIdle();
    // The write sent 1424, so 1430 can only have come from the repeater's answer.
    EXPECT_EQ(dlg.MainGrid()->GetTextMatrix(1, 1), QStringLiteral("1430"));
    EXPECT_EQ(dlg.MainGrid()->GetTextMatrix(4, 3), QStringLiteral("902"));
    // The fourth point was missing from the answer and reads as 0.
    EXPECT_EQ(dlg.MainGrid()->GetTextMatrix(4, 4), QStringLiteral("0"));
    EXPECT_EQ(dlg.MainGrid()->GetTextMatrix(18, 1), QStringLiteral("-35"));
    EXPECT_EQ(dlg.MainGrid()->GetTextMatrix(24, 1), QStringLiteral("1431"));
    // A repeater dump file is the 460-byte block.
    const QString path = m_dir.filePath(QStringLiteral("repeater.bat"));
    ASSERT_TRUE(dlg.SaveFile(path));
    EXPECT_EQ(QFileInfo(path).size(), 460);
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        CTunningGridDlg shot(nullptr, &sock);
        shot.OpenFile(path);
        shoot(shot, QStringLiteral("tuninggrid-repeater"));
    }
    g_nLangBase = 200000;

    // Without the link, Read and Write each ask for the connection and start nothing.
    BaseSock down;
    CTunningGridDlg offline(nullptr, &down);
    offline.OnDefaults();
    m_messages.clear();
    offline.OnWrite();
    offline.OnRead();
    EXPECT_FALSE(offline.Busy());
    // Each of the two calls gives the connection text, cut to its first 63 characters.
    EXPECT_EQ(m_messages, QStringList(2, GetLangTextBuffer("checkcon").left(63)));
}

TEST_F(StationTest, TestFrequencyPageStoresOnlyEditedPoints)
{
    useImage("VR615", 0x04, 1, 400, 470);
    createFrame();
    m_frame->show();
    auto* page = open<CTestFrequencyFrm>(32872);
    ASSERT_NE(page, nullptr);
    CFlexGrid* grid = page->Grid();
    // Row 0 is the heading, so grid row 3 shows the frequency stored at index 2.
    EXPECT_EQ(grid->GetTextMatrix(3, 1), QString::asprintf("%.6f", m_image->m_testFreqs[2].RxFreq));
    // What is taken other than as typed is said: brought to the band beyond 10 MHz from it, or to
    // the 10 Hz a frequency is stored in.
    struct Case {
        const char* typed;
        const char* shown;
        bool named = false; // not a number: said, and the cell keeps what it showed
        QString said = {};
    } cases[] = {
        {"395", "395.000000"},
        {"389.9", "400.000000", false,
         u"389.9 is outside 390.000000 to 480.000000, so 400.000000 was taken."_qs},
        {"480", "480.000000"},
        {"481", "470.000000", false, u"481 is outside 390.000000 to 480.000000, so 470.000000 was taken."_qs},
        {"", "0.000000"},
        {"421,5", "421.500000"},
        {"430.1234567", "430.123460", false,
         u"430.1234567 MHz is finer than the 10 Hz steps a channel frequency is stored in, so 430.123460 "
         u"MHz was taken."_qs},
        {"420.1.5", "430.123460", true},
        {"42O.5", "430.123460", true}};
    for (const Case& c : cases) {
        // Read before the edit, as a text that isn't a number is answered with the value the cell
        // keeps.
        const QString before = grid->GetTextMatrix(3, 1);
        m_messages.clear();
        grid->SetRow(3);
        grid->SetCol(1);
        page->OnGridClick();
        page->Editor()->setText(QString::fromLatin1(c.typed));
        page->CommitEditor();
        EXPECT_EQ(grid->GetTextMatrix(3, 1), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(m_messages,
                  c.named ? QStringList{theUf.LoadLangString(97450).arg(QLatin1String(c.typed), before)}
                  : c.said.isEmpty() ? QStringList()
                                     : QStringList{c.said})
            << c.typed;
    }
    grid->SetRow(3);
    grid->SetCol(1);
    page->OnGridClick();
    page->Editor()->setText(QStringLiteral("455.5"));
    page->CommitEditor();
    // Index 9 was never edited and serves to show that leaving the page doesn't write back the
    // other points.
    const double untouched = m_image->m_testFreqs[9].RxFreq;
    // Opening another page makes the frame leave this one, and only then are the edits expected in
    // the image.
    m_frame->OpenPage(901, [] { return new QWidget; });
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(m_image->m_testFreqs[2].RxFreq, 455.5);
    // One edited cell is stored at two places, index 2 and index 10, eight further on.
    EXPECT_DOUBLE_EQ(m_image->m_testFreqs[10].RxFreq, 455.5);
    EXPECT_DOUBLE_EQ(m_image->m_testFreqs[9].RxFreq, untouched);
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        shoot(*page, QStringLiteral("testfrequency"));
    }
    g_nLangBase = 200000;
}
