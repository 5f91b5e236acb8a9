#pragma once
// The PDT extended fixed channels: up to 200 channel records whose frequencies come from a table
// of up to 20 bands (contiguous channel ranges, each with start frequencies and steps). A band
// change other than its choice column replaces the channel list with one record on the first
// channel of band 1, so the page asks before it applies one (the rules here only apply).

#include "core/model/machinedata.h"
#include "core/pdt/pdtscanrules.h"

#include <QString>
#include <optional>
#include <vector>

class CPdtExtFixedChannels {
public:
    enum BandColumn { First = 1, Last, Start1, Step1, Choice, Start2, Step2 };
    static constexpr int kChoiceTexts[2] = {90022, 90023};

    explicit CPdtExtFixedChannels(CMachineData& image) : m_image(image) {}

    PDT_EXT_FIXED_CHANNELS_INFO& Block() const { return m_image.m_pdtExtFixedChannels; }
    PDT_FIXED_CHANNEL_ENTRY& Channel(int slot) const { return Block().Entries[slot]; }
    std::vector<PdtScan::Band> Bands() const { return PdtScan::ReadBands(Block()); }
    uint32_t MinRxHz() const;

    // ---- channels ----
    bool ChannelInUse(int slot) const;
    // The channel number of a new record, none when every channel up to the last band channel is
    // taken. firstRowChannel: the channel of the grid's first row.
    std::optional<int> NextChannel(int firstRowChannel) const;
    void InitChannel(int slot, int channelNo) const;
    // A channel number outside every band keeps the record's own; codes and label as the fixed
    // channels.
    void CommitChannel(int slot, int column, const QString& text) const;
    void SwapChannels(int a, int b) const;
    // One record on the first channel of band 1; every other slot free.
    void ResetChannels() const;

    // ---- bands ----
    bool BandInUse(int k) const { return PdtScan::ReadBand(Block(), k).inUse(); }
    int BandCount() const;
    QString BandText(int k, BandColumn column) const;
    // The band with the typed text or chosen value of a column, as it would be stored; none when
    // the text changes nothing. Frequencies are kept within the band limits; an empty second
    // frequency changes nothing.
    std::optional<std::vector<PdtScan::Band>> BandsWithText(int k, BandColumn column,
                                                            const QString& text) const;
    std::optional<std::vector<PdtScan::Band>> BandsWithChoice(int k, BandColumn column, int value) const;
    // Whether storing these bands takes the channel list with it.
    bool ResetsChannels(BandColumn column) const { return column != Choice; }
    void StoreBands(const std::vector<PdtScan::Band>& bands) const;
    // A band after the last one; false when all 20 are in use.
    bool AddBand() const;
    // The bands without entry k, renumbered, the next one starting after the previous one; false
    // while one band is left.
    std::optional<std::vector<PdtScan::Band>> BandsWithout(int k) const;
    std::vector<int> ChoicesFor(int k, BandColumn column) const;

private:
    CMachineData& m_image;
};
