#pragma once
// The PDT fixed channels: the main table (up to 200 records after a header with two bases, an
// option, the control-list version) and the extra table of ten fixed rows, both on the raster
// base + channel x 12.5 kHz; and the scan range of the scan parameters, edited beside them.
// A record is in use while its RecordNo is 1..200 (main) or 1..10 (extra). Each cell's commit rule
// stores a value or keeps the record's own; a record not edited keeps every stored byte, Flags
// included.

#include "core/model/machinedata.h"

#include <QString>
#include <optional>

class CPdtFixedChannels {
public:
    enum Column { ChannelNo = 1, Freq1, Freq2, Code12, Kind, Code3, Label };
    static constexpr int kKindText = 6667;

    explicit CPdtFixedChannels(CMachineData& image) : m_image(image) {}

    PDT_FIXED_CHANNELS_INFO& Main() const { return m_image.m_pdtFixedChannels; }
    PDT_EXTRA_FIXED_CHANNELS_INFO& Extra() const { return m_image.m_pdtExtraFixedChannels; }
    PDT_SCAN_PARAM_INFO& ScanParams() const { return m_image.m_pdtScanParams; }
    uint8_t SubType() const { return m_image.Model().radioSubType; }

    bool MainInUse(int slot) const;
    bool ExtraInUse(int slot) const;
    // A new main record: the lowest free channel number and codes, frequencies on the bases.
    void InitMain(int slot) const;

    static QString Text(const PDT_FIXED_CHANNEL_ENTRY& e, Column column);
    // The main table's cell rules; a channel number also derives the frequencies.
    void CommitMain(int slot, Column column, const QString& text) const;
    // The extra table's: an empty channel number frees the row; a number typed into a free row
    // starts a record whose codes and label are that number.
    void CommitExtra(int slot, Column column, const QString& text) const;
    // Swaps two main records (slots), each keeping its slot's number.
    void SwapMain(int a, int b) const;

    // The header edits. A base is stored from the edit's text (kept within 10 MHz of the band)
    // and the main records take their frequencies on it again; the extra records keep theirs.
    QString BaseText(int which) const;
    QString ClampBase(const QString& text) const;
    void CommitBase(int which, const QString& text) const;
    void CommitOption(const QString& text) const;
    void CommitVersion(int value) const;
    void CommitScanRange(bool high, int value) const;

private:
    void derive(PDT_FIXED_CHANNEL_ENTRY& e) const;
    int lowestFree(bool main, int exceptSlot, uint16_t PDT_FIXED_CHANNEL_ENTRY::*field) const;

    CMachineData& m_image;
};
