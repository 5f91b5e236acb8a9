/*
 * Writes analog channel records into the channel table: new ones with defaults, pasted copies, and
 * channels recreated in place. New and recreated channels share one helper, which picks the
 * frequencies, has the record reset, then sets bandwidth, train state and name. Whether the model
 * has the extension table decides between train names with one numbered frequency and ordinary
 * names with continued frequencies. Slots count from 0 and channel numbers from 1, so slot 0 holds
 * channel 1.
 */
#include "core/analog/analogchannelrules.h"

#include "core/channels/channelrefs.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/recordrefs.h"

#include <cstring>

namespace {

void writeDefaults(ChannelTable& table, int slot, int seq, bool train)
{
    const ModelState& m = table.Model();
    CMachineTables& t = table.Tables();
    const int number = slot + 1;
    const auto [rx, tx] = NewAnalogFrequencies(table, number);
    // The record and the train record are reset by it.
    WriteNewAnalogChannelRecord(m, t, number, seq - 1);
    CHANNEL_INFO& ch = t.m_channels[slot];
    ch.RxFreq = rx;
    ch.TxFreq = tx;
    ch.Bandwidth = m.Traits().narrowAnalog || table.Env().NarrowLanguage() ? 2 : 0;
    const bool trainModel = HasTrainChannels(m);
    // A train request on a model without the extension table is ignored, so such a model stores 0
    // here whatever the caller asked for.
    ch.UseExtension = trainModel && train ? 1 : 0;
    if (trainModel && train)
        WriteNewTrainRecord(t.m_channelExt[slot], number);
    const QString name = trainModel
                             ? table.NumberedName(CHANNEL_LIST_ANALOG, table.Text(TEXT_TRAIN_CHANNEL_NAME))
                             : UniqueFrequencyName(table, slot, 'A', rx);
    setName(ch.Name, name);
}

} // namespace

bool HasTrainChannels(const ModelState& m)
{
    return m.Has(TABLE_CHANNEL_EXT);
}

std::pair<double, double> NewAnalogFrequencies(const ChannelTable& table, int number)
{
    if (HasTrainChannels(table.Model())) {
        const double f = NumberedFrequency(table.Model(), number);
        return {f, f};
    }
    return ContinuedFrequencies(table, CHANNEL_LIST_ANALOG, number);
}

void AnalogChannelRules::WriteNew(ChannelTable& table, int slot, int seq, const NewChannelArgs& args) const
{
    writeDefaults(table, slot, seq, args.train);
}

// sourceSlot must differ from slot, because this slot's train record is freed before the source's
// is read. The freed record is filled again when the source is a train channel.
void AnalogChannelRules::WritePaste(ChannelTable& table, int slot, int sourceSlot, int seq) const
{
    CMachineTables& t = table.Tables();
    const ModelState& m = table.Model();
    const CHANNEL_INFO& s = t.m_channels[sourceSlot];
    CHANNEL_INFO& c = t.m_channels[slot];
    fillFree(t.m_channelExt[slot]);
    const bool trainModel = HasTrainChannels(m);
    setName(c.Name,
            table.NumberedName(CHANNEL_LIST_ANALOG,
                               table.Text(trainModel ? TEXT_TRAIN_CHANNEL_NAME : TEXT_PASTED_ANALOG_NAME)));
    c.ListPosition = uint16_t(seq);
    c.ChannelNumber = uint16_t(slot + 1);
    CopyChannelSettings(c, s);
    if (trainModel) {
        c.ExtCode = s.ExtCode; // the train decode tone
        // Just a stored 1 marks a train channel; whatever else the source holds becomes 0 in the
        // copy, and its train record is then not copied.
        c.UseExtension = s.UseExtension == 1 ? 1 : 0;
        if (c.UseExtension) {
            const CHANNEL_EXT_INFO& se = t.m_channelExt[sourceSlot];
            CHANNEL_EXT_INFO& ce = t.m_channelExt[slot];
            // The train record carries its own channel number, so the copy gets the new one.
            // SaveAnalogRow takes a record with another number as missing and would replace it.
            ce.ChannelNumber = uint16_t(slot + 1);
            ce.ExtOpt1 = se.ExtOpt1;
            ce.ExtOpt2 = se.ExtOpt2;
            ce.ExtOpt3 = se.ExtOpt3;
            ce.ExtNibbles = se.ExtNibbles;
            ce.ExtOpt5 = se.ExtOpt5;
            ce.ExtOpt6 = se.ExtOpt6;
            ce.ExtOpt7 = se.ExtOpt7;
            ce.ExtOpt8 = se.ExtOpt8;
            ce.ExtOpt9 = se.ExtOpt9;
            std::memcpy(ce.ExtTone, se.ExtTone, sizeof ce.ExtTone);
        }
    } else {
        c.UseExtension = 0;
        c.ExtCode = 0;
    }
}

void AnalogChannelRules::RepairReferences(ChannelTable& table, uint16_t number) const
{
    CMachineTables& t = table.Tables();
    RemoveChannelFromSharedLists(t, number);
    ClearEmergencyChannel(t.m_emergencyFiveTone, number);
    ClearEmergencyChannel(t.m_emergencyMdc, number);
    // The analog emergency systems of the models that have them name channels the same way.
    ClearEmergencyChannel(t.m_emergencyAnalog, number);
}

bool RecreateAnalogChannel(ChannelTable& table, int number, bool train)
{
    const int slot = table.SlotOf(CHANNEL_LIST_ANALOG, number);
    if (slot < 0)
        return false;
    CHANNEL_INFO& ch = table.Tables().m_channels[slot];
    // The row has to be read before the memset, which overwrites it with 0xFF along with the rest
    // of the record.
    const int seq = ch.ListPosition;
    std::memset(static_cast<void*>(&ch), 0xFF, sizeof ch);
    writeDefaults(table, slot, seq, train);
    return true;
}
