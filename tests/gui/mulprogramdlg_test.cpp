// The batch firmware download: slots from the drive list, and downloads to several simulated
// radios at once.
#include "core/config/globals.h"
#include "core/link/cusb.h"
#include "downloadfixture.h"
#include "gui/link/mulprogramdlg.h"
#include "terminationchild.h"
#include "terminationsignals.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>
#include <map>

namespace {

class MulProgramDlgTest : public DownloadFixture {
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        CUSB::SetDeviceListProvider([this] { return m_drives; });
    }
    void TearDown() override
    {
        CUSB::SetDeviceListProvider(nullptr);
        CMulProgramDlg::SetLinkFactoryForTests(nullptr);
        CMulProgramDlg::SetQuestionForTests(nullptr);
        DownloadFixture::TearDown();
    }
    QString firmwareFile(const QByteArray& image, const char* trailer = "K1230")
    {
        return writeFile(QStringLiteral("fw.bin"),
                         image + QByteArray(4, '\0') + QByteArray("\x21") + trailer);
    }
    static QStringList drives(int count, const QString& prefix = QStringLiteral("/dev/sg"))
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << prefix + QString::number(i);
        return list;
    }

    QStringList m_drives;
};

} // namespace

// The title is two words of the language file: a blank between English words, none between
// hanzi, as each language writes them.
TEST_F(MulProgramDlgTest, TheTitleJoinsItsWordsAsTheLanguageWritesThem)
{
    struct LangBase {
        int saved = g_nLangBase;
        ~LangBase() { g_nLangBase = saved; }
    } restore;
    const struct {
        int langBase;
        const char* title;
    } cases[] = {{200000, "Firmware Download"}, {100000, "固件下载"}};
    for (const auto& c : cases) {
        g_nLangBase = c.langBase;
        CMulProgramDlg dlg;
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.title));
    }
}

TEST_F(MulProgramDlgTest, SlotsKeepTheirDrives)
{
    m_drives = drives(11);
    CMulProgramDlg dlg;
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(dlg.SlotPath(n), m_drives.at(n - 1));
        EXPECT_TRUE(dlg.SlotConnected(n));
    }
    // Slot 3's radio goes, another drive comes: it gets no slot, and slot 3 keeps its path.
    m_drives.removeAt(2);
    m_drives << QStringLiteral("/dev/sgX");
    dlg.OnDeviceListChanged();
    EXPECT_EQ(m_messages, QStringList{text(80030)}); // no file loaded
    EXPECT_FALSE(dlg.SlotConnected(3));
    EXPECT_EQ(dlg.SlotPath(3), QStringLiteral("/dev/sg2"));
    EXPECT_EQ(
        dlg.findChild<QWidget*>(QString::number(CMulProgramDlg::STATUS_IDS[2]))->property("text").toString(),
        QStringLiteral("USB(XX)"));
    EXPECT_FALSE(dlg.findChild<QPushButton*>(QString::number(CMulProgramDlg::BUTTON_IDS[2]))->isEnabled());
    for (int n = 1; n <= 10; ++n)
        EXPECT_NE(dlg.SlotPath(n), QStringLiteral("/dev/sgX"));
    // Back on the same drive: the old slot, idle.
    m_drives.insert(2, QStringLiteral("/dev/sg2"));
    dlg.OnDeviceListChanged();
    EXPECT_TRUE(dlg.SlotConnected(3));
    EXPECT_EQ(dlg.SlotState(3), CMulProgramDlg::SLOT_IDLE);

    // A slot number outside 1 .. 9 is slot 10.
    EXPECT_EQ(dlg.SlotPath(0), dlg.SlotPath(10));
}

TEST_F(MulProgramDlgTest, FileAndAutomaticModeMessages)
{
    m_drives = drives(1);
    writeFile(QStringLiteral("AutoDownLoadFirmWare.txt"), "x");
    CMulProgramDlg dlg;
    auto* autoBox = dlg.findChild<QCheckBox*>(QStringLiteral("3888"));
    dlg.show();
    ASSERT_TRUE(autoBox->isVisible());
    autoBox->click(); // no target version
    EXPECT_FALSE(autoBox->isChecked());
    EXPECT_EQ(m_messages, QStringList{text(80089)});
    m_messages.clear();
    EXPECT_FALSE(
        dlg.LoadFirmwareFile(writeFile(QStringLiteral("empty.bin"), QByteArray("\0\0\0\0\x21K1230", 10))));
    EXPECT_FALSE(dlg.LoadFirmwareFile(m_dir.filePath(QStringLiteral("none.bin"))));
    EXPECT_EQ(m_messages, (QStringList{text(90051), "This file cannot be opened: " +
                                                        m_dir.filePath(QStringLiteral("none.bin"))}));
}

// In automatic mode a radio already at the target version is passed over; one whose version
// text lacks the third dot fails; the kind check sends the radio back to idle.
TEST_F(MulProgramDlgTest, ChecksPerSlot)
{
    RadioSim at, twoDots, wrongKind;
    auto ident = [](const char* version, uint8_t marker) {
        RadioSim::Config c;
        c.identity = MakeRadioIdentity("VR615", version, "HW", 400, 470, 2);
        c.identity[167] = marker;
        return c;
    };
    at.setConfig(ident("R1.23.2033.7", 0));
    twoDots.setConfig(ident("R1.23.2033", 0));
    wrongKind.setConfig(ident("R1.23.2034.1", 0xA5));
    std::map<QString, RadioSim*> sims = {{"a", &at}, {"b", &twoDots}, {"c", &wrongKind}};
    CMulProgramDlg::SetLinkFactoryForTests([&](const QString& path) -> std::unique_ptr<LinkTransport> {
        return std::make_unique<SlowSimLink>(*sims.at(path), 0);
    });
    writeFile(QStringLiteral("AutoDownLoadFirmWare.txt"), "x");
    m_drives = QStringList{"a", "b", "c"};
    CMulProgramDlg dlg;
    ASSERT_TRUE(dlg.LoadFirmwareFile(firmwareFile(pattern(3000))));
    QSignalSpy finished(&dlg, &CMulProgramDlg::SlotFinished);
    dlg.findChild<QLineEdit*>(QStringLiteral("1386"))->setText(QStringLiteral("R1.23.2033"));
    dlg.findChild<QCheckBox*>(QStringLiteral("3888"))->click();
    ASSERT_TRUE(waitFor([&] { return finished.size() == 3 && dlg.RunningSlots() == 0; }));
    EXPECT_EQ(dlg.SlotState(1), CMulProgramDlg::SLOT_FINISHED);
    EXPECT_EQ(dlg.SlotText(1), text(80090));
    EXPECT_EQ(dlg.SlotState(2), CMulProgramDlg::SLOT_FAILED);
    EXPECT_EQ(dlg.SlotText(2), text(80090));
    EXPECT_EQ(dlg.SlotState(3), CMulProgramDlg::SLOT_IDLE);
    EXPECT_EQ(dlg.SlotText(3), text(80078));
    EXPECT_TRUE(at.download().records().at(0).data.empty());
    EXPECT_FALSE(at.download().records().at(0).headerSeen);
    EXPECT_TRUE(wrongKind.download().records().at(0).aborted);
    // Every failed start ends the conversation.
    for (RadioSim* sim : {&at, &twoDots, &wrongKind})
        EXPECT_EQ(sim->commands().back(), LINK_CMD_END);
}

// Three radios in processes of their own at once; one drops the link part-way without
// stopping the others, and can be started again by its row button.
TEST_F(MulProgramDlgTest, ThreeRadiosAtOnce)
{
    const QStringList common = {"--model", "VR615", "--subtype", "2", "--version", "V1.23.105.1"};
    m_drives =
        QStringList{startSim("r1", common), startSim("r2", common + QStringList{"--drop-after-blocks", "40"}),
                    startSim("r3", common)};
    CMulProgramDlg dlg;
    const QByteArray image = pattern(100 * 512 + 77);
    ASSERT_TRUE(dlg.LoadFirmwareFile(firmwareFile(image)));
    QSignalSpy finished(&dlg, &CMulProgramDlg::SlotFinished);
    dlg.findChild<QPushButton*>(QStringLiteral("3504"))->click();
    EXPECT_EQ(dlg.RunningSlots(), 3);
    ASSERT_TRUE(waitFor([&] { return finished.size() == 3; }));
    EXPECT_EQ(dlg.SlotState(1), CMulProgramDlg::SLOT_FINISHED);
    EXPECT_EQ(dlg.SlotText(1), text(80043));
    EXPECT_EQ(dlg.SlotState(2), CMulProgramDlg::SLOT_FAILED);
    EXPECT_EQ(dlg.SlotText(2), text(80019));
    EXPECT_EQ(dlg.SlotState(3), CMulProgramDlg::SLOT_FINISHED);
    auto* bar = dlg.findChild<QProgressBar*>(QStringLiteral("1481"));
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_TRUE(m_messages.isEmpty());
    // A finished slot is not started again by start-all.
    finished.clear();
    dlg.OnStartAll();
    EXPECT_EQ(dlg.RunningSlots(), 0);
}

TEST_F(MulProgramDlgTest, ClosingAndReloadingStopRunningSlots)
{
    RadioSim sim;
    RadioSim::Config config;
    config.identity = MakeRadioIdentity("VR615", "V1.23.105.1", "HW", 400, 470, 2);
    sim.setConfig(config);
    CMulProgramDlg::SetLinkFactoryForTests([&](const QString&) -> std::unique_ptr<LinkTransport> {
        return std::make_unique<SlowSimLink>(sim, 2000);
    });
    m_drives = QStringList{"a"};
    auto dlg = std::make_unique<CMulProgramDlg>();
    ASSERT_TRUE(dlg->LoadFirmwareFile(firmwareFile(pattern(400 * 512))));
    dlg->OnStartSlotButton(1);
    ASSERT_EQ(dlg->RunningSlots(), 1);
    QSignalSpy finished(dlg.get(), &CMulProgramDlg::SlotFinished);
    // Another file: the running slot stops first, reports no end, and is ready to start again.
    // The radio got no more than whole data blocks: once data flows, an abort byte would be data
    // to it.
    ASSERT_TRUE(dlg->LoadFirmwareFile(firmwareFile(pattern(400 * 512, 2))));
    EXPECT_EQ(dlg->RunningSlots(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(dlg->SlotState(1), CMulProgramDlg::SLOT_IDLE);
    EXPECT_EQ(dlg->SlotText(1), text(TEXT_DOWNLOAD_STOPPED));
    EXPECT_TRUE(dlg->findChild<QPushButton*>(QString::number(CMulProgramDlg::BUTTON_IDS[0]))->isEnabled());
    EXPECT_FALSE(sim.download().records().back().complete);
    EXPECT_EQ(sim.download().records().back().data.size() % 512, 0u);
    dlg->OnStartSlotButton(1);
    ASSERT_EQ(dlg->RunningSlots(), 1);
    // Close asks before it stops the running slots; No keeps them running.
    QStringList asked;
    bool answer = false;
    CMulProgramDlg::SetQuestionForTests([&](const QString& question) {
        asked << question;
        return answer;
    });
    dlg->reject();
    EXPECT_EQ(asked, QStringList{text(99322)});
    EXPECT_EQ(dlg->RunningSlots(), 1);
    answer = true;
    dlg->reject();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(dlg->RunningSlots(), 0);
    EXPECT_TRUE(finished.isEmpty());
    CMulProgramDlg::SetQuestionForTests(nullptr);
    dlg.reset();
    EXPECT_FALSE(sim.download().records().back().complete);
}

// A termination signal from outside while the close box asks whether to stop running downloads:
// the program ends within seconds, the downloads stopped.
TEST_F(MulProgramDlgTest, ATerminationSignalEndsTheProgramWithTheCloseBoxQuestionOpen)
{
    if (!InTerminationChild()) {
        ExpectTheSignalEndsTheChild();
        return;
    }
    const ScopedTerminationClose termination;
    RadioSim sim;
    RadioSim::Config config;
    config.identity = MakeRadioIdentity("VR615", "V1.23.105.1", "HW", 400, 470, 2);
    sim.setConfig(config);
    CMulProgramDlg::SetLinkFactoryForTests([&](const QString&) -> std::unique_ptr<LinkTransport> {
        return std::make_unique<SlowSimLink>(sim, 20000);
    });
    m_drives = QStringList{"a"};
    const QString firmware = firmwareFile(pattern(400 * 512));
    QMainWindow main;
    main.show();
    QTimer::singleShot(0, &main, [&] {
        CMulProgramDlg dlg(&main);
        QTimer::singleShot(0, &dlg, [&] {
            ASSERT_TRUE(dlg.LoadFirmwareFile(firmware));
            dlg.OnStartSlotButton(1);
            ASSERT_EQ(dlg.RunningSlots(), 1);
            AnnounceOpenQuestion();
            dlg.windowHandle()->close(); // the title bar's close box
        });
        dlg.exec();
        EXPECT_EQ(dlg.RunningSlots(), 0);
    });
    RunProgramLoop();
    ASSERT_FALSE(sim.download().records().empty());
    EXPECT_FALSE(sim.download().records().back().complete);
}

namespace {

// Holds the status reads back until released, so the state before them can be seen.
class GatedSimLink : public SimLinkTransport {
public:
    GatedSimLink(RadioSim& sim, const std::atomic<bool>& open) : SimLinkTransport(sim), m_open(open)
    {
        retryDelayMs = 1;
    }
    int readBlock(uint8_t* buffer, size_t length) override
    {
        if (length == 3)
            while (!m_open)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return SimLinkTransport::readBlock(buffer, length);
    }

private:
    const std::atomic<bool>& m_open;
};

} // namespace

// With a file loaded a new drive starts every ready slot; past 95 % of the blocks the bar shows
// text 80036 and stops until the radio confirms.
TEST_F(MulProgramDlgTest, DriveChangeStartsReadySlots)
{
    RadioSim first, second;
    RadioSim::Config config;
    config.identity = MakeRadioIdentity("VR615", "V1.23.105.1", "HW", 400, 470, 2);
    first.setConfig(config);
    second.setConfig(config);
    std::atomic<bool> open = false;
    std::map<QString, RadioSim*> sims = {{"a", &first}, {"b", &second}};
    CMulProgramDlg::SetLinkFactoryForTests([&](const QString& path) -> std::unique_ptr<LinkTransport> {
        return std::make_unique<GatedSimLink>(*sims.at(path), open);
    });
    m_drives = QStringList{"a"};
    CMulProgramDlg dlg;
    // Released before the dialog waits for its workers, whatever the test's outcome.
    const std::unique_ptr<std::atomic<bool>, void (*)(std::atomic<bool>*)> release(
        &open, [](std::atomic<bool>* o) { *o = true; });
    ASSERT_TRUE(dlg.LoadFirmwareFile(firmwareFile(pattern(51200))));
    m_drives << QStringLiteral("b");
    dlg.OnDeviceListChanged();
    EXPECT_EQ(dlg.RunningSlots(), 2);
    EXPECT_TRUE(m_messages.isEmpty());
    auto* bar = dlg.findChild<QProgressBar*>(QStringLiteral("1482"));
    ASSERT_TRUE(waitFor([&] { return dlg.SlotText(2) == text(80036); }));
    ASSERT_TRUE(waitFor([&] { return second.download().records().back().blocks == 100; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 95);
    EXPECT_EQ(bar->maximum(), 100);
    open = true;
    ASSERT_TRUE(waitFor([&] { return dlg.RunningSlots() == 0; }));
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(dlg.SlotText(1), text(80043));
    EXPECT_EQ(dlg.SlotText(2), text(80043));
}
