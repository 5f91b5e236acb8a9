/*
 * Checks what the digital channel rules add to the shared channel table: defaults of a new
 * channel, names of pasted ones, repairs after a delete and the row limit per model. Each test
 * shapes an image through TableFixture, calls Rebuild after editing channel records directly, and
 * then runs the operation with kDigital as the rules. The helpers set up contacts, group lists and
 * emergency systems, whose state decides how a delete is repaired.
 */
#include <gtest/gtest.h>

#include "core/analog/analogchannelrules.h"
#include "core/channels/digitalchannelrules.h"
#include "core/channels/tablefixture.h"

namespace {

const DigitalChannelRules kDigital;

// Contacts are overwritten whole, while a group list only has its in-use mark changed and keeps
// its other bytes.
void freeContactsAndGroupLists(CMachineData& image)
{
    for (DIGITAL_CONTACT_INFO& c : image.m_digitalContacts)
        std::memset(static_cast<void*>(&c), 0xFF, sizeof c);
    for (RX_GROUP_LIST_INFO& g : image.m_rxGroupLists)
        g.inUse = 0xFF;
}

// Sets just the number and the call type, so the other fields stay as the image had them. The
// number counts from 1.
void putGroupContact(CMachineData& image, int number)
{
    DIGITAL_CONTACT_INFO& c = image.m_digitalContacts[number - 1];
    c.contactNumber = uint16_t(number);
    c.callType = CALL_TYPE_GROUP;
}

// The system counts from 1. Channel 0 stands for a system that names no channel.
void useEmergency(CMachineData& image, int system, uint16_t channel)
{
    EMERGENCY_SYSTEM_INFO& s = image.m_emergencyDigital[system - 1];
    s.FreeMark = 0;
    s.SystemNumber = uint8_t(system);
    s.EmergencyChannel = channel;
}

} // namespace

TEST(DigitalChannels, NewChannelWithoutContactsNamesNone)
{
    TableFixture f("VR610");
    freeContactsAndGroupLists(*f.image);
    ChannelAddResult r;
    TABLE_OP(f, r = f.table->Add(kDigital));
    ASSERT_EQ(r.status, ChannelStatus::Ok);
    const CHANNEL_INFO& ch = f.Ch(r.number);
    EXPECT_EQ(ch.Kind, CHANNEL_KIND_DIGITAL);
    EXPECT_EQ(ch.TxContact, 0xFFFF);
    EXPECT_EQ(ch.RxGroupList, 0xFFFF);
    EXPECT_EQ(DigitalContactIndex(*f.image, ch.TxContact), NO_RECORD);
    EXPECT_EQ(ch.OptD20, 1) << "colour code down";
    EXPECT_EQ(ch.FlagD18, 0);
    EXPECT_EQ(ch.FlagD19, 0);
    // The default image has three digital rows, so the new channel gets row 4 whatever slot it
    // took.
    EXPECT_EQ(ch.ListPosition, 4);
    // On from the last digital row (default channel 3), named after its frequency.
    EXPECT_NEAR(ch.RxFreq, f.Ch(3).RxFreq + 0.025, 1e-9);
    EXPECT_EQ(NameOf(ch), QString::asprintf("D%.3f", ch.RxFreq));
}

// Pasted digital channels take the lowest free numbers of their text, one after the other.
TEST(DigitalChannels, PasteNamesFillGapsInTurn)
{
    TableFixture f("VR610");
    f.Clear();
    f.Put(1, CHANNEL_LIST_DIGITAL, 1, "T1723 1");
    f.Put(2, CHANNEL_LIST_DIGITAL, 2, "T1723 3");
    f.Put(3, CHANNEL_LIST_ANALOG, 1, "T1723 2"); // another list does not block
    f.Rebuild();
    const int rows[] = {1, 2};
    ChannelPasteResult r;
    TABLE_OP(f, r = f.table->Paste(kDigital, rows));
    ASSERT_EQ(r.created, (std::vector<int>{4, 5}));
    // The first copy gets 2, as the analog channel of that name does not count. For the second
    // copy 1, 2 and 3 are then taken in the digital list, which leaves 4.
    EXPECT_EQ(NameOf(f.Ch(4)), "T1723 2");
    EXPECT_EQ(NameOf(f.Ch(5)), "T1723 4");
    EXPECT_EQ(f.Ch(4).ExtCode, 0);
    EXPECT_EQ(f.Ch(4).OptD16, 0xFF) << "phone system is not copied";
}

TEST(DigitalChannels, DeleteRepairsRoamListsPriorityCallAndEmergencySystems)
{
    TableFixture f("VR610");
    CMachineData& im = *f.image;
    f.Clear();
    freeContactsAndGroupLists(im);
    for (EMERGENCY_SYSTEM_INFO& s : im.m_emergencyDigital)
        s.FreeMark = 0xFF;
    for (ROAM_LIST_INFO& l : im.m_roamLists)
        l.InUse = 0xFF;
    putGroupContact(im, 7);
    for (int n = 1; n <= 4; ++n)
        f.Put(n, CHANNEL_LIST_DIGITAL, n, QStringLiteral("D%1").arg(n));
    f.Put(5, CHANNEL_LIST_ANALOG, 1, "A");
    // Without a contact these channels are no group-call channels, so channel 4 is the one
    // candidate the emergency repair can choose.
    for (int n = 1; n <= 4; ++n)
        f.Ch(n).TxContact = 0;
    f.Ch(4).TxContact = 7; // the only group-call channel besides those deleted
    f.Rebuild();

    // Record index 2 is roaming list 3, the number channel 3 names below.
    ROAM_LIST_INFO& roam = im.m_roamLists[2];
    roam.InUse = 0;
    roam.MemberCount = 1;
    std::fill(std::begin(roam.Members), std::end(roam.Members), uint16_t(0xFFFF));
    roam.Members[0] = 2;
    f.Ch(3).RoamList = 3;
    PRIORITY_CALL_INFO& pc = im.m_priorityCall;
    std::fill(std::begin(pc.channels), std::end(pc.channels), uint16_t(0xFFFF));
    pc.channels[0] = 2;
    pc.channels[1] = 3;
    pc.channels[2] = 2;
    pc.channelCount = 3;
    useEmergency(im, 1, 2); // moves to channel 4
    useEmergency(im, 2, 0); // stays: a group-call channel is left
    useEmergency(im, 3, 3);

    TABLE_OP(f, ASSERT_EQ(f.table->Delete(kDigital, 2), ChannelStatus::Ok));
    EXPECT_FALSE(roam.isUsed()) << "a roaming list left empty is freed";
    EXPECT_EQ(f.Ch(3).RoamList, 0);
    // Channel 2 stood at places 0 and 2. Both entries count as removed, 3 - 2 = 1, and channel 3
    // stays at place 1, so the count is not the end of the filled places.
    EXPECT_EQ(pc.channelCount, 1);
    EXPECT_EQ(pc.channels[0], 0xFFFF) << "entries are not moved together";
    EXPECT_EQ(pc.channels[1], 3);
    EXPECT_EQ(im.m_emergencyDigital[0].EmergencyChannel, 4);
    EXPECT_TRUE(im.m_emergencyDigital[1].isUsed());
    EXPECT_EQ(im.m_emergencyDigital[2].EmergencyChannel, 3);

    // With the last group-call channel gone, systems on it or on none are freed, and the digital
    // channels naming them get none; an analog channel's system of the same number is another one.
    f.Ch(1).EmergencySystem = 2;
    f.Ch(5).EmergencySystem = 2;
    TABLE_OP(f, ASSERT_EQ(f.table->Delete(kDigital, 4), ChannelStatus::Ok));
    EXPECT_FALSE(im.m_emergencyDigital[0].isUsed());
    EXPECT_FALSE(im.m_emergencyDigital[1].isUsed());
    // System 3 is on channel 3, which still exists, so it stays in use although that channel makes
    // no group call.
    EXPECT_TRUE(im.m_emergencyDigital[2].isUsed());
    EXPECT_EQ(f.Ch(1).EmergencySystem, 0);
    EXPECT_EQ(f.Ch(5).EmergencySystem, 2);
}

// The grid's row limit: the lists that share the table leave the rest to a list.
TEST(DigitalChannels, RowLimitsByModel)
{
    // The limit is 1024 less the channels of other lists that the model counts. On VR625Max the
    // digital list loses 10 analog, 1 relay and 2 dual-network channels, 13 in all; VR610 leaves
    // relay and dual-network channels out, so it loses 10.
    struct Case {
        const char* model;
        uint8_t list;
        int limit; // with 10 analog, 20 digital, 1 relay and 2 dual-network channels
    } cases[] = {
        {"VR610", CHANNEL_LIST_DIGITAL, 1024 - 10},    {"VR610", CHANNEL_LIST_ANALOG, 1024 - 20},
        {"VR625Max", CHANNEL_LIST_DIGITAL, 1024 - 13}, {"VR625Max", CHANNEL_LIST_ANALOG, 1024 - 23},
        {"VR625Max", CHANNEL_LIST_TRUNK, 1024 - 10},
    };
    const AnalogChannelRules analog;
    // Differs from the digital rules only in the list it reports, which runs the shared RowLimit
    // for the relay list.
    struct Trunk : DigitalChannelRules {
        uint8_t List() const override { return CHANNEL_LIST_TRUNK; }
    } trunk;
    for (const Case& c : cases) {
        TableFixture f(c.model);
        f.Clear();
        // Slots run on across the lists, while row positions start again at 1 in each.
        int n = 0;
        for (int i = 1; i <= 10; ++i)
            f.Put(++n, CHANNEL_LIST_ANALOG, i, QStringLiteral("A%1").arg(i));
        for (int i = 1; i <= 20; ++i)
            f.Put(++n, CHANNEL_LIST_DIGITAL, i, QStringLiteral("D%1").arg(i));
        f.Put(++n, CHANNEL_LIST_TRUNK, 1, "R");
        f.Put(++n, CHANNEL_LIST_DUAL, 1, "N1");
        f.Put(++n, CHANNEL_LIST_DUAL, 2, "N2");
        f.Rebuild();
        ASSERT_EQ(f.Inconsistency(), "");
        // The cast brings the branches to their common base. Binding a reference avoids a copy, so
        // the List override of the chosen object is the one called.
        const ChannelKindRules& rules = c.list == CHANNEL_LIST_ANALOG
                                            ? static_cast<const ChannelKindRules&>(analog)
                                        : c.list == CHANNEL_LIST_TRUNK ? trunk
                                                                       : kDigital;
        EXPECT_EQ(rules.RowLimit(*f.table), c.limit) << c.model << int(c.list);
    }
}
