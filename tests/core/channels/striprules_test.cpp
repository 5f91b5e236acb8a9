// The strip arithmetic and the record rules shared by the zone, scan-list and roaming-list pages.

#include <gtest/gtest.h>

#include "channelgroups_fixture.h"
#include "core/channels/roamlistrules.h"
#include "core/channels/scanlistrules.h"
#include "core/channels/zonerules.h"

TEST(StripRules, JumpAcceptsOnlyTheRecordsThePageShows)
{
    struct Case {
        const StripParams& strip;
        const char* text;
        int index;
    };
    const Case cases[] = {
        {ZoneStrip(), "248", 247},     {ZoneStrip(), "249", -1},     {ZoneStrip(), "0", -1},
        {ZoneStrip(), "-3", -1},       {ZoneStrip(), "abc", -1},     {ZoneStrip(), "", -1},
        {ScanListStrip(), "128", 127}, {ScanListStrip(), "129", -1}, {RoamListStrip(), "32", 31},
        {RoamListStrip(), "33", -1},   {RoamListStrip(), " 1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JumpTarget(c.strip, QString::fromLatin1(c.text)), c.index) << c.text;
    EXPECT_EQ(StripFirstOf(247), 240);
    EXPECT_EQ(StripFirstOf(31), 24);
}

TEST(StripRules, StripButtonsStayWithinTheShownRecords)
{
    const StripParams& zone = ZoneStrip();
    EXPECT_EQ(LastStripFirst(zone), 240);
    EXPECT_EQ(LastStripFirst(ScanListStrip()), 120);
    EXPECT_EQ(LastStripFirst(RoamListStrip()), 24);
    EXPECT_EQ(StripMoveTarget(zone, 240, StripMove::Next), -1);
    EXPECT_EQ(StripMoveTarget(zone, 232, StripMove::Next), 240);
    EXPECT_EQ(StripMoveTarget(zone, 0, StripMove::Previous), -1);
    EXPECT_EQ(StripMoveTarget(zone, 16, StripMove::Last), 240);
    EXPECT_EQ(StripMoveTarget(RoamListStrip(), 8, StripMove::First), 0);
    EXPECT_FALSE(CanStripBack(0));
    EXPECT_TRUE(CanStripBack(8));
    EXPECT_TRUE(CanStripForward(zone, 232));
    EXPECT_FALSE(CanStripForward(zone, 240));
    EXPECT_FALSE(CanStripForward(RoamListStrip(), 24));
}

// One window of eight serves every strip page, whatever the size of its table: windows start at
// multiples of eight, so the last one of a table that is not a multiple of eight is partly empty
// and its empty tabs stand for no record.
TEST(StripRules, WindowOfEightOverTablesOfAnySize)
{
    CStripWindow ten(10);
    EXPECT_TRUE(ten.HasNavigation());
    EXPECT_EQ(ten.MoveTarget(StripMove::Next), 8);
    EXPECT_EQ(ten.MoveTarget(StripMove::Last), 8);
    EXPECT_EQ(ten.MoveTarget(StripMove::Previous), -1);
    EXPECT_FALSE(ten.Show(2, 2)); // no window starts there
    EXPECT_FALSE(ten.Show(8, 10));
    EXPECT_EQ(ten.First(), 0);
    EXPECT_TRUE(ten.Show(8, 9));
    EXPECT_EQ(ten.CurrentTab(), 1);
    EXPECT_TRUE(ten.CanBack());
    EXPECT_FALSE(ten.CanForward());
    EXPECT_EQ(ten.MoveTarget(StripMove::Next), -1);
    const std::vector<QString> names = ten.TabNames(u"Rec %1"_qs);
    ASSERT_EQ(names.size(), 8U);
    EXPECT_EQ(names[0], u"Rec 9"_qs);
    EXPECT_EQ(names[1], u"Rec 10"_qs);
    EXPECT_EQ(names[2], QString());
    EXPECT_EQ(ten.RecordAt(2), -1);
    EXPECT_FALSE(ten.SelectTab(2));
    EXPECT_EQ(ten.Current(), 9);
    EXPECT_TRUE(ten.SelectTab(0));
    EXPECT_EQ(ten.Current(), 8);
    EXPECT_EQ(ten.JumpTarget(u"3"_qs), 2);
    EXPECT_EQ(ten.JumpTarget(u"11"_qs), -1);
    EXPECT_TRUE(ten.ShowRecord(2));
    EXPECT_EQ(ten.First(), 0);
    EXPECT_FALSE(ten.ShowRecord(10));

    CStripWindow small(5); // a table of five: five tabs and no navigation
    EXPECT_FALSE(small.HasNavigation());
    EXPECT_EQ(small.TabCount(), 5);
    EXPECT_EQ(small.TabNames(u"Sys %1"_qs).back(), u"Sys 5"_qs);
    EXPECT_EQ(small.MoveTarget(StripMove::Last), 0);
    EXPECT_EQ(CStripWindow(0).Shown(), 1);

    const auto inUse = [](int i) { return i == 4; };
    EXPECT_FALSE(OtherRecordInUse(10, 4, inUse));
    EXPECT_TRUE(OtherRecordInUse(10, 3, inUse));
}

// The later record of the first equal pair is reported, whichever record is being renamed; free
// records never take part.
TEST(StripRules, DuplicateNamesReportTheLaterRecordOfTheFirstPair)
{
    auto t = EmptyTables();
    UseRecord(t->m_zones[3], u"North"_qs);
    UseRecord(t->m_zones[9], u"North"_qs);
    EXPECT_EQ(FindDuplicateName(t->m_zones, MAX_ZONES), 9);
    UseRecord(t->m_zones[9], u"north"_qs); // case counts
    EXPECT_EQ(FindDuplicateName(t->m_zones, MAX_ZONES), -1);

    UseRecord(t->m_zones[1], u"Old"_qs);
    UseRecord(t->m_zones[2], u"Old"_qs);
    UseRecord(t->m_zones[250], u"New"_qs); // beyond the shown zones, still compared
    UseRecord(t->m_zones[251], u"New"_qs);
    EXPECT_EQ(FindDuplicateName(t->m_zones, MAX_ZONES), 2);

    auto free = EmptyTables();
    EXPECT_EQ(FindDuplicateName(free->m_roamLists, MAX_ROAM_LISTS), -1);
    EXPECT_TRUE(OtherRecordInUse(t->m_zones, MAX_ZONES, 3));
    UseRecord(free->m_scanLists[200], u"Only"_qs);
    EXPECT_FALSE(OtherRecordInUse(free->m_scanLists, MAX_SCAN_LISTS, 200));
    EXPECT_TRUE(OtherRecordInUse(free->m_scanLists, MAX_SCAN_LISTS, 0));
}

TEST(StripRules, SortedInsertKeepsAscendingNumbersBehindTheFixedEntry)
{
    // A list stored as 9, 3, 5 behind the fixed entry: 4 goes before 9, the first greater number.
    EXPECT_EQ(SortedInsertPos({0, 9, 3, 5}, 1, 4), 1);
    EXPECT_EQ(SortedInsertPos({0, 3, 7}, 1, 12), 3);
    EXPECT_EQ(SortedInsertPos({0}, 1, 7), 1);
    std::vector<uint32_t> list{0};
    for (uint32_t n : {7u, 3u, 12u})
        list.insert(list.begin() + SortedInsertPos(list, 1, n), n);
    EXPECT_EQ(list, (std::vector<uint32_t>{0, 3, 7, 12}));
    EXPECT_EQ(SelectionAfterRemoval(2, 2), 1);
    EXPECT_EQ(SelectionAfterRemoval(0, 3), 0);
    EXPECT_EQ(SelectionAfterRemoval(0, 0), -1);
}

TEST(StripRules, NamesStopAtTheirTerminator)
{
    char16_t field[RECORD_NAME_UNITS];
    std::fill(std::begin(field), std::end(field), char16_t(0xFFFF));
    EXPECT_EQ(RecordNameText(field, RECORD_NAME_UNITS), QString());
    StoreRecordName(field, RECORD_NAME_UNITS, u"A name longer than sixteen"_qs);
    EXPECT_EQ(RecordNameText(field, RECORD_NAME_UNITS), u"A name longer th"_qs);
    EXPECT_EQ(field[16], 0);
}
