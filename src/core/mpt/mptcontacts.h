#pragma once
// The rules of the MPT1327 contacts of a system: the address layout by numbering, the free
// number and name of a new contact, the checks of an edited number, and the upkeep of the group
// lists, the group-list selection and the hunting contact when a contact leaves the groups that
// may stand in group lists. A record is in use by the image's test; the contact number it stands
// for is its place (record index + 1), so a damaged stored number never leads astray.

#include "core/model/records_mpt.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace MptContacts {

constexpr uint8_t kGroup = 0;
constexpr uint8_t kIndividual = 2;
constexpr int kSpecialFirst = 3;
constexpr int kSpecialLast = 6;

struct Numbering {
    bool mpt1343 = false;
    bool threeDigit = true; // MPT 1343 ident form; CPS idents always have three digits
};
Numbering NumberingOf(const MPT_SYSTEM_BLOCK& system);

inline bool IsSpecial(uint8_t callType)
{
    return callType >= kSpecialFirst && callType <= kSpecialLast;
}

// Prefix, fleet (the block under CPS), ident and group attribute of a record.
struct Address {
    int prefix = 0;
    int fleet = 0;
    int ident = 0;
    int attr = 0;
    bool operator==(const Address&) const = default;
};
Address ReadAddress(const MPT_CONTACT_INFO& c, bool mpt1343);
// The number part rewritten for call types 0..2; the group attribute kept for call type 0 only.
void WriteAddress(MPT_CONTACT_INFO& c, const Address& a, bool mpt1343);

// Grid columns of the number.
enum Column { kPrefixColumn = 3, kFleetColumn = 4, kIdentColumn = 5 };
// The range of an edited number cell.
bool CheckNumberRange(int column, int value, const Numbering& n, uint8_t callType);
// No other contact of the table has the address (prefix, fleet, ident).
bool IsNumberUnique(const MPT_CONTACT_INFO (&contacts)[MAX_MPT_CONTACTS], int slot, const Address& a,
                    bool mpt1343);
// The first (fleet, ident) no contact of that call type holds, fleets and idents ascending.
std::optional<Address> FindFreeNumber(const MPT_CONTACT_INFO (&contacts)[MAX_MPT_CONTACTS],
                                      const Numbering& n, bool individual);
// "Group n" with the smallest n that no contact's name takes (leading zeros count).
QString FindFreeGroupName(const MPT_CONTACT_INFO (&contacts)[MAX_MPT_CONTACTS]);

// False when contact c is in a group list in use and no list in use holds another member.
bool CanLeaveGroupLists(const MPT_SYSTEM_INFO& work, int c);
struct Changes {
    bool groupLists = false;
    bool selection = false;
    bool hunt = false;
};
// Contact c leaves: the hunting contact moves to the first other group, the group lists drop it
// (a list left empty is freed), and the selection drops the freed lists.
Changes RemoveContactReferences(MPT_SYSTEM_INFO& work, int c);
// After the contacts were reset: every reference to a contact that is no longer in use goes.
Changes DropGoneContacts(MPT_SYSTEM_INFO& work);

// A new group contact in the first free record; -1 when the table is full.
int AddContact(MPT_SYSTEM_INFO& work, const Numbering& n);
enum class Result { Done, Unchanged, Refused };
// Deletes the contact of the slot; refused for a group that cannot leave the group lists, and for
// the last contact.
Result DeleteContact(MPT_SYSTEM_INFO& work, int slot);
// Call type 0 or 2: a group that cannot leave the lists keeps its type; the number starts again
// at prefix 200 with the first free number of the new type.
Result ChangeCallType(MPT_SYSTEM_INFO& work, int slot, uint8_t callType, const Numbering& n);
// Group attribute 0..2; attribute 2 takes the group out of the lists (guarded as above).
Result ChangeGroupAttr(MPT_SYSTEM_INFO& work, int slot, int attr, const Numbering& n);
// An edited number cell: checked for range and uniqueness before it is stored. Under MPT 1343
// numbering the special call types keep their number part; under CPS their ident cell is their
// dial text (types 3, 4) or value (types 5, 6).
enum class NumberResult { Stored, OutOfRange, NotUnique, Fixed };
NumberResult CheckNumber(const MPT_SYSTEM_INFO& work, int slot, int column, const QString& text,
                         const Numbering& n);
NumberResult SetNumber(MPT_SYSTEM_INFO& work, int slot, int column, const QString& text, const Numbering& n);
// What the ident cell of a special call type shows under CPS numbering.
QString SpecialDialText(const MPT_CONTACT_INFO& c);
// The name: empty and duplicate names are refused (the row of the other contact in *clash).
enum class NameResult { Stored, Empty, Duplicate };
NameResult SetName(MPT_SYSTEM_INFO& work, int slot, const QString& name, int* clash = nullptr);

QString NameOf(const MPT_CONTACT_INFO& c);
int UsedCount(const MPT_CONTACT_INFO (&contacts)[MAX_MPT_CONTACTS]);

} // namespace MptContacts
