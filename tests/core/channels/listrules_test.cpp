// Scan lists and roaming lists: which channels may join, the value conversions, the priority
// channels and the channels' references to a list.

#include <gtest/gtest.h>

#include "channelgroups_fixture.h"
#include "core/channels/roamlistrules.h"
#include "core/channels/scanlistrules.h"

// Checks the rule functions for scan lists and roaming lists directly on in-memory tables, with no
// form or page involved. Each test starts from its own data, either empty tables filled through
// AddChannel or a list record built by hand or by StoreRoamList, and compares what the rules
// return or leave in the records. Channel numbers count from 1 while the channel table counts from
// 0, so channel 1 is m_channels[0]. No state passes between tests, so their order does not matter.
TEST(ScanListRules, EligibleChannels)
{
    auto t = EmptyTables();
    AddChannel(*t, 1, CHANNEL_KIND_ANALOG, u"Plain"_qs);
    AddChannel(*t, 2, CHANNEL_KIND_ANALOG, u"Train"_qs).UseExtension = 1;
    AddChannel(*t, 3, CHANNEL_KIND_DIGITAL, u"Digital"_qs).UseExtension = 1;
    AddChannel(*t, 4, CHANNEL_KIND_DIGITAL, u"Repeater"_qs).FlagD10 = 1;
    // With true, analog channel 2 drops out over UseExtension, while digital channel 3 stays with
    // the same field set. Channel 4 is out in both calls because of FlagD10.
    EXPECT_EQ(ScanEligibleChannels(*t, true), (std::vector<uint16_t>{1, 3}));
    EXPECT_EQ(ScanEligibleChannels(*t, false), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_TRUE(IsTrainModel(u"VR605"_qs));
    EXPECT_FALSE(IsTrainModel(u"VR615"_qs));
}

// Typed text -> text after the focus leaves -> stored value -> text shown again.
TEST(ScanListRules, TimeConversions)
{
    struct Case {
        int which;
        const char* typed;
        const char* corrected;
        uint8_t stored;
    };
    // ScanTimeA stores quarters, so 7.3 becomes 7.25 and is stored as 7.25 * 4 = 29. ScanTimeB and
    // ScanTimeD store steps of 25, and ScanTimeC halves. The 9999 row stops at 6375 because 255 *
    // 25 is the most a uint8_t can carry.
    const Case cases[] = {
        {ScanTimeA, "7.3", "7.25", 29},   {ScanTimeA, "0", "0.50", 2},  {ScanTimeA, "100", "7.50", 30},
        {ScanTimeA, "2", "2.00", 8},      {ScanTimeB, "60", "50", 2},   {ScanTimeB, "510", "500", 20},
        {ScanTimeB, "9999", "6375", 255}, {ScanTimeC, "3.7", "3.5", 7}, {ScanTimeC, "0.2", "0.5", 1},
        {ScanTimeC, "12", "10.0", 20},    {ScanTimeD, "30", "25", 1},   {ScanTimeD, "1010", "1000", 40},
        {ScanTimeD, "x", "0", 0},
    };
    for (const Case& c : cases) {
        const QString corrected = ScanTimeCorrected(c.which, QString::fromLatin1(c.typed));
        EXPECT_EQ(corrected, QString::fromLatin1(c.corrected)) << c.which << " " << c.typed;
        EXPECT_EQ(ScanTimeStored(c.which, corrected), c.stored) << c.which << " " << c.typed;
        // Shown text must convert back to the same stored value, or merely displaying and saving a
        // list would alter it.
        EXPECT_EQ(ScanTimeStored(c.which, ScanTimeText(c.which, c.stored)), c.stored);
    }
    EXPECT_EQ(ScanTimeText(ScanTimeA, 8), u"2.00"_qs);
    EXPECT_EQ(ScanTimeText(ScanTimeB, 20), u"500"_qs);
    EXPECT_EQ(ScanTimeText(ScanTimeC, 6), u"3.0"_qs);
    EXPECT_EQ(ScanTimeText(ScanTimeD, 0), u"0"_qs);
    // A stored value off the range is shown and stored back as it is.
    EXPECT_EQ(ScanTimeStored(ScanTimeA, ScanTimeText(ScanTimeA, 0)), 0);
}

TEST(ScanListRules, PriorityChannels)
{
    ScanPriority prio[2] = {{}, {PriorityMember, 9}};
    SetScanPriority(prio, 0, {PriorityMember, 9}); // priority 2's channel moves to priority 1
    EXPECT_EQ(prio[0], (ScanPriority{PriorityMember, 9}));
    EXPECT_EQ(prio[1], ScanPriority{});
    // This kind names no member, so its channel is 0xFFFF.
    SetScanPriority(prio, 1, {PrioritySelected, 0xFFFF});
    SetScanPriority(prio, 0, {PriorityMember, 9}); // the same again clears it
    EXPECT_EQ(prio[0], ScanPriority{});
    EXPECT_EQ(prio[1], (ScanPriority{PrioritySelected, 0xFFFF}));

    // A stored priority counts only if its channel is among the members: 9 is not in {3, 5}, so
    // none results. PrioritySelected needs no member and drops the number 5 it was given, and the
    // unknown kind 7 gives none although channel 5 is listed.
    EXPECT_EQ(ScanPriorityOf(PriorityMember, 9, {3, 5}), ScanPriority{});
    EXPECT_EQ(ScanPriorityOf(PriorityMember, 5, {3, 5}), (ScanPriority{PriorityMember, 5}));
    EXPECT_EQ(ScanPriorityOf(PrioritySelected, 5, {}), (ScanPriority{PrioritySelected, 0xFFFF}));
    EXPECT_EQ(ScanPriorityOf(7, 5, {5}), ScanPriority{});
}

TEST(ScanListRules, ListedMembersKeepTheirStoredOrder)
{
    auto t = EmptyTables();
    for (int n : {3, 5, 9})
        AddChannel(*t, n, CHANNEL_KIND_ANALOG, QString::number(n));
    SCAN_LIST_INFO s;
    // Must come before the fields are set, since it resets the whole record to the free state.
    fillFree(s);
    s.InUse = 0;
    s.MemberCount = 4;
    s.Members[0] = 9;
    s.Members[1] = 3;
    s.Members[2] = 4; // a free slot
    s.Members[3] = 5;
    EXPECT_EQ(ScanListedMembers(*t, s), (std::vector<uint16_t>{9, 3, 5}));
    // The members are still in the array, so this count has to be read as zero and not cut down to
    // the array's size.
    s.MemberCount = 0xFFFF; // a stored count of none
    EXPECT_TRUE(ScanListedMembers(*t, s).empty());
}

// Only the channels naming the list drop it; free records are left as they are.
TEST(ChannelGroupRules, ClearingReferencesToAList)
{
    auto t = EmptyTables();
    AddChannel(*t, 1, CHANNEL_KIND_ANALOG, u"a"_qs).ScanList = 4;
    AddChannel(*t, 2, CHANNEL_KIND_DIGITAL, u"b"_qs).ScanList = 5;
    AddChannel(*t, 3, CHANNEL_KIND_DIGITAL, u"c"_qs).RoamList = 4;
    AddChannel(*t, 4, CHANNEL_KIND_DIGITAL, u"d"_qs).RoamList = 6;
    t->m_channels[9].ScanList = 4; // a free record
    EXPECT_TRUE(ClearScanListUse(*t, 4));
    // Channel 1 was cleared by the first call and the free record does not count, so nothing
    // changes and the result is false.
    EXPECT_FALSE(ClearScanListUse(*t, 4));
    EXPECT_EQ(t->m_channels[0].ScanList, 0);
    EXPECT_EQ(t->m_channels[1].ScanList, 5);
    EXPECT_EQ(t->m_channels[9].ScanList, 4);
    EXPECT_TRUE(ClearRoamListReferences(*t, 4));
    EXPECT_EQ(t->m_channels[2].RoamList, 0);
    EXPECT_EQ(t->m_channels[3].RoamList, 6);
}

// Digital channels with roaming on, and no others: not analog, relay or dual-network ones, not a
// channel with roaming off. Members match by number, so names differing only in case both stay.
TEST(RoamListRules, MembersAreDigitalChannelsWithRoamingOn)
{
    auto t = EmptyTables();
    AddChannel(*t, 1, CHANNEL_KIND_DIGITAL, u"Roam"_qs).FlagD6 = 1;
    AddChannel(*t, 2, CHANNEL_KIND_DIGITAL, u"ROAM"_qs).FlagD6 = 1;
    AddChannel(*t, 3, CHANNEL_KIND_DIGITAL, u"Off"_qs);
    AddChannel(*t, 4, CHANNEL_KIND_ANALOG, u"Analog"_qs).FlagD6 = 1;
    AddChannel(*t, 5, CHANNEL_KIND_DUAL, u"Dual"_qs).FlagD6 = 1;
    AddChannel(*t, 6, CHANNEL_KIND_TRUNK, u"Relay"_qs).FlagD6 = 1;
    AddChannel(*t, 7, CHANNEL_KIND_DIGITAL, u"Seven"_qs).FlagD6 = 1;
    EXPECT_EQ(RoamEligibleChannels(*t), (std::vector<uint16_t>{1, 2, 7}));

    ROAM_LIST_INFO r;
    StoreRoamList(r, 0, true, u"List"_qs, {}, {7, 2, 1, 3, 4, 5, 6, 9, 2});
    // The given order survives. Channels 3 to 6 are not eligible, 9 was never added, and the
    // second 2 is dropped as a repeat.
    EXPECT_EQ(RoamListedMembers(*t, r), (std::vector<uint16_t>{7, 2, 1}));
}

TEST(RoamListRules, ValueCorrections)
{
    struct Case {
        QString (*correct)(const QString&);
        const char* typed;
        const char* shown;
    };
    // Level A is held to -120 through -80, level B to -80 through -60 and value C to 10 through
    // 600. For both levels, text that is no number gives the upper end.
    const Case cases[] = {
        {RoamLevelACorrected, "-50", "-80"},   {RoamLevelACorrected, "-130", "-120"},
        {RoamLevelACorrected, "x", "-80"},     {RoamLevelACorrected, "-79", "-80"},
        {RoamLevelACorrected, "-100", "-100"}, {RoamLevelBCorrected, "x", "-60"},
        {RoamLevelBCorrected, "-90", "-80"},   {RoamLevelBCorrected, "-70", "-70"},
        {RoamValueCCorrected, "5", "10"},      {RoamValueCCorrected, "700", "600"},
        {RoamValueCCorrected, "77", "77"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.correct(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.typed;
}

TEST(RoamListRules, StoredValuesAndFreeLists)
{
    ROAM_LIST_INFO r;
    // The index counts from 0 and the stored ListNumber from 1, so index 9 gives list 10.
    StoreRoamList(r, 9, true, u"Roam 10"_qs, {-120, -60, 600}, {3, 7, 12});
    EXPECT_TRUE(r.isUsed());
    EXPECT_EQ(r.R1, 0);
    // Stored as the distance above level B's low end: -60 - (-80) = 20.
    EXPECT_EQ(r.R2, 20);
    EXPECT_EQ(r.R3, 600);
    EXPECT_EQ(r.ListNumber, 10);
    EXPECT_EQ(r.MemberCount, 3);
    EXPECT_EQ(r.Members[2], 12);
    EXPECT_EQ(r.Members[3], 0xFFFF);
    EXPECT_EQ(RoamValuesOf(r), (RoamValues{-120, -60, 600}));

    ROAM_LIST_INFO freeList;
    fillFree(freeList);
    // The record still holds the list stored above. With no members it must end up equal to a free
    // one despite the true passed for in use, with no old name, number or values left behind.
    StoreRoamList(r, 9, true, u"Roam 10"_qs, {}, {});
    EXPECT_EQ(r, freeList);
}
