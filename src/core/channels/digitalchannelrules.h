#pragma once
// The digital channel list on the channel-table engine: new-channel defaults with the frequency
// continuation, pasted copies, and the tables a deleted digital channel is removed from.

#include "core/channels/channeltable.h"

constexpr int TEXT_PASTED_DIGITAL_NAME = 1723;

class DigitalChannelRules : public ChannelKindRules {
public:
    uint8_t Mode() const override { return CHANNEL_KIND_DIGITAL; }
    uint8_t List() const override { return CHANNEL_LIST_DIGITAL; }
    void WriteNew(ChannelTable& table, int slot, int seq, const NewChannelArgs& args) const override;
    void WritePaste(ChannelTable& table, int slot, int sourceSlot, int seq) const override;
    void RepairReferences(ChannelTable& table, uint16_t number) const override;
};

// The digital emergency systems after channel `number` was deleted or lost its group call: a
// system on that channel (with noneToo, also one on none) moves to the first other channel with a
// group-call contact; a system on that channel or on none is freed when there is no such channel.
void RepairDigitalEmergencySystems(CMachineTables& t, uint16_t number, bool noneToo = false);
// Frees digital emergency system `system` (1..32); channels of the lists that use the digital
// systems and name it get none.
void FreeDigitalEmergencySystem(CMachineTables& t, int system);
