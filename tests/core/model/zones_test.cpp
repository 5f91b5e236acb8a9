// Zones, scan lists and roaming lists: their load rules against the channel table, the firmware
// gates, the bounds on stored counts, and the channel references to lists.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/config/globals.h"
#include "core/model/channelpack.h"
#include "modeltestutil.h"
#include "trunktestutil.h"

namespace {

// Taking the array by reference lets sizeof cover the whole field, so the units after the
// terminating zero are 0xFFFF. The text must be shorter than RECORD_NAME_UNITS, as the loop has no
// bound.
void setName(char16_t (&field)[RECORD_NAME_UNITS], const char16_t* text)
{
    std::memset(field, 0xFF, sizeof field);
    int n = 0;
    for (; text[n]; ++n)
        field[n] = text[n];
    field[n] = 0;
}

// Starts from a free record, so the places after the last channel keep the free filling, and then
// marks it used with InUse = 0. The channel numbers are stored unchecked, which lets the load
// tests pass in numbers such as 0 or 2000. The caller puts the result at index number - 1 unless
// the row is about a wrong number.
ZONE_INFO zone(int number, std::initializer_list<uint16_t> channels)
{
    ZONE_INFO z;
    fillFree(z);
    z.InUse = 0;
    setName(z.Name, u"Zone");
    z.ZoneNumber = uint16_t(number);
    z.ChannelCount = uint16_t(channels.size());
    int k = 0;
    for (uint16_t c : channels)
        z.Channels[k++] = c;
    return z;
}

// Works like zone(). R1, R2 and R3 get values that differ from each other, so a comparison of
// whole records would notice if two of them were swapped or lost.
ROAM_LIST_INFO roamList(int number, std::initializer_list<uint16_t> members)
{
    ROAM_LIST_INFO r;
    fillFree(r);
    r.InUse = 0;
    r.R1 = 1;
    r.R2 = 2;
    r.R3 = 0x1234;
    setName(r.Name, u"Roaming");
    r.ListNumber = uint16_t(number);
    r.MemberCount = uint16_t(members.size());
    int k = 0;
    for (uint16_t c : members)
        r.Members[k++] = c;
    return r;
}

// VR620 with band 1: channels 1-3 digital and 4-6 analog by default.
std::unique_ptr<CMachineData> image()
{
    return DefaultImage(QStringLiteral("VR620"), 0x04);
}

} // namespace

TEST(ChannelGroups, AFreshImageHasNoListInUse)
{
    // No defaults are run here. Since InUse = 0 marks a record as used, an image that was merely
    // zeroed would appear full of lists, so construction itself has to leave the records free.
    auto fresh = std::make_unique<CMachineData>();
    for (int i = 0; i < MAX_ZONES; ++i)
        EXPECT_FALSE(fresh->m_zones[i].isUsed() || fresh->m_roamLists[i].isUsed()) << i;
    for (const SCAN_LIST_INFO& s : fresh->m_scanLists)
        EXPECT_FALSE(s.isUsed());
}

// Band 1 gives six channels and band 0 twelve. On VR605 the zone starts with the second half of
// the channel numbers, so six channels come out as 4, 5, 6, 1, 2, 3.
TEST(ChannelGroups, Defaults)
{
    const struct {
        const char* model;
        int band;
        std::vector<uint16_t> zone;
    } cases[] = {
        {"VR620", 1, {1, 2, 3, 4, 5, 6}},
        {"VR620", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"VR605", 1, {4, 5, 6, 1, 2, 3}}, // the analog half first
        {"VR605", 0, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " band " + std::to_string(c.band));
        SetModelState(QString::fromLatin1(c.model), 0x04);
        auto m = std::make_unique<CMachineData>();
        // The default names are built from these two texts, so the environment has to be set
        // before InitAllDefaults runs: "Zone" becomes "Zone 1".
        ImageEnv env;
        env.texts = {{90021, QStringLiteral("Zone")}, {1462, QStringLiteral("Scan")}};
        m->SetEnv(env);
        m->InitAllDefaults(ModelState::Chosen(QString::fromLatin1(c.model), 0x04, c.band, 400, 470));
        const ZONE_INFO& z = m->m_zones[0];
        ASSERT_TRUE(z.isUsed());
        EXPECT_EQ(QString::fromUtf16(z.Name), QStringLiteral("Zone 1"));
        EXPECT_EQ(z.ZoneNumber, 1);
        EXPECT_EQ(std::vector<uint16_t>(z.Channels, z.Channels + z.ChannelCount), c.zone);
        // The place right after the last channel must still be free, which shows that the defaults
        // wrote no more entries than the count says.
        EXPECT_EQ(z.Channels[z.ChannelCount], 0xFFFF);
        const SCAN_LIST_INFO& s = m->m_scanLists[0];
        ASSERT_TRUE(s.isUsed());
        EXPECT_EQ(QString::fromUtf16(s.Name), QStringLiteral("Scan 1"));
        // The scan list holds channels 1 and 2 on each row, even on VR605 where the zone begins
        // with other numbers.
        EXPECT_EQ(s.MemberCount, 2);
        EXPECT_EQ(s.Members[0], 1);
        EXPECT_EQ(s.Members[1], 2);
        EXPECT_EQ(s.S3 + s.S4 + s.S6 + s.S7 + s.S8, 3 + 3 + 8 + 20 + 6);
        EXPECT_EQ(s.F2 + s.F3 + s.F8, 3);
        for (int i = 1; i < MAX_ZONES; ++i)
            EXPECT_FALSE(m->m_zones[i].isUsed() || m->m_scanLists[i].isUsed());
        for (const ROAM_LIST_INFO& r : m->m_roamLists)
            EXPECT_FALSE(r.isUsed());
    }
}

// A zone's entries are checked against the loaded channels; roaming-list members never are.
TEST(ChannelGroups, LoadChecks)
{
    const struct {
        const char* what;
        const char16_t* version;
        std::function<void(CMachineData&)> prepare;
        std::function<void(const CMachineData&)> check;
    } cases[] = {
        {"entries naming no channel are removed", u"V3.37",
         [](CMachineData& m) {
             // Channels 1-6 exist here, so 2000 and 0 are dropped and 5 moves up to stand right
             // behind 3.
             m.m_zones[1] = zone(2, {3, 2000, 0, 5});
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_zones[1].ChannelCount, 2);
             EXPECT_EQ(m.m_zones[1].Channels[0], 3);
             EXPECT_EQ(m.m_zones[1].Channels[1], 5);
         }},
        {"neighbouring bad entries each checked once", u"V3.37",
         [](CMachineData& m) {
             // Removing an entry moves the next one into its place, so that place has to be looked
             // at again; a loop that simply stepped on would miss the second 0. Channel 7 is in
             // range but not in use, and goes as well. Only channel 1 is left.
             m.m_zones[1] = zone(2, {0, 0, 7, 1, 900});
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_zones[1].ChannelCount, 1);
             EXPECT_EQ(m.m_zones[1].Channels[0], 1);
         }},
        {"a zone with no channel left is freed", u"V3.37",
         [](CMachineData& m) {
             m.m_zones[4] = zone(5, {900, 901});
         },
         [](const CMachineData& m) { EXPECT_FALSE(m.m_zones[4].isUsed()); }},
        {"a stored count past the places is bounded", u"V3.37",
         [](CMachineData& m) {
             m.m_zones[1] = zone(2, {1, 2});
             // Each place holds the valid channel 3, so no entry is removed and the count that
             // comes back shows the bound alone. It also shows that repeated channels are kept.
             m.m_zones[1].ChannelCount = 300;
             for (uint16_t& c : m.m_zones[1].Channels)
                 c = 3;
         },
         [](const CMachineData& m) { EXPECT_EQ(m.m_zones[1].ChannelCount, MAX_ZONE_CHANNELS); }},
        {"firmware 1.64 takes the default zone", u"V1.64",
         [](CMachineData& m) {
             // This row and the next save the same two zones and differ only in the version. At
             // 1.64 both are ignored: zone 1 comes back as the default with six channels and zone
             // 8 is free. At 1.65 zone 1 has its single channel.
             m.m_zones[0] = zone(1, {2});
             m.m_zones[7] = zone(8, {3});
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_zones[0].ChannelCount, 6);
             EXPECT_FALSE(m.m_zones[7].isUsed());
         }},
        {"firmware 1.65 reads the zones", u"V1.65",
         [](CMachineData& m) {
             m.m_zones[0] = zone(1, {2});
             m.m_zones[7] = zone(8, {3});
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_zones[0].ChannelCount, 1);
             EXPECT_TRUE(m.m_zones[7].isUsed());
         }},
        {"firmware 1.95 has no roaming lists", u"V1.95",
         [](CMachineData& m) { m.m_roamLists[2] = roamList(3, {1}); },
         [](const CMachineData& m) { EXPECT_FALSE(m.m_roamLists[2].isUsed()); }},
        {"firmware 1.96 reads them, members unchecked", u"V1.96",
         [](CMachineData& m) {
             // The zone rows lose entries like 2000 and 0, but here the whole record must come
             // back equal, members included.
             m.m_roamLists[2] = roamList(3, {2000, 0});
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_roamLists[2], roamList(3, {2000, 0}));
         }},
        {"a roaming count past the places is kept and bounded where used", u"V3.37",
         [](CMachineData& m) {
             m.m_roamLists[0] = roamList(1, {4});
             m.m_roamLists[0].MemberCount = 300;
         },
         [](const CMachineData& m) {
             // The field keeps the stored 300 while the method memberCount() limits it, so code
             // that walks Members has to use the method.
             EXPECT_EQ(m.m_roamLists[0].MemberCount, 300);
             EXPECT_EQ(m.m_roamLists[0].memberCount(), MAX_ROAM_MEMBERS);
         }},
        {"a list in use with a wrong number is saved under its own", u"V3.37",
         [](CMachineData& m) {
             // The record at index 9 is list 10, so saving replaces the 0 and the 300 with 10.
             // Written as they are, numbers out of range would fail the whole load, as
             // BadChildrenFailTheLoad shows.
             m.m_roamLists[9] = roamList(0, {1});
             m.m_zones[9] = zone(300, {1});
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_roamLists[9].ListNumber, 10);
             EXPECT_EQ(m.m_zones[9].ZoneNumber, 10);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = image();
        c.prepare(*source);
        QByteArray bytes = SavedBytes(*source);
        // The version is changed after saving, so the source is written the same way for each row
        // and only the load sees the other firmware.
        SetVersion(bytes, c.version);
        auto loaded = std::make_unique<CMachineData>();
        ASSERT_TRUE(loaded->LoadDataBytes(bytes));
        c.check(*loaded);
    }
}

// A channel keeps its roaming list only while that list (1-32) is in use.
TEST(ChannelGroups, ChannelRoamingListsAgainstTheLists)
{
    // List 33 exists and is in use in the last row, and the channel still loses it, so the limit
    // of 32 applies apart from whether the list is used.
    const struct {
        uint8_t roam;
        bool listInUse;
        uint8_t loaded;
    } cases[] = {{3, true, 3}, {3, false, 0}, {32, true, 32}, {33, true, 0}};
    for (const auto& c : cases) {
        // Packs both inputs into one number: list 3 in use shows as 31, list 3 not in use as 30.
        SCOPED_TRACE(int(c.roam) * 10 + c.listInUse);
        auto source = image();
        if (c.listInUse)
            source->m_roamLists[c.roam - 1] = roamList(c.roam, {1});
        // Cleared so that the channel refers to a roaming list only.
        source->m_channels[0].ScanList = 0;
        source->m_channels[0].RoamList = c.roam;
        const QByteArray bytes = SavedBytes(*source);
        auto loaded = std::make_unique<CMachineData>();
        ASSERT_TRUE(loaded->LoadDataBytes(bytes));
        EXPECT_EQ(loaded->m_channels[0].RoamList, c.loaded);
    }
}

// With airProtocol set, the file holds a child for each of the MAX_ZONES places, but only the
// zones in use count as written. The default zone 1 and the added zone 3 are the ones in use.
TEST(ChannelGroups, AirProtocolZoneChildren)
{
    auto source = image();
    source->m_zones[2] = zone(3, {4});
    ImageEnv env = source->Env();
    // Has to be set before saving, because it changes what the save writes.
    env.airProtocol = true;
    source->SetEnv(env);
    const QByteArray bytes = SavedBytes(*source);
    RecFile f;
    f.bytes = bytes;
    NODE_HEADER list;
    ASSERT_TRUE(RecFileReadHeader(&f, RecFileFindNode(&f, "/11/1"), list));
    EXPECT_EQ(list.childCount, MAX_ZONES);
    const std::vector<ChildNode> children = ChildNodes(bytes, "/11/1");
    ASSERT_EQ(children.size(), size_t(MAX_ZONES));
    for (int i = 0; i < MAX_ZONES; ++i) {
        EXPECT_EQ(children[size_t(i)].id, i + 1);
        EXPECT_EQ(children[size_t(i)].written, i == 0 || i == 2) << i;
        // The unwritten children have the full length too.
        EXPECT_EQ(children[size_t(i)].length, 292u);
    }
    uint8_t bitmap[32];
    ASSERT_EQ(RecFileReadData(&f, RecFileFindNode(&f, "/11/2"), bitmap, 32), 32);
    // Bit n stands for zone n + 1, so zones 1 and 3 set bits 0 and 2, which is 0x05.
    EXPECT_EQ(bitmap[0], 0x05);
    auto loaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(loaded->LoadDataBytes(bytes));
    EXPECT_EQ(loaded->m_zones[2], source->m_zones[2]);
}

// Scan lists: the stored count is the members plus the selected-channel entry.
TEST(ChannelGroups, ScanListMembers)
{
    // At two bytes a member, 127 members take 254 of the child's 314 bytes, and a longer list does
    // not make the child longer. The count is stored one higher: 127 as 128 and 300 as 301. A
    // MemberCount of 0xFFFF wraps to a stored 0 and comes back as 0xFFFF, which memberCount()
    // reports as 0.
    const struct {
        const char* what;
        uint16_t memberCount;
        uint32_t childLength;
        int usedCount;
    } cases[] = {
        {"127 members fill the child", 127, 314, 127},
        {"128 members: the child has no place for the last", 128, 314, 128},
        {"a stored count of 0 is no member", 0xFFFF, 314, 0},
        {"a count past the places is bounded", 300, 314, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = image();
        SCAN_LIST_INFO& s = source->m_scanLists[5];
        // The default list supplies a valid name and settings; only the number, count and members
        // are then changed. Index 5 needs the number 6.
        s = source->m_scanLists[0];
        s.ListNumber = 6;
        s.MemberCount = c.memberCount;
        for (int k = 0; k < MAX_SCAN_MEMBERS; ++k)
            s.Members[k] = uint16_t(k + 1);
        const QByteArray bytes = SavedBytes(*source);
        const std::vector<ChildNode> children = ChildNodes(bytes, "/10");
        // Free lists get no child, so there are two: list 1 and list 6, the second under /10/2.
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(children[1].length, c.childLength);
        const int at = NodeDataAt(bytes, "/10/2");
        // The cast back to 16 bits makes 0xFFFF + 1 compare as 0, the same wrap as in the file.
        EXPECT_EQ(uint16_t(uint8_t(bytes[at + 56]) | uint8_t(bytes[at + 57]) << 8),
                  uint16_t(c.memberCount + 1));

        auto loaded = std::make_unique<CMachineData>();
        ASSERT_TRUE(loaded->LoadDataBytes(bytes));
        const SCAN_LIST_INFO& back = loaded->m_scanLists[5];
        EXPECT_EQ(back.MemberCount, c.memberCount);
        EXPECT_EQ(back.memberCount(), c.usedCount);
        // Stops at 127 because the file has no place for member 128; the check after the loop
        // expects that place to be free whatever the count says.
        for (int k = 0; k < std::min(c.usedCount, 127); ++k)
            EXPECT_EQ(back.Members[k], k + 1);
        EXPECT_EQ(back.Members[127], 0xFFFF);
        EXPECT_EQ(SavedBytes(*loaded), bytes) << "a file holding 128 members does not grow";
    }
}

// Only a file without /10 takes the default list; one saved with every list deleted keeps none,
// so the radio never gets a list the user removed.
TEST(ChannelGroups, MissingScanListsTakeTheDefaults)
{
    SetModelState(QStringLiteral("VR620"), 0x04);
    // Built without a callback, so the file has no /10 at all.
    const QByteArray missing = BuildFile();
    auto source = image();
    fillFree(source->m_scanLists);
    // The channels must not refer to lists that were just freed.
    for (CHANNEL_INFO& ch : source->m_channels)
        if (ch.isUsed())
            ch.ScanList = 0;
    const QByteArray allDeleted = SavedBytes(*source);
    for (bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "every list deleted" : "no node");
        auto loaded = image();
        // Wiped after the defaults, so a list found in use below was put there by the load.
        fillFree(loaded->m_scanLists);
        ASSERT_TRUE(loaded->LoadDataBytes(deleted ? allDeleted : missing));
        EXPECT_EQ(loaded->m_scanLists[0].isUsed(), !deleted);
        if (!deleted) {
            EXPECT_EQ(loaded->m_scanLists[0].MemberCount, 2);
            EXPECT_EQ(loaded->m_scanLists[0].Members[1], 2);
            continue;
        }
        for (const SCAN_LIST_INFO& list : loaded->m_scanLists)
            EXPECT_FALSE(list.isUsed());
        // Saving again must give the same bytes, so the deletion lasts through further rounds of
        // loading and saving.
        EXPECT_EQ(SavedBytes(*loaded), allDeleted);
    }
}

// A child too short or naming no record fails the whole load.
TEST(ChannelGroups, BadChildrenFailTheLoad)
{
    // The number lies at offset 32 in a zone, 54 in a scan list and 36 in a roaming list, and the
    // short rows are one byte below the full lengths of 292, 314 and 296. For 256 the low byte is
    // 0 and the high byte 1, so both bytes have to be read.
    const struct {
        const char* what;
        uint16_t node;
        int length;
        int numberAt;
        uint16_t number;
    } cases[] = {
        {"zone child short", 11, 291, 32, 1},     {"zone number 0", 11, 292, 32, 0},
        {"zone number 256", 11, 292, 32, 256},    {"scan child short", 10, 313, 54, 1},
        {"scan number 257", 10, 314, 54, 257},    {"roaming child short", 13, 295, 36, 1},
        {"roaming number 256", 13, 296, 36, 256}, {"zone number twice", 11, 292, 32, 1},
        {"scan number twice", 10, 314, 54, 1},    {"roaming number twice", 13, 296, 36, 1},
    };
    SetModelState(QStringLiteral("VR620"), 0x04);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The good file of a row is loaded first, which shows that the single change in the bad
        // one is what makes the load fail.
        for (bool bad : {false, true}) {
            // A second child repeats the first's number, or (bad or not) names the next one.
            const bool twice = std::string(c.what).ends_with("twice");
            // Two bytes more than 314, the longest child, so AppendDataNode never reads past the
            // end.
            std::vector<uint8_t> child(316, 0);
            child[size_t(c.numberAt)] = uint8_t(bad && !twice ? c.number : 1);
            child[size_t(c.numberAt + 1)] = uint8_t(bad && !twice ? c.number >> 8 : 0);
            std::vector<uint8_t> second = child;
            // In the rows about repeated numbers the first child stays 1, and the second is 1 in
            // the bad file and 2 in the good one.
            second[size_t(c.numberAt)] = uint8_t(bad ? c.number : 2);
            second[size_t(c.numberAt + 1)] = 0;
            const int length = bad ? c.length : (c.node == 11 ? 292 : c.node == 10 ? 314 : 296);
            const QByteArray bytes = BuildFile([&](CMachineData& w, uint32_t root) {
                uint32_t list = RecFileAppendNode(w.m_pFile, root, NODE_LINK_CHILD, c.node, 0, 1);
                // Zones lie one level deeper, under /11/1, while scan and roaming lists hang
                // directly below /10 and /13.
                if (c.node == 11)
                    list = RecFileAppendNode(w.m_pFile, list, NODE_LINK_CHILD, 1, 0, 1);
                // A failing ASSERT returns from the lambda only, so the test itself goes on to the
                // load.
                ASSERT_TRUE(w.AppendDataNode(list, 1, child.data(), uint16_t(length)));
                if (twice) {
                    ASSERT_TRUE(w.AppendDataNode(list, 2, second.data(), uint16_t(length)));
                }
            });
            auto loaded = image();
            EXPECT_EQ(loaded->LoadDataBytes(bytes), !bad);
        }
    }
}
