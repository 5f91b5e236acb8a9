// The test-mode exchange against the simulated radio, in process and over a unix: link.
#include "core/link/linkdevice.h"
#include "core/station/testcommands.h"
#include "core/station/testsession.h"

#include "simlink.h"
#include "testpaths.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Runs TestSession through whole exchanges, first against a simulator object in the same process
// and finally against a radiosim child process over a socket. The fixture joins simulator,
// transport and session, and gathers the session's log lines, so a test can compare the result,
// the log and the commands the simulator received. Members are built in the order declared: sim
// must come before link, which refers to it, and link before session, which holds its address.
struct SimFixture {
    RadioSim sim;
    SimLinkTransport link{sim};
    TestSession session{&link};
    std::vector<std::string> log;
    SimFixture()
    {
        link.retries = 3;
        link.retryDelayMs = 0;
        // The callback keeps this, so a fixture has to stay where it was built; a copy would still
        // log into the first one.
        session.SetLog([this](const std::string& line) { log.push_back(line); });
    }
};

} // namespace

TEST(TestSession, StartReadsTableAndTones)
{
    SimFixture f;
    std::vector<uint8_t> table, tones;
    ASSERT_EQ(f.session.Start(&table, &tones), TestSession::StartResult::Ok);
    EXPECT_EQ(table.size(), size_t(TEST_TUNING_TABLE_SIZE));
    EXPECT_EQ(tones.size(), size_t(TEST_TONE_BLOCK_SIZE));
    EXPECT_DOUBLE_EQ(ParseTuningTable(table.data())[1].rx, 410.0);
    ASSERT_EQ(f.log.size(), 6u);
    EXPECT_EQ(f.log[0], "S:0x0101  0x00  \r\n");
    EXPECT_EQ(f.log[1], "R:0x8101  0x01  00\r\n");
    // The reply's command is the request's with 0x8000 added, and 0x0483 is 1155, the length of
    // the whole table block. Only the start of the line is compared, up to the first data byte.
    EXPECT_EQ(f.log[3].substr(0, 20), "R:0x8102  0x0483  00");
    EXPECT_TRUE(f.sim.test().state().inTestMode);
}

TEST(TestSession, FailedStarts)
{
    struct Case {
        SimTestFault fault;
        TestSession::StartResult result;
    } cases[] = {
        {SimTestFault::Status, TestSession::StartResult::ExchangeFailed},
        {SimTestFault::InnerLength, TestSession::StartResult::BadLength},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the fault and the simulator's state from reaching the
        // next one.
        SimFixture f;
        f.sim.test().setConfig({.fault = c.fault});
        std::vector<uint8_t> table, tones;
        EXPECT_EQ(f.session.Start(&table, &tones), c.result);
        EXPECT_TRUE(table.empty());
    }
    // No radio: nothing is sent or logged.
    TestSession none(nullptr);
    int lines = 0;
    none.SetLog([&](const std::string&) { ++lines; });
    EXPECT_FALSE(none.Exchange(LINK_CMD_TEST_PTT, 1).ok);
    EXPECT_EQ(lines, 0);
}

TEST(TestSession, FailureWhileTuningEndsTuning)
{
    SimFixture f;
    ASSERT_TRUE(f.session.Exchange(LINK_CMD_TEST_TUNE_BEGIN, std::vector<uint8_t>{}).ok);
    f.session.SetTuning(true);
    // The fault is set only after tuning has begun, so that the item request is the first exchange
    // to fail.
    f.sim.test().setConfig({.fault = SimTestFault::Status});
    const TestReply reply = f.session.Exchange(LINK_CMD_TEST_TUNE_ITEM, 3);
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.leftTuning);
    EXPECT_FALSE(f.session.Tuning());
    const auto commands = f.sim.commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands.back(), LINK_CMD_TEST_TUNE_END);
    ASSERT_GE(f.log.size(), 2u);
    // The line before the last is the end request that the session sent by itself, with data byte
    // 01; the ordinary end in TuningOverUnixLink sends 0.
    EXPECT_EQ(f.log[f.log.size() - 2], "S:0x0112  0x01  01\r\n");

    // Outside tuning a failure sends nothing more.
    const size_t before = f.sim.commands().size();
    EXPECT_FALSE(f.session.Exchange(LINK_CMD_TEST_PTT, 1).ok);
    // One more command is the failed request itself: it is not sent again, although link.retries
    // is 3, and no end command follows it.
    EXPECT_EQ(f.sim.commands().size(), before + 1);
}

TEST(TestSession, TuningOverUnixLink)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("radio.sock"));
    QProcess process;
    process.start(TestTool("radiosim"), {QStringLiteral("--socket"), socket, QStringLiteral("--once")});
    ASSERT_TRUE(process.waitForStarted(kChildStateMs));
    QElapsedTimer timer;
    timer.start();
    // A started process may not have made its socket yet, so wait for the file, but no longer than
    // kChildStateMs. After a timeout the loop just ends and the assertion on the opened link
    // decides.
    while (!QFileInfo::exists(socket) && timer.elapsed() < kChildStateMs)
        QThread::msleep(10);
    QString error;
    auto link = OpenLinkTransport(QStringLiteral("unix:") + socket, &error);
    ASSERT_TRUE(link) << error.toStdString();
    TestSession session(link.get());
    std::vector<uint8_t> table, tones;
    ASSERT_EQ(session.Start(&table, &tones), TestSession::StartResult::Ok);
    ASSERT_TRUE(session.Exchange(LINK_CMD_TEST_TUNE_BEGIN, std::vector<uint8_t>{}).ok);
    TestReply item = session.Exchange(LINK_CMD_TEST_TUNE_ITEM, 5);
    ASSERT_TRUE(item.ok);
    auto values = ReadTuneItemReply(5, item.data.data(), item.data.size());
    ASSERT_TRUE(values);
    EXPECT_EQ(values->count, 8);
    // 1250 goes out as the two bytes E2 04, and the reply has to give the same number back.
    TestReply set = session.Exchange(LINK_CMD_TEST_TUNE_SET, TuneSetRequest(5, 1250));
    ASSERT_TRUE(set.ok);
    EXPECT_EQ(ReadTuneSetReply(5, set.data.data(), set.data.size()), 1250u);
    EXPECT_TRUE(session.Exchange(LINK_CMD_TEST_TUNE_SAVE, 5).ok);
    EXPECT_TRUE(session.Exchange(LINK_CMD_TEST_TUNE_END, 0).ok);
    EXPECT_TRUE(session.Exchange(LINK_CMD_TEST_EXIT, std::vector<uint8_t>{}).ok);
    // The session still holds the bare pointer to the link, so it must not be used from here on.
    link.reset();
    process.terminate();
    process.waitForFinished(3000);
}
