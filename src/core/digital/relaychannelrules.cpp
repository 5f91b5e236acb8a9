/*
 * Gives two channel lists, relay and dual-network, their rules for new and pasted records, and
 * answers which network a relay channel is on. A dual-network record holds no frequencies here,
 * only the numbers of two relay channels, so the lookups by network, number and name serve to find
 * and check such references. A record is written in place in the image's channel table, and
 * references go by channel number, one more than the slot. 0xFFFF stands for a reference that
 * names nothing.
 */
#include "core/digital/relaychannelrules.h"

#include "core/channels/channelrefs.h"
#include "core/channels/digitalchannelrules.h"
#include "core/digital/digichanrules.h"
#include "core/model/bytefield.h"
#include "core/model/recordrefs.h"

namespace F = DigiField;

namespace {

// Gives the number stored in the contact, not its position in the table. The first used group
// contact in table order wins; 0xFFFF when there is none.
uint16_t firstGroupContact(const CMachineTables& t)
{
    for (const DIGITAL_CONTACT_INFO& c : t.m_digitalContacts)
        if (c.callType == CALL_TYPE_GROUP && c.isUsed())
            return c.contactNumber;
    return 0xFFFF;
}

uint16_t firstGroupList(const CMachineTables& t)
{
    const int first = firstInUse(t.m_rxGroupLists);
    // Lists are named from 1 while the table counts from 0: the list in slot 0 is stored as 1.
    return first < 0 ? 0xFFFF : uint16_t(first + 1);
}

uint16_t firstRelayOf(const CMachineTables& t, int network)
{
    for (const CHANNEL_INFO& ch : t.m_channels)
        if (ChannelListOf(ch) == RELAY_CHANNEL_LIST && ch.DualOpt1 == network)
            return ch.ChannelNumber;
    // A network without a relay channel leaves the new dual-network channel with an empty
    // reference instead of stopping its creation.
    return 0xFFFF;
}

// A pasted channel of a list: its own numbered name and the source's kind; the caller copies the
// fields the list keeps.
struct Pasted {
    // Both members refer to records inside the channel table, not to copies: writing through c
    // changes the target channel at once.
    CHANNEL_INFO& c;
    CHANNEL_INFO& s;
};
Pasted pasteNamed(ChannelTable& table, int slot, int sourceSlot, uint8_t list, int nameText)
{
    CMachineTables& t = table.Tables();
    CHANNEL_INFO& c = t.m_channels[slot];
    CHANNEL_INFO& s = t.m_channels[sourceSlot];
    // The name is built afresh for the target's list; the source's own name is not carried over.
    setName(c.Name, table.NumberedName(list, table.Text(nameText)));
    c.Kind = s.Kind;
    return {c, s};
}

} // namespace

// A first of 0 or less counts from 1. No blank is put between text and number: "Relay" with first
// 3 tries Relay3, then Relay4 if that is taken.
QString FreeCountedName(const ChannelTable& table, const QString& text, int first)
{
    // A name taken by another channel (after deletions the count repeats a number) moves on.
    for (int n = std::max(first, 1);; ++n) {
        // The cut to the record's length comes before the test, so the name checked is exactly the
        // one returned. One unit is kept back from RECORD_NAME_UNITS.
        const QString name = QString(text + QString::number(n)).left(RECORD_NAME_UNITS - 1);
        if (!table.NameInUse(name, -1))
            return name;
    }
}

int RelayNetworkOf(const CMachineTables& t, int number)
{
    const int slot = ChannelIndex(t, unsigned(number));
    // The list is tested before DualOpt1 is read, as the field counts as a network only in a relay
    // channel.
    if (slot == NO_RECORD || ChannelListOf(t.m_channels[slot]) != RELAY_CHANNEL_LIST)
        return -1;
    return t.m_channels[slot].DualOpt1;
}

bool IsLastOfNetwork(const CMachineTables& t, int number)
{
    // A number that is no relay channel gives -1 here and so is not the last of anything.
    const int network = RelayNetworkOf(t, number);
    if (network < 0)
        return false;
    for (const CHANNEL_INFO& ch : t.m_channels)
        if (ChannelListOf(ch) == RELAY_CHANNEL_LIST && ch.ChannelNumber != number && ch.DualOpt1 == network)
            return false;
    return true;
}

int RelaySlotOf(const CMachineTables& t, int number, int network)
{
    // Channel n sits in slot n - 1, so relay channel 5 of the wanted network gives 4. Pass only 0
    // or 1 as the network: -1 would equal the answer for a number that is no relay channel.
    return RelayNetworkOf(t, number) == network ? number - 1 : -1;
}

int RelayByName(const CMachineTables& t, int network, const QString& name)
{
    for (const CHANNEL_INFO& ch : t.m_channels)
        if (ChannelListOf(ch) == RELAY_CHANNEL_LIST && ch.DualOpt1 == network &&
            ChannelNameText(ch.Name) == name)
            return ch.ChannelNumber;
    // Channel numbers start at 1, so 0 cannot be mistaken for a found channel.
    return 0;
}

// ---- relay channels ----

void RelayChannelRules::WriteNew(ChannelTable& table, int slot, int seq, const NewChannelArgs&) const
{
    CMachineTables& t = table.Tables();
    CHANNEL_INFO& ch = t.m_channels[slot];
    // The slot is turned into a channel number by adding 1.
    const auto [rx, tx] = ContinuedFrequencies(table, RELAY_CHANNEL_LIST, slot + 1);
    setName(ch.Name, FreeCountedName(table, table.Text(TEXT_RELAY_NAME), seq));
    F::PowerLevel(ch) = 0;
    F::AdmitCriteria(ch) = 0;
    ch.RxFreq = rx;
    ch.TxFreq = tx;
    // The field counts in steps of 5 s: 12 x 5 = 60.
    F::TxTimeOut(ch) = 12; // 60 s
    F::TotPreAlert(ch) = F::TotReKey(ch) = F::TotReset(ch) = 0;
    // Contact and group list may both come back as 0xFFFF, when the image has no group contact or
    // no list in use.
    ch.TxContact = firstGroupContact(t);
    ch.RxGroupList = firstGroupList(t);
    ch.ColourCode = 1;
    ch.EmergencySystem = 0;
    F::Option4912(ch) = 1;
    F::RelayNetwork(ch) = 1;
    F::Option4939(ch) = F::Option4940(ch) = F::Option4944(ch) = 0;
    F::PeerPriorityInterrupt(ch) = 1;
}

void RelayChannelRules::WritePaste(ChannelTable& table, int slot, int sourceSlot, int) const
{
    auto [c, s] = pasteNamed(table, slot, sourceSlot, RELAY_CHANNEL_LIST, TEXT_RELAY_NAME);
    F::PowerLevel(c) = F::PowerLevel(s);
    c.Bandwidth = s.Bandwidth;
    F::AdmitCriteria(c) = F::AdmitCriteria(s);
    c.RxFreq = s.RxFreq;
    c.TxFreq = s.TxFreq;
    F::RelayNetwork(c) = F::RelayNetwork(s);
    F::Option4939(c) = F::Option4939(s);
    F::Option4940(c) = F::Option4940(s);
    F::Option4944(c) = F::Option4944(s);
    F::PeerPriorityInterrupt(c) = F::PeerPriorityInterrupt(s);
    F::TxTimeOut(c) = F::TxTimeOut(s);
    F::TotPreAlert(c) = F::TotPreAlert(s);
    F::TotReKey(c) = F::TotReKey(s);
    F::TotReset(c) = F::TotReset(s);
    c.TxContact = s.TxContact;
    c.RxGroupList = s.RxGroupList;
    c.ColourCode = s.ColourCode;
    c.EmergencySystem = s.EmergencySystem;
    F::Option4912(c) = F::Option4912(s);
}

void RelayChannelRules::RepairReferences(ChannelTable& table, uint16_t number) const
{
    // A relay channel is named wherever a digital channel can be.
    DigitalChannelRules().RepairReferences(table, number);
}

// ---- dual-network channels ----

void NetworkPairChannelRules::WriteNew(ChannelTable& table, int slot, int seq, const NewChannelArgs&) const
{
    CMachineTables& t = table.Tables();
    CHANNEL_INFO& ch = t.m_channels[slot];
    F::RelayChannelNet0(ch) = firstRelayOf(t, 0);
    F::RelayChannelNet1(ch) = firstRelayOf(t, 1);
    F::DualFlag(ch) = 0;
    setName(ch.Name, FreeCountedName(table, table.Text(TEXT_NETWORK_PAIR_NAME), seq));
}

void NetworkPairChannelRules::WritePaste(ChannelTable& table, int slot, int sourceSlot, int) const
{
    auto [c, s] = pasteNamed(table, slot, sourceSlot, NETWORK_PAIR_LIST, TEXT_NETWORK_PAIR_NAME);
    // The numbers are copied as they are, so the pasted channel names the same two relay channels
    // as its source.
    F::RelayChannelNet0(c) = F::RelayChannelNet0(s);
    F::RelayChannelNet1(c) = F::RelayChannelNet1(s);
    F::DualFlag(c) = F::DualFlag(s);
}

void NetworkPairChannelRules::RepairReferences(ChannelTable& table, uint16_t number) const
{
    // Only the lists every kind shares may name a dual-network channel.
    RemoveChannelFromSharedLists(table.Tables(), number);
}
