#pragma once
// The channels a list may name, and the repairs of the tables that name channels by number after
// a channel was deleted.

#include "core/model/machinetables.h"

#include <cstdint>
#include <vector>

// The numbers of the channels that pass the test, in slot order.
template <class Test> std::vector<uint16_t> ChannelNumbersWhere(const CMachineTables& t, Test test)
{
    std::vector<uint16_t> out;
    for (int i = 0; i < MAX_CHANNELS; ++i)
        if (test(t.m_channels[i]))
            out.push_back(static_cast<uint16_t>(i + 1));
    return out;
}

// Removes the first of the first `count` members equal to number: the members behind it move one
// place towards the front over every place, and the last place becomes 0xFFFF. False when none
// of the counted members is number.
bool RemoveListMember(uint16_t* members, int places, int count, uint16_t number);

// Zones in use lose their first member equal to number; a zone left empty is freed.
void RemoveChannelFromZones(CMachineTables& t, uint16_t number);
// The preset channels of the general channel settings that name number become none (zone too).
void ClearChannelPresets(CMachineTables& t, uint16_t number);
// Scan lists in use lose their first member equal to number and every designated or priority
// channel equal to it (with the mode that goes with it); a list left empty is freed, and no
// channel names a freed list any more. Returns the numbers of the freed lists.
std::vector<int> RemoveChannelFromScanLists(CMachineTables& t, uint16_t number);
// The three above: the lists a channel of any kind may be in.
void RemoveChannelFromSharedLists(CMachineTables& t, uint16_t number);
// As above for the roaming lists; channels naming a freed list get none.
std::vector<int> RemoveChannelFromRoamLists(CMachineTables& t, uint16_t number);
// Every channel in use whose field names number names none (0) there. Returns true when any did.
template <class Field> bool ClearChannelReferences(CMachineTables& t, int number, Field CHANNEL_INFO::*field)
{
    bool changed = false;
    for (CHANNEL_INFO& ch : t.m_channels)
        if (ch.isUsed() && ch.*field == number) {
            ch.*field = 0;
            changed = true;
        }
    return changed;
}
// Emergency systems in use whose channel is number get channel 0.
void ClearEmergencyChannel(EMERGENCY_SYSTEM_INFO (&systems)[MAX_EMERGENCY_SYSTEMS], uint16_t number);
// Entries of the priority-call channel list equal to number become none, each lowering the count;
// the others stay where they are.
void RemoveChannelFromPriorityCall(CMachineTables& t, uint16_t number);
