#include "core/digital/contactcleanup.h"

#include "core/channels/channelrefs.h"
#include "core/channels/digitalchannelrules.h"
#include "core/model/channelpack.h"
#include "core/model/recordrefs.h"

#include <algorithm>
#include <cstring>

namespace ContactCleanup {

Changes& Changes::operator|=(const Changes& o)
{
    channels |= o.channels;
    rxGroups |= o.rxGroups;
    callKeys |= o.callKeys;
    shortcuts |= o.shortcuts;
    misc |= o.misc;
    dispatch |= o.dispatch;
    telemetry |= o.telemetry;
    emergency |= o.emergency;
    return *this;
}

namespace {

// Every slot in the digital call mode that calls contact n, whatever call type it names.
template <class Keys> bool freeSlotsCalling(Keys& keys, int n)
{
    bool changed = false;
    for (size_t i = 0; i < std::size(keys.CallMode); ++i)
        if (keys.CallMode[i] == CALL_MODE_DIGITAL && keys.CallList[i] == n) {
            FreeKeySlot(keys, i);
            changed = true;
        }
    return changed;
}

template <class Keys> bool freeSlotsSending(Keys& keys, uint16_t textMsg)
{
    bool changed = false;
    for (size_t i = 0; i < std::size(keys.CallMode); ++i)
        if (keys.TextMsg[i] == textMsg) {
            FreeKeySlot(keys, i);
            changed = true;
        }
    return changed;
}

// A system whose channel calls contact n moves to the first other channel with a group-call
// contact; a system without a channel stays only while some channel has one. Either is freed
// when there is none.
bool repairEmergencySystems(CMachineTables& t, int n)
{
    bool changed = false;
    for (int i = 0; i < MAX_EMERGENCY_SYSTEMS; ++i) {
        EMERGENCY_SYSTEM_INFO& s = t.m_emergencyDigital[i];
        if (!s.isUsed())
            continue;
        const uint16_t channel = s.EmergencyChannel;
        if (channel != 0) {
            // A position past the channel table names no channel: left as stored.
            if (channel > MAX_CHANNELS || t.m_channels[channel - 1].TxContact != n)
                continue;
            const uint16_t other = FindChannelWithCallType(t, channel, CALL_TYPE_GROUP);
            if (other <= MAX_CHANNELS)
                s.EmergencyChannel = other;
            else
                FreeDigitalEmergencySystem(t, i + 1);
            changed = true;
        } else if (FindChannelWithCallType(t, 0, CALL_TYPE_GROUP) > MAX_CHANNELS) {
            FreeDigitalEmergencySystem(t, i + 1);
            changed = true;
        }
    }
    return changed;
}

int firstContactInUse(const CMachineTables& t)
{
    return firstInUse(t.m_digitalContacts) + 1;
}

// The references that hold whatever type the contact has: channels (when asked), keys, the
// miscellaneous contacts, shortcuts, the emergency systems, the dispatch target, the RX groups.
Changes removeContactReferences(CMachineTables& t, int n, bool channelsToo)
{
    Changes c;
    // The emergency systems first: a system is moved off a channel only while that channel still
    // names the contact.
    c.emergency = repairEmergencySystems(t, n);
    if (channelsToo && ClearChannelReferences(t, n, &CHANNEL_INFO::TxContact))
        c.channels = true;
    c.callKeys = freeSlotsCalling(t.m_callKeys, n);
    c.shortcuts = freeSlotsCalling(t.m_shortcutKeys, n);
    GEN_MISC_INFO& misc = t.m_generalSettings.Misc;
    const uint16_t first = uint16_t(firstContactInUse(t));
    for (uint16_t* ref : {&misc.ContactRef1, &misc.ContactRef2})
        if (*ref == n && first != n) {
            *ref = first;
            c.misc = true;
        }
    if (t.m_priorityCall.targetContact == uint32_t(n)) {
        t.m_priorityCall.targetContact = 0;
        c.dispatch = true;
    }
    RemoveFromRxGroups(t, n, c);
    return c;
}

} // namespace

bool RemoveRxGroupReferences(CMachineTables& t, int number)
{
    return ClearChannelReferences(t, number, &CHANNEL_INFO::RxGroupList);
}

bool RemoveFromRxGroups(CMachineTables& t, int n, Changes& changes)
{
    bool changed = false;
    for (int g = 0; g < MAX_RX_GROUP_LISTS; ++g) {
        RX_GROUP_LIST_INFO& list = t.m_rxGroupLists[g];
        if (!list.isUsed())
            continue;
        int count = RxGroupMemberCount(list);
        const int before = count;
        uint16_t* end = std::remove(list.members, list.members + count, uint16_t(n));
        count = int(end - list.members);
        if (count == before)
            continue;
        std::fill(list.members + count, list.members + MAX_RX_GROUP_MEMBERS, uint16_t(0xFFFF));
        list.memberCount = uint16_t(count);
        changed = true;
        if (count == 0) {
            std::memset(static_cast<void*>(&list), 0xFF, sizeof list);
            changes.channels |= RemoveRxGroupReferences(t, g + 1);
        }
    }
    changes.rxGroups |= changed;
    return changed;
}

bool GroupsKeepOtherMember(const CMachineTables& t, int n)
{
    bool member = false;
    for (const RX_GROUP_LIST_INFO& list : t.m_rxGroupLists) {
        if (!list.isUsed())
            continue;
        const int count = RxGroupMemberCount(list);
        for (int k = 0; k < count; ++k) {
            if (list.members[k] == n)
                member = true;
            else if (list.members[k] < MAX_DIGITAL_CONTACTS + 1)
                return true;
        }
    }
    return !member;
}

Changes AfterDelete(CMachineTables& t, int n)
{
    if (n < 1 || n > MAX_DIGITAL_CONTACTS)
        return {};
    Changes c = removeContactReferences(t, n, true);
    for (TELEMETRY_ENTRY& e : t.m_telemetry.entries)
        if (e.contactNumber == n) {
            e.contactNumber = 0;
            c.telemetry = true;
        }
    return c;
}

Changes AfterCallTypeChange(CMachineTables& t, int n, uint8_t oldType)
{
    if (n < 1 || n > MAX_DIGITAL_CONTACTS)
        return {};
    Changes c;
    // A group contact that is one no more leaves everything that needed a group, except the
    // channels, which keep calling it.
    if (oldType == CALL_TYPE_GROUP)
        c |= removeContactReferences(t, n, false);
    // Only group and special contacts may be RX group members.
    if (oldType == CALL_TYPE_GROUP || oldType == kCallTypeSpecial)
        RemoveFromRxGroups(t, n, c);
    if (oldType == kCallTypeSpecial)
        return c;
    // A key set up for the old type would place a call the contact no longer takes.
    c.callKeys |= freeSlotsCalling(t.m_callKeys, n);
    c.shortcuts |= freeSlotsCalling(t.m_shortcutKeys, n);
    c.emergency |= repairEmergencySystems(t, n);
    return c;
}

Changes FreeKeysSendingMessage(CMachineTables& t, uint16_t textMsg)
{
    Changes c;
    c.callKeys = freeSlotsSending(t.m_callKeys, textMsg);
    c.shortcuts = freeSlotsSending(t.m_shortcutKeys, textMsg);
    return c;
}

} // namespace ContactCleanup
