// Zones: what a stored zone lists, how it is written back, the member limit and the preset and
// audio references to a zone.

#include <gtest/gtest.h>

#include "channelgroups_fixture.h"
#include "core/channels/zonerules.h"

namespace {

ZONE_INFO zoneOf(std::initializer_list<uint16_t> members)
{
    ZONE_INFO z;
    fillFree(z);
    UseRecord(z, u"Zone"_qs);
    z.ZoneNumber = 1;
    z.ChannelCount = static_cast<uint16_t>(members.size());
    std::copy(members.begin(), members.end(), z.Channels);
    return z;
}

} // namespace

// Members are channels by number: a repeat, a free slot and values that are no member are left
// out, T3 groups stay; two channels of equal names of different kinds are both listed.
TEST(ZoneRules, ListedMembersAreMatchedByNumber)
{
    auto t = EmptyTables();
    AddChannel(*t, 5, CHANNEL_KIND_DIGITAL, u"Same"_qs);
    AddChannel(*t, 7, CHANNEL_KIND_ANALOG, u"Same"_qs);
    AddChannel(*t, 9, CHANNEL_KIND_TRUNK, u"Relay"_qs);
    StoreRecordName(t->m_pdtContacts[0].name, 17, u"Group"_qs);

    struct Case {
        std::initializer_list<uint16_t> stored;
        std::vector<uint16_t> listed;
    };
    const Case cases[] = {
        {{5, 7, 5}, {5, 7}},
        {{7, 5}, {7, 5}},
        {{3, 5, 1024}, {5}}, // free slots
        {{0, 0x0401, 0x2000, 0x2001, 0x2400, 0x2401, 0xFFFF, 9}, {0x2001, 0x2400, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoneListedMembers(*t, zoneOf(c.stored)), c.listed);

    EXPECT_EQ(ZoneMemberText(*t, 1, 5), u"CH 1 (D):Same"_qs);
    EXPECT_EQ(ZoneMemberText(*t, 2, 7), u"CH 2 (A):Same"_qs);
    EXPECT_EQ(ZoneMemberText(*t, 3, 9), u"CH 3 (A):Relay"_qs); // any kind but digital
    EXPECT_EQ(ZoneMemberText(*t, 4, 0x2001), u"CH 4 (T):Group"_qs);
}

// A stored count beyond the places reads as all 128 places; 0xFFFF places are skipped.
TEST(ZoneRules, StoredCountIsBoundedByThePlaces)
{
    auto t = EmptyTables();
    AddChannel(*t, 1, CHANNEL_KIND_DIGITAL, u"One"_qs);
    ZONE_INFO z = zoneOf({1});
    z.ChannelCount = 0xFFFF;
    EXPECT_EQ(ZoneListedMembers(*t, z), (std::vector<uint16_t>{1}));
}

TEST(ZoneRules, MemberLimitByModel)
{
    for (const char* small : {"VR615", "VR605", "VR612", "VR630", "VR446", "VR620Gx", "VR620"})
        EXPECT_EQ(ZoneMemberLimit(QString::fromLatin1(small)), 16) << small;
    for (const char* large : {"VR625", "VR615Gx", "QM48", "VB520", "no such model"})
        EXPECT_EQ(ZoneMemberLimit(QString::fromLatin1(large)), 128) << large;
}

TEST(ZoneRules, StoreZoneFreesAZoneWithoutMembers)
{
    ZONE_INFO z;
    StoreZone(z, 2, true, u"Zone 3"_qs, {4, 2});
    EXPECT_TRUE(z.isUsed());
    EXPECT_EQ(z.ZoneNumber, 3);
    EXPECT_EQ(z.ChannelCount, 2);
    EXPECT_EQ(z.Channels[0], 4);
    EXPECT_EQ(z.Channels[1], 2);
    EXPECT_EQ(z.Channels[2], 0xFFFF);
    EXPECT_EQ(RecordNameText(z.Name, RECORD_NAME_UNITS), u"Zone 3"_qs);

    ZONE_INFO freeZone;
    fillFree(freeZone);
    for (bool inUse : {true, false}) {
        StoreZone(z, 2, inUse, u"Zone 3"_qs, inUse ? std::vector<uint16_t>{} : std::vector<uint16_t>{4});
        EXPECT_EQ(z, freeZone);
    }
}

// A removed member frees the preset pairs naming (zone, member); a freed zone every pair naming
// the zone and the audio zones naming it.
TEST(ZoneRules, ClearZoneReferences)
{
    struct Case {
        int zone;
        uint16_t value;
        GEN_CHAN_SELECTION pairs[3];
        uint16_t audio[2];
    };
    const GEN_CHAN_SELECTION none{255, 0xFFFF};
    const Case cases[] = {
        {3, 7, {none, {3, 8}, {4, 7}}, {3, 4}},
        {3, 0, {none, none, {4, 7}}, {255, 4}},
        {4, 0, {{3, 7}, {3, 8}, none}, {3, 255}},
        {5, 7, {{3, 7}, {3, 8}, {4, 7}}, {3, 4}}, // names nothing
    };
    for (const Case& c : cases) {
        auto t = EmptyTables();
        GENERAL_SETTINGS_INFO& g = t->m_generalSettings;
        g.Chan.Selections[0] = {3, 7};
        g.Chan.Selections[1] = {3, 8};
        g.Chan.Selections[2] = {4, 7};
        g.Misc.AudioValueV1 = 3;
        g.Misc.AudioValueV2 = 4;
        const bool changed = ClearZoneReferences(g, c.zone, c.value);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g.Chan.Selections[i], c.pairs[i]) << c.zone << " " << c.value << " pair " << i;
        EXPECT_EQ(g.Misc.AudioValueV1, c.audio[0]);
        EXPECT_EQ(g.Misc.AudioValueV2, c.audio[1]);
        EXPECT_EQ(changed, c.zone != 5);
    }
}
