// The repeater's tuning block, its answers and its write and query sequences.
#include "core/link/basesock.h"
#include "core/station/repeatertuning.h"

#include "fakerepeater.h"
#include "runningheartbeat.h"
#include <gtest/gtest.h>

namespace {

// Records lines and pauses; answers nothing.
class RecordingIo : public RepeaterLineIo {
public:
    bool connected = true;
    // Compared with the number of lines accepted so far: with 2, two lines go out and the third
    // fails. A refused line is not recorded, so the count stands still and later sends fail too; a
    // negative value turns failing off.
    int failFrom = -1; // the line from which sending fails
    std::vector<std::string> lines;
    std::vector<std::pair<size_t, int>> pauses; // after line n, ms
    bool Connected() override { return connected; }
    int SendLine(const std::string& line) override
    {
        if (failFrom >= 0 && int(lines.size()) >= failFrom)
            return -1;
        lines.push_back(line);
        return int(line.size());
    }
    int Receive(char*, int, int) override { return 0; }
    // Notes the wait without waiting, so a write whose pauses add up to 18000 ms finishes at once.
    // The first number is how many lines had gone out by then.
    void Pause(int ms) override { pauses.emplace_back(lines.size(), ms); }
};

} // namespace

TEST(RepeaterTuning, ParseTunePoints)
{
    TUNE_POINT points[8];
    // A group is point number, frequency and value. The result counts complete groups, hence 3
    // here and 0 for the text below, which has no value.
    EXPECT_EQ(ParseTunePoints("0,400080000,925;1,412080000,975;2,424080000,1025;", points), 3);
    EXPECT_EQ(points[2].frequency, 424080000u);
    EXPECT_EQ(points[2].value, 1025);
    EXPECT_EQ(points[3].point, 0);

    TUNE_POINT partial[8];
    EXPECT_EQ(ParseTunePoints("5,400000000", partial), 0);
    EXPECT_EQ(partial[0].point, 5) << "an incomplete group keeps its point number";
}

TEST(RepeaterTuning, Answers)
{
    REPEATER_TUNING_BLOCK b = RepeaterDefaultBlock(470);
    // The first group follows the keyword directly. The answer stands for all eight points: those
    // beyond point 2 read 0 afterwards, whatever the default block held there.
    ParseRepeaterAnswer("BPF0,400100000,900;1,410100000,950;2,420100000,990;", b);
    EXPECT_EQ(b.bpf[2], 990);
    EXPECT_EQ(b.rxFreq[1], 410100000u);
    EXPECT_EQ(b.bpf[3], 0) << "points the answer did not fill";
    EXPECT_EQ(b.rxFreq[7], 0u);

    const uint32_t tx0 = b.txFreq[0];
    ParseRepeaterAnswer("POWHIGH0,1,2000;", b);
    EXPECT_EQ(b.powHigh[0], 2000);
    EXPECT_EQ(b.txFreq[0], tx0) << "high power sets no frequency";
    // These groups carry no point number; their position gives the point, so the second one sets
    // index 1.
    ParseRepeaterAnswer("DEV_LOW400012500,48000,1500;412012500,47000,1501;", b);
    EXPECT_EQ(b.txFreq[1], 412012500u);
    EXPECT_EQ(b.dcOffset[1], 1501);

    // The 64 numbers are 1000 plus their position, so a value tells where it came from. Position 5
    // belongs at [1][1], where a plain order of eight to a row would put position 9; the last one
    // ends at [7][7].
    std::string sql = "SQL";
    for (int i = 0; i < 64; ++i)
        sql += std::to_string(1000 + i) + (i < 63 ? "," : "");
    ParseRepeaterAnswer(sql.c_str(), b);
    EXPECT_EQ(b.squelch[1][1], 1005) << "number 5: row 1, point 1";
    EXPECT_EQ(b.squelch[7][7], 1063);

    ParseRepeaterAnswer("RSSIOFFSET1,0,-35", b);
    EXPECT_EQ(b.rssiOffset, -35);
    // Without the third field the offset goes to 0; it does not keep the -35 from the answer
    // before.
    ParseRepeaterAnswer("RSSIOFFSET7", b);
    EXPECT_EQ(b.rssiOffset, 0);
    // Five values follow the point number and the frequency. fsk is indexed by value first and
    // point second, so the fourth value, -4, is at [3][0].
    ParseRepeaterAnswer("TX4FSKERR0,400000000,1,2,-3,-4,5;", b);
    EXPECT_EQ(b.fsk[3][0], -4);
    // The keyword itself contains digits; the number starts after the whole of it, giving 1500 and
    // not 24.
    ParseRepeaterAnswer("CLK24M1500", b);
    EXPECT_EQ(b.clock24, 1500u);
}

TEST(RepeaterTuning, RowsAndDefaults)
{
    // Row 4 turns -1 into its maximum 4095, while row 18 is signed and stops at -32767. Row 2
    // takes a frequency in MHz and keeps its decimals.
    struct Case {
        int row;
        const char* typed;
        const char* shown;
    } cases[] = {{18, "-40000", "-32767"},
                 {1, "70000", "65535"},
                 {4, "-1", "4095"},
                 {9, "70000", "65535"},
                 {2, "400.0125", "400.0125"}};
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeRepeaterCell(c.row, QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown));

    REPEATER_TUNING_BLOCK b{};
    // Grid columns count from 1 and points from 0, so column 1 sets rxFreq[0], converted from MHz
    // to Hz.
    StoreRepeaterCell(b, 2, 1, QStringLiteral("400.0125"));
    EXPECT_EQ(b.rxFreq[0], 400012500u);
    // Row 9, column 3 is squelch[2][2]: the squelch index is the grid row less 7. The entry limit
    // holds for storing too, so 70000 becomes 65535.
    StoreRepeaterCell(b, 9, 3, QStringLiteral("70000"));
    EXPECT_EQ(b.squelch[2][2], 65535);
    EXPECT_FALSE(RepeaterCellExists(1, 2));

    // The argument picks the set of defaults: 500 starts at 400.08 MHz and 520 at 450.08 MHz, yet
    // 520 still has 925 as its first bpf value.
    EXPECT_EQ(RepeaterDefaultBlock(174).clock128, 1470u);
    EXPECT_EQ(RepeaterDefaultBlock(500).rxFreq[0], 400080000u);
    EXPECT_EQ(RepeaterDefaultBlock(520).rxFreq[0], 450080000u);
    EXPECT_EQ(RepeaterDefaultBlock(520).bpf[0], 925);

    const REPEATER_TUNING_BLOCK d = RepeaterDefaultBlock(470);
    const std::vector<uint8_t> packed = d.Pack();
    ASSERT_EQ(packed.size(), 460u);
    // The clock lies low byte first at offset 456 of the 460 bytes.
    EXPECT_EQ(packed[456] | packed[457] << 8, 1424);
    REPEATER_TUNING_BLOCK back{};
    back.Unpack(packed.data(), packed.size());
    EXPECT_EQ(back.Pack(), packed);
    // A negative value shows that the sign survives packing and unpacking.
    EXPECT_EQ(back.fsk[3][5], -193);
}

TEST(RepeaterTuning, WriteTranscript)
{
    RecordingIo io;
    std::vector<int> positions;
    ASSERT_TRUE(WriteRepeaterTuning(io, RepeaterDefaultBlock(470), [&](int n) { positions.push_back(n); }));
    ASSERT_GE(io.lines.size(), 4u);
    EXPECT_EQ(io.lines[0], "TEST_OAM_TO_CHCU:CLOCK1424;\r\n");
    EXPECT_EQ(io.lines[1], "TEST_OAM_TO_CHCU:SAVE0;\r\n");
    EXPECT_EQ(io.pauses[0], std::make_pair(size_t(1), 100)) << "SAVE0 follows CLOCK by 100 ms";
    EXPECT_EQ(io.lines[2], "TEST_OAM_TO_CHCU:BPF0,400080000,925;\r\n");
    // Searches the whole transcript, so the checks using it fix the wording of a line but not its
    // place.
    const auto has = [&](const std::string& l) {
        return std::find(io.lines.begin(), io.lines.end(), l) != io.lines.end();
    };
    EXPECT_TRUE(has("TEST_OAM_TO_CHCU:SQL0,0,1,9,2,424080000,379;\r\n")) << "row 9, point 2";
    EXPECT_TRUE(has("TEST_OAM_TO_CHCU:DEV_HIGH7,470000000,28637,1536;\r\n"));
    EXPECT_TRUE(has("TEST_OAM_TO_CHCU:RSSIOFFSET0,0,400080000,0;\r\n"));
    EXPECT_TRUE(has("TEST_OAM_TO_CHCU:TX4FSKERR0,400012500,185,69,-57,-193,10300;\r\n"));
    EXPECT_EQ(io.lines.back(), "TEST_OAM_TO_CHCU:MODE0;\r\n");
    // 1 CLOCK + 24 points + 40 deviation/squelch... in all: every set line and every SAVE.
    EXPECT_EQ(io.lines.size(), size_t(2 + 3 * 9 + 2 * 9 + 64 + 1 + 2 + 9 + 2 + 1));
    EXPECT_EQ(positions.back(), 17);
    int paused = 0;
    for (const auto& p : io.pauses)
        paused += p.second;
    EXPECT_EQ(paused, 18000);

    // A CLOCK line that cannot go sends nothing else.
    RecordingIo down;
    down.failFrom = 0;
    EXPECT_FALSE(WriteRepeaterTuning(down, RepeaterDefaultBlock(470), nullptr));
    EXPECT_TRUE(down.lines.empty());
}

TEST(RepeaterTuning, ReadFromFakeWithHeartbeat)
{
    FakeRepeater fake;
    fake.setAnswer("CLOCK", "CLOCK1430");
    fake.setAnswer("BPF", "BPF0,400080000,925;1,412080000,975;");
    fake.setAnswer("CLK24M", "CLK24M1431");
    // With a beat every 20 ms, a delay of 150 ms leaves time for about seven beats between a
    // question and its answer on the same socket.
    fake.setAnswerDelayMs(150);
    BaseSock sock;
    ASSERT_TRUE(sock.Create(false) && sock.Connect(QStringLiteral("127.0.0.1"), fake.port(), 2000));
    // The heartbeat runs as the link thread runs it, quiet time or not.
    RunningHeartbeat heartbeat(sock, std::chrono::milliseconds(20));
    SockLineIo io(sock);
    REPEATER_TUNING_BLOCK b{};
    for (int round = 0; round < 3; ++round) {
        // Cleared each round, so that a value left from the round before cannot pass for a fresh
        // answer.
        b = {};
        // Items go by number: 0 asks for CLOCK, 1 for BPF and 20 for CLK24M, and the answer is
        // parsed into the block.
        EXPECT_TRUE(QueryRepeaterItem(io, 0, b)) << round;
        EXPECT_EQ(b.clock128, 1430u);
        EXPECT_TRUE(QueryRepeaterItem(io, 1, b));
        EXPECT_EQ(b.bpf[1], 975);
        EXPECT_TRUE(QueryRepeaterItem(io, 20, b));
        EXPECT_EQ(b.clock24, 1431u);
    }
    heartbeat.stop();
    EXPECT_FALSE(QueryRepeaterItem(io, 8, b)) << "no keyword";
    const auto lines = fake.lines();
    // A query starts with TEST_CHCU_TO_OAM and ends in =?, while the lines of a write start with
    // TEST_OAM_TO_CHCU.
    EXPECT_EQ(lines.front(), "TEST_CHCU_TO_OAM:CLOCK=?");
}
