/*
 * Checks the rules behind the repeater channel list: which cells are grey, which icon a channel
 * gets, and how typed text becomes a stored value. The parsers give nullopt for text that is no
 * value and pull a frequency, CTCSS tone or colour code that is out of range to the nearest limit.
 */
#include "core/repeaterpages/repeaterchnlist.h"

#include <gtest/gtest.h>

namespace {

REPEATER_CHANNEL_INFO Channel(int type, int cssTx, int rxKind)
{
    REPEATER_CHANNEL_INFO c;
    c.type = uint8_t(type);
    c.css_type_tx = uint8_t(cssTx);
    c.ctc_dcs_type_rx = uint8_t(rxKind);
    return c;
}

} // namespace

TEST(RepeaterChannelList, GreyCellsByKindAndTones)
{
    struct Case {
        int type, cssTx, rxKind;
        bool northAmerica;
        std::vector<int> grey;
    } cases[] = {
        // Digital: no bandwidth, tones, group or squelch.
        {1,
         0,
         0,
         false,
         {kRlBandwidth, kRlSquelch, kRlCssTypeTx, kRlCtcssTx, kRlCdcssTx, kRlRxCssKind, kRlRxCssGroup,
          kRlTxCssMode}},
        // Analog with CTCSS and a tone group: no colour code, no DCS.
        {2, 1, 1, false, {kRlColourCode, kRlCdcssTx}},
        // Mixed with DCS, carrier squelch, in North America.
        {3, 2, 0, true, {kRlBandwidth, kRlCtcssTx, kRlRxCssGroup, kRlTxCssMode}},
        // Inverted DCS; an RX kind outside 0..1 leaves the group open.
        {2, 3, 5, false, {kRlColourCode, kRlCtcssTx}},
        // A TX type outside 0..3 greys neither tone cell.
        {3, 7, 1, false, {}},
    };
    for (const Case& c : cases) {
        const REPEATER_CHANNEL_INFO channel = Channel(c.type, c.cssTx, c.rxKind);
        // Walks all columns, kRlColumns included, so a cell that is grey without being listed
        // fails as well.
        for (int col = kRlName; col <= kRlColumns; ++col) {
            const bool expected = std::find(c.grey.begin(), c.grey.end(), col) != c.grey.end();
            EXPECT_EQ(RepeaterListCellGrey(channel, col, c.northAmerica), expected)
                << "type " << c.type << " tx " << c.cssTx << " column " << col;
        }
    }
}

TEST(RepeaterChannelList, IconsByKindAndActive)
{
    EXPECT_EQ(RepeaterChannelIconIndex(1, false), 1);
    EXPECT_EQ(RepeaterChannelIconIndex(2, false), 0);
    EXPECT_EQ(RepeaterChannelIconIndex(3, true), 5);
    // Analog, digital and mixed map to 0, 1 and 2, and the active channel adds 3. The unknown kind
    // 9 is drawn like analog, hence 0 + 3.
    EXPECT_EQ(RepeaterChannelIconIndex(9, true), 3);
}

TEST(RepeaterChannelList, TypedValuesKeptInRange)
{
    struct Freq {
        const char* typed;
        std::optional<uint32_t> hz;
    } freqs[] = {{"430.0125", 430012500u}, {"430,0125", 430012500u}, {"4", 400000000u},
                 {"999", 470000000u},      {"", std::nullopt},       {"1e999", std::nullopt}};
    for (const Freq& f : freqs)
        EXPECT_EQ(RepeaterFreqFromText(f.typed, 400, 470), f.hz) << f.typed;
    EXPECT_EQ(ClampTypedFreq("480", 470, ","), "470,000000");
    // Only the upper limit is applied while typing, since 13 may yet become a longer number.
    EXPECT_EQ(ClampTypedFreq("13", 470, "."), "13");
    EXPECT_EQ(RepeaterFreqText(430012500u, ","), "430,012500");

    // Tones are stored in tenths of a hertz and held between 67.0 and 254.1, so 300 gives 2541.
    struct Tone {
        const char* typed;
        std::optional<uint16_t> tenths;
    } tones[] = {{"88.5", 885}, {"71,9", 719}, {"300", 2541}, {"12", 670}, {"x", std::nullopt}};
    for (const Tone& t : tones)
        EXPECT_EQ(RepeaterCtcssFromText(t.typed), t.tenths) << t.typed;
    EXPECT_EQ(RepeaterCtcssText(670, "."), "67.0");

    // DCS codes are three octal digits stored as their number: 023 is 2 * 8 + 3 = 19. "78" fails
    // on the 8, "0231" on its length.
    EXPECT_EQ(RepeaterCdcssFromText("754"), uint16_t(0754));
    EXPECT_EQ(RepeaterCdcssFromText("78"), std::nullopt);
    EXPECT_EQ(RepeaterCdcssFromText("0231"), std::nullopt);
    EXPECT_EQ(RepeaterCdcssText(19), "023");

    EXPECT_EQ(RepeaterColourCodeFromText("19"), uint8_t(15));
    EXPECT_EQ(RepeaterColourCodeFromText("7"), uint8_t(7));
    EXPECT_EQ(RepeaterColourCodeFromText(""), std::nullopt);
}
