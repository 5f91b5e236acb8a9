#include "core/channels/channelrefs.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename Record> void freeRecord(Record& r)
{
    std::memset(static_cast<void*>(&r), 0xFF, sizeof r);
}

// A freed list is named by no channel of any list: the radio would scan a list that is gone.
void dropChannelReferences(CMachineTables& t, const std::vector<int>& freed, uint8_t CHANNEL_INFO::*list)
{
    for (const int n : freed)
        for (CHANNEL_INFO& ch : t.m_channels)
            if (ch.isUsed() && ch.*list == n)
                ch.*list = 0;
}

} // namespace

bool RemoveListMember(uint16_t* members, int places, int count, uint16_t number)
{
    count = std::clamp(count, 0, places);
    const auto end = members + count;
    const auto hit = std::find(members, end, number);
    if (hit == end)
        return false;
    // The last place is cleared even when the list was full, so the last member is not left
    // behind the count a second time.
    std::move(hit + 1, members + places, hit);
    members[places - 1] = 0xFFFF;
    return true;
}

void RemoveChannelFromZones(CMachineTables& t, uint16_t number)
{
    for (ZONE_INFO& zone : t.m_zones) {
        if (!zone.isUsed())
            continue;
        const int count = zone.channelCount();
        if (!RemoveListMember(zone.Channels, MAX_ZONE_CHANNELS, count, number))
            continue;
        zone.ChannelCount = uint16_t(count - 1);
        if (zone.ChannelCount == 0)
            freeRecord(zone);
    }
}

void ClearChannelPresets(CMachineTables& t, uint16_t number)
{
    for (GEN_CHAN_SELECTION& s : t.m_generalSettings.Chan.Selections) {
        if (s.Channel == number) {
            s.Channel = 0xFFFF;
            s.Zone = 255;
        }
    }
}

std::vector<int> RemoveChannelFromScanLists(CMachineTables& t, uint16_t number)
{
    std::vector<int> freed;
    for (int i = 0; i < MAX_SCAN_LISTS; ++i) {
        SCAN_LIST_INFO& list = t.m_scanLists[i];
        if (!list.isUsed())
            continue;
        const int count = list.memberCount();
        const bool removed = RemoveListMember(list.Members, MAX_SCAN_MEMBERS, count, number);
        if (removed)
            list.MemberCount = uint16_t(count - 1);
        // designated channel / designated mode, priority channels / their kinds
        if (list.W1 == number) {
            list.W1 = 0xFFFF;
            list.S5 = 0;
        }
        if (list.W2 == number) {
            list.W2 = 0xFFFF;
            list.S1 = 0;
        }
        if (list.W3 == number) {
            list.W3 = 0xFFFF;
            list.S2 = 0;
        }
        if (removed && count == 1) {
            freeRecord(list);
            freed.push_back(i + 1);
        }
    }
    dropChannelReferences(t, freed, &CHANNEL_INFO::ScanList);
    return freed;
}

std::vector<int> RemoveChannelFromRoamLists(CMachineTables& t, uint16_t number)
{
    std::vector<int> freed;
    for (int i = 0; i < MAX_ROAM_LISTS; ++i) {
        ROAM_LIST_INFO& list = t.m_roamLists[i];
        if (!list.isUsed())
            continue;
        const int count = list.memberCount();
        if (!RemoveListMember(list.Members, MAX_ROAM_MEMBERS, count, number))
            continue;
        list.MemberCount = uint16_t(count - 1);
        if (list.MemberCount == 0) {
            freeRecord(list);
            freed.push_back(i + 1);
        }
    }
    dropChannelReferences(t, freed, &CHANNEL_INFO::RoamList);
    return freed;
}

void ClearEmergencyChannel(EMERGENCY_SYSTEM_INFO (&systems)[MAX_EMERGENCY_SYSTEMS], uint16_t number)
{
    for (EMERGENCY_SYSTEM_INFO& s : systems)
        if (s.isUsed() && s.EmergencyChannel == number)
            s.EmergencyChannel = 0;
}

void RemoveChannelFromPriorityCall(CMachineTables& t, uint16_t number)
{
    PRIORITY_CALL_INFO& p = t.m_priorityCall;
    for (uint16_t& ch : p.channels) {
        if (ch == number) {
            ch = 0xFFFF;
            if (p.channelCount > 0)
                --p.channelCount;
        }
    }
}
