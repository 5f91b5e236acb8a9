#include <gtest/gtest.h>

#include "core/channels/digitalchannelrules.h"
#include "core/channels/tablefixture.h"
#include "core/digital/relaychannelrules.h"

namespace F = DigiField;

namespace {

const RelayChannelRules kRelay;
const NetworkPairChannelRules kPair;

// VR625Max defaults: n digital and n analog channels, then a relay channel of network 0, one of
// network 1 and the dual-network channel pairing them.
struct RelayFixture : TableFixture {
    int relay0, relay1, pair;
    RelayFixture() : TableFixture("VR625Max")
    {
        const int n = DefaultChannelPairs(model);
        relay0 = 2 * n + 1;
        relay1 = 2 * n + 2;
        pair = 2 * n + 3;
        // The names the defaults take from the language file, with the test's texts.
        setName(Ch(relay0).Name, QStringLiteral("T49461"));
        setName(Ch(relay1).Name, QStringLiteral("T49462"));
        setName(Ch(pair).Name, QStringLiteral("T49471"));
    }
};

void useEmergency(CMachineData& image, int system, uint16_t channel)
{
    EMERGENCY_SYSTEM_INFO& s = image.m_emergencyDigital[system - 1];
    std::memset(static_cast<void*>(&s), 0xFF, sizeof s);
    s.FreeMark = 0;
    s.SystemNumber = uint8_t(system);
    s.EmergencyChannel = channel;
}

} // namespace

TEST(RelayChannels, DefaultsAsExpected)
{
    RelayFixture f;
    ASSERT_EQ(f.Inconsistency(), "");
    EXPECT_EQ(f.table->Count(RELAY_CHANNEL_LIST), 2);
    EXPECT_EQ(f.table->Count(NETWORK_PAIR_LIST), 1);
    EXPECT_EQ(RelayNetworkOf(*f.image, f.relay0), 0);
    EXPECT_EQ(RelayNetworkOf(*f.image, f.relay1), 1);
    EXPECT_EQ(RelaySlotOf(*f.image, F::RelayChannelNet0(f.Ch(f.pair)), 0), f.relay0 - 1);
}

// Each network keeps one relay channel.
TEST(RelayChannels, LastOfNetworkIsKept)
{
    RelayFixture f;
    EXPECT_TRUE(IsLastOfNetwork(*f.image, f.relay0));
    EXPECT_TRUE(IsLastOfNetwork(*f.image, f.relay1));
    ChannelAddResult r;
    TABLE_OP(f, r = f.table->Add(kRelay)); // a new relay channel joins network 1
    ASSERT_EQ(r.status, ChannelStatus::Ok);
    EXPECT_EQ(F::RelayNetwork(f.Ch(r.number)), 1);
    EXPECT_TRUE(IsLastOfNetwork(*f.image, f.relay0));
    EXPECT_FALSE(IsLastOfNetwork(*f.image, f.relay1));
    EXPECT_FALSE(IsLastOfNetwork(*f.image, r.number));
    EXPECT_FALSE(IsLastOfNetwork(*f.image, 1)) << "a digital channel is no relay channel";
    TABLE_OP(f, EXPECT_EQ(f.table->Delete(kRelay, f.relay1), ChannelStatus::Ok));
    EXPECT_TRUE(IsLastOfNetwork(*f.image, r.number));
}

// New relay channels: defaults, names unique even after a deletion repeats the count, and the
// frequencies continue from the last row, each on its own.
TEST(RelayChannels, NewChannel)
{
    RelayFixture f;
    f.Ch(f.relay1).RxFreq = 469.99;
    f.Ch(f.relay1).TxFreq = 460;
    ChannelAddResult r;
    TABLE_OP(f, r = f.table->Add(kRelay));
    const CHANNEL_INFO& ch = f.Ch(r.number);
    EXPECT_EQ(NameOf(ch), QStringLiteral("T49463"));
    EXPECT_NEAR(ch.RxFreq, 400 + (r.number - 1) * 0.025, 1e-9) << "restarts from the band's bottom";
    EXPECT_NEAR(ch.TxFreq, 460.025, 1e-9);
    EXPECT_EQ(F::TxTimeOut(f.Ch(r.number)), 12);
    EXPECT_EQ(F::PeerPriorityInterrupt(f.Ch(r.number)), 1);
    EXPECT_EQ(F::Option4912(f.Ch(r.number)), 1);
    EXPECT_EQ(ch.ColourCode, 1);
    EXPECT_EQ(ch.Bandwidth, 0xFF);

    // The default relay names are T49461 and T49462; with one deleted the count gives 3 again.
    TABLE_OP(f, f.table->Delete(kRelay, r.number));
    TABLE_OP(f, r = f.table->Add(kRelay));
    TABLE_OP(f, r = f.table->Add(kRelay));
    EXPECT_EQ(NameOf(f.Ch(r.number)), QStringLiteral("T49464")) << "T49463 is taken";
}

TEST(RelayChannels, NewChannelWithoutContactsNamesNone)
{
    RelayFixture f;
    for (DIGITAL_CONTACT_INFO& c : f.image->m_digitalContacts)
        std::memset(static_cast<void*>(&c), 0xFF, sizeof c);
    for (RX_GROUP_LIST_INFO& g : f.image->m_rxGroupLists)
        g.inUse = 0xFF;
    ChannelAddResult r;
    TABLE_OP(f, r = f.table->Add(kRelay));
    EXPECT_EQ(f.Ch(r.number).TxContact, 0xFFFF);
    EXPECT_EQ(DigitalContactIndex(*f.image, f.Ch(r.number).TxContact), NO_RECORD);
    EXPECT_EQ(RxGroupListIndex(*f.image, f.Ch(r.number).RxGroupList), NO_RECORD);
}

// Deleting a relay channel an emergency system uses moves the system to the first other channel
// with a group-call contact, or frees it (and every channel's choice of it) when there is none.
TEST(RelayChannels, DeleteRepairsEmergencySystems)
{
    struct Case {
        bool otherGroupChannel;
        uint16_t expected; // channel of system 1 afterwards; 0xFFFF freed
    };
    for (const Case c : {Case{true, 1}, Case{false, 0xFFFF}}) {
        RelayFixture f;
        ChannelAddResult r;
        TABLE_OP(f, r = f.table->Add(kRelay));
        useEmergency(*f.image, 1, uint16_t(r.number));
        F::RelayNetwork(f.Ch(r.number)) = 0;
        f.Ch(f.relay0).EmergencySystem = 1;
        if (!c.otherGroupChannel)
            for (CHANNEL_INFO& ch : f.image->m_channels)
                if (ch.isUsed() && ch.ChannelNumber != r.number)
                    ch.TxContact = 0;
        TABLE_OP(f, EXPECT_EQ(f.table->Delete(kRelay, r.number), ChannelStatus::Ok));
        const EMERGENCY_SYSTEM_INFO& s = f.image->m_emergencyDigital[0];
        if (c.expected == 0xFFFF) {
            EXPECT_FALSE(s.isUsed());
            EXPECT_EQ(f.Ch(f.relay0).EmergencySystem, 0);
        } else {
            EXPECT_EQ(s.EmergencyChannel, c.expected);
            EXPECT_EQ(f.Ch(f.relay0).EmergencySystem, 1);
        }
    }
}

TEST(RelayChannels, PasteCopiesTheRelayFields)
{
    RelayFixture f;
    CHANNEL_INFO& src = f.Ch(f.relay0);
    F::Option4940(src) = 1;
    src.EmergencySystem = 3;
    const int sources[] = {f.relay0};
    ChannelPasteResult r;
    TABLE_OP(f, r = f.table->Paste(kRelay, sources));
    ASSERT_EQ(r.created.size(), 1u);
    CHANNEL_INFO& c = f.Ch(r.created[0]);
    EXPECT_EQ(NameOf(c), QStringLiteral("T4946 3")) << "the defaults hold 1 and 2, without a blank";
    EXPECT_EQ(F::RelayNetwork(c), 0);
    EXPECT_EQ(F::Option4940(c), 1);
    EXPECT_EQ(c.EmergencySystem, 3);
    EXPECT_EQ(c.RxFreq, src.RxFreq);
}

// Dual-network channels: the first relay channel of each network, counted names (taken ones
// skipped), pasted names after every taken number, and the last one stays.
TEST(NetworkPairChannels, AddPasteDelete)
{
    RelayFixture f;
    ChannelAddResult a;
    TABLE_OP(f, a = f.table->Add(kPair));
    EXPECT_EQ(NameOf(f.Ch(a.number)), QStringLiteral("T49472"));
    EXPECT_EQ(F::RelayChannelNet0(f.Ch(a.number)), f.relay0);
    EXPECT_EQ(F::RelayChannelNet1(f.Ch(a.number)), f.relay1);
    EXPECT_EQ(F::DualFlag(f.Ch(a.number)), 0);
    TABLE_OP(f, a = f.table->Add(kPair));
    EXPECT_EQ(NameOf(f.Ch(a.number)), QStringLiteral("T49473"));
    const int sources[] = {f.pair};
    ChannelPasteResult p;
    TABLE_OP(f, p = f.table->Paste(kPair, sources));
    ASSERT_EQ(p.created.size(), 1u);
    EXPECT_EQ(NameOf(f.Ch(p.created[0])), QStringLiteral("T4947 4"));

    RelayFixture one;
    TABLE_OP(one, EXPECT_EQ(one.table->Delete(kPair, one.pair), ChannelStatus::LastChannel));
}

// Without a relay channel of a network the reference stays 0xFFFF and resolves to nothing; a
// reference to a channel of the other network resolves to nothing either.
TEST(NetworkPairChannels, ReferencesResolveOnlyToTheirNetwork)
{
    RelayFixture f;
    F::RelayNetwork(f.Ch(f.relay1)) = 0;
    ChannelAddResult a;
    TABLE_OP(f, a = f.table->Add(kPair));
    EXPECT_EQ(F::RelayChannelNet1(f.Ch(a.number)), 0xFFFF);
    EXPECT_EQ(RelaySlotOf(*f.image, 0xFFFF, 1), -1);
    EXPECT_EQ(RelaySlotOf(*f.image, f.relay1, 1), -1);
    EXPECT_EQ(RelaySlotOf(*f.image, 1, 0), -1) << "a digital channel";
    EXPECT_EQ(RelayByName(*f.image, 0, QStringLiteral("T49462")), f.relay1);
    EXPECT_EQ(RelayByName(*f.image, 1, QStringLiteral("T49462")), 0);
}

// Deleting a relay or dual-network channel repairs what names it as deleting any other channel
// does: zone and scan-list members go, preset pairs become none.
TEST(RelayChannels, DeleteRepairsZonesScanListsAndPresets)
{
    struct Case {
        const char* what;
        const ChannelKindRules& rules;
        int RelayFixture::*channel;
    };
    for (const Case& c :
         {Case{"relay", kRelay, &RelayFixture::relay1}, Case{"dual", kPair, &RelayFixture::pair}}) {
        SCOPED_TRACE(c.what);
        RelayFixture f;
        ChannelAddResult added;
        TABLE_OP(f, added = f.table->Add(c.rules)); // the channel deleted is not the last of its list
        ASSERT_EQ(added.status, ChannelStatus::Ok);
        const uint16_t gone = uint16_t(f.*c.channel);
        CMachineData& im = *f.image;
        SCAN_LIST_INFO& list = im.m_scanLists[0];
        list.MemberCount = 3;
        list.Members[0] = 1;
        list.Members[1] = gone;
        list.Members[2] = 2;
        im.m_generalSettings.Chan.Selections[0] = {1, gone};
        im.m_generalSettings.Chan.Selections[1] = {1, 2};
        ZONE_INFO& zone = im.m_zones[0];
        zone.Channels[zone.ChannelCount++] = gone;

        TABLE_OP(f, ASSERT_EQ(f.table->Delete(c.rules, gone), ChannelStatus::Ok));

        EXPECT_EQ(list.MemberCount, 2);
        EXPECT_EQ(list.Members[1], 2);
        EXPECT_EQ(im.m_generalSettings.Chan.Selections[0].Channel, 0xFFFF);
        EXPECT_EQ(im.m_generalSettings.Chan.Selections[0].Zone, 255);
        EXPECT_EQ(im.m_generalSettings.Chan.Selections[1].Channel, 2);
        EXPECT_EQ(std::count(zone.Channels, zone.Channels + zone.ChannelCount, gone), 0);
    }
}
