// The test dialog's exchanges against the simulated repeater on 127.0.0.1.
#include "core/link/basesock.h"
#include "core/repeatertest/repeatertestcmds.h"
#include "core/repeatertest/repeatertestlink.h"
#include "repeatersim.h"
#include "runningheartbeat.h"

#include <QCoreApplication>
#include <atomic>
#include <gtest/gtest.h>
#include <map>

namespace {

// One channel at index 0. Its name, type and tones come back in the simulator's check answer, so
// changing a value here changes what ChannelCheckAndReports must expect.
std::u16string Document()
{
    return u"[SECTION_CHN]\r\nactive_chn=0\r\n"
           u"[SECTION_CHN0]\r\nchn_name=Depot\r\ntype=2\r\nsend_freq=422375000\r\nrecv_freq=412375000\r\n"
           u"pow_level=1\r\nband_width=1\r\ncss_type_rx=1\r\nctcss_freq_rx=885\r\ncss_type_tx=2\r\n"
           u"cdcss_code_tx=19\r\n";
}

class RepeaterTestLinkTest : public ::testing::Test {
protected:
    // Kept out of the fixture's setup so that a test can also run with a socket that was never
    // connected. The greeting has to be read away first, or it would sit in front of the first
    // answer.
    void Connect(RepeaterSim& sim)
    {
        ASSERT_TRUE(m_sock.Create(false));
        ASSERT_TRUE(m_sock.Connect(QStringLiteral("127.0.0.1"), sim.port(), 2000));
        m_sock.DrainInput(); // the greeting
    }
    BaseSock m_sock;
};

} // namespace

TEST_F(RepeaterTestLinkTest, TuningReadSkipsAnUnansweredQueryUnderARunningHeartbeat)
{
    RepeaterSim sim({});
    sim.setUnanswered("DEV_LOW");
    Connect(sim);
    // Every look at this clock moves it on by 10000, so waits run out after a few looks instead of
    // in real time. It is shared because the socket keeps the lambda and outlives the test body.
    auto ticks = std::make_shared<std::atomic<uint32_t>>(0);
    m_sock.SetTickSourceForTests([ticks] { return ticks->fetch_add(10000); });
    RunningHeartbeat beat(m_sock, std::chrono::milliseconds(1));

    RepeaterTestLink link(m_sock);
    RepeaterTestTables tables;
    std::vector<int> answered, unanswered;
    bool read = false;
    // The slots run during ReadTuning itself, so tables and lists are complete when it returns and
    // no event loop is needed.
    QObject::connect(&link, &RepeaterTestLink::Answered, [&](int item, const QByteArray& text) {
        answered.push_back(item);
        RepeaterTest::ParseAnswer(text.toStdString(), tables);
    });
    QObject::connect(&link, &RepeaterTestLink::Unanswered, [&](int item) { unanswered.push_back(item); });
    QObject::connect(&link, &RepeaterTestLink::TuningRead, [&] { read = true; });
    link.ReadTuning();
    beat.stop();

    EXPECT_TRUE(read);
    EXPECT_EQ(unanswered, std::vector<int>{9});
    // The items come in the order of the queries, not of their numbers. Item 4 stands for all
    // squelch items, since one SQL answer fills the whole table.
    EXPECT_EQ(answered, (std::vector<int>{0, 1, 2, 3, 4, 15, 17, 10, 19, 20}));
    EXPECT_EQ(tables.clock, 2048u);
    EXPECT_EQ(tables.bpf[7].value, 1007);
    EXPECT_EQ(tables.powHigh[3].value, 903);
    EXPECT_EQ(tables.rssiOffset, -35);
    EXPECT_EQ(tables.devHigh[2].value, 1402);
    EXPECT_EQ(tables.devLow[0].value, 0); // unanswered: left alone
    EXPECT_GT(sim.heartbeats(), 0);
}

TEST_F(RepeaterTestLinkTest, ChannelCheckAndReports)
{
    RepeaterSim sim({});
    sim.setDocument(Document());
    sim.setReportIntervalMs(50);
    Connect(sim);
    RepeaterTestLink link(m_sock);
    std::map<int, QByteArray> checked;
    std::vector<int> failed;
    QObject::connect(&link, &RepeaterTestLink::Checked,
                     [&](int index, const QByteArray& text) { checked[index] = text; });
    QObject::connect(&link, &RepeaterTestLink::CheckFailed, [&](int index) { failed.push_back(index); });
    link.Check(0);
    link.Check(5);
    CHANNEL_CHECK_INFO info;
    ASSERT_TRUE(RepeaterTest::ParseChannelCheck(checked[0].toStdString(), &info));
    // The answer counts channels from 1, the link's index from 0.
    EXPECT_EQ(info.channel, 1);
    EXPECT_EQ(info.kind, 2);
    EXPECT_EQ(info.name, "Depot");
    EXPECT_EQ(info.rxCtcss, 885);
    EXPECT_EQ(info.txCdcss, 19);
    ASSERT_TRUE(RepeaterTest::ParseChannelCheck(checked[5].toStdString(), &info));
    // Index 5 is not in the document. The repeater still answers, with status 1, so this is a
    // Checked signal and not a CheckFailed.
    EXPECT_EQ(info.status, 1);
    EXPECT_TRUE(failed.empty());

    // BER reports in mode 2 only; squelch reports while a measurement runs.
    QByteArray ber, reports;
    // Blocks are appended because a report may arrive split over several reads.
    QObject::connect(&link, &RepeaterTestLink::BerReceived, [&](const QByteArray& b) { ber += b; });
    QObject::connect(&link, &RepeaterTestLink::ReportsReceived, [&](const QByteArray& b) { reports += b; });
    link.Send(QByteArray::fromStdString(RepeaterTest::Mode(2)));
    // The number of polls is limited, so a silent repeater fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 20 && !ber.contains("BER"); ++i)
        link.PollBer();
    uint32_t total = 0, bits = 0, missed = 0;
    EXPECT_TRUE(RepeaterTest::ParseBerReport(ber.toStdString(), &total, &bits, &missed));
    EXPECT_EQ(total, 1000u);
    link.Send(QByteArray::fromStdString(RepeaterTest::Mode(0)));
    link.Send(QByteArray::fromStdString(RepeaterTest::Squelch(1, 0, 1, 1, 0, 400025000, 0)));
    for (int i = 0; i < 5 && reports.count("SQL") < 3; ++i)
        link.ReadReports();
    int32_t best = 0;
    EXPECT_TRUE(RepeaterTest::ScanReports(reports.toStdString(), 4, &best));
    EXPECT_EQ(best, 280);
    // A leading 1 started the measurement; a leading 0 ends it and hands over the value found,
    // which the simulator then keeps in its squelch table.
    link.Send(QByteArray::fromStdString(RepeaterTest::Squelch(0, 0, 1, 1, 0, 400025000, 280)));
    // No answer is awaited for a sent line, so the simulator needs this time before its state is
    // looked at.
    link.Pause(100);
    EXPECT_FALSE(sim.testState().squelchMeasuring);
    EXPECT_EQ(sim.testTables().squelch[0][0], 280);
    EXPECT_EQ(sim.testState().mode, 0);
}

TEST_F(RepeaterTestLinkTest, LinkDownSendsNothingAndSaysSo)
{
    RepeaterTestLink link(m_sock);
    // The 99 is no expected result, so a 0 proves that Sent was emitted.
    int down = 0, sentResult = 99;
    bool unanswered = false;
    QObject::connect(&link, &RepeaterTestLink::LinkDown, [&] { ++down; });
    QObject::connect(&link, &RepeaterTestLink::Sent, [&](const QByteArray&, int r) { sentResult = r; });
    QObject::connect(&link, &RepeaterTestLink::Unanswered, [&](int) { unanswered = true; });
    link.Send(QByteArray::fromStdString(RepeaterTest::Mode(1)));
    link.Query(0);
    EXPECT_EQ(sentResult, 0);
    EXPECT_TRUE(unanswered);
    // Send and Query each report the link once. Query adds Unanswered, so whoever waits for that
    // item is released.
    EXPECT_EQ(down, 2);
}
