/*
 * Takes a contact or a monitor list out of the tables that name it by number. Lists of places are
 * closed up and their counts adjusted, lists left empty are freed, and the selection is then
 * brought in line with the lists still in use. The order matters: the selection is cleaned by
 * looking at which lists are free, so the lists must be handled first. The functions return what
 * changed, so a caller can tell which tables were touched.
 */
#include "core/pdt/pdtcontactrefs.h"

#include "core/model/bytefield.h"

#include <algorithm>

namespace PdtRefs {

namespace {

constexpr uint8_t kFreeByte = 0xFF;
constexpr int kSelectionPlaces = 32;

bool namesList(uint8_t entry)
{
    return entry >= 1 && entry <= MAX_TRUNK_GROUP_LISTS;
}

// With no list named, the first list in use is.
bool keepOneList(uint8_t (&selection)[32], const TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS])
{
    // One valid list number anywhere is enough. Otherwise the first place is overwritten, and with
    // no list in use the selection stays as it is.
    if (std::any_of(std::begin(selection), std::end(selection), namesList))
        return false;
    for (int i = 0; i < MAX_TRUNK_GROUP_LISTS; ++i)
        if (lists[i].isUsed()) {
            selection[0] = uint8_t(i + 1);
            return true;
        }
    return false;
}

// Removes the byte places for which drop holds; vacated places become free. Every place is examined.
template <class Drop> bool removeBytes(uint8_t (&places)[32], Drop drop)
{
    bool changed = false;
    for (int i = 0; i < kSelectionPlaces;) {
        // The index stays put after a removal so that the byte moved up is tested too: dropping 3
        // from 3, 3, 5 leaves 5. Free places are never dropped, or the loop would not end at the
        // refilled last place.
        if (places[i] != kFreeByte && drop(places[i])) {
            std::copy(places + i + 1, places + kSelectionPlaces, places + i);
            places[kSelectionPlaces - 1] = kFreeByte;
            changed = true;
        } else
            ++i;
    }
    return changed;
}

} // namespace

int RemovePlaces(uint16_t* places, int size, uint16_t value, uint16_t freeValue, uint16_t* count)
{
    int removed = 0;
    for (int i = 0; i < size;) {
        // value must differ from freeValue. If they were equal, the refilled last place would
        // match again and the loop would not end.
        if (places[i] != value) {
            ++i;
            continue;
        }
        std::copy(places + i + 1, places + size, places + i);
        places[size - 1] = freeValue;
        ++removed;
        // Only a place inside the count lowers it. Removing 5 from 5, 7, 5 with count 2 takes out
        // both fives, but the count falls once, to 1. A count larger than the list is left alone.
        if (count && i < *count && *count <= size)
            --*count;
    }
    return removed;
}

bool RemoveFromGroupLists(TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS], uint16_t value)
{
    bool changed = false;
    for (TRUNK_GROUP_LIST_INFO& l : lists) {
        if (!l.isUsed() ||
            RemovePlaces(l.members, MAX_TRUNK_GROUP_MEMBERS, value, 0xFFFF, &l.memberCount) == 0)
            continue;
        changed = true;
        // Freeing the list can leave a selection naming it, so callers clean the selection
        // afterwards.
        if (l.memberCount == 0)
            fillFree(l);
    }
    return changed;
}

bool DropFreeListsFromSelection(uint8_t (&selection)[32],
                                const TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS])
{
    // namesList must be tested first, because it keeps the index e - 1 within the lists.
    bool changed = removeBytes(selection, [&](uint8_t e) { return namesList(e) && !lists[e - 1].isUsed(); });
    // keepOneList stands on the left so that it runs even when something was removed; the other
    // way round it would be skipped.
    return keepOneList(selection, lists) || changed;
}

bool RemoveListFromSelection(uint8_t (&selection)[32],
                             const TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS], int n)
{
    bool changed = removeBytes(selection, [&](uint8_t e) { return e == n; });
    // List n must already be free here, or keepOneList could name it again.
    return keepOneList(selection, lists) || changed;
}

bool CanDropFromGroupLists(const CMachineTables& t, int k)
{
    // Members above 1024 name monitor lists, so they do not count as a contact that stays behind.
    return CanLeaveGroupLists(t.m_pdtGroupLists, k,
                              [](uint16_t m) { return m >= 1 && m <= MAX_PDT_CONTACTS; });
}

bool CanLeaveGroupLists(const TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS], int k,
                        bool (*isContact)(uint16_t member))
{
    bool found = false;
    bool others = false;
    for (const TRUNK_GROUP_LIST_INFO& l : lists) {
        if (!l.isUsed())
            continue;
        // All lists in use are judged together. If contact 5 is in two lists and the only other
        // member is 1025, it may not leave; with contact 6 in either list it may. A contact that
        // is in no list may always leave.
        for (uint16_t m : l.members) {
            if (m == k)
                found = true;
            else if (isContact(m))
                others = true;
        }
        if (found && others)
            break;
    }
    return !found || others;
}

Changes RemoveContactReferences(CMachineTables& t, int k)
{
    Changes c;
    if (k < 1 || k > MAX_PDT_CONTACTS)
        return c;
    const uint16_t v = uint16_t(k);
    // The lists come first, because the next step drops from the selection those freed here.
    c.groupLists = RemoveFromGroupLists(t.m_pdtGroupLists, v);
    c.selection = DropFreeListsFromSelection(t.m_pdtGroupListSel, t.m_pdtGroupLists);
    for (ZONE_INFO& z : t.m_zones) {
        // Zones name the contact with an offset: contact 5 is stored as 8197.
        if (!z.isUsed() || RemovePlaces(z.Channels, MAX_ZONE_CHANNELS, uint16_t(kZoneContactBase + v), 0xFFFF,
                                        &z.ChannelCount) == 0)
            continue;
        c.zones = true;
        if (z.ChannelCount == 0)
            fillFree(z);
    }
    for (int i = 0; i < MAX_PDT_COMMON_CONTACTS;) {
        if (t.m_pdtCommonContacts[i].contact != v) {
            ++i;
            continue;
        }
        // The last entry is freed after the move. Its contact number then matches no valid
        // contact, so the loop ends.
        std::copy(t.m_pdtCommonContacts + i + 1, t.m_pdtCommonContacts + MAX_PDT_COMMON_CONTACTS,
                  t.m_pdtCommonContacts + i);
        fillFree(t.m_pdtCommonContacts[MAX_PDT_COMMON_CONTACTS - 1]);
        c.commonContacts = true;
    }
    for (PDT_ONE_TOUCH_ENTRY& e : t.m_pdtOneTouchCalls)
        if (e.Contact == v) {
            // These entries are cleared where they stand and nothing moves up, so the other
            // entries keep their positions.
            e.Contact = e.CallMode = e.Value3 = 0;
            e.Dword8 = 0;
            c.oneTouchCalls = true;
        }
    for (PDT_CALL_KEY_ENTRY& e : t.m_pdtCallKeys)
        if (e.Contact == v) {
            e.Contact = e.CallMode = e.Value3 = 0;
            c.callKeys = true;
        }
    c.monitorLists = RemoveFromGroupLists(t.m_pdtMonitorGroupLists, v);
    return c;
}

Changes RemoveMonitorListReferences(CMachineTables& t, int n)
{
    Changes c;
    if (n < 1 || n > MAX_TRUNK_GROUP_LISTS)
        return c;
    // The offset keeps monitor lists apart from contacts: list 1 is 1025, while contact numbers
    // end at 1024.
    c.groupLists = RemoveFromGroupLists(t.m_pdtGroupLists, uint16_t(kMonitorListBase + n));
    c.selection = DropFreeListsFromSelection(t.m_pdtGroupListSel, t.m_pdtGroupLists);
    return c;
}

} // namespace PdtRefs
