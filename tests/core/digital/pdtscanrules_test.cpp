// The PDT scan tables' rules without widgets: megahertz texts in both decimal separators, the
// fixed-channel raster and its shifted bases, the band table, and the cell commits of the
// flexible and quick-exchange tables.

#include <gtest/gtest.h>

#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/modelstate.h"
#include "core/model/modeltestutil.h"
#include "core/pdt/pdtflexchannels.h"
#include "core/pdt/pdtquickexch.h"
#include "core/pdt/pdtscanrules.h"

#include <cstring>

using namespace PdtScan;

namespace {

// The model state is global and InitAllDefaults takes no arguments, so model, sub-type and band
// limits must be set before it runs. The state stays set after the call; a test that needs another
// band calls this again.
std::unique_ptr<CMachineData> imageFor(uint8_t subType, double minMhz, double maxMhz)
{
    SetModelState(QStringLiteral("VR615"), subType);
    ModelState::Chosen(QStringLiteral("VR615"), subType, 1, minMhz, maxMhz).Restore();
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    return image;
}

TEST(PdtScanRules, EveryRasterFrequencySurvivesShowAndCommitInBothSeparators)
{
    for (const QChar sep : {QChar(u'.'), QChar(u',')})
        for (uint32_t hz = 136000000; hz <= 520000000; hz += kRaster) {
            const QString text = MhzText(hz, sep);
            ASSERT_EQ(HzOfText(text, sep), hz) << text.toStdString();
            // StoredBase takes no separator and reads with the current one, so texts in the other
            // one are left out. Sub-type 50 stores one raster step less, which the sum adds back.
            if (sep == DecimalSep())
                ASSERT_EQ(StoredBase(text, 50) + kRaster, hz) << text.toStdString();
        }
    // Below 100 MHz and from 1 GHz the text keeps every digit.
    EXPECT_EQ(MhzText(50000000, u'.'), u"50.000000"_qs);
    EXPECT_EQ(MhzText(1234567890, u','), u"1234,567890"_qs);
    EXPECT_EQ(MhzText(512050000, u'.'), u"512.050000"_qs);
    EXPECT_EQ(HzOfText(u"512.05"_qs, u'.'), 512050000u);
    // 0 means that no usable number was read, also for a negative one. Reading skips a leading
    // blank and stops at the first foreign character, so " 12,5x" is 12.5 MHz.
    EXPECT_EQ(HzOfText(u"abc"_qs, u'.'), 0u);
    EXPECT_EQ(HzOfText(u"-5"_qs, u'.'), 0u);
    EXPECT_EQ(HzOfText(u" 12,5x"_qs, u','), 12500000u);
    EXPECT_EQ(HzOfText(u".5"_qs, u'.'), 500000u);
}

TEST(PdtScanRules, BasesRoundToTenHertzAndShiftForTheWideSubTypes)
{
    // Typed values round to 10 Hz, halves up: 4.9 Hz above 146 MHz drops to 0, 5 Hz becomes 10.
    // Channel n is the stored base plus n times 12.5 kHz, so sub-types 50 and 52 store one step
    // less and channel 1 falls on the typed 351 MHz; for 18 it lies at 351.0125.
    const struct {
        const char16_t* typed;
        uint8_t subType;
        uint32_t stored;
        uint32_t channel1;
    } cases[] = {
        {u"146.0000049", 18, 146000000, 146012500},
        {u"146.000005", 18, 146000010, 146012510},
        {u"351", 18, 351000000, 351012500},
        {u"351", 50, 350987500, 351000000},
        {u"351", 52, 350987500, 351000000},
        {u"0.01", 50, 10000, 22500}, // not above 12.5 kHz: no shift
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        const uint32_t stored = StoredBase(QString::fromUtf16(c.typed), c.subType);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(RasterFreq(stored, 1), c.channel1);
    }
    EXPECT_EQ(RasterFreq(350987500, 2), 351012500u);
    EXPECT_EQ(BaseText(350987500, 50, u'.'), u"351.000000"_qs);
    EXPECT_EQ(BaseText(351000000, 18, u','), u"351,000000"_qs);
}

TEST(PdtScanRules, BaseEditsKeepValuesWithinTenMegahertzOfTheBand)
{
    // A value up to 10 MHz outside the band of 136 to 174 is kept, so 127 and 180 stay. Farther
    // out it goes to the band's edge, not to the edge of the margin: 125 gives 136 and 200 gives
    // 174. With a point as separator "150,5" is read only up to the comma.
    const struct {
        const char16_t* typed;
        const char16_t* kept;
    } cases[] = {{u"200", u"174.000000"},
                 {u"180", u"180.000000"},
                 {u"127", u"127.000000"},
                 {u"125", u"136.000000"},
                 {u"150,5", u"150.000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampBaseText(QString::fromUtf16(c.typed), 136, 174, u'.'), QString::fromUtf16(c.kept));
    EXPECT_EQ(ClampBaseText(u"150,5"_qs, 136, 174, u','), u"150,500000"_qs);
}

TEST(PdtScanRules, CellValues)
{
    EXPECT_EQ(ChannelNoOf(u"3360"_qs), 3360);
    EXPECT_EQ(ChannelNoOf(u"12ab"_qs), 12);
    for (const char16_t* refused : {u"3361", u"0", u"", u"x1", u"-5"})
        EXPECT_FALSE(ChannelNoOf(QString::fromUtf16(refused))) << QString::fromUtf16(refused).toStdString();
    // ChannelNoOf and Code3Of refuse a bad value by returning none, while Code12Of and BandFreqOf
    // pull it into range. An empty text gives 0 for the code and the band's lower end for the
    // frequency.
    EXPECT_EQ(Code12Of(u"5000"_qs), 4095);
    EXPECT_EQ(Code12Of(u""_qs), 0);
    EXPECT_EQ(Code3Of(u"7"_qs), 7);
    EXPECT_EQ(Code3Text(7), u"007"_qs);
    EXPECT_FALSE(Code3Of(u"0"_qs));
    EXPECT_FALSE(Code3Of(u"ab"_qs));
    EXPECT_EQ(BandFreqOf(u"400"_qs, 350, 370), 370000000u);
    EXPECT_EQ(BandFreqOf(u""_qs, 350, 370), 350000000u);
    EXPECT_EQ(BandFreqOf(u"350.0125"_qs, 350, 370), 350012500u);
}

TEST(PdtScanRules, BandTableGivesChannelFrequenciesAndNextChannels)
{
    std::vector<Band> bands(kBands);
    // The fifth and sixth values are step codes for the two frequencies, the last two the first
    // and last channel. The codes seen here fit 5 + 1.25 x code kHz: 0 is 5, 4 is 10, 6 is 12.5
    // and 16 is 25. Channel 13 lies three steps after channel 10, so it adds 37.5 kHz to one start
    // and 15 kHz to the other.
    bands[0] = {146012500, 136012500, 1, 1, 4, 4, 1, 2};
    bands[1] = {350000000, 340000000, 2, 0, 6, 0, 10, 20};
    EXPECT_EQ(ChannelFreqs(bands, 2, 400000000), (Freqs{146022500, 136022500}));
    EXPECT_EQ(ChannelFreqs(bands, 13, 400000000), (Freqs{350037500, 340015000}));
    EXPECT_EQ(ChannelFreqs(bands, 5, 400000000), (Freqs{400000000, 400000000}));
    EXPECT_FALSE(IsChannelInBand(bands, 5));
    EXPECT_EQ(LastBandChannel(bands), 20);
    EXPECT_EQ(LastBandChannel(std::vector<Band>(kBands)), 1);
    EXPECT_EQ(StepText(6, u','), u"12,50"_qs);
    EXPECT_EQ(StepText(16, u'.'), u"25.00"_qs);

    // Row 1 holds 7 (outside every band here): the first free in-band channel above it.
    EXPECT_EQ(NextChannelNo(bands, 7, {7}), 10);
    EXPECT_EQ(NextChannelNo(bands, 1, {1}), 2);
    std::vector<int> all{1, 2};
    for (int c = 10; c <= 20; ++c)
        all.push_back(c);
    EXPECT_FALSE(NextChannelNo(bands, 1, all)) << "a full band table offers no duplicate";

    // A last channel on the next band's first channel moves that band up by one.
    SetLastChannel(bands, 0, 10);
    EXPECT_EQ(bands[1].first, 11);
    EXPECT_EQ(bands[1].last, 20);
    // The next band's first channel, 11, is still offered, because choosing it moves that band up
    // to 12.
    EXPECT_EQ(LastChannelChoices(bands, 0).back(), 11);
    EXPECT_EQ(FirstChannelChoices(bands, 1).front(), 11);
    EXPECT_EQ(LastChannelChoices(bands, 1).back(), kMaxBandChannel);
    // A band not in use ends the table, whatever channels it holds: it is neither offered nor moved.
    bands[2].first = 25;
    bands[2].last = 26;
    EXPECT_EQ(LastChannelChoices(bands, 1).back(), kMaxBandChannel);
    SetLastChannel(bands, 1, 30);
    EXPECT_EQ(bands[2].first, 25);
    EXPECT_EQ(bands[2].last, 26);

    // The new band begins right after channel 20 and holds two channels. Its starts lie one raster
    // step above 400 MHz and 10 MHz higher.
    const Band added = NewBand(3, 20, 400);
    EXPECT_EQ(added.first, 21);
    EXPECT_EQ(added.last, 22);
    EXPECT_EQ(added.start1, 410012500u);
    EXPECT_EQ(added.start2, 400012500u);
}

TEST(PdtScanRules, BandsReadAndWriteTheirBytesLittleEndian)
{
    PDT_EXT_FIXED_CHANNELS_INFO block;
    // A record of 0xFF bytes reads as a free band, which is why record 6, not written, is not in
    // use. Records are 16 bytes long, so record 5 starts at 80 and its last channel sits at 94.
    std::memset(&block, 0xFF, sizeof block);
    const Band b{350000000, 340000000, 6, 0, 6, 2, 300, 310};
    WriteBand(block, 5, b);
    WriteBand(block, 0, b);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
    EXPECT_EQ(get32(bytes + 5 * 16), 350000000u);
    EXPECT_EQ(bytes[5 * 16 + 8], 6);
    EXPECT_EQ(get16(bytes + 5 * 16 + 14), 310);
    EXPECT_EQ(ReadBand(block, 5), b);
    EXPECT_EQ(ReadBand(block, 0), b);
    EXPECT_FALSE(ReadBand(block, 6).inUse());
    EXPECT_EQ(bytes[320], 0xFF) << "the channel records are untouched";
}

TEST(PdtScanRules, FixedChannelLabelKeepsTheFlagsByte)
{
    PDT_FIXED_CHANNEL_ENTRY e;
    std::memset(&e, 0xFF, sizeof e);
    // The flags are set before the label, so a label write that ran over them would show. Of the
    // long text 15 characters are left.
    SetFlags(e, 0x01);
    SetLabel(e, u"A label that is too long"_qs);
    EXPECT_EQ(LabelOf(e), u"A label that is"_qs);
    EXPECT_EQ(FlagsOf(e), 0x01);
    SetLabel(e, {});
    EXPECT_EQ(LabelOf(e), QString());
    EXPECT_EQ(FlagsOf(e), 0x01);
}

TEST(PdtFlexChannels, NewRecordsAndCellCommits)
{
    auto image = imageFor(0x32, 350, 370);
    CPdtFlexChannels flex(*image);
    ASSERT_TRUE(flex.InUse(0));
    ASSERT_FALSE(flex.InUse(1));
    flex.InitNew(1);
    const PDT_FLEX_CHANNEL_ENTRY& e = flex.Record(1);
    EXPECT_EQ(e.State, 2);
    EXPECT_EQ(e.Number, 2);
    EXPECT_EQ(e.Freq2, 360037500u);
    EXPECT_EQ(e.Freq1, 350037500u);
    EXPECT_EQ(e.Word12, 2);
    EXPECT_EQ(e.Word14, 2);
    EXPECT_EQ(flex.Text(1, CPdtFlexChannels::Code3), u"002"_qs);

    using F = CPdtFlexChannels;
    // A channel number held by another row or above 3360 is refused and the record keeps its
    // value. Frequencies and Code12 are clamped instead: 400 gives 370, 5000 gives 4095.
    EXPECT_FALSE(flex.Commit(1, F::ChannelNo, u"1"_qs)) << "channel 1 is row 1's";
    EXPECT_TRUE(flex.Commit(1, F::ChannelNo, u"3360"_qs));
    EXPECT_FALSE(flex.Commit(1, F::ChannelNo, u"3361"_qs));
    EXPECT_EQ(e.State, 3360);
    flex.Commit(1, F::Freq1, u"400"_qs);
    EXPECT_EQ(flex.Text(1, F::Freq1), u"370.000000"_qs);
    flex.Commit(1, F::Freq2, u"350.0125"_qs);
    EXPECT_EQ(e.Freq2, 350012500u);
    EXPECT_FALSE(flex.Commit(1, F::Code3, u"0"_qs));
    flex.Commit(1, F::Code3, u"7"_qs);
    EXPECT_EQ(flex.Text(1, F::Code3), u"007"_qs);
    flex.Commit(1, F::Code12, u"5000"_qs);
    EXPECT_EQ(e.Word12, 4095);

    // A record index of 0 names no record.
    image->m_pdtFlexChannels[2] = e;
    image->m_pdtFlexChannels[2].Number = 0;
    EXPECT_FALSE(flex.InUse(2));
}

TEST(PdtFlexChannels, CommaSeparatorShowsAndReadsFrequencies)
{
    auto image = imageFor(0x32, 350, 370);
    const QString saved = g_strDecimalSep;
    // The separator is global, so it has to be put back for later tests. The checks in between are
    // EXPECT, which go on after a failure; an ASSERT would return before the restore.
    g_strDecimalSep = u","_qs;
    CPdtFlexChannels flex(*image);
    flex.Commit(0, CPdtFlexChannels::Freq1, u"351,0125"_qs);
    EXPECT_EQ(flex.Record(0).Freq1, 351012500u);
    EXPECT_EQ(flex.Text(0, CPdtFlexChannels::Freq1), u"351,012500"_qs);
    g_strDecimalSep = saved;
}

TEST(PdtQuickExch, NewImageIsFreeAndTypingAChannelFillsTheRow)
{
    auto image = imageFor(0x12, 400, 470);
    CPdtQuickExch q(*image);
    using Q = CPdtQuickExch;
    for (int s = 0; s < Q::kEntries; ++s)
        ASSERT_FALSE(q.InUse(s));

    q.Commit(0, Q::ChannelNo, u"5"_qs);
    EXPECT_EQ(q.Text(0, Q::ChannelNo), u"5"_qs);
    EXPECT_EQ(q.Text(0, Q::SiteNo), u"005"_qs);
    EXPECT_EQ(q.Text(0, Q::Code), u"5"_qs);
    EXPECT_EQ(q.Text(0, Q::Label), u"5"_qs);
    // The entry holds three 16-bit numbers, then the label as 16-bit characters ending in 0. Five
    // characters from offset 6 reach up to 16, the first byte that stays 0xFF.
    const uint8_t* p = q.Bytes(0);
    EXPECT_EQ(get16(p), 5);
    EXPECT_EQ(get16(p + 2), 5);
    EXPECT_EQ(get16(p + 4), 5);
    EXPECT_EQ(get16(p + 6), u'5');
    EXPECT_EQ(get16(p + 8), 0);
    EXPECT_EQ(p[16], 0xFF) << "the rest of the entry is not written";

    // The cases build on each other in one row: the 12 that Code shows after 5000 is the channel
    // from an earlier case. An empty site number is ignored, 1234 is limited to 999 and the label
    // is cut to five characters.
    const struct {
        Q::Column column;
        const char16_t* typed;
        Q::Column shown;
        const char16_t* text;
    } cases[] = {
        {Q::ChannelNo, u"4000", Q::ChannelNo, u"3200"},
        {Q::ChannelNo, u"0", Q::ChannelNo, u"1"},
        {Q::ChannelNo, u"12", Q::ChannelNo, u"12"},
        {Q::Code, u"5000", Q::Code, u"12"},
        {Q::SiteNo, u"", Q::SiteNo, u"005"},
        {Q::SiteNo, u"1234", Q::SiteNo, u"999"},
        {Q::Label, u"ABCDEFG", Q::Label, u"ABCDE"},
    };
    for (const auto& c : cases) {
        q.Commit(0, c.column, QString::fromUtf16(c.typed));
        EXPECT_EQ(q.Text(0, c.shown), QString::fromUtf16(c.text))
            << QString::fromUtf16(c.typed).toStdString();
    }
    q.Commit(0, Q::ChannelNo, {});
    for (Q::Column c : {Q::ChannelNo, Q::SiteNo, Q::Code, Q::Label})
        EXPECT_EQ(q.Text(0, c), QString());
    EXPECT_FALSE(q.InUse(0));
}

TEST(PdtQuickExch, AStoredRowWithoutThirdNumberShowsItsChannelAndStoresItWhenEdited)
{
    auto image = imageFor(0x12, 400, 470);
    CPdtQuickExch q(*image);
    using Q = CPdtQuickExch;
    Q::Entry e;
    e.second = 3;
    e.channel = 12;
    // Write stores the entry as it is, so the row has no third number. Text then shows the channel
    // in its place, and the next Commit, even of another column, stores that 12 as number and as
    // label.
    q.Write(4, e);
    EXPECT_EQ(q.Text(4, Q::Code), u"12"_qs);
    EXPECT_EQ(q.Text(4, Q::Label), u"12"_qs);
    EXPECT_EQ(q.Read(4).third, Q::kNone) << "showing stores nothing";
    q.Commit(4, Q::SiteNo, u"8"_qs);
    EXPECT_EQ(q.Read(4).third, 12);
    EXPECT_EQ(q.Read(4).text, u"12"_qs);
    EXPECT_EQ(q.Read(4).second, 8);
}

} // namespace
