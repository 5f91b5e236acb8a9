// Rules of the MPT1327 contacts: address layout, free numbers and names, checks, and the upkeep of
// the group lists, the selection and the hunting contact.

#include <gtest/gtest.h>

#include "../model/modeltestutil.h"

#include "core/model/machinedata.h"
#include "core/mpt/mptcontacts.h"
#include <cstring>

using namespace MptContacts;

namespace {

// These tests drive the contact functions on the working copy of a default image, or on a bare
// contact table, and then read the raw structure back. Two helpers write names and group lists
// straight into the data, without the checks of the functions under test, so that a test can set
// up any state. Steps within a test build on each other: rows added, refused or deleted early
// decide what later calls may do. Rows count from 0, while the contact numbers held in group lists
// count from 1, so row 1 is contact 2.
const Numbering kCps{false, true};
const Numbering k1343Long{true, true};
const Numbering k1343Short{true, false};

// Unlike the SetName under test, this overload checks neither blanks nor duplicates. It clears the
// whole field first, so no tail of a longer earlier name survives, and copies at most 16 units.
void SetName(MPT_CONTACT_INFO& c, const char16_t* name)
{
    std::fill(std::begin(c.Name), std::end(c.Name), u'\0');
    for (int i = 0; name[i] && i < 16; ++i)
        c.Name[i] = name[i];
}

// Members are contact numbers, not rows. The free pattern goes in first so that the slots behind
// the given members read as free; inUse 0 then marks the list as used. The list index counts from
// 0 and its stored number from 1.
void UseList(MPT_SYSTEM_INFO& w, int list, std::initializer_list<uint16_t> members)
{
    TRUNK_GROUP_LIST_INFO& l = w.GroupLists[list];
    fillFree(l);
    l.inUse = 0;
    int i = 0;
    for (uint16_t m : members)
        l.members[i++] = m;
    l.memberCount = uint16_t(i);
    l.listNumber = uint16_t(list + 1);
}

struct Fixture {
    std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR615"), 0x14);
    // A reference into the image, so it must stay declared after it: members are initialised in
    // order of declaration.
    MPT_SYSTEM_INFO& w = image->m_mptWork;
};

} // namespace

TEST(MptContacts, AddressLayoutByNumbering)
{
    MPT_CONTACT_INFO c;
    fillFree(c);
    c.CallType = kGroup;
    // The wide layout gives the fleet two bytes, low byte first: 2345 is 0x0929, so byte 38 holds
    // 0x29 and byte 39 holds 0x09. The attribute and a filler byte follow, which pushes the ident
    // to bytes 42 and 43.
    WriteAddress(c, {210, 2345, 905, 1}, true);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&c);
    EXPECT_EQ(b[36] | b[37] << 8, 210);
    EXPECT_EQ(b[38] | b[39] << 8, 2345);
    EXPECT_EQ(b[40], 1);
    EXPECT_EQ(b[41], 0xFF);
    EXPECT_EQ(b[42] | b[43] << 8, 905);
    EXPECT_EQ(ReadAddress(c, true), (Address{210, 2345, 905, 1}));
    // The narrow layout has a one-byte fleet, so the attribute and the ident move forward. Byte 42
    // still holds 0x89 from the wide ident 905 and has to be set back to 0xFF.
    WriteAddress(c, {210, 45, 905, 2}, false);
    EXPECT_EQ(b[38], 45);
    EXPECT_EQ(b[39], 2);
    EXPECT_EQ(b[40] | b[41] << 8, 905);
    EXPECT_EQ(b[42], 0xFF);
    // Only a group keeps the attribute byte.
    c.CallType = kIndividual;
    // Byte 39 holds the 2 of the group write before, so the check proves that the byte is reset
    // and not merely left alone.
    WriteAddress(c, {210, 45, 305, 2}, false);
    EXPECT_EQ(b[39], 0xFF);
}

TEST(MptContacts, RangesAndFreeNumbers)
{
    // Pairs of rows differ in one input to show what the limit depends on: ident 999 passes for a
    // CPS group but not under MPT 1343, and 899 fails for a CPS group but passes for an individual
    // contact.
    const struct {
        int column, value;
        Numbering n;
        uint8_t type;
        bool ok;
    } ranges[] = {
        {kPrefixColumn, 199, kCps, kGroup, false},
        {kPrefixColumn, 327, kCps, kGroup, true},
        {kFleetColumn, 80, kCps, kGroup, false},
        {kFleetColumn, 2001, k1343Long, kGroup, true},
        {kFleetColumn, 79, k1343Long, kGroup, false},
        {kIdentColumn, 999, kCps, kGroup, true},
        {kIdentColumn, 999, k1343Long, kGroup, false},
        {kIdentColumn, 899, kCps, kGroup, false},
        {kIdentColumn, 899, kCps, kIndividual, true},
        {kIdentColumn, 98, k1343Short, kGroup, true},
        {kIdentColumn, 89, k1343Short, kIndividual, true},
        {kIdentColumn, 90, k1343Short, kIndividual, false},
        {kIdentColumn, 950, kCps, 5, true},
        {1, 0, kCps, kGroup, true},
    };
    for (const auto& r : ranges)
        EXPECT_EQ(CheckNumberRange(r.column, r.value, r.n, r.type), r.ok) << r.column << " " << r.value;

    MPT_CONTACT_INFO table[MAX_MPT_CONTACTS];
    for (auto& c : table)
        fillFree(c);
    // Group searches: 999 is offered under CPS, never under MPT 1343.
    for (int i = 0; i < 99; ++i) {
        // The call type has to be set before WriteAddress, which consults it to decide on the
        // attribute byte.
        table[i].CallType = kGroup;
        WriteAddress(table[i], {200, 2001, 900 + i, 0}, true);
    }
    // Idents 900 to 998 of fleet 2001 are taken and 999 is not allowed here, so the search goes on
    // to the next fleet and starts again at 900.
    EXPECT_EQ(FindFreeNumber(table, k1343Long, false), (Address{200, 2002, 900, 0}));
    // The individual search starts at 200, where the groups at 900 and above are not in its way.
    EXPECT_EQ(FindFreeNumber(table, k1343Long, true), (Address{200, 2001, 200, 0}));
    for (int i = 0; i < 99; ++i)
        WriteAddress(table[i], {200, 20, 900 + i, 0}, false);
    // The same rows were rewritten in the narrow layout. CPS contacts use that layout although the
    // second member of kCps is true.
    EXPECT_EQ(FindFreeNumber(table, kCps, false), (Address{200, 20, 999, 0}));
    // A number is unique against every other row, whatever its call type.
    EXPECT_FALSE(IsNumberUnique(table, 5, {200, 20, 901, 0}, false));
    // Row 1 holds 901 itself, so a row is not compared with its own number.
    EXPECT_TRUE(IsNumberUnique(table, 1, {200, 20, 901, 0}, false));
}

TEST(MptContacts, FreeGroupNames)
{
    MPT_CONTACT_INFO table[MAX_MPT_CONTACTS];
    for (auto& c : table)
        fillFree(c);
    const auto use = [&table](int i, const char16_t* name) {
        table[i].CallType = kGroup;
        SetName(table[i], name);
    };
    EXPECT_EQ(FindFreeGroupName(table), QStringLiteral("Group 1"));
    use(0, u"Group 2");
    use(1, u"Group 3");
    EXPECT_EQ(FindFreeGroupName(table), QStringLiteral("Group 1"));
    use(2, u"Group 1");
    use(3, u"Group 03");
    use(4, u"Group 4x");
    use(5, u"Group ");
    // 1, 2 and 3 are taken. "Group 4x" has more than a number after the prefix and "Group " has
    // none, so neither takes 4.
    EXPECT_EQ(FindFreeGroupName(table), QStringLiteral("Group 4"));
}

TEST(MptContacts, GroupListGuardAndRemoval)
{
    Fixture f;
    MPT_SYSTEM_INFO& w = f.w;
    // Row 0 is already in use in the default image, so the new contacts land in rows 1 and 2 and
    // are numbers 2 and 3.
    ASSERT_EQ(AddContact(w, kCps), 1);
    ASSERT_EQ(AddContact(w, kCps), 2);
    // Contact 2 alone in list 1: it can neither go nor stop being a group.
    UseList(w, 0, {2});
    UseList(w, 1, {});
    // UseList marked this list as used; 0xFF makes it free again, so that the selection must pass
    // over it later.
    w.GroupLists[1].inUse = 0xFF;
    std::fill(std::begin(w.GroupListSel), std::end(w.GroupListSel), uint8_t(0xFF));
    w.GroupListSel[0] = 1;
    // The hunting contact is stored as a row, so 1 means contact 2, whereas the selection above
    // holds list numbers.
    w.HuntA.Word22 = 1;
    // This takes a contact number; the three calls below take the row of the same contact.
    EXPECT_FALSE(CanLeaveGroupLists(w, 2));
    EXPECT_EQ(DeleteContact(w, 1), Result::Refused);
    EXPECT_EQ(ChangeCallType(w, 1, kIndividual, kCps), Result::Refused);
    EXPECT_EQ(ChangeGroupAttr(w, 1, 2, kCps), Result::Refused);
    EXPECT_EQ(w.Contacts[1].CallType, kGroup);

    // Another list holds contact 3: contact 2 may leave; its list is freed, the selection then
    // names the first list in use, and the hunting contact moves to the first other group.
    UseList(w, 2, {3});
    EXPECT_TRUE(CanLeaveGroupLists(w, 2));
    EXPECT_EQ(DeleteContact(w, 1), Result::Done);
    // The row is freed in place and the rows behind it do not move up, so contact 3 stays in row 2
    // and its number in the lists remains valid.
    EXPECT_FALSE(w.Contacts[1].isUsed());
    EXPECT_FALSE(w.GroupLists[0].isUsed());
    EXPECT_EQ(w.GroupListSel[0], 3);
    EXPECT_EQ(w.HuntA.Word22, 0);

    // Contact 3 is now alone in the lists; without lists it may go, but the last contact stays.
    EXPECT_EQ(DeleteContact(w, 2), Result::Refused);
    for (TRUNK_GROUP_LIST_INFO& l : w.GroupLists)
        fillFree(l);
    ASSERT_EQ(DeleteContact(w, 2), Result::Done);
    EXPECT_EQ(DeleteContact(w, 0), Result::Refused);
}

TEST(MptContacts, SelectionRepairExaminesMovedEntries)
{
    Fixture f;
    MPT_SYSTEM_INFO& w = f.w;
    AddContact(w, kCps);
    UseList(w, 0, {1});
    UseList(w, 1, {2});
    UseList(w, 2, {2});
    UseList(w, 3, {1});
    std::fill(std::begin(w.GroupListSel), std::end(w.GroupListSel), uint8_t(0xFF));
    // Lists 2 and 3 go free; they stand next to each other in the selection.
    const uint8_t sel[] = {2, 3, 4};
    // Removing 2 moves 3 into the first slot. A scan that stepped on at once would pass over 3 and
    // leave a freed list selected; looking at the slot again leaves only 4.
    std::copy(std::begin(sel), std::end(sel), w.GroupListSel);
    RemoveContactReferences(w, 2);
    EXPECT_EQ(w.GroupListSel[0], 4);
    EXPECT_EQ(w.GroupListSel[1], 0xFF);
}

TEST(MptContacts, CallTypeNumbersAndNames)
{
    Fixture f;
    MPT_SYSTEM_INFO& w = f.w;
    ASSERT_EQ(AddContact(w, kCps), 1);
    EXPECT_EQ(NameOf(w.Contacts[1]), QStringLiteral("Group 2"));
    EXPECT_EQ(ReadAddress(w.Contacts[1], false), (Address{200, 20, 901, 0}));
    ASSERT_EQ(ChangeCallType(w, 1, kIndividual, kCps), Result::Done);
    // 901 is outside the individual range under CPS, so the change of type also hands out a new
    // number, the first one free from 200.
    EXPECT_EQ(ReadAddress(w.Contacts[1], false).ident, 200);
    EXPECT_EQ(SetNumber(w, 1, kIdentColumn, QStringLiteral("950"), kCps), NumberResult::OutOfRange);
    EXPECT_EQ(SetNumber(w, 1, kIdentColumn, QStringLiteral(""), kCps), NumberResult::OutOfRange);
    EXPECT_EQ(SetNumber(w, 1, kIdentColumn, QStringLiteral("305"), kCps), NumberResult::Stored);
    EXPECT_EQ(SetNumber(w, 0, kIdentColumn, QStringLiteral("900"), kCps), NumberResult::Stored);
    // Back as a group, the row may hold 900 by range, so the refusal that follows can only come
    // from row 0, which was given 900 just before.
    ASSERT_EQ(ChangeCallType(w, 1, kGroup, kCps), Result::Done);
    EXPECT_EQ(SetNumber(w, 1, kIdentColumn, QStringLiteral("900"), kCps), NumberResult::NotUnique);
    // A special call type keeps its number part.
    w.Contacts[1].CallType = 3;
    std::strcpy(w.Contacts[1].Tail.PhoneNumber, "12345");
    EXPECT_EQ(SetNumber(w, 1, kIdentColumn, QStringLiteral("305"), k1343Long), NumberResult::Fixed);
    EXPECT_STREQ(w.Contacts[1].Tail.PhoneNumber, "12345");

    int clash = 0;
    EXPECT_EQ(SetName(w, 1, QStringLiteral("  "), &clash), NameResult::Empty);
    EXPECT_EQ(SetName(w, 1, QStringLiteral("Group 1"), &clash), NameResult::Duplicate);
    // The clash is reported as a contact number: row 0 gives 1, which also differs from the
    // initial 0.
    EXPECT_EQ(clash, 1);
    EXPECT_EQ(SetName(w, 1, QStringLiteral("A name longer than sixteen"), &clash), NameResult::Stored);
    EXPECT_EQ(NameOf(w.Contacts[1]), QStringLiteral("A name longer th"));
}

TEST(MptContacts, FullTable)
{
    Fixture f;
    // Starts at 1 because the default contact holds row 0. Each call must return the lowest free
    // row, and once the table is full the result is -1 with nothing overwritten.
    for (int i = 1; i < MAX_MPT_CONTACTS; ++i)
        ASSERT_EQ(AddContact(f.w, kCps), i);
    EXPECT_EQ(AddContact(f.w, kCps), -1);
    EXPECT_EQ(UsedCount(f.w.Contacts), MAX_MPT_CONTACTS);
}
