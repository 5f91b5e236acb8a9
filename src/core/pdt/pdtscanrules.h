#pragma once
// The rules of the PDT scan tables, without widgets: megahertz texts in the user's decimal
// separator, the 12.5 kHz raster of the fixed channels (two bases, shifted for the wide
// sub-types), the band table of the extended fixed channels with its steps, and the commit rules
// of the table cells. Frequencies are whole Hz; a typed text is converted exactly, so a frequency
// shown and committed again is the frequency stored.

#include "core/model/records_pdt.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace PdtScan {

constexpr uint32_t kRaster = 12500;
constexpr int kMaxChannelNo = 3360;
constexpr int kMaxBandChannel = 3200;
constexpr int kMaxCode12 = 4095;
constexpr int kBands = 20;
constexpr int kStepCount = 17; // 5.00 .. 25.00 kHz in 1.25 kHz steps

// The separator of the user's numbers (the program's setting, '.' before start-up sets it).
QChar DecimalSep();

// "%.6f" of hz / 1,000,000, digit for digit, with the separator.
QString MhzText(uint32_t hz, QChar sep = DecimalSep());
// A megahertz text in Hz: its leading number, point or separator, read digit by digit and cut
// after the sixth decimal (146.000005 is 146,000,005 Hz, 146.0000049 is 146,000,004); 0 for no
// number or a negative one, saturated to 32 bits.
uint32_t HzOfText(const QString& text, QChar sep = DecimalSep());
// Megahertz of a band limit in Hz, the same way.
uint32_t HzOfMhz(double mhz);
// To the nearest multiple of 10 Hz, halves up.
uint32_t RoundTo10(uint32_t hz);
// Leading decimal digits as a number (blanks and a sign are no digits); 0 without any.
int DigitValue(const QString& text);

// ---- fixed channels: two bases and the raster ----

// Sub-types 50 and 52 store each base 12.5 kHz below the entered one, so channel 1 lies on it.
bool ShiftedBases(uint8_t subType);
// A base as stored from its edit's text.
uint32_t StoredBase(const QString& text, uint8_t subType);
// A stored base as its edit shows it.
QString BaseText(uint32_t stored, uint8_t subType, QChar sep = DecimalSep());
// The text a base edit keeps when it loses the focus: more than 10 MHz outside the band limits
// becomes the nearer limit, anything else stays as typed; shown "%.6f".
QString ClampBaseText(const QString& text, double minMhz, double maxMhz, QChar sep = DecimalSep());
// The frequency of channel n on a stored base.
uint32_t RasterFreq(uint32_t storedBase, int channelNo);

// ---- cells ----

// A channel number typed into a fixed-channel cell: 1..3360, else none (the cell keeps its own).
std::optional<int> ChannelNoOf(const QString& text);
// The 0..4095 code: above 4095 is 4095, empty or no digits is 0.
int Code12Of(const QString& text);
// The three-digit code: 0 or no digits is none (the cell keeps its own), else the value.
std::optional<int> Code3Of(const QString& text);
QString Code3Text(int value);
// A frequency typed into a flexible-channel cell, within the band limits (an empty text is the
// lower limit).
uint32_t BandFreqOf(const QString& text, double minMhz, double maxMhz);

// numberOf(s) is the number slot s holds, or -1 while it is free. Whether a slot other than
// exceptSlot holds n, and the lowest number from 1 up that none of them holds.
bool NumberHeld(int slots, int exceptSlot, int n, const std::function<int(int)>& numberOf);
int LowestFreeNumber(int slots, int exceptSlot, const std::function<int(int)>& numberOf);

// ---- rows of channel ranges that follow one another ----

// Rows of first..last channels, each starting above the row before; the rows before end take part.
// The last channels row may choose: its first up to the next row's first, both included, or up to
// top for the last row.
template <typename Row> std::vector<int> RangeLastChoices(const Row* rows, int end, int row, int top)
{
    const int to = row + 1 < end ? int(rows[row + 1].first) : top;
    std::vector<int> out;
    for (int c = rows[row].first; c <= to; ++c)
        out.push_back(c);
    return out;
}
// Row's last channel chosen: each row after it that now starts at or below the end of the row
// before starts one channel later, its last channel moved up with it when needed.
template <typename Row> void SetRangeLast(Row* rows, int end, int row, int last)
{
    using Channel = decltype(Row::first);
    rows[row].last = Channel(last);
    for (int k = row + 1; k < end; ++k) {
        const int first = rows[k - 1].last + 1;
        if (rows[k].first >= first)
            break;
        rows[k].first = Channel(first);
        rows[k].last = std::max(rows[k].last, rows[k].first);
    }
}

// ---- the band table of the extended fixed channels ----

struct Band {
    uint32_t start1 = 0xFFFFFFFF;
    uint32_t start2 = 0xFFFFFFFF;
    uint8_t bandNo = 0xFF; // 1..20 in use
    uint8_t choice = 0xFF; // 0 or 1
    uint8_t step1 = 0xFF;  // index 0..16
    uint8_t step2 = 0xFF;
    uint16_t first = 0xFFFF;
    uint16_t last = 0xFFFF;
    bool inUse() const { return bandNo >= 1 && bandNo <= kBands; }
    bool operator==(const Band&) const = default;
};

// Entry k (0..19) of the block's band table, and back; the channel records are not touched.
Band ReadBand(const PDT_EXT_FIXED_CHANNELS_INFO& block, int k);
void WriteBand(PDT_EXT_FIXED_CHANNELS_INFO& block, int k, const Band& band);
std::vector<Band> ReadBands(const PDT_EXT_FIXED_CHANNELS_INFO& block);

uint32_t StepHz(int index);
// "%.2f" of the step in kHz, with the separator.
QString StepText(int index, QChar sep = DecimalSep());

struct Freqs {
    uint32_t f1 = 0, f2 = 0;
    bool operator==(const Freqs&) const = default;
};
// The frequencies of channel n: the first band in use holding it, else both at the lower band limit.
Freqs ChannelFreqs(const std::vector<Band>& bands, int channelNo, uint32_t minRxHz);
bool IsChannelInBand(const std::vector<Band>& bands, int channelNo);
// The last channel of the last band in use; 1 without bands.
int LastBandChannel(const std::vector<Band>& bands);
// The channel of a new record: the smallest channel above the first row's, inside a band and not
// taken; none when every such channel up to the last band channel is taken.
std::optional<int> NextChannelNo(const std::vector<Band>& bands, int firstRowChannel,
                                 const std::vector<int>& taken);
// The band a new row k (1-based) adds after the band of row k - 1.
Band NewBand(int k, int previousLast, double minMhz);
// The choices of a band row's first and last channel (rows 0-based), between its neighbours.
std::vector<int> FirstChannelChoices(const std::vector<Band>& bands, int row);
std::vector<int> LastChannelChoices(const std::vector<Band>& bands, int row);
// A band's last channel chosen; a band after it that now overlaps starts one channel later.
void SetLastChannel(std::vector<Band>& bands, int row, int last);

// ---- fixed-channel records ----

// The label is 15 units and a terminator; Flags and the bytes after it stay as they are.
QString LabelOf(const PDT_FIXED_CHANNEL_ENTRY& e);
void SetLabel(PDT_FIXED_CHANNEL_ENTRY& e, const QString& text);
uint8_t FlagsOf(const PDT_FIXED_CHANNEL_ENTRY& e);
void SetFlags(PDT_FIXED_CHANNEL_ENTRY& e, uint8_t flags);

// A record in use holds a number of its table's slots in State; a moved one takes its new slot's.
template <size_t N> bool SlotInUse(const PDT_FIXED_CHANNEL_ENTRY (&entries)[N], int slot)
{
    const uint16_t r = entries[slot].State;
    return r >= 1 && size_t(r) <= N;
}
template <size_t N> void SwapSlots(PDT_FIXED_CHANNEL_ENTRY (&entries)[N], int a, int b)
{
    std::swap(entries[a], entries[b]);
    entries[a].State = uint16_t(a + 1);
    entries[b].State = uint16_t(b + 1);
}

} // namespace PdtScan
