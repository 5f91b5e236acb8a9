/*
 * Adds, deletes and edits the contacts of an MPT system and keeps the hunting contact, the group
 * lists and the list selection in step with them. Numbering, derived from the system block, picks
 * both the number ranges and the layout of a contact's tail, so a contact has to be read and
 * written with the same one. When a group contact goes or changes type, CanLeaveGroupLists is
 * asked first and RemoveContactReferences then clears what names it. Slots count from 0, contact
 * numbers from 1. A refused edit leaves the data unchanged.
 */
#include "core/mpt/mptcontacts.h"

#include "core/app/ufapp.h"
#include "core/model/bytefield.h"
#include "core/model/records.h"
#include "core/pagekit/gridorder.h"
#include "core/pdt/pdtcontactrefs.h"

#include <algorithm>

namespace MptContacts {

namespace {

using Contacts = MPT_CONTACT_INFO[MAX_MPT_CONTACTS];

struct IdentRange {
    int lo, hi;
};

// Idents by numbering and kind: group, individual, any other call type.
IdentRange identRange(const Numbering& n, uint8_t callType)
{
    const bool group = callType == kGroup;
    const bool individual = callType == kIndividual;
    // Group and individual idents adjoin without overlapping, and another call type may use both
    // spans: for two digits 90-98, 20-89 and 20-98. Under mpt1343 the top ident is left out, so
    // the ranges end at 998 or 98 where the other numbering goes to 999.
    if (!n.mpt1343)
        return group ? IdentRange{900, 999} : individual ? IdentRange{200, 899} : IdentRange{200, 999};
    if (n.threeDigit)
        return group ? IdentRange{900, 998} : individual ? IdentRange{200, 899} : IdentRange{200, 998};
    return group ? IdentRange{90, 98} : individual ? IdentRange{20, 89} : IdentRange{20, 98};
}

IdentRange fleetRange(const Numbering& n)
{
    return n.mpt1343 ? IdentRange{2001, 6050} : IdentRange{20, 79};
}

// Tells whether a contact's tail holds an address to compare. Without mpt1343, SetNumber may have
// filled the tail of a special contact with phone text or a bare number, so it is left out. Under
// mpt1343 CheckNumber refuses to edit special contacts, and they keep the address ChangeCallType
// gave them.
bool isNumbered(const MPT_CONTACT_INFO& c, bool mpt1343)
{
    return c.isUsed() && (mpt1343 || !IsSpecial(c.CallType)) && c.CallType <= kSpecialLast;
}

void setName(MPT_CONTACT_INFO& c, const QString& name)
{
    putZeroedText(c.Name, name, 16);
}

// The number of a "Group n" name; 0 for any other name.
int groupNameNumber(const QString& name)
{
    static const QString prefix = QStringLiteral("Group ");
    // A bare prefix has no number. Any non-digit after it also gives 0: "Group 12" gives 12,
    // "Group 12a" gives 0.
    if (name.size() <= prefix.size() || !name.startsWith(prefix))
        return 0;
    int v = 0;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        if (!name.at(i).isDigit())
            return 0;
        // Capped so that a long run of digits cannot overflow: from 100000 the next step reaches
        // at most 1000009 before it is cut back.
        v = std::min(v * 10 + name.at(i).digitValue(), 100000);
    }
    return v;
}

int firstGroupSlot(const Contacts& contacts, int skip)
{
    for (int i = 0; i < MAX_MPT_CONTACTS; ++i)
        if (i != skip && contacts[i].isUsed() && contacts[i].CallType == kGroup)
            return i;
    return -1;
}

} // namespace

Numbering NumberingOf(const MPT_SYSTEM_BLOCK& system)
{
    // A dial scheme other than 1 counts as three-digit whatever IdentForm says. FindFreeNumber
    // needs that, because idents up to 999 have to fit its key step of 1000.
    return {system.DialScheme == 1, system.DialScheme != 1 || system.IdentForm == 1};
}

// The prefix lies in Word36 in both layouts. Mind the names: Cps.Prefix holds the fleet, not the
// prefix, as Dialled does under mpt1343.
Address ReadAddress(const MPT_CONTACT_INFO& c, bool mpt1343)
{
    const MPT_CONTACT_FIELDS& f = c.Tail.Fields;
    if (mpt1343)
        return {f.Word36, f.Address.Mpt1343.Dialled, f.Address.Mpt1343.Value, f.Address.Mpt1343.Option};
    return {f.Word36, f.Address.Cps.Prefix, f.Address.Cps.Ident, f.Address.Cps.Option};
}

// Set CallType before calling: it decides whether the attribute is stored. A contact that is no
// group gets 0xFF there, whatever a.attr says.
void WriteAddress(MPT_CONTACT_INFO& c, const Address& a, bool mpt1343)
{
    // The whole tail is reset first, so nothing of an earlier phone number or of the other layout
    // stays behind the new fields.
    fillFree(c.Tail);
    MPT_CONTACT_FIELDS& f = c.Tail.Fields;
    f.Word36 = uint16_t(a.prefix);
    const uint8_t attr = c.CallType == kGroup ? uint8_t(a.attr) : uint8_t(0xFF);
    if (mpt1343) {
        f.Address.Mpt1343.Dialled = uint16_t(a.fleet);
        f.Address.Mpt1343.Option = attr;
        f.Address.Mpt1343.Value = uint16_t(a.ident);
    } else {
        // One byte is enough here, as fleets of this numbering run from 20 to 79; those of mpt1343
        // reach 6050 and take 16 bits.
        f.Address.Cps.Prefix = uint8_t(a.fleet);
        f.Address.Cps.Option = attr;
        f.Address.Cps.Ident = uint16_t(a.ident);
    }
}

bool CheckNumberRange(int column, int value, const Numbering& n, uint8_t callType)
{
    IdentRange r{};
    switch (column) {
    case kPrefixColumn:
        r = {200, 327};
        break;
    case kFleetColumn:
        r = fleetRange(n);
        break;
    case kIdentColumn:
        r = identRange(n, callType);
        break;
    default:
        return true;
    }
    return value >= r.lo && value <= r.hi;
}

// Two contacts clash when prefix, fleet and ident all agree; the attribute does not tell them
// apart. The contact in slot is passed over, so that it does not clash with its own old number.
bool IsNumberUnique(const Contacts& contacts, int slot, const Address& a, bool mpt1343)
{
    for (int i = 0; i < MAX_MPT_CONTACTS; ++i) {
        if (i == slot || !isNumbered(contacts[i], mpt1343))
            continue;
        const Address o = ReadAddress(contacts[i], mpt1343);
        if (o.prefix == a.prefix && o.fleet == a.fleet && o.ident == a.ident)
            return false;
    }
    return true;
}

// Returns the lowest free fleet and ident for the type, always with prefix 200 and attribute 0, or
// nothing when the ranges are full.
std::optional<Address> FindFreeNumber(const Contacts& contacts, const Numbering& n, bool individual)
{
    const uint8_t type = individual ? kIndividual : kGroup;
    // The step between fleets in the key, one more than the largest ident: with two digits, fleet
    // 2001 and ident 90 give 2001 x 100 + 90 = 200190.
    const int m = n.threeDigit ? 1000 : 100;
    std::vector<bool> taken;
    const IdentRange fleets = fleetRange(n);
    const IdentRange idents = identRange(n, type);
    taken.assign(size_t((fleets.hi + 1) * m), false);
    for (const MPT_CONTACT_INFO& c : contacts) {
        if (!c.isUsed() || c.CallType != type)
            continue;
        // The prefix is left out of the key, so a fleet and ident used under another prefix count
        // as taken too.
        const Address a = ReadAddress(c, n.mpt1343);
        const long key = long(a.fleet) * m + a.ident;
        // Stored numbers need not lie in the valid ranges, so the key is checked before it is used
        // as an index.
        if (key >= 0 && key < long(taken.size()))
            taken[size_t(key)] = true;
    }
    for (int f = fleets.lo; f <= fleets.hi; ++f)
        for (int i = idents.lo; i <= idents.hi; ++i)
            if (!taken[size_t(f * m + i)])
                return Address{200, f, i, 0};
    return std::nullopt;
}

QString NameOf(const MPT_CONTACT_INFO& c)
{
    int n = 0;
    // A name of 16 units fills the field without a terminator, hence the bound.
    while (n < 16 && c.Name[n] != 0)
        ++n;
    return QString::fromUtf16(c.Name, n);
}

QString FindFreeGroupName(const Contacts& contacts)
{
    // One entry more than there are contacts, so that the number in the name is the index. Names
    // of used contacts count whatever their call type.
    std::vector<bool> taken(MAX_MPT_CONTACTS + 1, false);
    for (const MPT_CONTACT_INFO& c : contacts)
        if (c.isUsed()) {
            const int v = groupNameNumber(NameOf(c));
            if (v >= 1 && v <= MAX_MPT_CONTACTS)
                taken[size_t(v)] = true;
        }
    // A contact takes at most one number, so while a slot is free, as in AddContact, this loop
    // finds a name and the line after it is not reached.
    for (int v = 1; v <= MAX_MPT_CONTACTS; ++v)
        if (!taken[size_t(v)])
            return QStringLiteral("Group %1").arg(v);
    return QStringLiteral("Group %1").arg(MAX_MPT_CONTACTS);
}

int UsedCount(const Contacts& contacts)
{
    return int(std::count_if(std::begin(contacts), std::end(contacts),
                             [](const MPT_CONTACT_INFO& c) { return c.isUsed(); }));
}

bool CanLeaveGroupLists(const MPT_SYSTEM_INFO& work, int c)
{
    return PdtRefs::CanLeaveGroupLists(work.GroupLists, c, [](uint16_t m) { return m < 513; });
}

// c is a contact number, 1 to MAX_MPT_CONTACTS. The result tells which parts of the system
// changed.
Changes RemoveContactReferences(MPT_SYSTEM_INFO& work, int c)
{
    Changes ch;
    if (c < 1 || c > MAX_MPT_CONTACTS)
        return ch;
    // Word22 holds a slot, counted from 0, while the group lists are given the contact number.
    if (work.HuntA.Word22 == c - 1) {
        // The contact itself is skipped because ChangeCallType and ChangeGroupAttr call this while
        // it is still a group. With no other group, the hunting contact stays as it is.
        const int g = firstGroupSlot(work.Contacts, c - 1);
        if (g >= 0) {
            work.HuntA.Word22 = uint16_t(g);
            ch.hunt = true;
        }
    }
    ch.groupLists = PdtRefs::RemoveFromGroupLists(work.GroupLists, uint16_t(c));
    // Comes after the removal, so that the selection is checked against the lists as they now
    // stand.
    ch.selection = PdtRefs::DropFreeListsFromSelection(work.GroupListSel, work.GroupLists);
    return ch;
}

Changes DropGoneContacts(MPT_SYSTEM_INFO& work)
{
    Changes all;
    // Visits free slots as well as contacts of another type, since a reference may name either.
    for (int c = 1; c <= MAX_MPT_CONTACTS; ++c) {
        if (work.Contacts[c - 1].isUsed() && work.Contacts[c - 1].CallType == kGroup)
            continue;
        const Changes ch = RemoveContactReferences(work, c);
        all.groupLists |= ch.groupLists;
        all.selection |= ch.selection;
        all.hunt |= ch.hunt;
    }
    // A hunting contact naming no group is taken back to the first group.
    const uint16_t h = work.HuntA.Word22;
    // The loop reaches slots below MAX_MPT_CONTACTS, so a larger Word22 is put right here. That
    // bound is tested first because h indexes Contacts next.
    if (h >= MAX_MPT_CONTACTS || !work.Contacts[h].isUsed() || work.Contacts[h].CallType != kGroup) {
        const int g = firstGroupSlot(work.Contacts, -1);
        if (g >= 0 && g != h) {
            work.HuntA.Word22 = uint16_t(g);
            all.hunt = true;
        }
    }
    return all;
}

int AddContact(MPT_SYSTEM_INFO& work, const Numbering& n)
{
    const int slot =
        GridOrder::FirstFreeSlot(MAX_MPT_CONTACTS, [&](int i) { return work.Contacts[i].isUsed(); });
    if (slot < 0)
        return -1;
    const std::optional<Address> a = FindFreeNumber(work.Contacts, n, false);
    const QString name = FindFreeGroupName(work.Contacts);
    MPT_CONTACT_INFO& c = work.Contacts[slot];
    fillFree(c);
    setName(c, name);
    // Set before WriteAddress, which keeps the attribute for a group. If no number is free, the
    // contact is still added, with fleet 0 and ident 0, which lie outside the ranges.
    c.CallType = kGroup;
    c.ContactNumber = uint16_t(slot + 1);
    WriteAddress(c, a.value_or(Address{200, 0, 0, 0}), n.mpt1343);
    return slot;
}

Result DeleteContact(MPT_SYSTEM_INFO& work, int slot)
{
    if (slot < 0 || slot >= MAX_MPT_CONTACTS || !work.Contacts[slot].isUsed())
        return Result::Unchanged;
    // The last contact cannot be deleted.
    if (UsedCount(work.Contacts) <= 1)
        return Result::Refused;
    // Asked before anything is freed, so a refusal leaves contact and lists whole.
    if (work.Contacts[slot].CallType == kGroup && !CanLeaveGroupLists(work, slot + 1))
        return Result::Refused;
    fillFree(work.Contacts[slot]);
    RemoveContactReferences(work, slot + 1);
    return Result::Done;
}

Result ChangeCallType(MPT_SYSTEM_INFO& work, int slot, uint8_t callType, const Numbering& n)
{
    MPT_CONTACT_INFO& c = work.Contacts[slot];
    if (c.CallType == callType)
        return Result::Unchanged;
    // The references go while the contact is still a group, and after the check, so a refusal
    // changes nothing.
    if (c.CallType == kGroup) {
        if (!CanLeaveGroupLists(work, slot + 1))
            return Result::Refused;
        RemoveContactReferences(work, slot + 1);
    }
    c.CallType = callType;
    // The old number belongs to the old type's range, so a new one is always sought. A type other
    // than individual gets its number from the group range.
    const std::optional<Address> a = FindFreeNumber(work.Contacts, n, callType == kIndividual);
    WriteAddress(c, a.value_or(Address{200, 0, 0, 0}), n.mpt1343);
    return Result::Done;
}

Result ChangeGroupAttr(MPT_SYSTEM_INFO& work, int slot, int attr, const Numbering& n)
{
    MPT_CONTACT_INFO& c = work.Contacts[slot];
    if (c.CallType != kGroup)
        return Result::Unchanged;
    Address a = ReadAddress(c, n.mpt1343);
    if (a.attr == attr)
        return Result::Unchanged;
    // A group contact given attribute 2 has to leave the group lists, and gives up its place as
    // hunting contact if another group exists.
    if (attr == 2) {
        if (!CanLeaveGroupLists(work, slot + 1))
            return Result::Refused;
        RemoveContactReferences(work, slot + 1);
    }
    a.attr = attr;
    WriteAddress(c, a, n.mpt1343);
    return Result::Done;
}

// Stores nothing: Stored means that SetNumber may write the value.
NumberResult CheckNumber(const MPT_SYSTEM_INFO& work, int slot, int column, const QString& text,
                         const Numbering& n)
{
    const MPT_CONTACT_INFO& c = work.Contacts[slot];
    const bool special = c.CallType > kIndividual;
    // A special contact can be edited in the ident column alone, and not under mpt1343.
    if (special && (n.mpt1343 || column != kIdentColumn || c.CallType > kSpecialLast))
        return NumberResult::Fixed;
    if (text.trimmed().isEmpty())
        return NumberResult::OutOfRange;
    const int v = theUf.LeadingInt(text);
    if (!CheckNumberRange(column, v, n, c.CallType))
        return NumberResult::OutOfRange;
    // Leaves before the uniqueness check, as the tail of a special contact holds no address here.
    if (special)
        return NumberResult::Stored;
    // The new part is tried in a copy, so that the complete number is compared while the contact
    // stays untouched.
    Address a = ReadAddress(c, n.mpt1343);
    (column == kPrefixColumn ? a.prefix : column == kFleetColumn ? a.fleet : a.ident) = v;
    if (!IsNumberUnique(work.Contacts, slot, a, n.mpt1343))
        return NumberResult::NotUnique;
    return NumberResult::Stored;
}

NumberResult SetNumber(MPT_SYSTEM_INFO& work, int slot, int column, const QString& text, const Numbering& n)
{
    const NumberResult r = CheckNumber(work, slot, column, text, n);
    if (r != NumberResult::Stored)
        return r;
    MPT_CONTACT_INFO& c = work.Contacts[slot];
    const int v = theUf.LeadingInt(text);
    if (c.CallType == 3 || c.CallType == 4) {
        fillFree(c.Tail);
        // The number is kept as typed characters, cut to leave room for the terminator, in the
        // local encoding that SpecialDialText reads back.
        const QByteArray bytes = text.trimmed().toLocal8Bit().left(int(sizeof c.Tail.PhoneNumber) - 1);
        std::copy(bytes.begin(), bytes.end(), c.Tail.PhoneNumber);
        c.Tail.PhoneNumber[bytes.size()] = 0;
        return r;
    }
    if (c.CallType == 5 || c.CallType == 6) {
        fillFree(c.Tail);
        c.Tail.Fields.Word36 = uint16_t(v);
        return r;
    }
    Address a = ReadAddress(c, n.mpt1343);
    (column == kPrefixColumn ? a.prefix : column == kFleetColumn ? a.fleet : a.ident) = v;
    WriteAddress(c, a, n.mpt1343);
    return r;
}

QString SpecialDialText(const MPT_CONTACT_INFO& c)
{
    // The length is bounded by the field, as a freshly reset tail need not hold a terminator.
    if (c.CallType == 3 || c.CallType == 4)
        return QString::fromLocal8Bit(c.Tail.PhoneNumber,
                                      int(qstrnlen(c.Tail.PhoneNumber, sizeof c.Tail.PhoneNumber)));
    if (c.CallType == 5 || c.CallType == 6)
        return QString::number(c.Tail.Fields.Word36);
    return {};
}

NameResult SetName(MPT_SYSTEM_INFO& work, int slot, const QString& name, int* clash)
{
    // Cut to the stored length before the comparison, so names that differ only after the 16th
    // character count as duplicates.
    const QString t = name.trimmed().left(16);
    if (t.isEmpty())
        return NameResult::Empty;
    int row = 0;
    for (int i = 0; i < MAX_MPT_CONTACTS; ++i) {
        if (!work.Contacts[i].isUsed())
            continue;
        // Rows count used contacts from 1, the contact being named included. With slots 0, 2 and 5
        // in use, a clash with slot 5 reports row 3.
        ++row;
        if (i != slot && NameOf(work.Contacts[i]) == t) {
            if (clash)
                *clash = row;
            return NameResult::Duplicate;
        }
    }
    setName(work.Contacts[slot], t);
    return NameResult::Stored;
}

} // namespace MptContacts
