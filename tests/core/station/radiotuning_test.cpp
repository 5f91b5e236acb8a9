// The radio tuning table: rows, rules, point blocks, frame and dump file.
#include "core/station/radiotuning.h"

#include <gtest/gtest.h>

TEST(RadioTuning, PointCountsAndGridRows)
{
    // The figures follow from one another: 400 to 470 MHz with both ends counted is 71 points,
    // which at eight to a row fill 9 rows with 7 points in the last, and the grid is 28 fixed rows
    // plus two blocks of 9, 46 in all. A reversed range has no points and leaves just the 28.
    struct Case {
        int low, high, points, perBlock, last, rows;
    } cases[] = {
        {400, 470, 71, 9, 7, 46},  {136, 174, 39, 5, 7, 38},
        {400, 480, 80, 10, 8, 48}, // 81 points would run into the second block
        {450, 450, 1, 1, 1, 30},   {470, 400, 0, 0, 0, 28},
    };
    for (const Case& c : cases) {
        const int points = RadioPointCount(c.low, c.high);
        EXPECT_EQ(points, c.points) << c.low << "-" << c.high;
        EXPECT_EQ(RadioPointRowsPerBlock(points), c.perBlock);
        EXPECT_EQ(RadioPointsInLastRow(points), c.last);
        EXPECT_EQ(RadioGridRows(points), c.rows);
    }
}

TEST(RadioTuning, EntryRulesAndStorage)
{
    // Entries out of range do not all go the same way: row 2 shows its maximum 4095 even for -3,
    // row 6 turns -1 into 0, and row 8 is signed and stops at -5 and 5. Text that is no number
    // counts as 0.
    struct Case {
        int row;
        const char* typed;
        const char* shown;
    } cases[] = {
        {2, "5000", "4095"},    {2, "-3", "4095"}, {13, "600", "512"},    {17, "200000", "131071"},
        {8, "7", "5"},          {8, "-9", "-5"},   {6, "70000", "65535"}, {6, "-1", "0"},
        {12, "40000", "32767"}, {1, "abc", "0"},   {5, "123", "123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeRadioCell(c.row, QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown))
            << "row " << c.row << " " << c.typed;
    EXPECT_EQ(NormalizePointCell(QStringLiteral("70000")), QStringLiteral("65535"));

    RadioTuningTable table;
    // Row 2 keeps a 12-bit value in the upper bits of a word: 5000 is cut to 4095, and 4095
    // shifted left by four is 0xFFF0. Reading shifts back, so 0x8000 shows as 2048.
    table.StoreCell(2, 1, QStringLiteral("5000"));
    EXPECT_EQ(table.Word(1), 0xFFF0);
    table.SetWord(2, 0x8000);
    EXPECT_EQ(table.CellText(2, 2), QStringLiteral("2048"));
    // 131071 needs 17 bits, so this cell is read back as a long and not as one 16-bit word.
    table.StoreCell(17, 1, QStringLiteral("131071"));
    EXPECT_EQ(table.Long(100), 131071u);
    // The row's limit applies to showing as well: SetWord puts the raw 7 past the entry rule, and
    // the cell still reads 5.
    table.SetWord(42, 7);
    EXPECT_EQ(table.CellText(8, 1), QStringLiteral("5"));
}

TEST(RadioTuning, DefaultsFrameAndFrequencies)
{
    RadioTuningTable table;
    table.FillDefaults(71);
    // Word 0 holds 2048 unshifted, word 1 holds it as row 2 does, shifted left by four to 0x8000.
    EXPECT_EQ(table.Word(0), 2048);
    EXPECT_EQ(table.Word(1), 0x8000);
    EXPECT_EQ(table.Long(300), 65536u);
    // The defaults reach slot 79, the last one of a block, although only 71 points are in use.
    EXPECT_EQ(table.PointValue(1, 79), 0x8000);
    for (int w = 302; w <= 319; ++w)
        EXPECT_EQ(table.Word(w), 0xFFFF);
    EXPECT_FALSE(table.HasTestFrequencies());

    table.SetTestFrequency(true, 0, 400012500);
    const std::vector<uint8_t> frame = table.AdjustFrame();
    // 26 bytes come before the 704 table bytes, 730 together. Both lengths are stored there low
    // byte first, the table's at byte 4 and the whole frame's at byte 24.
    ASSERT_EQ(frame.size(), 730u);
    EXPECT_EQ(frame[4] | frame[5] << 8, 704);
    EXPECT_EQ(frame[24] | frame[25] << 8, 730);
    RadioTuningTable back;
    ASSERT_TRUE(back.TakeAdjustFrame(frame.data(), frame.size()));
    EXPECT_EQ(back.Bytes(), table.Bytes());
    EXPECT_FALSE(back.TakeAdjustFrame(frame.data(), 729));

    // Typed megahertz become whole hertz, though not digit for digit: 136054999 comes out as
    // 136055000. 99999 MHz is more hertz than 32 bits hold and gives the largest value, not a
    // wrapped one.
    EXPECT_EQ(TestFrequencyHz(QStringLiteral("136.054999")), 136055000u);
    EXPECT_EQ(TestFrequencyHz(QStringLiteral("")), 0u);
    EXPECT_EQ(TestFrequencyHz(QStringLiteral("99999")), 0xFFFFFFFFu);

    auto points = RadioTestPointsFor(QStringLiteral("VR405"), 0, 1);
    ASSERT_TRUE(points);
    // The model has a say in the frequencies: with the same other arguments the third point is
    // 420.05 here and 421.05 for the next model.
    EXPECT_DOUBLE_EQ(points->first[2], 420.05);
    EXPECT_DOUBLE_EQ(RadioTestPointsFor(QStringLiteral("VR615"), 0, 1)->first[2], 421.05);
    EXPECT_DOUBLE_EQ(RadioTestPointsFor(QStringLiteral("VB520"), 1, 0)->second[3], 154.9875);
    EXPECT_FALSE(RadioTestPointsFor(QStringLiteral("VR615"), 0, 4)) << "band 4 leaves the points alone";
}

TEST(RadioTuning, DumpFiles)
{
    RadioTuningTable table;
    table.FillDefaults(71);
    const std::vector<uint8_t> file = table.DumpFile();
    // A dump is the point count in two bytes, low byte first (71 is 0x47), and then the 704 table
    // bytes.
    ASSERT_EQ(file.size(), 706u);
    EXPECT_EQ(file[0], 0x47);
    EXPECT_EQ(file[1], 0x00);

    RadioTuningTable loaded;
    ASSERT_TRUE(loaded.LoadDumpFile(file));
    EXPECT_EQ(loaded.Points(), 71);
    EXPECT_EQ(loaded.Bytes(), table.Bytes());

    EXPECT_FALSE(loaded.LoadDumpFile({0x47})) << "no room for the point count";
    std::vector<uint8_t> big(900, 0x11);
    big[0] = 200; // more points than a block holds
    big[1] = 0;
    ASSERT_TRUE(loaded.LoadDumpFile(big));
    // The count of 200 is cut to 80, and of the 900 bytes only 704 after the count are taken, so
    // saving gives 706 again.
    EXPECT_EQ(loaded.Points(), 80);
    EXPECT_EQ(loaded.Length(), 704);
    EXPECT_EQ(loaded.DumpFile().size(), 706u);

    // A short file: the rest of the table keeps what it held, later saves keep the length.
    std::vector<uint8_t> shortFile = {39, 0, 0x01, 0x02};
    // This load builds on the one before: its two data bytes replace word 0, while word 1 still
    // holds the 0x11 filling. The next save is then 2 + 2 bytes long.
    ASSERT_TRUE(loaded.LoadDumpFile(shortFile));
    EXPECT_EQ(loaded.Word(0), 0x0201);
    EXPECT_EQ(loaded.Word(1), 0x1111);
    EXPECT_EQ(loaded.DumpFile().size(), 4u);
}

#include "core/link/linkcommands.h"
#include "simlink.h"

TEST(RadioTuning, ReadWriteAgainstTheRadio)
{
    RadioSim sim;
    SimLinkTransport link(sim);
    link.retryDelayMs = 0;
    RadioTuningTable table;
    RadioTuningExchange read = ReadRadioTuning(link, &table);
    ASSERT_EQ(read.message, 0);
    EXPECT_EQ(read.lowMHz, 400);
    EXPECT_EQ(read.highMHz, 470);
    const std::vector<uint8_t> before = sim.test().adjustFrame();
    EXPECT_TRUE(std::equal(before.begin() + 26, before.end(), table.Bytes().begin()));

    ASSERT_EQ(WriteRadioTuning(link, table).message, 0);
    EXPECT_EQ(sim.test().adjustFrame(), table.AdjustFrame());
    RadioTuningTable again;
    ASSERT_EQ(ReadRadioTuning(link, &again).message, 0);
    EXPECT_EQ(again.AdjustFrame(), table.AdjustFrame()) << "730 bytes written and read back alike";
    EXPECT_EQ(sim.commands().back(), LINK_CMD_END);

    // An incomplete identity: refused, and the conversation is ended with an abort.
    RadioSim::Config config;
    config.identityNumber = 150;
    RadioSim partial(config);
    SimLinkTransport partialLink(partial);
    partialLink.retryDelayMs = 0;
    EXPECT_EQ(ReadRadioTuning(partialLink, &again).message, 427);
    EXPECT_EQ(partial.commands(), (std::vector<uint16_t>{LINK_CMD_HANDSHAKE, LINK_CMD_END}));
}

TEST(RadioTuning, AFailedReadOrWriteEndsTheConversationWithAnAbort)
{
    // The handshake is answered; the table command's answer fails its check.
    RadioSim::Config config;
    config.fault = RadioSimFault::BadChecksum;
    config.faultAfter = 1;
    // Ten minutes is far longer than the test runs, so a radio sent away would still be gone when
    // present() is asked at the end.
    config.rebootMs = 600000; // an END that commits would send the radio away
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        // Each direction gets its own simulator, so the recorded commands begin with this pass's
        // handshake.
        RadioSim sim(config);
        SimLinkTransport link(sim);
        link.retryDelayMs = 0;
        RadioTuningTable table;
        const std::vector<uint8_t> empty = table.AdjustFrame();
        EXPECT_EQ((write ? WriteRadioTuning(link, table) : ReadRadioTuning(link, &table)).message, 427);
        EXPECT_EQ(table.AdjustFrame(), empty) << "a failed read leaves the table as it was";
        const std::vector<uint16_t> commands = sim.commands();
        // Handshake, table command and END make three; the lower bound leaves room for repeats of
        // the failed command.
        ASSERT_GE(commands.size(), 3u);
        EXPECT_EQ(commands.front(), LINK_CMD_HANDSHAKE);
        EXPECT_EQ(commands[1], write ? LINK_CMD_WRITE_ADJUST : LINK_CMD_TUNE_47);
        EXPECT_EQ(commands.back(), LINK_CMD_END);
        EXPECT_TRUE(sim.present()) << "the end aborts, it does not commit";
    }
}
