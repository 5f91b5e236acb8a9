#pragma once
// The relay and dual-network channel lists on the channel-table engine. A relay channel has two
// frequencies, the digital settings of a channel and a network (0 or 1); a dual-network channel
// pairs one relay channel of each network. Both lists exist only where the model has them.

#include "core/channels/channeltable.h"
#include "core/digital/digichanfields.h"

constexpr int TEXT_RELAY_NAME = 4946;
constexpr int TEXT_NETWORK_PAIR_NAME = 4947;
constexpr int TEXT_LAST_OF_NETWORK = 4945;

class RelayChannelRules : public ChannelKindRules {
public:
    uint8_t Mode() const override { return RELAY_CHANNEL_KIND; }
    uint8_t List() const override { return RELAY_CHANNEL_LIST; }
    void WriteNew(ChannelTable& table, int slot, int seq, const NewChannelArgs& args) const override;
    void WritePaste(ChannelTable& table, int slot, int sourceSlot, int seq) const override;
    void RepairReferences(ChannelTable& table, uint16_t number) const override;
};

class NetworkPairChannelRules : public ChannelKindRules {
public:
    uint8_t Mode() const override { return NETWORK_PAIR_KIND; }
    uint8_t List() const override { return NETWORK_PAIR_LIST; }
    void WriteNew(ChannelTable& table, int slot, int seq, const NewChannelArgs& args) const override;
    void WritePaste(ChannelTable& table, int slot, int sourceSlot, int seq) const override;
    void RepairReferences(ChannelTable& table, uint16_t number) const override;
};

// The network of relay channel `number`, or -1 when it is no relay channel.
int RelayNetworkOf(const CMachineTables& t, int number);
// No other relay channel has the network of relay channel `number`: it may not be deleted nor
// move to the other network, so that each network keeps one.
bool IsLastOfNetwork(const CMachineTables& t, int number);
// The slot of the relay channel `number` when it is one of `network`, else -1: a dual-network
// reference that names nothing of the kind (0xFFFF, a freed or moved channel) shows as none.
int RelaySlotOf(const CMachineTables& t, int number, int network);
// The number of the first relay channel of network (slot order) with that name, 0 when none.
int RelayByName(const CMachineTables& t, int network, const QString& name);
// "text n": n from `first` up, the first that no channel of any list is named.
QString FreeCountedName(const ChannelTable& table, const QString& text, int first);
