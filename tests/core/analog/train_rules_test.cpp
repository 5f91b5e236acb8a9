/*
 * Checks the train settings rules without a page. One test drives the two dependent scan lists and
 * shows when a new home choice resets the communication choice. The others cover the byte that
 * holds both scan choices, the load and store round trip of channel values, and the hold time
 * texts.
 */
#include <gtest/gtest.h>

#include "core/analog/trainrules.h"

TEST(TrainScanGroups, CommunicationScanFollowsTheHomeScan)
{
    EXPECT_EQ(CommScanEntries(0, "off"), (QStringList{"F1-F4", "F1-F3"}));
    EXPECT_EQ(CommScanEntries(1, "off"), (QStringList{"off", "F2,F4"}));
    TrainScanGroups g;
    ASSERT_TRUE(g.SelectHomeScan(1));
    EXPECT_EQ(g.CommScan(), 0);
    // Moves off entry 0, where the home choice left it, so that an unwanted reset would show in
    // the next check.
    g.SelectCommScan(1);
    EXPECT_FALSE(g.SelectHomeScan(1)) << "the same entry again keeps the choice";
    EXPECT_EQ(g.CommScan(), 1);
    ASSERT_TRUE(g.SelectHomeScan(0));
    EXPECT_EQ(g.CommScan(), 1);
    // Home entry 0 brings the communication choice to 1, so starting from 0 proves that the forced
    // call rebuilds although the home entry is unchanged.
    g.SelectCommScan(0);
    ASSERT_TRUE(g.SelectHomeScan(0, true)) << "a load rebuilds the list";
    EXPECT_EQ(g.CommScan(), 1);
}

TEST(TrainScanGroups, NibblesAndNoSelection)
{
    // The home entry sits in the low four bits and the communication entry in the high four, with
    // -1 stored as 0xF: home -1 and communication 1 pack to 0x1F.
    struct Case {
        int home, comm;
        uint8_t packed;
    } cases[] = {{0, 1, 0x10}, {1, 0, 0x01}, {-1, 1, 0x1F}, {0, -1, 0xF0}, {-1, -1, 0xFF}};
    for (const Case& c : cases) {
        EXPECT_EQ(PackScanGroups(c.home, c.comm), c.packed);
        EXPECT_EQ(HomeScanOf(c.packed), c.home);
        EXPECT_EQ(CommScanOf(c.packed), c.comm);
    }
}

TEST(TrainValues, LoadShowsWhatTheListsOfferAndStoreWritesIt)
{
    // Values the lists do not offer become 1 on the round trip: point 9 and decode tone 5 are
    // stored as 1 and 1, while 3 and 0 survive.
    struct Case {
        uint8_t point;
        uint16_t decodeTone;
        uint8_t pointAfter;
        uint16_t decodeAfter;
    } cases[] = {{3, 0, 3, 0}, {9, 5, 1, 1}, {0, 1, 1, 1}, {0xFF, 0xFFFF, 1, 1}};
    for (const Case& c : cases) {
        CHANNEL_INFO ch{};
        CHANNEL_EXT_INFO ext{};
        ext.ExtOpt1 = c.point;
        ch.ExtCode = c.decodeTone;
        std::strcpy(ext.ExtTone[0], "67.0");
        const TrainChannelValues v = LoadTrainValues(ch, ext);
        StoreTrainValues(v, ch, ext);
        EXPECT_EQ(ext.ExtOpt1, c.pointAfter) << int(c.point);
        EXPECT_EQ(ch.ExtCode, c.decodeAfter) << c.decodeTone;
        EXPECT_STREQ(ext.ExtTone[0], "67.0");
        EXPECT_EQ(ext.ExtTone[1][0], '\0');
    }
}

TEST(TrainValues, HoldTime)
{
    EXPECT_EQ(HoldTimeText(0, "off"), "off");
    EXPECT_EQ(HoldTimeText(3, "off"), "3");
    EXPECT_EQ(HoldTimeValue("off", "off"), 0);
    EXPECT_EQ(HoldTimeValue("3", "off"), 3);
    EXPECT_EQ(HoldTimeValue("15", "off"), 15);
    EXPECT_EQ(FreqPointText(8, "Point"), "Point 8");
}
