// The read/write dialog's repeater button against the simulated repeater on 127.0.0.1.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/link/basesock.h"
#include "core/repeater/repeaterdata.h"
#include "core/link/repeaterlink.h"
#include "gui/link/rwdlg.h"
#include "langfixture.h"
#include "repeatersim.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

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
        g_dMinRxFreq = 400;
        g_dMaxRxFreq = 470;
        g_pRepeaterIni = IniLoadText(QStringLiteral("site.ini"), QString());
        g_RepeaterData.FillDefaults();
        g_RepeaterData.StoreModelInfo();
    }
    void TearDown() override
    {
        sock.Close();
        IniDelete(g_pRepeaterIni);
        g_pRepeaterIni = nullptr;
        ShippedTextsFixture::TearDown();
    }
    bool run(CRWDlg& dlg)
    {
        QSignalSpy finished(&dlg, &CRWDlg::TransferFinished);
        auto* button = dlg.findChild<QPushButton*>(QStringLiteral("1482"));
        EXPECT_FALSE(button->isHidden());
        QTest::mouseClick(button, Qt::LeftButton);
        QElapsedTimer timer;
        timer.start();
        while (finished.isEmpty() && timer.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !finished.isEmpty();
    }
    static QString Text() { return RepeaterLink::DocumentText(g_pRepeaterIni); }

    BaseSock sock;
};

} // namespace

TEST_F(RwDlgRepeaterTest, ReadReplacesTheDocumentAndWriteSendsItBack)
{
    RepeaterSim sim({});
    const QString onRepeater = Text();
    sim.setDocument(onRepeater.toStdU16String());
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));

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
    EXPECT_TRUE(g_strFileName.isEmpty());
    EXPECT_EQ(g_RepeaterChannels[0].Name(), "Channel 1");
    QString info[kRepeaterDeviceTexts];
    EXPECT_TRUE(g_RepeaterData.GetDeviceInfo(info));
    EXPECT_EQ(info[0], "SN20260001");

    m_messages.clear();
    g_RepeaterData.RenameChannel(0, QStringLiteral("Renamed"));
    {
        CRWDlg dlg(true);
        dlg.SetNetSock(&sock);
        ASSERT_TRUE(run(dlg));
        EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(233)});
    }
    EXPECT_TRUE(QString::fromStdU16String(sim.document()).contains(QStringLiteral("chn_name=Renamed")));
}

TEST_F(RwDlgRepeaterTest, AFailedReadKeepsTheDocument)
{
    RepeaterSim sim({});
    sim.setDocument(Text().toStdU16String());
    sim.setFault(RepeaterSim::Fault::BadChecksum);
    ASSERT_TRUE(sock.Create(false));
    ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));
    g_RepeaterData.RenameChannel(0, QStringLiteral("Local edit"));
    const QString before = Text();
    CRWDlg dlg(false);
    dlg.SetNetSock(&sock);
    ASSERT_TRUE(run(dlg));
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(234) + QStringLiteral(":2002")});
    EXPECT_EQ(Text(), before);
}
