#pragma once
// The tables that name PDT contacts by their contact number (group lists, the group-list
// selection through them, zones, common contacts, one-touch calls, call keys, monitor group lists)
// kept consistent when a contact leaves: the contact page asks whether a group may leave the group
// lists, and the clean-up removes a contact from every table that names it. The pages that show
// those tables see the change when they are next activated.

#include "core/model/machinetables.h"

#include <cstdint>

namespace PdtRefs {

constexpr uint16_t kZoneContactBase = 8192; // a zone place naming PDT contact k holds 8192 + k
constexpr uint16_t kMonitorListBase = 1024; // a group-list member naming monitor list n holds 1024 + n

struct Changes {
    bool groupLists = false;
    bool selection = false;
    bool zones = false;
    bool commonContacts = false;
    bool oneTouchCalls = false;
    bool callKeys = false;
    bool monitorLists = false;
    bool Any() const
    {
        return groupLists || selection || zones || commonContacts || oneTouchCalls || callKeys ||
               monitorLists;
    }
};

// False when group contact k is the only contact left in the PDT group lists in use together.
bool CanDropFromGroupLists(const CMachineTables& t, int k);
// The same over any trunking group lists: isContact tells which members name a contact.
bool CanLeaveGroupLists(const TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS], int k,
                        bool (*isContact)(uint16_t member));
// Contact k (1..1024) left the table or the lists: every table that names it drops it.
Changes RemoveContactReferences(CMachineTables& t, int k);
// Monitor list n (1..32) went free: the PDT group lists drop it, and the selection its freed lists.
Changes RemoveMonitorListReferences(CMachineTables& t, int n);

// Removes every place equal to value from a list of places: the places behind move up, the last
// becomes freeValue, and count (when given) falls by one for each removal within it. Every place is
// examined, a moved-up one too. Returns the number removed.
int RemovePlaces(uint16_t* places, int size, uint16_t value, uint16_t freeValue, uint16_t* count);
// Trunking group lists: every member k of a list in use removed, a list left empty freed.
bool RemoveFromGroupLists(TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS], uint16_t value);
// A group-list selection keeps only lists in use, and at least one when a list is in use.
bool DropFreeListsFromSelection(uint8_t (&selection)[32],
                                const TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS]);
// Group list n went free: the selection loses it, and names the first list in use when empty.
bool RemoveListFromSelection(uint8_t (&selection)[32],
                             const TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS], int n);

} // namespace PdtRefs
