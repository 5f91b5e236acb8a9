#pragma once
// The analog channel list on the channel-table engine: new-channel defaults with the frequency
// continuation, pasted copies, the train records of the model that has them, and the tables a
// deleted analog channel is removed from.

#include "core/channels/channeltable.h"
#include "core/model/channelpack.h" // WriteNewTrainRecord

#include <utility>

constexpr int TEXT_TRAIN_CHANNEL_NAME = 7544; // default name of the train model's channels
constexpr int TEXT_PASTED_ANALOG_NAME = 1724; // default name of pasted analog channels

class AnalogChannelRules : public ChannelKindRules {
public:
    uint8_t Mode() const override { return CHANNEL_KIND_ANALOG; }
    uint8_t List() const override { return CHANNEL_LIST_ANALOG; }
    void WriteNew(ChannelTable& table, int slot, int seq, const NewChannelArgs& args) const override;
    void WritePaste(ChannelTable& table, int slot, int sourceSlot, int seq) const override;
    void RepairReferences(ChannelTable& table, uint16_t number) const override;
};

// Whether the model keeps train channels beside its analog channels.
bool HasTrainChannels(const ModelState& m);

// Receive and transmit frequency of a new analog channel `number` (1..1024): on from the list's
// last row, or from the band's bottom by the channel number.
std::pair<double, double> NewAnalogFrequencies(const ChannelTable& table, int number);

// The channel created afresh as a train or a normal channel, keeping its number and row: every
// other setting and the name are new. False when number is no analog channel.
bool RecreateAnalogChannel(ChannelTable& table, int number, bool train);
