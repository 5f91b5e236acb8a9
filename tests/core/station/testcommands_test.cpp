// Codecs of the test-mode commands.
#include "core/station/testcommands.h"

#include <gtest/gtest.h>

namespace {

// Checks the encoders and decoders of the test-mode commands on byte blocks built by hand, with no
// session or radio involved. Tuning tables are filled through putRecord and read back with
// ParseTuningTable; the other tests lay out a reply that starts with a 0 byte and compare what the
// readers take from it. Numbers of several bytes are stored low byte first.
void putRecord(std::vector<uint8_t>& table, int i, uint32_t rxHz, uint32_t txHz, uint16_t number)
{
    // Record 15 starts at 36 + 72 * 15 = 1116 and its number ends at byte 1151, so the table needs
    // at least 1152 bytes; the indexing does not check this.
    const size_t at = 36 + 72 * size_t(i);
    for (int b = 0; b < 4; ++b) {
        table[at + size_t(b)] = uint8_t(rxHz >> (8 * b));
        table[at + 4 + size_t(b)] = uint8_t(txHz >> (8 * b));
    }
    table[at + 34] = uint8_t(number);
    table[at + 35] = uint8_t(number >> 8);
}

} // namespace

TEST(TestCommands, TuningTablePoints)
{
    std::vector<uint8_t> table(TEST_TUNING_TABLE_SIZE, 0);
    // First record numbered 0: nothing is read.
    putRecord(table, 1, 410000000, 410025000, 2);
    TestPointTable points = ParseTuningTable(table.data());
    for (const TestPointFreq& p : points)
        EXPECT_EQ(p.rx, 0.0);

    // Out of order, a repeat wins, a number above 16 stops the reading.
    putRecord(table, 0, 450000000, 450025000, 5);
    putRecord(table, 1, 400000000, 400012500, 1);
    putRecord(table, 2, 401000000, 401012500, 1);
    putRecord(table, 3, 470000000, 470000000, 17);
    putRecord(table, 4, 460000000, 460000000, 6);
    // Number n fills points[n - 1], in MHz: 5 gives points[4], and the second record numbered 1
    // replaces 400.0 with 401.0. The 17 ends the reading before record 4, so points[5] stays 0.
    points = ParseTuningTable(table.data());
    EXPECT_DOUBLE_EQ(points[4].rx, 450.0);
    EXPECT_DOUBLE_EQ(points[4].tx, 450.025);
    EXPECT_DOUBLE_EQ(points[0].rx, 401.0);
    EXPECT_EQ(points[5].rx, 0.0);

    // The last record only half inside the table still gives its frequencies and number.
    std::vector<uint8_t> full(TEST_TUNING_TABLE_SIZE, 0);
    for (int i = 0; i < 16; ++i)
        putRecord(full, i, 136000000u + uint32_t(i) * 1000000u, 136000000u, uint16_t(i + 1));
    // Record 15 carries number 16, the highest one taken, and 136 + 15 = 151 MHz.
    EXPECT_DOUBLE_EQ(ParseTuningTable(full.data())[15].rx, 151.0);
}

TEST(TestCommands, StartBlocksCheckTheInnerLength)
{
    std::vector<uint8_t> reply(3 + TEST_TUNING_TABLE_SIZE, 0x11);
    reply[0] = 0;
    // The length field counts the three leading bytes too: 1155 is 3 + 1152, as 67 is 3 + 64 for
    // the tones below.
    reply[1] = uint8_t(1155);
    reply[2] = uint8_t(1155 >> 8);
    ASSERT_TRUE(TakeTuningTable(reply.data(), reply.size()));
    EXPECT_EQ(TakeTuningTable(reply.data(), reply.size())->size(), size_t(TEST_TUNING_TABLE_SIZE));
    reply[1] = uint8_t(1154);
    EXPECT_FALSE(TakeTuningTable(reply.data(), reply.size())) << "enough bytes, wrong length field";
    // The right length is put back first, so that the missing byte is the only fault in the next
    // check.
    reply[1] = uint8_t(1155);
    EXPECT_FALSE(TakeTuningTable(reply.data(), reply.size() - 1)) << "short block";

    std::vector<uint8_t> tones(3 + 64, 0);
    tones[1] = 67;
    tones[3] = 0x9E; // rx 0: 0x029E = 67.0 Hz
    tones[4] = 0x02;
    auto block = TakeToneBlock(tones.data(), tones.size());
    ASSERT_TRUE(block);
    // Tones are whole tenths of a hertz: 0x029E is 670. The tx entry was left zero and reads as 0.
    EXPECT_EQ(ToneBlockRx(*block, 0), 670);
    EXPECT_EQ(ToneBlockTx(*block, 0), 0);
}

TEST(TestCommands, TuneItemReplyByLength)
{
    std::vector<uint8_t> eight = {0, 3};
    for (int i = 0; i < 8; ++i) {
        eight.push_back(uint8_t(i + 1));
        eight.push_back(0x01);
    }
    auto v = ReadTuneItemReply(3, eight.data(), eight.size());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->count, 8);
    // The last pair is 0x08, 0x01, which makes 0x0108.
    EXPECT_EQ(v->values[7], 0x0108);

    const std::vector<uint8_t> wide = {0, 16, 0xFF, 0xFF, 0x01, 0x00};
    v = ReadTuneItemReply(16, wide.data(), wide.size());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->count, 1);
    // Four data bytes make one 32-bit value, 0x0001FFFF; reading only 16 bits would give 65535.
    EXPECT_EQ(v->values[0], 131071);

    // Any other length: one u16 from data bytes 2 and 3.
    const std::vector<uint8_t> other = {0, 4, 0x34, 0x12, 0xAA, 0xBB, 0xCC};
    v = ReadTuneItemReply(4, other.data(), other.size());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->values[0], 0x1234);

    EXPECT_FALSE(ReadTuneItemReply(5, other.data(), other.size())) << "wrong echo";
}

TEST(TestCommands, PointSetAndMeasureReplies)
{
    const std::vector<uint8_t> p3 = {0, 0x10, 0x00}, p5 = {0, 1, 0, 2, 0}, p4 = {0, 1, 2, 3};
    EXPECT_EQ(ReadTunePointReply(p3.data(), p3.size()), 16u);
    // Four bytes after the first are one 32-bit number: 01 00 02 00 is 0x00020001.
    EXPECT_EQ(ReadTunePointReply(p5.data(), p5.size()), 0x20001u);
    EXPECT_FALSE(ReadTunePointReply(p4.data(), p4.size())) << "a length of 4 carries no value";

    // Item 5 is sent in 16 bits, so 0x12345 is cut to 0x2345; item 17 is sent in 32 bits and keeps
    // it whole.
    EXPECT_EQ(TuneSetRequest(5, 0x12345), (std::vector<uint8_t>{0x45, 0x23}));
    EXPECT_EQ(TuneSetRequest(17, 0x12345), (std::vector<uint8_t>{0x45, 0x23, 0x01, 0x00}));

    const std::vector<uint8_t> ber = {0, 0x28, 0x23, 0, 0};
    EXPECT_EQ(ReadMeasureReply(TEST_MEASURE_BER, ber.data(), ber.size()), 9000u);
    const std::vector<uint8_t> rssi = {0, 87};
    EXPECT_EQ(ReadMeasureReply(TEST_MEASURE_RSSI, rssi.data(), rssi.size()), 87u);
    const std::vector<uint8_t> volt = {0, 0xE8, 0x1C};
    EXPECT_EQ(ReadVoltageReply(volt.data(), volt.size()), 7400);
    EXPECT_EQ(FormatVoltage(7400), QStringLiteral("7.400V"));
    // The bit error rate is held in hundredths of a percent, the voltage above in millivolts.
    EXPECT_EQ(FormatBerPercent(1234), QStringLiteral("12.34%"));
}
