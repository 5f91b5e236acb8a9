#include <gtest/gtest.h>

#include "core/digital/contactcleanup.h"
#include "core/digital/contactrules.h"
#include "core/digital/signaldigital.h"
#include "core/model/bytefield.h"
#include "core/model/modeltestutil.h"
#include "core/model/recordrefs.h"

#include <cstring>
#include <tuple>

using namespace DigitalContact;
using ContactCleanup::Changes;

namespace {

template <class T> void freeAll(T& table)
{
    std::memset(static_cast<void*>(&table), 0xFF, sizeof table);
}

// An image whose contacts are named by every kind of reference:
//   contacts 1 all call, 2 group "G1", 3 group "G2", 4 private "P", 5 group "G3"
//   channels 1..4 call 3, 2, 3, 4; channel 1 receives RX group 1, channel 2 RX group 2
//   RX group 1 = {3, 5}, RX group 2 = {3}
//   call keys: 0 digital->3 (group type), 1 digital->3 (private type), 2 2-tone->3, 3 digital->4
//   shortcut 0 digital->3, shortcut 1 digital->4
//   misc contacts 3 and 2, dispatch target 3, telemetry entry 0 -> 3
//   emergency systems 1 on channel 1, 2 on no channel, 3 on channel 4
struct ContactFixture : ::testing::Test {
    std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR610"), 0);
    CMachineTables& t = *image;

    void SetUp() override
    {
        freeAll(t.m_digitalContacts);
        freeAll(t.m_digitalContactOrder);
        put(1, CALL_TYPE_ALL, u"All", DigitalContact::kAllCallId);
        put(2, CALL_TYPE_GROUP, u"G1", 1);
        put(3, CALL_TYPE_GROUP, u"G2", 2);
        put(4, CALL_TYPE_PRIVATE, u"P", 3);
        put(5, CALL_TYPE_GROUP, u"G3", 4);
        freeAll(t.m_channels);
        const uint16_t calls[] = {3, 2, 3, 4};
        for (int i = 0; i < 4; ++i) {
            t.m_channels[i].ChannelNumber = uint16_t(i + 1);
            t.m_channels[i].TxContact = calls[i];
        }
        t.m_channels[0].RxGroupList = 1;
        t.m_channels[1].RxGroupList = 2;
        freeAll(t.m_rxGroupLists);
        group(1, {3, 5});
        group(2, {3});
        freeAll(t.m_callKeys);
        freeAll(t.m_shortcutKeys);
        key(t.m_callKeys, 0, 1, 1, 3);
        key(t.m_callKeys, 1, 1, 0, 3);
        key(t.m_callKeys, 2, 4, 1, 3);
        key(t.m_callKeys, 3, 1, 0, 4);
        key(t.m_shortcutKeys, 0, 1, 1, 3);
        key(t.m_shortcutKeys, 1, 1, 0, 4);
        t.m_generalSettings.Misc.ContactRef1 = 3;
        t.m_generalSettings.Misc.ContactRef2 = 2;
        t.m_priorityCall.targetContact = 3;
        t.m_telemetry.entries[0].contactNumber = 3;
        freeAll(t.m_emergencyDigital);
        emergency(1, 1);
        emergency(2, 0);
        emergency(3, 4);
    }

    void put(int n, uint8_t type, const char16_t* name, uint32_t id)
    {
        DIGITAL_CONTACT_INFO& c = t.m_digitalContacts[n - 1];
        setName(c.name, name);
        c.callId = id;
        c.callType = type;
        c.contactNumber = uint16_t(n);
        t.m_digitalContactOrder[n - 1] = uint16_t(n);
    }
    void group(int g, std::initializer_list<uint16_t> members)
    {
        RX_GROUP_LIST_INFO& l = t.m_rxGroupLists[g - 1];
        l.inUse = 0;
        setName(l.name, QStringLiteral("RX%1").arg(g));
        int k = 0;
        for (uint16_t m : members)
            l.members[k++] = m;
        l.memberCount = uint16_t(members.size());
        l.listNumber = uint16_t(g);
    }
    template <class Keys> static void key(Keys& keys, int i, uint8_t mode, uint8_t type, uint16_t list)
    {
        keys.CallMode[i] = mode;
        keys.CallType[i] = type;
        keys.TextMsg[i] = 0;
        keys.CallList[i] = list;
    }
    void emergency(int s, uint16_t channel)
    {
        EMERGENCY_SYSTEM_INFO& e = t.m_emergencyDigital[s - 1];
        e.FreeMark = 0;
        e.SystemNumber = uint8_t(s);
        e.EmergencyChannel = channel;
    }
    template <class Keys> static bool freed(const Keys& keys, int i)
    {
        return keys.CallMode[i] == 0 && keys.CallType[i] == 0xFF && keys.TextMsg[i] == 0x00FF &&
               keys.CallList[i] == 0xFFFF;
    }
    ContactRules Rules(Numbering n)
    {
        return ContactRules(t, {n, false, QStringLiteral("Contact"), u"All Call"_qs});
    }
};

} // namespace

// Deleting contact 3 under either numbering repairs every kind of reference the same way.
TEST_F(ContactFixture, DeleteCleansEveryReference)
{
    for (Numbering numbering : {Numbering::Dmr, Numbering::Pdt}) {
        SetUp();
        ContactRules rules = Rules(numbering);
        ASSERT_EQ(rules.MayDelete(2), 0);
        freeAll(t.m_digitalContacts[2]);
        const Changes c = rules.AfterDelete(2);
        // The emergency system on channel 1 moves while channel 1 still names the contact: to
        // channel 2, the first other channel with a group-call contact.
        EXPECT_EQ(t.m_emergencyDigital[0].EmergencyChannel, 2);
        EXPECT_TRUE(t.m_emergencyDigital[1].isUsed());
        EXPECT_EQ(t.m_emergencyDigital[2].EmergencyChannel, 4);
        EXPECT_EQ(t.m_channels[0].TxContact, 0);
        EXPECT_EQ(t.m_channels[2].TxContact, 0);
        EXPECT_EQ(t.m_channels[1].TxContact, 2);
        // RX group 1 keeps 5 in first place; RX group 2 lost its only member and channel 2 it.
        EXPECT_EQ(t.m_rxGroupLists[0].memberCount, 1);
        EXPECT_EQ(t.m_rxGroupLists[0].members[0], 5);
        EXPECT_EQ(t.m_rxGroupLists[0].members[1], 0xFFFF);
        EXPECT_FALSE(t.m_rxGroupLists[1].isUsed());
        EXPECT_EQ(t.m_channels[1].RxGroupList, 0);
        EXPECT_EQ(t.m_channels[0].RxGroupList, 1);
        // Every digital slot calling 3 goes, whatever call type it names; 2-tone slot 2 stays.
        EXPECT_TRUE(freed(t.m_callKeys, 0));
        EXPECT_TRUE(freed(t.m_callKeys, 1));
        EXPECT_EQ(t.m_callKeys.CallMode[2], 4);
        EXPECT_EQ(t.m_callKeys.CallList[3], 4);
        EXPECT_TRUE(freed(t.m_shortcutKeys, 0));
        EXPECT_FALSE(freed(t.m_shortcutKeys, 1));
        // Misc and dispatch under the PDT numbering too.
        EXPECT_EQ(t.m_generalSettings.Misc.ContactRef1, 1);
        EXPECT_EQ(t.m_generalSettings.Misc.ContactRef2, 2);
        EXPECT_EQ(t.m_priorityCall.targetContact, 0u);
        EXPECT_EQ(t.m_telemetry.entries[0].contactNumber, 0);
        EXPECT_TRUE(c.channels && c.rxGroups && c.callKeys && c.shortcuts && c.misc && c.dispatch &&
                    c.telemetry && c.emergency);
    }
}

// Without any group-call channel left, channel-less systems and systems on the contact's channel go.
TEST_F(ContactFixture, DeleteFreesEmergencySystemsWithoutGroupChannel)
{
    t.m_channels[1].TxContact = 4; // channel 2 no longer calls a group
    t.m_channels[1].RxGroupList = 0xFFFF;
    ContactRules rules = Rules(Numbering::Dmr);
    freeAll(t.m_digitalContacts[2]);
    rules.AfterDelete(2);
    EXPECT_FALSE(t.m_emergencyDigital[0].isUsed());
    EXPECT_FALSE(t.m_emergencyDigital[1].isUsed());
    EXPECT_TRUE(t.m_emergencyDigital[2].isUsed());
}

// Group 3 made private: it leaves the RX groups, keys and dispatch; channels keep calling it.
TEST_F(ContactFixture, GroupMadePrivateCleansGroupReferences)
{
    for (Numbering numbering : {Numbering::Dmr, Numbering::Pdt}) {
        SetUp();
        ContactRules rules = Rules(numbering);
        ASSERT_EQ(rules.ChangeType(2, CALL_TYPE_PRIVATE, 1), 0);
        EXPECT_EQ(t.m_digitalContacts[2].callType, CALL_TYPE_PRIVATE);
        EXPECT_EQ(t.m_channels[0].TxContact, 3);
        EXPECT_EQ(t.m_rxGroupLists[0].memberCount, 1);
        EXPECT_FALSE(t.m_rxGroupLists[1].isUsed());
        EXPECT_EQ(t.m_channels[1].RxGroupList, 0);
        EXPECT_TRUE(freed(t.m_callKeys, 0));
        EXPECT_TRUE(freed(t.m_callKeys, 1));
        EXPECT_TRUE(freed(t.m_shortcutKeys, 0));
        EXPECT_EQ(t.m_priorityCall.targetContact, 0u);
        EXPECT_EQ(t.m_generalSettings.Misc.ContactRef1, 1);
        EXPECT_EQ(t.m_emergencyDigital[0].EmergencyChannel, 2);
        EXPECT_EQ(t.m_telemetry.entries[0].contactNumber, 3);
        if (numbering == Numbering::Pdt) {
            EXPECT_EQ(t.m_digitalContacts[2].callId, kPdtFirstIndividual);
            EXPECT_EQ(rules.Name(2), u"32820200"_qs);
        } else {
            EXPECT_EQ(t.m_digitalContacts[2].callId, 2u);
        }
    }
}

// Private 4 made a group: its digital key slots go, the system on its channel moves to the first
// group-call channel (its own is skipped); the contact keeps its channels.
TEST_F(ContactFixture, PrivateMadeGroupFreesKeysAndMovesSystems)
{
    for (Numbering numbering : {Numbering::Dmr, Numbering::Pdt}) {
        SetUp();
        ContactRules rules = Rules(numbering);
        ASSERT_EQ(rules.ChangeType(3, CALL_TYPE_GROUP, 2), 0);
        EXPECT_TRUE(freed(t.m_callKeys, 3));
        EXPECT_TRUE(freed(t.m_shortcutKeys, 1));
        EXPECT_FALSE(freed(t.m_callKeys, 0));
        EXPECT_EQ(t.m_emergencyDigital[2].EmergencyChannel, 1);
        EXPECT_EQ(t.m_rxGroupLists[0].memberCount, 2);
    }
}

TEST_F(ContactFixture, GroupLossRefusals)
{
    ContactRules dmr = Rules(Numbering::Dmr);
    ContactRules pdt = Rules(Numbering::Pdt);
    // 3 and 5 both members: either may go.
    EXPECT_EQ(dmr.MayDelete(2), 0);
    // 3 the only member of every group in use.
    t.m_rxGroupLists[0].members[1] = 0xFFFF;
    t.m_rxGroupLists[0].memberCount = 1;
    EXPECT_EQ(dmr.MayDelete(2), kTextOnlyMember);
    EXPECT_EQ(dmr.ChangeType(2, CALL_TYPE_PRIVATE, -1), kTextOnlyMember);
    EXPECT_EQ(pdt.ChangeType(2, CALL_TYPE_PRIVATE, -1), kTextOnlyMemberRetype);
    EXPECT_EQ(t.m_digitalContacts[2].callType, CALL_TYPE_GROUP);
    // The last group contact.
    SetUp();
    t.m_digitalContacts[1].callType = CALL_TYPE_PRIVATE;
    t.m_digitalContacts[4].callType = CALL_TYPE_PRIVATE;
    EXPECT_EQ(dmr.MayDelete(2), kTextLastGroupCall);
    // A refused retyping number changes nothing at all.
    const DIGITAL_CONTACT_INFO before = t.m_digitalContacts[2];
    EXPECT_EQ(pdt.CommitId(2, u"32820250"_qs), kTextLastGroupCall);
    EXPECT_EQ(t.m_digitalContacts[2], before);
    // The only contact left stays.
    for (int s = 1; s < MAX_DIGITAL_CONTACTS; ++s)
        freeAll(t.m_digitalContacts[s]);
    EXPECT_EQ(dmr.MayDelete(0), -1);
}

TEST_F(ContactFixture, DmrIdChecks)
{
    ContactRules rules = Rules(Numbering::Dmr);
    struct Case {
        int slot;
        const char16_t* text;
        int fault;
    } cases[] = {
        {3, u"", kTextIdEmpty},
        {3, u"0", kTextIdRange},
        {3, u"16776416", kTextIdRange},
        {3, u"16776415", 0},
        {3, u"2", 0}, // same ID, other type
        {4, u"2", kTextIdUsed},
        {4, u"4", 0}, // its own ID
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.CheckId(c.slot, QString::fromUtf16(c.text)), c.fault)
            << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(rules.CheckName(3, u""_qs), kTextNameEmpty);
    EXPECT_EQ(rules.CheckName(3, u"G1"_qs), kTextNameUsedLead);
    EXPECT_EQ(rules.CheckName(3, u"g1"_qs), 0);
    EXPECT_EQ(rules.CheckName(1, u"G1"_qs), 0);
}

TEST_F(ContactFixture, DmrProposals)
{
    ContactRules rules = Rules(Numbering::Dmr);
    // Below the row of ID 4 (slot 4): 5. Below an ID that has no successor: the lowest free.
    EXPECT_EQ(rules.ProposeId(CALL_TYPE_GROUP, 4, -1), 5u);
    EXPECT_EQ(rules.ProposeId(CALL_TYPE_GROUP, 0, -1), 3u); // above is all call
    t.m_digitalContacts[4].callId = kMaxId;
    EXPECT_EQ(rules.ProposeId(CALL_TYPE_GROUP, 4, -1), 3u);
    t.m_digitalContacts[4].callId = 7;
    t.m_digitalContacts[1].callId = 8;
    EXPECT_EQ(rules.ProposeId(CALL_TYPE_GROUP, 4, -1), 1u);   // 8 taken by a group
    EXPECT_EQ(rules.ProposeId(CALL_TYPE_PRIVATE, 4, -1), 8u); // a private 8 is free
    // Default names: the lowest free number after the prefix.
    setName(t.m_digitalContacts[1].name, u"Contact 1");
    setName(t.m_digitalContacts[2].name, u"Contact 3");
    EXPECT_EQ(rules.DefaultName(), u"Contact 2"_qs);
    ContactRules longPrefix(t, {Numbering::Dmr, false, u"A very long default prefix"_qs, {}});
    EXPECT_EQ(longPrefix.DefaultName(), u"A very long de 1"_qs);
    EXPECT_EQ(longPrefix.DefaultName().size(), kNameChars);
}

TEST_F(ContactFixture, DmrTypeChanges)
{
    ContactRules rules(t, {Numbering::Dmr, true, u"Contact"_qs, {}});
    // All call is offered only when no other contact has it.
    auto offered = rules.OfferedTypes(3);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), CALL_TYPE_ALL), 0);
    EXPECT_EQ(rules.ChangeType(3, CALL_TYPE_ALL, -1), -1);
    freeAll(t.m_digitalContacts[0]);
    EXPECT_EQ(rules.ChangeType(3, CALL_TYPE_ALL, -1), 0);
    EXPECT_EQ(t.m_digitalContacts[3].callId, kAllCallId);
    // Back to private: the all-call ID is replaced.
    EXPECT_EQ(rules.ChangeType(3, CALL_TYPE_PRIVATE, 4), 0);
    EXPECT_EQ(t.m_digitalContacts[3].callId, 5u);
    // Special: the first free special ID; none free leaves the contact as it was.
    EXPECT_EQ(rules.ChangeType(3, kCallTypeSpecial, -1), 0);
    EXPECT_EQ(t.m_digitalContacts[3].callId, kSpecialFirst);
    for (int i = 0; i < kSpecialIds; ++i) {
        DIGITAL_CONTACT_INFO& c = t.m_digitalContacts[100 + i];
        c = t.m_digitalContacts[3];
        c.callId = kSpecialFirst + uint32_t(i);
        c.contactNumber = uint16_t(101 + i);
    }
    t.m_digitalContacts[3].callId = 9;
    t.m_digitalContacts[3].callType = CALL_TYPE_PRIVATE;
    EXPECT_EQ(rules.ChangeType(3, kCallTypeSpecial, -1), -1);
    EXPECT_EQ(t.m_digitalContacts[3].callType, CALL_TYPE_PRIVATE);
}

TEST(PdtNumbering, SplitsAndTypes)
{
    struct Case {
        const char16_t* typed;
        uint8_t before, after;
    } cases[] = {
        {u"80030950", CALL_TYPE_GROUP, CALL_TYPE_GROUP},   // fleet 30, group ident
        {u"80030250", CALL_TYPE_GROUP, CALL_TYPE_PRIVATE}, // individual ident
        {u"80070250", CALL_TYPE_GROUP, CALL_TYPE_GROUP},   // fleet 70: no rule
        {u"80070950", CALL_TYPE_PRIVATE, CALL_TYPE_GROUP}, // group fleets reach 99
        {u"80030250", CALL_TYPE_ALL, CALL_TYPE_ALL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdtCallTypeFor(QString::fromUtf16(c.typed), c.before), c.after);
    EXPECT_FALSE(SplitPdt(u"123456789"_qs));
    const PdtNumber p = *SplitPdt(u"1234"_qs);
    EXPECT_EQ(p.prefix, 123);
    EXPECT_EQ(p.fleet, 4);
    EXPECT_EQ(p.ident, 0);
}

TEST(PdtNumbering, NextGroupNumber)
{
    struct Case {
        uint32_t previous, next;
    } cases[] = {
        {80020999, 80021900}, {80099999, 80120900}, {80699999, 32820900},
        {80020300, 80020901}, {80020900, 80020901},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdtNextGroupAfter(c.previous), c.next) << c.previous;
}

TEST_F(ContactFixture, PdtAddAndRetype)
{
    ContactRules rules = Rules(Numbering::Pdt);
    // With no group contact above, the first group number.
    t.m_digitalContacts[1].callType = t.m_digitalContacts[2].callType = t.m_digitalContacts[4].callType =
        CALL_TYPE_PRIVATE;
    EXPECT_EQ(rules.NextGroupNumber({0, 1, 2, 3, 4}), kPdtFirstGroup);
    // The last group row above decides; a number some row shows is skipped.
    t.m_digitalContacts[1].callType = CALL_TYPE_GROUP;
    t.m_digitalContacts[1].callId = 80020999;
    t.m_digitalContacts[3].callId = 80021900;
    EXPECT_EQ(rules.NextGroupNumber({0, 1, 2, 3, 4}), 80021901u);
    rules.InitNew(10, {0, 1, 2, 3, 4});
    EXPECT_EQ(t.m_digitalContacts[10].callId, 80021901u);
    EXPECT_EQ(rules.Name(10), u"80021901"_qs);
    // All call renames; private takes the lowest free individual number as name and ID.
    freeAll(t.m_digitalContacts[0]);
    ASSERT_EQ(rules.ChangeType(4, CALL_TYPE_ALL, -1), 0);
    EXPECT_EQ(rules.Name(4), u"All Call"_qs);
    EXPECT_EQ(t.m_digitalContacts[4].callId, kAllCallId);
    t.m_digitalContacts[2].callId = kPdtFirstIndividual;
    ASSERT_EQ(rules.ChangeType(4, CALL_TYPE_PRIVATE, -1), 0);
    EXPECT_EQ(t.m_digitalContacts[4].callId, kPdtFirstIndividual + 1);
    // Typed numbers: no upper limit, nine digits refused, the type follows the number.
    EXPECT_EQ(rules.CheckId(4, u"123456789"_qs), kTextIdRange);
    EXPECT_EQ(rules.CheckId(4, u"99999999"_qs), 0);
    EXPECT_EQ(rules.CommitId(4, u"80030950"_qs), 0);
    EXPECT_EQ(t.m_digitalContacts[4].callType, CALL_TYPE_GROUP);
}

TEST(PdtNumber, EightDigitsInTheRangesOfTheNumberingSystem)
{
    const std::tuple<const char*, uint8_t, bool> cases[] = {
        {"57030019", 11, true}, {"57030020", 11, false}, {"57099123", 11, true}, {"58200100", 11, false},
        {"57029999", 11, true}, {"57031000", 11, false}, {"32820200", 0, true},  {"32819200", 0, false},
        {"32842549", 0, true},  {"32842550", 0, false},  {"32841899", 0, true},  {"32841199", 0, false},
        {"3282020", 0, false},  {"328202000", 0, false}, {"3282020a", 0, false}, {"+3282020", 0, false},
        {" 3282020", 0, false}, {"80789200", 0, false},  {"80689200", 0, true},  {"80620549", 0, true},
    };
    for (const auto& [text, system, valid] : cases)
        EXPECT_EQ(SignalDigital::IsValidPdtId(QString::fromLatin1(text), system), valid) << text;
}

TEST_F(ContactFixture, ProtocolSwitchLeavesNoReferenceToAGoneContactOrGroup)
{
    t.m_signalDigital.protocol = PROTOCOL_DMR;
    t.m_channels[2].RxGroupList = 7;
    const std::unique_ptr<CMachineData> before = CopyOf(*image);
    // The protocol already stored: nothing changes.
    EXPECT_FALSE(SignalDigital::SwitchProtocol(*image, PROTOCOL_DMR));
    EXPECT_TRUE(SameRecords(*image, *before));

    ASSERT_TRUE(SignalDigital::SwitchProtocol(*image, PROTOCOL_PDT));
    EXPECT_EQ(t.m_signalDigital.protocol, PROTOCOL_PDT);
    EXPECT_EQ(t.m_signalDigital.radioId, t.m_pdtDialMode.BaseId);
    const auto contactInUse = [this](unsigned n) {
        return n >= 1 && n <= MAX_DIGITAL_CONTACTS && t.m_digitalContacts[n - 1].isUsed();
    };
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        const CHANNEL_INFO& ch = t.m_channels[i];
        if (!ch.isUsed()) {
            // Free records are left as they were, byte for byte.
            EXPECT_EQ(std::memcmp(&ch, &before->m_channels[i], sizeof ch), 0) << i;
            continue;
        }
        if (ChannelKindOf(ch) == CHANNEL_KIND_DIGITAL) {
            EXPECT_TRUE(contactInUse(ch.TxContact) || ch.TxContact == 0xFFFF) << i;
        }
        EXPECT_TRUE(ch.RxGroupList == 0xFFFF || ch.RxGroupList == 0 ||
                    t.m_rxGroupLists[ch.RxGroupList - 1].inUse == 0)
            << i;
    }
    ASSERT_EQ(t.m_rxGroupLists[0].inUse, 0);
    EXPECT_EQ(t.m_rxGroupLists[0].memberCount, 1);
    EXPECT_EQ(t.m_rxGroupLists[0].members[0], 2);
    for (int g = 1; g < MAX_RX_GROUP_LISTS; ++g)
        EXPECT_NE(t.m_rxGroupLists[g].inUse, 0) << g;
    for (int k = 0; k < 4; ++k)
        if (t.m_callKeys.CallMode[k] == CALL_MODE_DIGITAL) {
            EXPECT_TRUE(contactInUse(t.m_callKeys.CallList[k])) << k;
        }
    for (int k = 0; k < 2; ++k)
        if (t.m_shortcutKeys.CallMode[k] == CALL_MODE_DIGITAL) {
            EXPECT_TRUE(contactInUse(t.m_shortcutKeys.CallList[k])) << k;
        }
    EXPECT_TRUE(contactInUse(t.m_generalSettings.Misc.ContactRef1));
    EXPECT_TRUE(contactInUse(t.m_generalSettings.Misc.ContactRef2));
    EXPECT_FALSE(t.m_priorityCall.targetContact >= 3 &&
                 t.m_priorityCall.targetContact <= MAX_DIGITAL_CONTACTS);
    EXPECT_EQ(t.m_telemetry.entries[0].contactNumber, 0);

    // And back: the DMR radio ID, the same clean-up.
    ASSERT_TRUE(SignalDigital::SwitchProtocol(*image, PROTOCOL_DMR));
    EXPECT_EQ(t.m_signalDigital.radioId, 1u);
    EXPECT_EQ(t.m_signalDigital.V1, 0u);
}

namespace {

// The signalling page's form model over an image, loaded and saved as the page does.
struct SignalDigitalPage {
    explicit SignalDigitalPage(CMachineData& image)
        : t(image), rules(form, image.Model()), table(rules.Table()),
          bindings(PageBindings<CMachineTables>(table))
    {
    }
    void load()
    {
        {
            const CFormModel::LoadScope loading(form);
            FillPageLists<CMachineTables>(form, table);
            rules.SetUp();
            LoadFields<CMachineTables>(form, t, bindings);
            rules.RulesAfterLoad(t);
        }
        form.ClearEdits();
    }
    void save()
    {
        SaveFields<CMachineTables>(form, t, bindings);
        rules.SaveRules(t);
        form.ClearEdits();
    }

    CMachineTables& t;
    CFormModel form;
    CSignalDigitalForm rules;
    const std::vector<PageControl<CMachineTables>> table;
    const std::vector<FieldBinding<CMachineTables>> bindings;
};

} // namespace

// The signalling page's rules on its form model: the GPS "off" entry and the mirrored markers.
TEST(SignalDigitalForm, GpsOffEntryAndMarkers)
{
    std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR615"), 4);
    CMachineTables& t = *image;
    SignalDigitalPage page(*image);
    CFormModel& form = page.form;
    const auto load = [&] { page.load(); };
    const auto save = [&] { page.save(); };
    using namespace SignalDigitalIds;

    t.m_generalSettings.Gps.GpsOn = 0;
    t.m_signalDigital.GPSMode = 1;
    t.m_generalSettings.Misc.DigiMirrorFlag1 = 0x33; // any value but "off" reads as set
    t.m_generalSettings.Misc.DigiMirrorFlag2 = 0x5A;
    load();
    EXPECT_EQ(form.CurSel(IDC_GPS), 0);
    EXPECT_TRUE(form.IsChecked(IDC_OPTION2007));
    EXPECT_FALSE(form.IsChecked(IDC_KILL_DECODE));
    EXPECT_FALSE(form.IsEnabled(IDC_KILL_SOURCE));

    // Off stores mode 3 with the flag off; the entry of mode 3 stores 3 with the flag on.
    form.SetCurSel(IDC_GPS, form.FindData(IDC_GPS, 3));
    form.SetChecked(IDC_OPTION2007, false);
    form.SetChecked(IDC_KILL_DECODE, true);
    save();
    EXPECT_EQ(t.m_signalDigital.GPSMode, 3);
    EXPECT_EQ(t.m_generalSettings.Gps.GpsOn, 1);
    EXPECT_EQ(t.m_signalDigital.F3, 0);
    EXPECT_EQ(t.m_generalSettings.Misc.DigiMirrorFlag1, 0x5A);
    EXPECT_EQ(t.m_signalDigital.F8, 1);
    EXPECT_EQ(t.m_generalSettings.Misc.DigiMirrorFlag2, 0xA5);
    form.SetCurSel(IDC_GPS, 0);
    save();
    EXPECT_EQ(t.m_signalDigital.GPSMode, 3);
    EXPECT_EQ(t.m_generalSettings.Gps.GpsOn, 0);
    load();
    EXPECT_EQ(form.CurSel(IDC_GPS), 0);

    // A timer typed as 61 is kept on its step: 60, stored 1; 9000 becomes 8640.
    const std::pair<const char*, uint8_t> timers[] = {{"61", 1}, {"9000", 144}};
    for (const auto& [typed, stored] : timers) {
        form.SetText(1026, QString::fromLatin1(typed));
        save();
        EXPECT_EQ(t.m_signalDigital.D1, stored) << typed;
    }
    // The retry time reaches its copy too.
    form.SetText(1033, QStringLiteral("900"));
    save();
    EXPECT_EQ(t.m_signalDigital.D8, 15);
    EXPECT_EQ(t.m_generalSettings.Misc.DigiOpt3, 15);
}

// An ID typed and saved without its edit letting go of the focus first is stored as the protocol
// shown takes it: a DMR ID in its range, a PDT number only when it is one (the radio ID as the PDT
// number too); any other text leaves the stored ID.
TEST(SignalDigitalForm, IdsSavedAsTheProtocolShownTakesThem)
{
    using namespace SignalDigitalIds;
    const struct {
        uint8_t protocol;
        int id;
        const char* typed;
        uint32_t stored;
    } cases[] = {
        {PROTOCOL_DMR, IDC_RADIO_ID, "99999999", 16776415},
        {PROTOCOL_DMR, IDC_KILL_SOURCE, "99999999", 16776415},
        {PROTOCOL_DMR, IDC_RADIO_ID, "0", 1},
        {PROTOCOL_PDT, IDC_RADIO_ID, "32820200", 32820200},
        {PROTOCOL_PDT, IDC_RADIO_ID, "1234", 32899200},
        {PROTOCOL_PDT, IDC_KILL_SOURCE, "32842549", 32842549},
        {PROTOCOL_PDT, IDC_KILL_SOURCE, "99999999", 32899201},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR615"), 0x12);
        CMachineTables& t = *image;
        t.m_signalDigital.protocol = c.protocol;
        t.m_signalDigital.radioId = 32899200;
        t.m_signalDigital.V1 = 32899201;
        t.m_pdtDialMode.BaseId = 32899200;
        t.m_pdtDialMode.DialMode = 0;
        SignalDigitalPage page(*image);
        page.load();
        page.form.SetText(c.id, QString::fromLatin1(c.typed));
        page.save();
        EXPECT_EQ(c.id == IDC_RADIO_ID ? t.m_signalDigital.radioId : t.m_signalDigital.V1, c.stored);
        EXPECT_EQ(t.m_pdtDialMode.BaseId,
                  c.protocol == PROTOCOL_PDT && c.id == IDC_RADIO_ID ? c.stored : 32899200u);
    }
}
