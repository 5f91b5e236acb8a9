#include "core/channels/channelrefs.h"

#include <algorithm>

namespace {

// Each list in use loses its first member equal to number, and a list left empty is freed; `also`
// runs on every list in use before that. Returns the numbers of the freed lists.
template <class List, size_t N, size_t Places, class Also>
std::vector<int> removeFromLists(List (&lists)[N], uint16_t (List::*members)[Places],
                                 uint16_t List::*countField, int (List::*counted)() const, uint16_t number,
                                 Also also)
{
    std::vector<int> freed;
    for (size_t i = 0; i < N; ++i) {
        List& list = lists[i];
        if (!list.isUsed())
            continue;
        const int count = (list.*counted)();
        const bool removed = RemoveListMember(list.*members, int(Places), count, number);
        if (removed)
            list.*countField = uint16_t(count - 1);
        also(list);
        if (removed && count == 1) {
            fillFree(list);
            freed.push_back(int(i) + 1);
        }
    }
    return freed;
}

// A freed list is named by no channel of any list: the radio would scan a list that is gone.
void dropChannelReferences(CMachineTables& t, const std::vector<int>& freed, uint8_t CHANNEL_INFO::*list)
{
    for (const int n : freed)
        ClearChannelReferences(t, n, list);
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
    removeFromLists(t.m_zones, &ZONE_INFO::Channels, &ZONE_INFO::ChannelCount, &ZONE_INFO::channelCount,
                    number, [](ZONE_INFO&) {});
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
    // designated channel / designated mode, priority channels / their kinds
    const auto clearChosen = [number](SCAN_LIST_INFO& list) {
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
    };
    const auto freed = removeFromLists(t.m_scanLists, &SCAN_LIST_INFO::Members, &SCAN_LIST_INFO::MemberCount,
                                       &SCAN_LIST_INFO::memberCount, number, clearChosen);
    dropChannelReferences(t, freed, &CHANNEL_INFO::ScanList);
    return freed;
}

void RemoveChannelFromSharedLists(CMachineTables& t, uint16_t number)
{
    RemoveChannelFromZones(t, number);
    ClearChannelPresets(t, number);
    RemoveChannelFromScanLists(t, number);
}

std::vector<int> RemoveChannelFromRoamLists(CMachineTables& t, uint16_t number)
{
    const auto freed = removeFromLists(t.m_roamLists, &ROAM_LIST_INFO::Members, &ROAM_LIST_INFO::MemberCount,
                                       &ROAM_LIST_INFO::memberCount, number, [](ROAM_LIST_INFO&) {});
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
