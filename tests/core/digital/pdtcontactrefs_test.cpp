/*
 * Checks that the stored tables stay consistent when a contact or monitor list goes away, and that
 * the rules for deleting, retyping and renumbering contacts refuse what they must. The fixture
 * writes a small set of contacts, lists, zones and keys into a default image before each of its
 * tests, so a test may change them freely. The tests then call the reference removal, the contact
 * rules or the two-list chooser and read the tables directly. Contact numbers in the tables count
 * from 1 while the rules take row indexes from 0, so row 1 is contact 2.
 */
#include <gtest/gtest.h>

#include "core/model/bytefield.h"
#include "core/model/modeltestutil.h"
#include "core/pdt/pdtchooser.h"
#include "core/pdt/pdtcontactrefs.h"
#include "core/pdt/pdtcontactrules.h"

#include <cstring>

using namespace PdtNumbers;

namespace {

// Brings a table, or one record of it, to the free state, in which every byte is 0xFF and a 16-bit
// number reads 0xFFFF. The argument is a reference so that sizeof covers the whole array; through
// a pointer it would give only the pointer's size.
template <class T> void freeAll(T& table)
{
    std::memset(static_cast<void*>(&table), 0xFF, sizeof table);
}

// PDT contacts 1 group "G1", 2 group "G2", 3 individual "I3", 4 group "G4"; contact 2 is named
// by every table that can name a contact:
//   group list 1 = {2} (its only member), group list 2 = {2, 1, 1025}, list 3 = {4}
//   selection 1, 2, 3; monitor list 1 = {2}, monitor list 2 = {2, 4}
//   zone 1 = {5, 8194, 8196}, zone 2 = {8194}; common contacts 2, 4, 2, 1
//   one-touch calls 0 and 14, call key 3 name 2; one-touch 1 names 4
struct PdtRefsFixture : ::testing::Test {
    std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR615"), 0x12);
    // Bound to the image, so it has to stay declared after it: members are initialised in order of
    // declaration.
    CMachineTables& t = *image;

    // Puts contact k into row k - 1 and into the same place of the order table, so contact 2 sits
    // at index 1 in both. The reserved bytes and the telephone number are zeroed because the table
    // was filled with 0xFF before, which would leave the text without an end.
    void contact(int k, uint8_t type, const char16_t* name, uint32_t number)
    {
        PDT_CONTACT_INFO& c = t.m_pdtContacts[k - 1];
        setName(c.name, name);
        c.callId = number;
        c.callType = type;
        c.callSubType = 0;
        c.number = uint16_t(k);
        c.optionFlag = 0xFF;
        c.keyNumber = 0;
        std::memset(c.reserved, 0, sizeof c.reserved);
        std::memset(c.phoneNumber, 0, sizeof c.phoneNumber);
        t.m_pdtContactOrder[k - 1] = uint16_t(k);
    }
    // Frees the whole record first and then sets its fields, so the places past memberCount stay
    // at 0xFFFF. A member such as 2 is a contact; a monitor list is stored as 1024 plus its
    // number, so 1029 is monitor list 5.
    static void list(TRUNK_GROUP_LIST_INFO& l, int n, std::initializer_list<uint16_t> members)
    {
        fillFree(l);
        // 0 marks the record as used; the 0xFF left by the fill would make it count as free.
        l.inUse = 0;
        setName(l.name, QStringLiteral("L%1").arg(n));
        l.listNumber = uint16_t(n);
        l.listKind = 1;
        int i = 0;
        for (uint16_t m : members)
            l.members[i++] = m;
        l.memberCount = uint16_t(i);
    }
    // Built in the same order as a list. A contact's place is 8192 plus its number, so 8194 is
    // contact 2 and 8196 contact 4, while place 5 is not a reference to a contact.
    static void zone(ZONE_INFO& z, int n, std::initializer_list<uint16_t> places)
    {
        fillFree(z);
        z.InUse = 0;
        z.ZoneNumber = uint16_t(n);
        int i = 0;
        for (uint16_t p : places)
            z.Channels[i++] = p;
        z.ChannelCount = uint16_t(i);
    }

    void SetUp() override
    {
        freeAll(t.m_pdtContacts);
        freeAll(t.m_pdtContactOrder);
        contact(1, kGroup, u"G1", 32820901);
        contact(2, kGroup, u"G2", 32820902);
        contact(3, kIndividual, u"I3", 32820203);
        contact(4, kGroup, u"G4", 32820904);
        freeAll(t.m_pdtGroupLists);
        list(t.m_pdtGroupLists[0], 1, {2});
        list(t.m_pdtGroupLists[1], 2, {2, 1, 1025});
        list(t.m_pdtGroupLists[2], 3, {4});
        freeAll(t.m_pdtGroupListSel);
        t.m_pdtGroupListSel[0] = 1;
        t.m_pdtGroupListSel[1] = 2;
        t.m_pdtGroupListSel[2] = 3;
        freeAll(t.m_pdtMonitorGroupLists);
        list(t.m_pdtMonitorGroupLists[0], 1, {2});
        list(t.m_pdtMonitorGroupLists[1], 2, {2, 4});
        freeAll(t.m_zones);
        zone(t.m_zones[0], 1, {5, 8194, 8196});
        zone(t.m_zones[1], 2, {8194});
        freeAll(t.m_pdtCommonContacts);
        const uint16_t common[] = {2, 4, 2, 1};
        for (int i = 0; i < 4; ++i) {
            t.m_pdtCommonContacts[i].contact = common[i];
            // Each entry's other bytes get its index, which shows later whether they moved with
            // the contact: contact 1 starts in entry 3 and must still carry 3 once it has moved up
            // to entry 1.
            std::memset(t.m_pdtCommonContacts[i].kept, i, sizeof t.m_pdtCommonContacts[i].kept);
        }
        // An empty key has contact 0 here, not 0xFFFF, so these two tables are cleared with zeros.
        std::memset(t.m_pdtOneTouchCalls, 0, sizeof t.m_pdtOneTouchCalls);
        std::memset(t.m_pdtCallKeys, 0, sizeof t.m_pdtCallKeys);
        for (int i : {0, 14}) {
            t.m_pdtOneTouchCalls[i] = {
                .Contact = 2, .CallMode = 1, .Value3 = 7, .Bytes6 = {}, .Dword8 = 1234, .Rest = {}};
        }
        t.m_pdtOneTouchCalls[1].Contact = 4;
        t.m_pdtCallKeys[3].Contact = 2;
        t.m_pdtCallKeys[3].CallMode = 1;
        t.m_pdtCallKeys[3].Value3 = 3;
    }
};

} // namespace

TEST_F(PdtRefsFixture, RemovingAContactCleansEveryTable)
{
    // A single call has to reach all these tables, and the returned flags tell which of them it
    // changed.
    const PdtRefs::Changes c = PdtRefs::RemoveContactReferences(t, 2);
    EXPECT_TRUE(c.groupLists && c.selection && c.zones && c.commonContacts && c.oneTouchCalls && c.callKeys &&
                c.monitorLists);
    // List 1 lost its only member and is free; list 2 keeps its others in order.
    EXPECT_FALSE(t.m_pdtGroupLists[0].isUsed());
    EXPECT_EQ(t.m_pdtGroupLists[1].memberCount, 2);
    EXPECT_EQ(t.m_pdtGroupLists[1].members[0], 1);
    EXPECT_EQ(t.m_pdtGroupLists[1].members[1], 1025);
    EXPECT_EQ(t.m_pdtGroupLists[1].members[2], 0xFFFF);
    // The far end is checked too, since closing the gap must not pull in anything from beyond the
    // array.
    EXPECT_EQ(t.m_pdtGroupLists[1].members[MAX_TRUNK_GROUP_MEMBERS - 1], 0xFFFF);
    // The selection loses the freed list and closes the gap.
    EXPECT_EQ(t.m_pdtGroupListSel[0], 2);
    EXPECT_EQ(t.m_pdtGroupListSel[1], 3);
    EXPECT_EQ(t.m_pdtGroupListSel[2], 0xFF);
    EXPECT_EQ(t.m_zones[0].ChannelCount, 2);
    EXPECT_EQ(t.m_zones[0].Channels[0], 5);
    EXPECT_EQ(t.m_zones[0].Channels[1], 8196);
    // Zone 2 held nothing but 8194, so it is freed instead of staying in use with no places.
    EXPECT_FALSE(t.m_zones[1].isUsed());
    // Common contacts: both entries of 2 gone, the others moved up with their bytes, the rest free.
    EXPECT_EQ(t.m_pdtCommonContacts[0].contact, 4);
    EXPECT_EQ(t.m_pdtCommonContacts[0].kept[0], 1);
    EXPECT_EQ(t.m_pdtCommonContacts[1].contact, 1);
    EXPECT_EQ(t.m_pdtCommonContacts[1].kept[0], 3);
    EXPECT_EQ(t.m_pdtCommonContacts[2].contact, 0xFFFF);
    for (int i : {0, 14}) {
        // A call naming the removed contact is cleared as a whole, so its mode and values cannot
        // pass to a contact chosen for that key later.
        EXPECT_EQ(t.m_pdtOneTouchCalls[i].Contact, 0);
        EXPECT_EQ(t.m_pdtOneTouchCalls[i].CallMode, 0);
        EXPECT_EQ(t.m_pdtOneTouchCalls[i].Value3, 0);
        EXPECT_EQ(t.m_pdtOneTouchCalls[i].Dword8, 0u);
    }
    EXPECT_EQ(t.m_pdtOneTouchCalls[1].Contact, 4);
    EXPECT_EQ(t.m_pdtCallKeys[3].Contact, 0);
    EXPECT_EQ(t.m_pdtCallKeys[3].CallMode, 0);
    EXPECT_FALSE(t.m_pdtMonitorGroupLists[0].isUsed());
    EXPECT_EQ(t.m_pdtMonitorGroupLists[1].memberCount, 1);
    EXPECT_EQ(t.m_pdtMonitorGroupLists[1].members[0], 4);
    // Nothing else names 2 any more: a second run changes nothing.
    EXPECT_FALSE(PdtRefs::RemoveContactReferences(t, 2).Any());
}

TEST_F(PdtRefsFixture, EmptiedSelectionNamesTheFirstListInUse)
{
    freeAll(t.m_pdtGroupListSel);
    // List 1 is freed by the removal, which would leave nothing selected; list 2 still has contact
    // 1 and takes its place.
    t.m_pdtGroupListSel[0] = 1;
    PdtRefs::RemoveContactReferences(t, 2);
    EXPECT_EQ(t.m_pdtGroupListSel[0], 2);
    EXPECT_EQ(t.m_pdtGroupListSel[1], 0xFF);
}

TEST_F(PdtRefsFixture, OnlyMemberOfAllGroupListsCannotLeave)
{
    // List 1 holds contact 2 alone, yet the contact may go because lists 2 and 3 still hold
    // contacts 1 and 4. The check looks at the lists together, not at each one.
    EXPECT_TRUE(PdtRefs::CanDropFromGroupLists(t, 2));
    EXPECT_TRUE(PdtRefs::CanDropFromGroupLists(t, 3)); // in no list
    freeAll(t.m_pdtGroupLists);
    list(t.m_pdtGroupLists[4], 5, {2, 1030}); // a monitor list is no other contact
    EXPECT_FALSE(PdtRefs::CanDropFromGroupLists(t, 2));
    // One other contact in another list is enough, even though list 5 would be left with only its
    // monitor list.
    list(t.m_pdtGroupLists[7], 8, {4});
    EXPECT_TRUE(PdtRefs::CanDropFromGroupLists(t, 2));
}

TEST_F(PdtRefsFixture, FreedMonitorListLeavesGroupListsAndSelection)
{
    // Monitor list 5 is the only member here, so list 4 has to be freed, and the selection 1, 2,
    // 3, 4 shrinks to 1, 2, 3.
    list(t.m_pdtGroupLists[3], 4, {1029});
    t.m_pdtGroupListSel[3] = 4;
    // The monitor list stands on both sides of contact 1, so both copies have to go and contact 1
    // has to move to the front.
    list(t.m_pdtGroupLists[1], 2, {1029, 1, 1029});
    const PdtRefs::Changes c = PdtRefs::RemoveMonitorListReferences(t, 5);
    EXPECT_TRUE(c.groupLists && c.selection);
    EXPECT_FALSE(t.m_pdtGroupLists[3].isUsed());
    EXPECT_EQ(t.m_pdtGroupLists[1].memberCount, 1);
    EXPECT_EQ(t.m_pdtGroupLists[1].members[0], 1);
    EXPECT_EQ(t.m_pdtGroupListSel[3], 0xFF);
    EXPECT_EQ(t.m_pdtGroupListSel[2], 3);
}

TEST(PdtRefs, RemovePlacesExaminesEveryPlace)
{
    // The two neighbouring 7s matter: a loop that closes the gap and then steps on would skip the
    // second. Three places are removed, the count falls from 5 to 2 and the vacated tail takes the
    // filler value.
    uint16_t places[5] = {7, 7, 3, 7, 9};
    uint16_t count = 5;
    EXPECT_EQ(PdtRefs::RemovePlaces(places, 5, 7, 0xFFFF, &count), 3);
    EXPECT_EQ(count, 2);
    const uint16_t expected[5] = {3, 9, 0xFFFF, 0xFFFF, 0xFFFF};
    EXPECT_TRUE(std::equal(places, places + 5, expected));
}

TEST_F(PdtRefsFixture, DeleteAndRetypeRefusals)
{
    // The rules work on the live image, so the tables changed after this line count in the answers
    // below.
    CPdtContactRules rules(*image);
    freeAll(t.m_pdtGroupLists);
    list(t.m_pdtGroupLists[0], 1, {2});
    // Row 1 is contact 2, now the sole member of the sole group list. Deleting it, making it
    // individual and detaching it would each empty the lists, so all three are refused.
    EXPECT_EQ(rules.MayDelete(1), CPdtContactRules::kTextOnlyMemberDelete);
    EXPECT_EQ(rules.ChangeType(1, kIndividual, {0, 1, 2, 3}), CPdtContactRules::kTextOnlyMember);
    EXPECT_EQ(rules.ChangeKind(1, kKindDetached, kKindDetached, {0, 1, 2, 3}),
              CPdtContactRules::kTextOnlyMember);
    // A refusal must come before any write, so the type is still the old one.
    EXPECT_EQ(t.m_pdtContacts[1].callType, kGroup);
    // With no group lists the last group contact still stays.
    freeAll(t.m_pdtGroupLists);
    // Rows 0 and 3 were the other groups; contact 2 is now the only group, beside individual
    // contact 3.
    freeAll(t.m_pdtContacts[0]);
    freeAll(t.m_pdtContacts[3]);
    EXPECT_EQ(rules.MayDelete(1), CPdtContactRules::kTextLastGroup);
    EXPECT_EQ(rules.ChangeType(1, kIndividual, {1, 2}), CPdtContactRules::kTextLastGroup);
    freeAll(t.m_pdtContacts[2]);
    EXPECT_EQ(rules.MayDelete(1), -1); // the only contact
}

TEST_F(PdtRefsFixture, GroupTurnedIndividualLeavesEveryList)
{
    CPdtContactRules rules(*image);
    const std::vector<int> rows = {0, 1, 2, 3};
    // Allowed because contact 1 stays in list 2. The contact gets a new number of the individual
    // kind and is renamed to it, and the references that only a group may have are dropped.
    ASSERT_EQ(rules.ChangeType(1, kIndividual, rows), 0);
    EXPECT_EQ(t.m_pdtContacts[1].callType, kIndividual);
    EXPECT_EQ(t.m_pdtContacts[1].callId, 32820200u); // the first free individual number
    EXPECT_EQ(rules.Name(1), "32820200");
    EXPECT_TRUE(rules.LastChanges().commonContacts && rules.LastChanges().groupLists);
    // The common contacts 2, 4, 2, 1 have become 4, 1; once contact 4 turns individual below, only
    // 1 is left.
    EXPECT_EQ(t.m_pdtCommonContacts[0].contact, 4);
    // A typed number that makes a group individual goes the same way.
    ASSERT_EQ(rules.CommitNumber(3, "32820204"), 0);
    EXPECT_EQ(t.m_pdtContacts[3].callType, kIndividual);
    EXPECT_EQ(rules.Name(3), "32820204");
    EXPECT_EQ(t.m_pdtCommonContacts[0].contact, 1);
}

TEST_F(PdtRefsFixture, RefusedNumberChangesNothing)
{
    CPdtContactRules rules(*image);
    // A copy of the record, so that a refused number is caught changing a field other than the
    // number as well.
    const PDT_CONTACT_INFO before = t.m_pdtContacts[2];
    struct Case {
        const char* typed;
        int fault;
    } cases[] = {
        {"32842600", kTextInvalid},
        {"1234", kTextEntryForm},
        {"32820901", kTextNumberUsed}, // makes it a group, and group 32820901 exists
        {"00000000", kTextInvalid},
    };
    for (const Case& c : cases) {
        // The digits decide the type before the clash is looked for, which is why 32820901 typed
        // into an individual row collides with group contact 1.
        EXPECT_EQ(rules.CommitNumber(2, QString::fromLatin1(c.typed)), c.fault) << c.typed;
        EXPECT_EQ(t.m_pdtContacts[2], before) << c.typed;
    }
    // A group number typed into an individual row makes it a group, named by the number.
    ASSERT_EQ(rules.CommitNumber(2, "32820950"), 0);
    EXPECT_EQ(t.m_pdtContacts[2].callType, kGroup);
    EXPECT_EQ(rules.Name(2), "32820950");
}

TEST_F(PdtRefsFixture, KindChanges)
{
    CPdtContactRules rules(*image);
    const std::vector<int> rows = {0, 1, 2, 3};
    // PSTN keeps the digits as the telephone number; plain again takes the first free number.
    ASSERT_EQ(rules.ChangeKind(2, kKindPstn, kKindDetached, rows), 0);
    // The call number now holds a marker and the digits live in the telephone text, so NumberText
    // has to read them from there.
    EXPECT_EQ(t.m_pdtContacts[2].callId, kPhoneNumber);
    EXPECT_STREQ(t.m_pdtContacts[2].phoneNumber, "32820203");
    EXPECT_EQ(rules.NumberText(2), "32820203");
    ASSERT_EQ(rules.ChangeKind(2, kKindPlain, kKindDetached, rows), 0);
    // The old number 32820203 is not restored, although its digits were still in the telephone
    // text.
    EXPECT_EQ(t.m_pdtContacts[2].callId, 32820200u);
    EXPECT_EQ(t.m_pdtContacts[2].phoneNumber[0], 0);
    // A group given the detaching kind leaves every list, unless its number or name clashes.
    ASSERT_EQ(rules.ChangeKind(3, kKindDetached, kKindDetached, rows), 0);
    EXPECT_EQ(t.m_pdtContacts[3].callSubType, kKindDetached);
    EXPECT_FALSE(t.m_pdtGroupLists[2].isUsed());
    // Contacts 1 and 2 now share a name, so detaching contact 2 is refused and its kind stays
    // plain.
    setName(t.m_pdtContacts[0].name, u"G2");
    EXPECT_EQ(rules.ChangeKind(1, kKindDetached, kKindDetached, rows), CPdtContactRules::kTextDetachClash);
    EXPECT_EQ(t.m_pdtContacts[1].callSubType, kKindPlain);
}

TEST_F(PdtRefsFixture, ChooserMatchesByNumber)
{
    // Two lists of the same name: the chosen one is the one the selection names.
    setName(t.m_pdtGroupLists[0].name, u"Same");
    setName(t.m_pdtGroupLists[2].name, u"same");
    freeAll(t.m_pdtGroupListSel);
    t.m_pdtGroupListSel[0] = 3;
    t.m_pdtGroupListSel[1] = 9; // not offered
    // The arguments are the most and the fewest entries that may be chosen; the lower limit of 1
    // is what blocks CanRemove below.
    CTwoListChooser chooser(32, 1);
    chooser.Load(PdtChooser::OfferedLists(t.m_pdtGroupLists),
                 PdtChooser::SelectedNumbers(t.m_pdtGroupListSel));
    ASSERT_EQ(chooser.Chosen().size(), 1u);
    EXPECT_EQ(chooser.Chosen()[0].data, 3);
    // List 3 is matched by its number, so list 1 stays available although its name differs only in
    // case. Dropping the unknown 9 at load does not count as an edit.
    EXPECT_EQ(chooser.Available(), (std::vector<ChooserEntry>{{1, "Same"}, {2, "L2"}}));
    EXPECT_FALSE(chooser.Edited());
    EXPECT_FALSE(chooser.CanRemove()); // one list stays chosen
    // A newly chosen list goes before the first chosen one of a higher number.
    ASSERT_TRUE(chooser.Add(0));
    EXPECT_EQ(chooser.ChosenNumbers(), (std::vector<int>{1, 3}));
    // Moving down gives 3, 1, so the removal that follows takes list 3 and leaves list 1 chosen.
    ASSERT_TRUE(chooser.MoveDown(0));
    ASSERT_TRUE(chooser.Remove(0));
    EXPECT_EQ(chooser.Available().front().data, 2);
    EXPECT_EQ(chooser.Available().back().data, 3);
    // Storing has to free the places after the last chosen list, or the old 9 would stay in the
    // second one.
    PdtChooser::StoreSelection(t.m_pdtGroupListSel, chooser.ChosenNumbers());
    EXPECT_EQ(t.m_pdtGroupListSel[0], 1);
    EXPECT_EQ(t.m_pdtGroupListSel[1], 0xFF);
}

TEST_F(PdtRefsFixture, CommonContactsOfferOnlyGroupsInTheLists)
{
    t.m_pdtContacts[3].callSubType = kKindDetached;
    CTwoListChooser chooser(MAX_PDT_COMMON_CONTACTS, 0);
    chooser.Load(PdtChooser::OfferedCommonContacts(t), PdtChooser::CommonContactNumbers(t));
    // Contact 4 is detached, 3 individual; 2 named twice is chosen once.
    EXPECT_EQ(chooser.ChosenNumbers(), (std::vector<int>{2, 1}));
    // Contacts 1 and 2 are the only ones offered and both are already chosen.
    EXPECT_TRUE(chooser.Available().empty());
    ASSERT_TRUE(chooser.Remove(0));
    ASSERT_TRUE(chooser.Remove(0));
    // With a lower limit of 0 both could be removed; now there is simply nothing left to remove.
    EXPECT_FALSE(chooser.CanRemove());
    PdtChooser::StoreCommonContacts(t, chooser.ChosenNumbers());
    for (const PDT_COMMON_CONTACT& e : t.m_pdtCommonContacts)
        EXPECT_EQ(e.contact, 0xFFFF);
}
