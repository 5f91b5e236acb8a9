/*
 * Fills new and pasted digital channels in a slot the channel table has prepared, and mends the
 * tables that still name a digital channel after its deletion. Records are found by slot, while
 * the tables pointing at them hold the channel number, which is the slot plus one. An emergency
 * system whose channel goes moves to another group-call channel or is freed, and freeing it also
 * clears it from the channels that use it.
 */
#include "core/channels/digitalchannelrules.h"

#include "core/channels/channelrefs.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/recordrefs.h"

#include <cstring>

void DigitalChannelRules::WriteNew(ChannelTable& table, int slot, int seq, const NewChannelArgs&) const
{
    CMachineTables& t = table.Tables();
    const int number = slot + 1;
    const auto [rx, tx] = ContinuedFrequencies(table, CHANNEL_LIST_DIGITAL, number);
    // Contact and group list: the first group call and the first list in use, else none (0xFFFF).
    WriteNewChannelRecord(table.Model(), t, number, seq - 1);
    // Set after the shared writer, so these values win over whatever it left in the same fields.
    CHANNEL_INFO& ch = t.m_channels[slot];
    ch.RxFreq = rx;
    ch.TxFreq = tx;
    ch.FlagD18 = 0; // self-organizing mode
    ch.FlagD19 = 0; // extended direct mode
    ch.OptD20 = 1;  // colour code down
    setName(ch.Name, UniqueFrequencyName(table, slot, 'D', rx));
}

void DigitalChannelRules::WritePaste(ChannelTable& table, int slot, int sourceSlot, int seq) const
{
    CMachineTables& t = table.Tables();
    const CHANNEL_INFO& s = t.m_channels[sourceSlot];
    CHANNEL_INFO& c = t.m_channels[slot];
    // The copy gets a numbered name of its own, since channel names must be unique.
    setName(c.Name, table.NumberedName(CHANNEL_LIST_DIGITAL, table.Text(TEXT_PASTED_DIGITAL_NAME)));
    c.ListPosition = uint16_t(seq);
    c.ChannelNumber = uint16_t(slot + 1);
    CopyChannelSettings(c, s);
    c.OptD2 = s.OptD2;
    c.FlagD3 = s.FlagD3;
    c.OptD5 = s.OptD5;
    c.FlagD6 = s.FlagD6;
    c.FlagD7 = s.FlagD7;
    c.RoamList = s.RoamList;
    c.FlagD8 = s.FlagD8;
    c.OptD9 = s.OptD9;
    c.OptD14 = s.OptD14;
    c.FlagD15 = s.FlagD15;
    c.FlagD18 = s.FlagD18;
    c.ExtCode = 0; // the train decode tone
}

void FreeDigitalEmergencySystem(CMachineTables& t, int system)
{
    if (system < 1 || system > MAX_EMERGENCY_SYSTEMS)
        return;
    std::memset(static_cast<void*>(&t.m_emergencyDigital[system - 1]), 0xFF, sizeof(EMERGENCY_SYSTEM_INFO));
    // Analog channels number the analog emergency systems the same way: they keep theirs.
    for (CHANNEL_INFO& ch : t.m_channels) {
        const uint8_t kind = ChannelKindOf(ch);
        if (ch.isUsed() && (kind == CHANNEL_KIND_DIGITAL || kind == CHANNEL_KIND_DUAL) &&
            ch.EmergencySystem == system)
            ch.EmergencySystem = 0;
    }
}

void RepairDigitalEmergencySystems(CMachineTables& t, uint16_t number, bool noneToo)
{
    // One replacement serves the whole loop; 0xFFFF means there is none.
    const uint16_t other = FindChannelWithCallType(t, number, CALL_TYPE_GROUP);
    for (int i = 0; i < MAX_EMERGENCY_SYSTEMS; ++i) {
        EMERGENCY_SYSTEM_INFO& s = t.m_emergencyDigital[i];
        if (!s.isUsed())
            continue;
        // With channel 7 gone and 12 as replacement, a system on 7 moves to 12 and one on 0 stays
        // unless noneToo is set; without a replacement both are freed.
        const bool onIt = s.EmergencyChannel == number || (noneToo && s.EmergencyChannel == 0);
        if (onIt && other != 0xFFFF)
            s.EmergencyChannel = other;
        else if ((onIt || s.EmergencyChannel == 0) && other == 0xFFFF)
            FreeDigitalEmergencySystem(t, i + 1);
    }
}

void DigitalChannelRules::RepairReferences(ChannelTable& table, uint16_t number) const
{
    CMachineTables& t = table.Tables();
    RemoveChannelFromSharedLists(t, number);
    RemoveChannelFromRoamLists(t, number);
    RemoveChannelFromPriorityCall(t, number);
    RepairDigitalEmergencySystems(t, number);
}
