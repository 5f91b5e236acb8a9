/*
 * Runs the analog channel rules and the analog grid against a channel table in memory: adding,
 * pasting and recreating channels, then showing and saving rows. A TableFixture supplies the
 * default data of a model, the test adjusts records directly, and calls that change the table go
 * through TABLE_OP. Results are read from the CHANNEL_INFO records and from m_channelExt, a
 * parallel array holding the train data of a channel. Channel numbers start at 1, while grid slots
 * and m_channelExt start at 0, so slot 3 is channel 4.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/analog/analogchannelrules.h"
#include "core/analog/analoggrid.h"
#include "core/channels/tablefixture.h"

namespace {

// The table does the adding and pasting; this object supplies what is particular to the analog
// list. It is const and shared by the tests.
const AnalogChannelRules kAnalog;

std::string text(const QString& s)
{
    return s.toStdString();
}

} // namespace

// ---- frequency cells ----

TEST(AnalogFreqCells, EqualFrequenciesInWholeHertzSwitchTalkaround)
{
    CHANNEL_INFO ch{};
    // Set beforehand so that the first call is seen to clear it. The two frequencies differ by 0.3
    // Hz and round to the same hertz; in the second call they are 1 Hz apart, which is enough to
    // switch FlagE6 off again.
    ch.FlagE7 = 1;
    ApplyFrequencyTalkaround(ch, 450.0000004, 450.0000001);
    EXPECT_EQ(ch.FlagE6, 1);
    EXPECT_EQ(ch.FlagE7, 0);
    ApplyFrequencyTalkaround(ch, 450.000001, 450.0);
    EXPECT_EQ(ch.FlagE6, 0);
}

// ---- new channels ----

// The frequency continuation from the last row, in the band of 400..470 MHz.
TEST(AnalogNewChannel, FrequenciesFollowTheLastRowWithinTheBand)
{
    // A new frequency is the last row's plus 0.025 MHz. 469.990 would give 470.015, above the
    // band, so channel 3 gets 400 + (3 - 1) * 0.025 = 400.050 instead. 469.975 gives exactly 470.0
    // and is kept. Receive and transmit are worked out separately, as the last row shows: only the
    // empty one restarts from the bottom.
    struct Case {
        double lastRx, lastTx;
        double rx, tx; // of the new channel, number 3
    } cases[] = {
        {450.0, 460.0, 450.025, 460.025},
        {469.990, 469.990, 400.050, 400.050}, // past the top: from the bottom by number
        {469.975, 469.975, 470.0, 470.0},     // the top itself is in the band
        {450.0, 0.0, 450.025, 400.050},       // an empty transmit cell does not give 0.025 MHz
    };
    for (const Case& c : cases) {
        TableFixture f("VR610");
        f.OnlyAnalog(2);
        // The two positions are swapped so that the last row is not the highest number. A rule
        // that followed channel numbers would continue from channel 2 and fail.
        f.Ch(1).ListPosition = 2; // the last row is channel 1
        f.Ch(2).ListPosition = 1;
        f.Ch(1).RxFreq = c.lastRx;
        f.Ch(1).TxFreq = c.lastTx;
        ChannelAddResult r;
        TABLE_OP(f, r = f.table->Add(kAnalog));
        ASSERT_EQ(r.number, 3);
        EXPECT_NEAR(f.Ch(3).RxFreq, c.rx, 1e-9) << c.lastRx;
        EXPECT_NEAR(f.Ch(3).TxFreq, c.tx, 1e-9) << c.lastTx;
    }
}

TEST(AnalogNewChannel, EmptyListAndTrainModelCountFromTheBottom)
{
    TableFixture f("VR610");
    f.Clear();
    // The digital channel takes number 1, so the new one gets number 2 and 400 + 1 * 0.025 =
    // 400.025 MHz. Its list position is still 1, because positions are counted within each list.
    f.Put(1, CHANNEL_LIST_DIGITAL, 1, "D");
    f.Rebuild();
    ChannelAddResult r;
    TABLE_OP(f, r = f.table->Add(kAnalog));
    EXPECT_EQ(r.number, 2);
    EXPECT_DOUBLE_EQ(f.Ch(2).RxFreq, 400.025);
    EXPECT_EQ(f.Ch(2).ListPosition, 1);

    TableFixture g("VR605");
    // On the train model the frequency comes from the channel number alone, although the default
    // data already has analog rows to continue from.
    TABLE_OP(g, r = g.table->Add(kAnalog));
    EXPECT_NEAR(g.Ch(r.number).RxFreq, 400 + (r.number - 1) * 0.025, 1e-9);
    EXPECT_EQ(g.Ch(r.number).TxFreq, g.Ch(r.number).RxFreq);
}

TEST(AnalogNewChannel, DefaultsByModelAndLanguage)
{
    // The channel spacing depends on the language base for VR610 (0 or 2), but VR605 gets 2 even
    // with the base that gives VR610 a 0. The name follows the new receive frequency as "A%.3f",
    // except on the train model, which numbers its names.
    struct Case {
        const char* model;
        int langBase;
        uint8_t spacing, reKey, train;
        const char* name;
    } cases[] = {
        {"VR610", 200000, 0, 0, 0, "A420.400"}, // on from the last default channel
        {"VR610", 100000, 2, 0, 0, "A420.400"},
        {"QJ205F", 200000, 0, 1, 0, "A420.400"},
        {"VR605", 200000, 2, 0, 1, "Train 1"},
    };
    for (const Case& c : cases) {
        TableFixture f(c.model, c.langBase);
        ChannelAddResult r;
        TABLE_OP(f, r = f.table->Add(kAnalog));
        const CHANNEL_INFO& ch = f.Ch(r.number);
        EXPECT_EQ(ch.Bandwidth, c.spacing) << c.model;
        EXPECT_EQ(ch.OptB3, c.reKey) << c.model;
        EXPECT_EQ(ch.UseExtension, c.train) << c.model;
        EXPECT_EQ(ch.FlagE6, 1) << "talkaround";
        EXPECT_EQ(ch.OptB1, 12) << "60 s time-out";
        EXPECT_EQ(ch.Word2, 0xFFFF) << "fields of other kinds stay as a free record has them";
        EXPECT_EQ(text(NameOf(ch)), c.name) << c.model;
        // The train record sits at the channel's number minus one and also repeats the number in
        // itself. A channel without the train flag must leave this record free, or the two arrays
        // would disagree about what the channel is.
        const CHANNEL_EXT_INFO& ext = f.image->m_channelExt[r.number - 1];
        if (c.train) {
            EXPECT_EQ(ext.ChannelNumber, r.number);
            EXPECT_EQ(ext.ExtOpt2, 8);
            EXPECT_EQ(ext.ExtNibbles, 0x10);
            EXPECT_EQ(ext.ExtOpt9, 0x87);
            EXPECT_STREQ(ext.ExtTone[6], "186.2");
            EXPECT_EQ(ext.ExtOpt4, 0xFF);
        } else {
            EXPECT_FALSE(ext.isUsed());
        }
    }
}

// "A%.3f" names are unique like every other name: against channels of every list.
TEST(AnalogNewChannel, FrequencyNamesAreMadeUnique)
{
    TableFixture f("VR610");
    f.OnlyAnalog(1);
    f.Put(2, CHANNEL_LIST_DIGITAL, 1, "A400.050");
    f.Put(3, CHANNEL_LIST_DIGITAL, 2, "A400.050 2");
    // Continuing from 400.025 gives 400.050, whose plain name and whose " 2" form are both taken
    // by digital channels. The new analog channel therefore has to end in " 3".
    f.Ch(1).RxFreq = f.Ch(1).TxFreq = 400.025;
    f.Rebuild();
    ChannelAddResult r;
    TABLE_OP(f, r = f.table->Add(kAnalog));
    EXPECT_EQ(text(NameOf(f.Ch(r.number))), "A400.050 3");
    // A result of 0 means that the grid's own name check accepts the generated name for this slot,
    // so adding a channel and editing its name agree on what is unique.
    EXPECT_EQ(f.table->GridNameRefusal(NameOf(f.Ch(r.number)), r.number - 1), 0);
}

// ---- paste and the train flag ----

TEST(AnalogPaste, CopiesTheSourceWithANewNumberedName)
{
    TableFixture f("VR610");
    const int source = 4; // the first default analog channel
    CHANNEL_INFO& s = f.Ch(source);
    s.OptA9 = 3;
    s.ScanList = 7;
    s.Word1 = 12;
    std::strcpy(s.RxTone, "67.0");
    ChannelPasteResult r;
    // The same source twice in one paste: each copy becomes a channel of its own, and the second
    // must see the name the first has just taken.
    const int rows[] = {source, source};
    TABLE_OP(f, r = f.table->Paste(kAnalog, rows));
    ASSERT_EQ(r.created.size(), 2u);
    const CHANNEL_INFO& c = f.Ch(r.created[0]);
    EXPECT_EQ(text(NameOf(c)), "Copy 1");
    EXPECT_EQ(text(NameOf(f.Ch(r.created[1]))), "Copy 2");
    EXPECT_EQ(c.RxFreq, s.RxFreq);
    EXPECT_EQ(c.OptA9, 3);
    EXPECT_EQ(c.ScanList, 7);
    EXPECT_EQ(c.Word1, 12);
    EXPECT_STREQ(c.RxTone, "67.0");
    EXPECT_EQ(c.UseExtension, 0);
    EXPECT_EQ(c.ExtCode, 0);
    // Paste copies chosen fields into a free record rather than the whole record. What it leaves
    // out keeps the free fill of 0xFF bytes instead of the source's value.
    EXPECT_EQ(c.OptD2, 0xFF) << "not copied: stays as a free record has it";
    EXPECT_EQ(c.Word2, 0xFFFF);
}

TEST(AnalogPaste, TrainChannelKeepsItsTrainRecord)
{
    TableFixture f("VR605");
    ChannelAddResult added;
    TABLE_OP(f, added = f.table->Add(kAnalog));
    CHANNEL_EXT_INFO& se = f.image->m_channelExt[added.number - 1];
    // Values are changed after the add, so that the checks below can tell a copied train record
    // from one freshly filled with defaults.
    std::strcpy(se.ExtTone[1], "D023N");
    se.ExtOpt1 = 6;
    f.Ch(added.number).ExtCode = 1;
    ChannelPasteResult r;
    const int rows[] = {added.number};
    TABLE_OP(f, r = f.table->Paste(kAnalog, rows));
    ASSERT_EQ(r.created.size(), 1u);
    const int n = r.created[0];
    const CHANNEL_EXT_INFO& ce = f.image->m_channelExt[n - 1];
    EXPECT_EQ(f.Ch(n).UseExtension, 1);
    EXPECT_EQ(f.Ch(n).ExtCode, 1);
    // The one field of the train record that must not be copied as it is: it has to name the new
    // channel, not the source.
    EXPECT_EQ(ce.ChannelNumber, n);
    EXPECT_EQ(ce.ExtOpt1, 6);
    EXPECT_EQ(0, std::memcmp(ce.ExtTone, se.ExtTone, sizeof ce.ExtTone));
    EXPECT_EQ(ce.ExtOpt4, 0xFF);
    // On the train model a copy gets the next train name instead of the "Copy 1" pattern.
    EXPECT_TRUE(NameOf(f.Ch(n)).startsWith("Train "));
}

TEST(AnalogTrainFlag, SwitchingRecreatesTheChannelKeepingNumberAndRow)
{
    TableFixture f("VR605");
    const int n = 4; // a default train channel "Train 1"
    // Both fields are given values other than the defaults, to show that recreating resets the
    // channel and does not merely flip its flag.
    f.Ch(n).OptC1 = 2;
    f.Ch(n).ScanList = 3;
    // Taken by value, because the record is rewritten by the calls below.
    const uint16_t row = f.Ch(n).ListPosition;
    TABLE_OP(f, ASSERT_TRUE(RecreateAnalogChannel(*f.table, n, false)));
    EXPECT_EQ(f.Ch(n).UseExtension, 0);
    EXPECT_FALSE(f.image->m_channelExt[n - 1].isUsed());
    EXPECT_EQ(f.Ch(n).ListPosition, row);
    EXPECT_EQ(f.Ch(n).OptC1, 0);
    EXPECT_EQ(f.Ch(n).ScanList, 0);
    // The name pattern follows the model and not the flag, so a normal channel on VR605 is still
    // called "Train" with a number. Its own old name does not count as taken, which is why it gets
    // 1 again.
    EXPECT_EQ(text(NameOf(f.Ch(n))), "Train 1") << "the lowest free number";
    TABLE_OP(f, ASSERT_TRUE(RecreateAnalogChannel(*f.table, n, true)));
    EXPECT_EQ(f.Ch(n).UseExtension, 1);
    EXPECT_EQ(f.image->m_channelExt[n - 1].ChannelNumber, n);
    EXPECT_FALSE(RecreateAnalogChannel(*f.table, 1, true)) << "a digital channel";
}

// ---- grid cells and the row save ----

TEST(AnalogGrid, ColumnsOfBothLayouts)
{
    // The train layout has one more column, placed before the frequencies, so each later index
    // moves up by one. Code must ask IndexOf instead of using fixed numbers, and must expect -1
    // for the train column in the normal layout.
    const AnalogGridLayout normal(false), train(true);
    EXPECT_EQ(normal.ColumnCount(), 11);
    EXPECT_EQ(train.ColumnCount(), 12);
    EXPECT_EQ(normal.IndexOf(AnalogColumn::Train), -1);
    EXPECT_EQ(normal.IndexOf(AnalogColumn::RxFreq), 1);
    EXPECT_EQ(train.IndexOf(AnalogColumn::RxFreq), 2);
    EXPECT_EQ(normal.IndexOf(AnalogColumn::Number), 10);
    // IndexOf and ColumnAt must be inverse to each other over the whole range. ColumnAt gives an
    // empty value past the end, so it may only be dereferenced below ColumnCount.
    for (const AnalogGridLayout* l : {&normal, &train})
        for (int i = 0; i < l->ColumnCount(); ++i)
            EXPECT_EQ(l->IndexOf(*l->ColumnAt(i)), i);
    EXPECT_FALSE(normal.ColumnAt(11));
}

// A reference that names nothing (0xFF, a free list, a level past the list) shows as none or the
// last entry and never indexes a table.
TEST(AnalogGrid, BadReferencesShowAsNone)
{
    TableFixture f("VR610");
    AnalogGridRules grid(*f.table, FakeText);
    const int slot = 3;
    // A channel names a scan list by number from 1, with 0 for none, so index 4 is list 5. The
    // loop then covers none, a list that is free, and a number beyond the table.
    f.image->m_scanLists[4].InUse = 0xFF;
    for (const uint8_t list : {uint8_t(0), uint8_t(5), uint8_t(0xFF)}) {
        f.Ch(slot + 1).ScanList = list;
        EXPECT_EQ(text(grid.CellText(slot, AnalogColumn::ScanList)), "none") << int(list);
    }
    f.Ch(slot + 1).OptC1 = 0xFF;
    EXPECT_EQ(text(grid.CellText(slot, AnalogColumn::Power)), "T4857");
    // 0xFF as the first character is what a free record holds there; it must be read as no tone
    // and not as text.
    f.Ch(slot + 1).RxTone[0] = char(0xFF);
    EXPECT_EQ(text(grid.CellText(slot, AnalogColumn::Decode)), "none");
    EXPECT_EQ(text(grid.CellText(0, AnalogColumn::Name)), "") << "a digital slot gives no values";
    // The filter row never matches channels of other lists.
    EXPECT_EQ(text(grid.FilterCellText(0, AnalogColumn::RxFreq)), "");
    EXPECT_EQ(text(grid.FilterCellText(slot, AnalogColumn::Name)), text(NameOf(f.Ch(slot + 1))));
}

TEST(AnalogGrid, TrainRowCells)
{
    TableFixture f("VR605");
    AnalogGridRules grid(*f.table, FakeText);
    const int slot = 3;
    // 9 lies just past the last point and is shown as point 1. One point stands for both
    // directions, so the receive and transmit cells read the same.
    f.image->m_channelExt[slot].ExtOpt1 = 9; // outside 1..8
    // Any value but 0 would not be proven by a 1 alone; 5 shows that the tone cells do not insist
    // on exactly 1.
    f.Ch(slot + 1).ExtCode = 5;
    const AnalogRowValues v = grid.RowValues(slot);
    EXPECT_TRUE(v.train);
    EXPECT_EQ(text(grid.CellText(slot, AnalogColumn::Train)), "yes");
    EXPECT_EQ(text(grid.CellText(slot, AnalogColumn::RxFreq)), "Point 1");
    EXPECT_EQ(text(grid.CellText(slot, AnalogColumn::TxFreq)), "Point 1");
    EXPECT_EQ(text(grid.CellText(slot, AnalogColumn::Decode)), "TrainTone");
    EXPECT_EQ(text(grid.CellText(slot, AnalogColumn::Encode)), "TrainTone");
    EXPECT_TRUE(grid.CellGrey(v, AnalogColumn::ScanList));
}

// Dependent fields of a row save.
TEST(AnalogGrid, RowSaveSetsItsDependentFields)
{
    // Without a decode tone, squelch modes 3 and 4 fall back to 0 while mode 2 stays, and admit 2
    // becomes 0. Receive only also resets admit 2, even with a tone. In row three the tone is
    // present and the two tones differ, so squelch 3, admit 2 and talkaround all survive.
    struct Case {
        const char* model;
        const char* decode;
        const char* encode;
        bool onlyRx;
        uint8_t squelch, admit;           // stored before
        uint8_t squelchAfter, admitAfter; // after
        uint8_t talkaroundAfter;
    } cases[] = {
        {"VR610", "", "", false, 3, 2, 0, 0, 0}, // no decode tone; equal tones clear talkaround
        {"VR610", "", "", false, 2, 2, 2, 0, 0},
        {"VR610", "67.0", "", false, 3, 2, 3, 2, 1},
        {"VR610", "67.0", "", true, 0, 2, 0, 0, 0}, // receive only clears talkaround
        {"VR610", "67.0", "67.0", false, 1, 1, 1, 1, 0},
        {"VR605", "", "", false, 4, 2, 0, 0, 1}, // the train model keeps talkaround
    };
    for (const Case& c : cases) {
        TableFixture f(c.model);
        AnalogGridRules grid(*f.table, FakeText);
        const int slot = 4;
        CHANNEL_INFO& ch = f.Ch(slot + 1);
        // Makes the row a normal one for VR605 too, so that the tone and squelch rules apply to it
        // and not those of a train row.
        ch.UseExtension = 0;
        ch.OptA9 = c.squelch;
        ch.OptC3 = c.admit;
        ch.FlagE6 = 1;
        // Read after the record has been prepared: a save takes the complete row, so the values a
        // case does not override must match what is stored.
        AnalogRowValues v = grid.RowValues(slot);
        v.decode = c.decode;
        v.encode = c.encode;
        v.onlyRx = c.onlyRx;
        TABLE_OP(f, ASSERT_TRUE(SaveAnalogRow(*f.table, slot, ch.ListPosition, v)));
        EXPECT_EQ(ch.OptA9, c.squelchAfter) << c.model << c.decode << int(c.squelch);
        EXPECT_EQ(ch.OptC3, c.admitAfter) << c.model << c.decode << int(c.squelch);
        EXPECT_EQ(ch.FlagE6, c.talkaroundAfter) << c.model << c.decode << c.encode;
        EXPECT_STREQ(ch.RxTone, c.decode);
    }
}

TEST(AnalogGrid, TrainRowSaveStoresTheTrainFields)
{
    TableFixture f("VR605");
    AnalogGridRules grid(*f.table, FakeText);
    const int slot = 3;
    CHANNEL_INFO& ch = f.Ch(slot + 1);
    // A copy of the number, since ch refers to the record that the save is about to change.
    const double rx = ch.RxFreq;
    // A tone and a squelch mode left over from a normal channel. Saving the row as a train row
    // must clear both, as its tone comes from the train flag.
    std::strcpy(ch.TxTone, "67.0");
    ch.OptA9 = 3;
    AnalogRowValues v = grid.RowValues(slot);
    v.freqPoint = 5;
    v.trainTone = true;
    v.rxFreq = 999; // a train row does not store frequencies
    TABLE_OP(f, ASSERT_TRUE(SaveAnalogRow(*f.table, slot, ch.ListPosition, v)));
    EXPECT_EQ(f.image->m_channelExt[slot].ExtOpt1, 5);
    EXPECT_EQ(ch.ExtCode, 1);
    EXPECT_EQ(ch.TxTone[0], '\0');
    EXPECT_EQ(ch.OptA9, 0);
    EXPECT_EQ(ch.RxFreq, rx);
    EXPECT_FALSE(SaveAnalogRow(*f.table, 0, 1, v)) << "a digital slot";

    // A train row whose train record is missing (a damaged file) gets one, so the point is kept.
    std::memset(static_cast<void*>(&f.image->m_channelExt[slot]), 0xFF, sizeof(CHANNEL_EXT_INFO));
    // A point other than the 5 saved above, so the value found afterwards can only come from this
    // save.
    v.freqPoint = 7;
    TABLE_OP(f, ASSERT_TRUE(SaveAnalogRow(*f.table, slot, ch.ListPosition, v)));
    EXPECT_EQ(f.image->m_channelExt[slot].ChannelNumber, slot + 1);
    EXPECT_EQ(f.image->m_channelExt[slot].ExtOpt1, 7);
}
