// The network handheld reached as a user reaches it: Program > Use Network, the toolbar's address,
// then Program > Write and Read, against the simulated handheld on 127.0.0.1.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/link/basesock.h"
#include "core/model/machinedata.h"
#include "framefixture.h"
#include "gui/frame/ipaddressctrl.h"
#include "gui/frame/menubar.h"
#include "gui/link/rwdlg.h"
#include "gui/pages/net/wififrm.h"
#include "gui/pages/pageregistry.h"
#include "handheldsim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class FrameHandheldTest : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        FillKeywordBuffers();
        HandheldSim::Config config;
        config.folder = m_dir.path().toStdString();
        m_sim = std::make_unique<HandheldSim>(config);
        ASSERT_TRUE(m_sim->Start());
        useImage("QM48", 0x12, 1, 400, 470);
        createFrame();
        m_frame->RebuildTreeAndMenu(); // as the program's start does
        m_frame->SetNetPortForTests(m_sim->Port());
        m_frame->show();
    }
    void TearDown() override
    {
        m_frame.reset();
        m_sim.reset();
        ShippedDirFixture::TearDown();
    }
    static bool waitUntil(const std::function<bool()>& done, int ms = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    QAction* menuItem(int id) { return FindMenuAction(m_frame->menuBar(), id); }
    // A handheld of the mode given in place of the one there, on a port of its own.
    void replaceSim(HandheldSim::Mode mode)
    {
        HandheldSim::Config config;
        config.folder = m_dir.path().toStdString();
        config.mode = mode;
        m_sim = std::make_unique<HandheldSim>(config);
        ASSERT_TRUE(m_sim->Start());
        m_frame->SetNetPortForTests(m_sim->Port());
    }
    // Program > Use Network, then the handheld's address typed into the toolbar, as a user does.
    void useNetwork()
    {
        QAction* mode = menuItem(CMainFrame::ID_NET_MODE);
        ASSERT_NE(mode, nullptr) << "Program offers the network mode for the handheld";
        mode->trigger();
        CIPAddressCtrl* address = m_frame->NetAddress();
        ASSERT_TRUE(address->isEnabled());
        address->setFocus();
        address->selectAll();
        QTest::keyClick(address, Qt::Key_Delete);
        QTest::keyClicks(address, QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(waitUntil([&] { return m_frame->Sock().IsAnswering(); }));
    }
    // Runs Program > Write or Read: in its dialog the network button, then Exit once it ended.
    int runTransfer(int command)
    {
        int result = -1;
        QAction* action = menuItem(command);
        EXPECT_TRUE(action && action->isEnabled());
        if (!action)
            return result;
        bool opened = false;
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<CRWDlg*>(QApplication::activeModalWidget());
            if (!dlg || opened)
                return;
            opened = true;
            QObject::connect(dlg, &CRWDlg::TransferFinished, dlg, [&result, dlg](TransferStatus, int text) {
                result = text;
                QTimer::singleShot(0, dlg, [dlg] {
                    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1088")), Qt::LeftButton);
                });
            });
            QTimer::singleShot(15000, dlg, [dlg] { static_cast<QDialog*>(dlg)->reject(); });
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1842")), Qt::LeftButton);
        });
        watcher.start();
        action->trigger();
        watcher.stop();
        EXPECT_TRUE(opened);
        return result;
    }

    std::unique_ptr<HandheldSim> m_sim;
};

} // namespace

TEST_F(FrameHandheldTest, UseNetworkThenWriteAndReadThroughTheProgramMenu)
{
    EXPECT_FALSE(m_frame->NetMode());
    EXPECT_FALSE(m_frame->NetAddress()->isEnabled());
    // Without the network mode the handheld cannot be reached, and the user is told how to reach
    // it, not that no USB radio is attached.
    EXPECT_EQ(runTransfer(CMainFrame::ID_RADIO_READ), NetworkTransfer::kTextNetworkOff);
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(NetworkTransfer::kTextNetworkOff)});
    m_messages.clear();

    ASSERT_NO_FATAL_FAILURE(useNetwork());
    EXPECT_TRUE(m_frame->NetMode());
    EXPECT_TRUE(menuItem(CMainFrame::ID_NET_MODE)->isChecked());
    EXPECT_TRUE(m_frame->NetConnectAction()->isChecked());

    m_image->m_pocDevice.Account = QStringLiteral("unit-7");
    EXPECT_EQ(runTransfer(CMainFrame::ID_RADIO_WRITE), 233);
    EXPECT_NE(m_sim->StoredJsonFile().find("unit-7"), std::string::npos);

    m_image->m_pocDevice.Account = QStringLiteral("changed here");
    EXPECT_EQ(runTransfer(CMainFrame::ID_RADIO_READ), 235);
    EXPECT_EQ(m_image->m_pocDevice.Account, QStringLiteral("unit-7"));
    // The rebuild after the read keeps the mode and the link the user chose.
    EXPECT_TRUE(m_frame->NetMode());
    EXPECT_TRUE(menuItem(CMainFrame::ID_NET_MODE)->isChecked());
}

// Every other radio is programmed over USB: Program offers no network mode.
TEST_F(FrameHandheldTest, OnlyTheHandheldOffersTheNetworkMode)
{
    useImage("VR615", 0x04, 1, 400, 470);
    m_frame->RebuildTreeAndMenu();
    EXPECT_EQ(menuItem(CMainFrame::ID_NET_MODE), nullptr);
    EXPECT_FALSE(m_frame->NetMode());
}

// A handheld that closes the link once it has taken a write (as one restarting to take its new
// configuration) is read at once after, through the same address and without a word of a lost link:
// the read makes the link again rather than saying that no radio is connected.
TEST_F(FrameHandheldTest, ReadRightAfterAWriteWhoseRadioClosedTheLinkConnectsAgain)
{
    ASSERT_NO_FATAL_FAILURE(replaceSim(HandheldSim::Mode::CloseAfterWrite));
    ASSERT_NO_FATAL_FAILURE(useNetwork());
    m_image->m_pocDevice.Account = QStringLiteral("unit-9");
    EXPECT_EQ(runTransfer(CMainFrame::ID_RADIO_WRITE), 233);
    m_image->m_pocDevice.Account = QStringLiteral("changed here");
    EXPECT_EQ(runTransfer(CMainFrame::ID_RADIO_READ), 235);
    EXPECT_EQ(m_image->m_pocDevice.Account, QStringLiteral("unit-9"));
    EXPECT_EQ(m_messages, (QStringList{theUf.LoadLangString(233), theUf.LoadLangString(235)}));
    EXPECT_EQ(m_frame->NetAddress()->text(), QStringLiteral("127.0.0.1"));
}

// The Wi-Fi page's commands go over the same link: after such a write the next one makes it again.
TEST_F(FrameHandheldTest, AWifiCommandAfterAWriteWhoseRadioClosedTheLinkConnectsAgain)
{
    ASSERT_NO_FATAL_FAILURE(replaceSim(HandheldSim::Mode::CloseAfterWrite));
    ASSERT_NO_FATAL_FAILURE(useNetwork());
    EXPECT_EQ(runTransfer(CMainFrame::ID_RADIO_WRITE), 233);
    CWifiFrm page(PageContext(*m_image, *FindPageRegistration(QStringLiteral("CWifiFrm"))));
    page.InitialUpdate();
    page.SetDialogRunnerForTests([](int, QString& ssid, QString& password) {
        ssid = QStringLiteral("Guest");
        password = QStringLiteral("pw 9");
        return true;
    });
    page.OnPresetWifi();
    EXPECT_EQ(m_sim->Presets(), std::vector<std::string>{"Guest"});
    EXPECT_EQ(m_messages, (QStringList{theUf.LoadLangString(233), theUf.LoadLangString(436)}));
}

// A handheld that goes away is said when it happens, naming its address; once it is back, Read
// reaches it at the address shown, with nothing typed again and Connect left as it was.
TEST_F(FrameHandheldTest, ALostLinkIsSaidAtOnceAndReadMakesItAgain)
{
    ASSERT_NO_FATAL_FAILURE(useNetwork());
    const uint16_t port = m_sim->Port();
    m_sim->Stop();
    const QString lost =
        theUf.LoadLangString(NetworkTransfer::kTextLinkLost).arg(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(waitUntil([&] { return m_messages.contains(lost); }, 5000))
        << m_messages.join('\n').toStdString();
    EXPECT_EQ(m_messages, QStringList{lost});
    m_messages.clear();

    ASSERT_TRUE(m_sim->Start(port));
    EXPECT_EQ(runTransfer(CMainFrame::ID_RADIO_WRITE), 233);
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(233)});
    EXPECT_TRUE(m_frame->NetConnectAction()->isChecked());
}
