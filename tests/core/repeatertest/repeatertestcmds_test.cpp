// The repeater test lines byte for byte, and the parsers of answers and reports.
#include "core/repeatertest/repeatertestcmds.h"

#include <gtest/gtest.h>
#include <string>

using namespace RepeaterTest;

// Commands carry the TEST_OAM_TO_CHCU prefix and end in ";" and a line break. A query differs in
// both: it uses the prefix of the answers and ends in "=?" without a semicolon.
TEST(RepeaterTestLines, GoldenLineOfEverySender)
{
    // The initializers follow the field order: point, frequency and value here; point, frequency,
    // four errors and the coefficient below.
    TUNE_POINT tp{3, 423325000, 2048};
    TX4FSK_POINT fsk{2, 423325000, {-5, 3, -1, 7}, 1200};
    // Two builders add something the caller does not pass: Deviation picks the DEV_LOW or DEV_HIGH
    // keyword itself, and RssiOffset puts a fixed 0 between the point and the frequency.
    const struct {
        std::string built, golden;
    } cases[] = {
        {Clock(2048), "TEST_OAM_TO_CHCU:CLOCK2048;\r\n"},
        {Clock24(1431), "TEST_OAM_TO_CHCU:CLK24M1431;\r\n"},
        {TunePoint("BPF", tp), "TEST_OAM_TO_CHCU:BPF3,423325000,2048;\r\n"},
        {TunePoint("POWLOW", tp), "TEST_OAM_TO_CHCU:POWLOW3,423325000,2048;\r\n"},
        {Squelch(1, 0, 1, 9, 4, 446675000, 300), "TEST_OAM_TO_CHCU:SQL1,0,1,9,4,446675000,300;\r\n"},
        {Deviation({700, 2048}, 1, 411675000), "TEST_OAM_TO_CHCU:DEV_LOW1,411675000,700,2048;\r\n"},
        {Deviation({900, 65535}, 7, 469975000), "TEST_OAM_TO_CHCU:DEV_HIGH7,469975000,900,65535;\r\n"},
        {RssiOffset(1, 400025000, -35), "TEST_OAM_TO_CHCU:RSSIOFFSET1,0,400025000,-35;\r\n"},
        {Tx4FskError(fsk), "TEST_OAM_TO_CHCU:TX4FSKERR2,423325000,-5,3,-1,7,1200;\r\n"},
        {Save(4), "TEST_OAM_TO_CHCU:SAVE4;\r\n"},
        {Param(1, 0), "TEST_OAM_TO_CHCU:PARAM1,0;\r\n"},
        {Mode(2), "TEST_OAM_TO_CHCU:MODE2;\r\n"},
        {Check(64), "TEST_OAM_TO_CHCU:CHECK64;\r\n"},
        {TuneStart(), "TEST_OAM_TO_CHCU:TUNE_START;\r\n"},
        {TuneStop(), "TEST_OAM_TO_CHCU:TUNE_STOP;\r\n"},
        {Query("DEV_LOW"), "TEST_CHCU_TO_OAM:DEV_LOW=?\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.golden);
}

TEST(RepeaterTestItems, SaveNumbersRangesAndScale)
{
    // Squelch rows are stored as one table, never under the offset's or the 4FSK error's number.
    for (int item : {4, 5, 6, 7, 11, 12, 13, 14})
        EXPECT_EQ(SaveNumber(item), 4) << item;
    EXPECT_EQ(SaveNumber(17), 11);
    EXPECT_EQ(SaveNumber(19), 12);
    EXPECT_EQ(SaveNumber(18), 1);
    // The eight squelch items 4 to 7 and 11 to 14 share one table: item 4 is row 0 and item 14 is
    // row 7. Item 9 lies in the gap between them and has no row, so callers must expect -1.
    EXPECT_EQ(SquelchRow(4), 0);
    EXPECT_EQ(SquelchRow(14), 7);
    EXPECT_EQ(SquelchRow(9), -1);

    // The upper limit depends on the item. Item 17 is signed and ends at -32767, not -32768, while
    // a negative value for item 1 becomes 0.
    EXPECT_EQ(ClampToItem(0, 5000), 4095);
    EXPECT_EQ(ClampToItem(5, 9000), 8191);
    EXPECT_EQ(ClampToItem(9, 70000), 65535);
    EXPECT_EQ(ClampToItem(17, -40000), -32767);
    EXPECT_EQ(ClampToItem(1, -3), 0);

    // The value is multiplied by the second argument and divided by the third: 40000 * 5000 / 4000
    // = 50000. The next case would give 75000 and is held at 65535.
    EXPECT_EQ(ScaleValue(40000, 5000, 4000), 50000u);
    EXPECT_EQ(ScaleValue(60000, 5000, 4000), 65535u);
    EXPECT_EQ(ScaleValue(4000000000u, 4000000000u, 1), 65535u); // no 32-bit wrap
    // A zero second argument means no scaling, so the value comes back as it was instead of as 0.
    EXPECT_EQ(ScaleValue(1234, 0, 7), 1234u);
}

TEST(RepeaterTestAnswers, TunePointTables)
{
    // Every slot starts with junk, so zeros found later must have been written by the parser.
    RepeaterTestTables t;
    for (TUNE_POINT& p : t.bpf)
        p = {9, 999, 9};
    ParseAnswer("BPF0,400080000,900;1,412080000,901;2,424080000,902;\r\n", t);
    EXPECT_EQ(t.bpf[2].value, 902);
    EXPECT_EQ(t.bpf[1].frequency, 412080000u);
    for (int j = 3; j < 8; ++j) { // slots no group filled are zeroed
        EXPECT_EQ(t.bpf[j].point, 0);
        EXPECT_EQ(t.bpf[j].value, 0);
        EXPECT_EQ(t.bpf[j].frequency, 0u);
    }

    for (TUNE_POINT& p : t.powLow)
        p.frequency = 411000000;
    ParseAnswer("POWLOW5,400012500,77;", t);
    // Groups fill the slots in the order they arrive. Point 5 comes first in the answer and
    // therefore lands in slot 0, not in slot 5.
    EXPECT_EQ(t.powLow[0].point, 5);
    EXPECT_EQ(t.powLow[0].value, 77);
    EXPECT_EQ(t.powLow[0].frequency, 411000000u); // the answer's frequency is not taken
}

TEST(RepeaterTestAnswers, SingleValuesAndOffsets)
{
    // The number must follow the keyword directly, and the RSSI offset is taken from the third
    // field only, so shorter answers leave 0. A very long number stops at a bound below the signed
    // 64-bit limit, and the clock keeps the low 32 bits of it.
    const struct {
        const char* answer;
        uint32_t clock;
        int32_t offset;
    } cases[] = {
        {"CLOCK2048\r\n", 2048, 0},
        {"CLOCK", 0, 0},
        {"CLOCKx12", 0, 0},
        {"CLOCK99999999999999999999999999", uint32_t(int64_t(922337203685477570)), 0}, // bounded
        {"RSSIOFFSET1,0,-35", 0, -35},
        {"RSSIOFFSET-35", 0, 0},
        {"RSSIOFFSET1,0", 0, 0},
    };
    for (const auto& c : cases) {
        // Fresh tables for each case keep an earlier value from passing where 0 is expected.
        RepeaterTestTables t;
        ParseAnswer(c.answer, t);
        EXPECT_EQ(t.clock, c.clock) << c.answer;
        EXPECT_EQ(t.rssiOffset, c.offset) << c.answer;
    }
    RepeaterTestTables t;
    // The 24 belongs to the keyword; the value starts after the "M" and goes to clock24 alone.
    ParseAnswer("CLK24M1431", t);
    EXPECT_EQ(t.clock24, 1431u);
    EXPECT_EQ(t.clock, 0u);
}

TEST(RepeaterTestAnswers, SquelchFillsBothGroupsAndStopsAt64)
{
    std::string answer = "SQL";
    // Six numbers more than the 64 cells of the table, to show that the surplus is dropped.
    for (int i = 0; i < 70; ++i)
        answer += std::to_string(100 + i) + ",";
    RepeaterTestTables t;
    ParseAnswer(answer, t);
    // Within a group the row changes fastest, four rows to a column: number 5 is row 5 % 4 = 1,
    // column 5 / 4 = 1. Number 63 is 31 within group B, so row 4 + 3 and column 7.
    EXPECT_EQ(t.squelch[1][1], 105); // number 5
    EXPECT_EQ(t.squelch[4][0], 132); // group B starts at 32
    EXPECT_EQ(t.squelch[7][7], 163);
    EXPECT_EQ(t.squelchSaved[7][7], 163);

    RepeaterTestTables short_;
    ParseAnswer("SQL1,2,3 4,5", short_);
    EXPECT_EQ(short_.squelch[2][0], 3);
    EXPECT_EQ(short_.squelch[3][0], 0); // no comma right after 3: reading ends there
    EXPECT_EQ(short_.squelch[0][1], 0);
}

TEST(RepeaterTestAnswers, DeviationAnd4FskGroups)
{
    RepeaterTestTables t;
    ParseAnswer("DEV_LOW400025000,700,2048;411675000,701,2049;423325000,702", t);
    // A DEV_LOW answer also sets the frequencies of both power tables, which is why a POWLOW
    // answer need not supply them.
    EXPECT_EQ(t.powLow[1].frequency, 411675000u);
    EXPECT_EQ(t.powHigh[1].frequency, 411675000u);
    EXPECT_EQ(t.devLow[1].value, 701);
    EXPECT_EQ(t.devLowSaved[1].second, 2049);
    EXPECT_EQ(t.devLow[2].value, 0); // the group without its ";" is not read

    ParseAnswer("DEV_HIGH1,900,3;2,901,4;", t);
    EXPECT_EQ(t.devHigh[1].value, 901);
    // The third number of a DEV_HIGH group is not taken; the field is set to 65535 instead.
    EXPECT_EQ(t.devHigh[1].second, 65535);

    ParseAnswer("TX4FSKERR0,400025000,-5,3,-1,7,1200;1,411675000,1,2,3,4,5;", t);
    EXPECT_EQ(t.fsk[0].error[0], -5);
    EXPECT_EQ(t.fsk[0].coefficient, 1200);
    EXPECT_EQ(t.fsk[1].frequency, 411675000u);
}

TEST(RepeaterTestAnswers, FindAnswerNeedsTheWholeKeyword)
{
    EXPECT_EQ(FindAnswer("TEST_CHCU_TO_OAM:SQ", "SQL"), std::string_view::npos);
    // The position is that of the keyword itself, behind the prefix: 29 characters of heartbeat
    // line plus 17 of prefix make 46. ParseAnswer expects its text to start there.
    EXPECT_EQ(FindAnswer("TEST_OAM_TO_CHCU:HEARTBEAT;\r\nTEST_CHCU_TO_OAM:SQL1,2", "SQL"), 46u);
    EXPECT_EQ(FindAnswer("TEST_CHCU_TO_OAM:CLK24M1", "CLOCK"), std::string_view::npos);
}

TEST(RepeaterTestAnswers, ChannelCheck)
{
    CHANNEL_CHECK_INFO info;
    EXPECT_FALSE(ParseChannelCheck("HEARTBEAT", &info));
    ASSERT_TRUE(ParseChannelCheck("CHECK17,1,Town,2,400125000", &info));
    EXPECT_EQ(info.channel, 17);
    EXPECT_EQ(info.status, 1);
    // Status 1 ends the reading, so the name is left empty although the answer holds one.
    EXPECT_TRUE(info.name.isEmpty());

    // Status 0 brings the full record. The transmit frequency is the second of the two, and the
    // extra numbers at the end do no harm.
    ASSERT_TRUE(
        ParseChannelCheck("CHECK3,0,Depot A,3,400125000,410125000,2,1,5,1,885,0,1,2,0,23,9,9\r\n", &info));
    EXPECT_EQ(info.name, "Depot A");
    EXPECT_EQ(info.kind, 3);
    EXPECT_EQ(info.txFreq, 410125000u);
    EXPECT_EQ(info.colourCode, 5);
    EXPECT_EQ(info.rxCtcss, 885);
    EXPECT_EQ(info.squelch, 1);
    EXPECT_EQ(info.txCssType, 2);
    EXPECT_EQ(info.txCdcss, 23);

    ASSERT_TRUE(ParseChannelCheck("CHECK4,0,no comma after the name", &info)); // bounded
    EXPECT_EQ(info.name, "no comma after the name");
    // The struct is reused from the call above, where kind was 3, so a short answer must also
    // reset the fields it does not reach.
    EXPECT_EQ(info.kind, 0);
}

TEST(RepeaterTestReports, BerAndItsWindow)
{
    uint32_t total = 0, bits = 0, missed = 0;
    EXPECT_FALSE(ParseBerReport("SQL12", &total, &bits, &missed));
    // The report may start anywhere in the received block.
    ASSERT_TRUE(ParseBerReport("xxBER1000,25,3\r\n", &total, &bits, &missed));
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(bits, 25u);
    EXPECT_EQ(missed, 3u);

    BerWindow w;
    // An empty window gives 0 instead of dividing by zero.
    EXPECT_EQ(w.Mean(), 0);
    for (uint16_t v : {10, 20, 30, 100})
        w.Add(v);
    EXPECT_EQ(w.Count(), 3);
    // Only the last three values stay, so 10 has dropped out: 150 / 3 = 50, and the mean is given
    // as a tenth of that.
    EXPECT_DOUBLE_EQ(w.Mean(), 5.0); // 20, 30, 100
    w.Clear();
    EXPECT_EQ(w.Count(), 0);
}

TEST(RepeaterTestReports, MeasurementScan)
{
    // Item 4 looks for the smallest report, item 5 for the largest and item 17 for the lowest
    // offset. In the third case neither 70000 nor 65535 is taken as a value, yet the scan still
    // counts as found.
    const struct {
        const char* block;
        int item;
        bool found;
        int32_t best;
    } cases[] = {
        {"SQL300\r\nSQL280\r\nSQL290\r\n", 4, true, 280},
        {"SQL300\r\nSQL280\r\nSQL290\r\n", 5, true, 300},
        {"SQL70000SQL65535", 5, true, 0},
        {"RSSIOFFSET:-12RSSIOFFSET:-15", 17, true, -15},
        {"BER1,2,3", 4, false, 0},
    };
    for (const auto& c : cases) {
        int32_t best = 0;
        EXPECT_EQ(ScanReports(c.block, c.item, &best), c.found) << c.block;
        if (c.found) {
            EXPECT_EQ(best, c.best) << c.block;
        }
    }
    std::string many;
    // The last ten reports hold 10, which would win for item 4 if they were looked at.
    for (int i = 0; i < 40; ++i)
        many += "SQL" + std::to_string(i < 30 ? 500 : 10) + "\r\n";
    int32_t best = 0;
    ASSERT_TRUE(ScanReports(many, 4, &best));
    EXPECT_EQ(best, 500); // only the first 30 count
}

TEST(RepeaterTestFrequencies, RepairAndSpin)
{
    const Band uhf = BandFromMHz(400, 470);
    EXPECT_EQ(uhf.step, 10000000u);
    EXPECT_EQ(uhf.Middle(), 435000000u);
    // A start frequency outside the band is replaced by the point's default, 25 kHz inside the
    // edge for points 0 and 7. One inside the band is kept.
    EXPECT_EQ(RepairStartFrequency(uhf, 0, 0), 400025000u);
    EXPECT_EQ(RepairStartFrequency(uhf, 7, 500000000), 469975000u);
    EXPECT_EQ(RepairStartFrequency(uhf, 3, 420000000), 420000000u);

    // An edited frequency must also lie in the point's half of the band: points 0 to 3 below the
    // middle, 4 to 7 above it. A value on the wrong side goes back to the default.
    EXPECT_EQ(RepairEditFrequency(uhf, 2, 440000000), 423325000u); // F3 above the middle
    EXPECT_EQ(RepairEditFrequency(uhf, 4, 435000000), 435025000u); // F5 at the middle
    EXPECT_EQ(RepairEditFrequency(uhf, 5, 450000000), 450000000u);

    EXPECT_EQ(SpinFrequency(uhf, 3, 434995000, true), 435000000u);
    // Going down, point 4 stops 12.5 kHz above the middle and never reaches the lower half. The
    // band edges hold points 7 and 0 in the same way.
    EXPECT_EQ(SpinFrequency(uhf, 4, 435012500, false), 435012500u);
    EXPECT_EQ(SpinFrequency(uhf, 7, 470000000, true), 470000000u);
    EXPECT_EQ(SpinFrequency(uhf, 0, 400000000, false), 400000000u);

    const Band low = BandFromMHz(30, 50); // below 136 MHz: the VHF band
    EXPECT_EQ(low.min, 136000000u);
    EXPECT_EQ(low.step, 5700000u);
    EXPECT_EQ(DefaultPointFrequency(low, 4), 155025000u);
    const Band odd = BandFromMHz(350, 390);
    EXPECT_EQ(DefaultPointFrequency(odd, 7), 390000000u); // 350 + 70 MHz, capped
    // In this band the points are 10 MHz apart from the lower edge: 350 + 2 * 10 = 370 MHz.
    EXPECT_EQ(DefaultPointFrequency(odd, 2), 370000000u);
}
