/*
 * Converts between the cell texts of the scan tables and the integers their records store, and
 * keeps the band table in order. Typed frequencies pass through HzOfText into whole Hz and return
 * through MhzText, with 64-bit intermediate values saturated to 32 bits. The band rules work on a
 * vector filled by ReadBands, so a change reaches the block only when WriteBand is called for each
 * altered band. Nothing is kept between calls; the decimal separator is looked up from the
 * program's settings when a caller gives none.
 */
#include "core/pdt/pdtscanrules.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/bytefield.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace PdtScan {

namespace {

constexpr int kBandBytes = 16;

// Bands lie back to back from the start of the block, 16 bytes each, so band 3 starts at byte 48.
uint8_t* bandBytes(PDT_EXT_FIXED_CHANNELS_INFO& block, int k)
{
    return reinterpret_cast<uint8_t*>(&block) + k * kBandBytes;
}
const uint8_t* bandBytes(const PDT_EXT_FIXED_CHANNELS_INFO& block, int k)
{
    return reinterpret_cast<const uint8_t*>(&block) + k * kBandBytes;
}

// Negative values become 0 and values past the 32-bit range its maximum, where a plain cast would
// wrap.
uint32_t saturate32(long long v)
{
    return uint32_t(std::clamp<long long>(v, 0, std::numeric_limits<uint32_t>::max()));
}

} // namespace

QChar DecimalSep()
{
    return g_strDecimalSep.isEmpty() ? theUf.GetDecimalSeparator() : g_strDecimalSep.at(0);
}

QString MhzText(uint32_t hz, QChar sep)
{
    // The fraction is padded to six digits: 146,012,500 Hz must read 146.012500, as without the
    // zero it would read 146.12500.
    return QStringLiteral("%1%2%3").arg(hz / 1000000).arg(sep).arg(hz % 1000000, 6, 10, QLatin1Char('0'));
}

uint32_t HzOfText(const QString& text, QChar sep)
{
    // Digit by digit: a binary double of 146.0000049 MHz scaled by 10^6 lies so near a whole Hz
    // that a tolerant conversion takes it for 146,000,005.
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        if (t[i] == u'-')
            return 0;
        ++i;
    }
    long long hz = 0;
    bool digits = false;
    // isDigit also accepts digits of other scripts, for which subtracting '0' gives no digit
    // value; the limit of 128 leaves only 0 to 9.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        // The cap of 2^40 keeps the later multiplication by 1,000,000 inside 64 bits; a value that
        // large saturates at the end anyway.
        hz = std::min<long long>(hz * 10 + (t[i].unicode() - u'0'), 1LL << 40);
        digits = true;
    }
    long long fraction = 0;
    int places = 0;
    if (i < t.size() && (t[i] == sep || t[i] == u'.'))
        for (++i; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
            digits = true;
            // Further decimals are read past but dropped, which cuts the value instead of rounding
            // it.
            if (places < 6) {
                fraction = fraction * 10 + (t[i].unicode() - u'0');
                ++places;
            }
        }
    if (!digits)
        return 0;
    // "146.5" arrives with fraction 5 and one place, and is scaled here to 500,000 Hz.
    for (; places < 6; ++places)
        fraction *= 10;
    return saturate32(hz * 1000000 + fraction);
}

uint32_t HzOfMhz(double mhz)
{
    return saturate32(theUf.ScaleTruncate(mhz, 1000000));
}

uint32_t RoundTo10(uint32_t hz)
{
    // 12,344 becomes 12,340 and 12,345 becomes 12,350; the sum is made in 64 bits so that adding 5
    // cannot wrap.
    return saturate32((static_cast<long long>(hz) + 5) / 10 * 10);
}

int DigitValue(const QString& text)
{
    long long v = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Capping at the largest int in each round lets a long run of digits end as a huge number,
        // which the callers then limit to their own range.
        v = std::min<long long>(v * 10 + (c.unicode() - u'0'), std::numeric_limits<int>::max());
    }
    return int(v);
}

bool ShiftedBases(uint8_t subType)
{
    return subType == 50 || subType == 52;
}

uint32_t StoredBase(const QString& text, uint8_t subType)
{
    uint32_t base = RoundTo10(HzOfText(text));
    // An entered 146.000000 is stored as 145,987,500, and RasterFreq for channel 1 gives
    // 146,000,000 again. The comparison keeps the unsigned subtraction from wrapping on small
    // bases.
    if (ShiftedBases(subType) && base > kRaster)
        base -= kRaster;
    return base;
}

QString BaseText(uint32_t stored, uint8_t subType, QChar sep)
{
    // Added in 64 bits, because a base of 0xFFFFFFFF plus the raster would wrap to a small
    // frequency.
    const uint64_t shown = uint64_t(stored) + (ShiftedBases(subType) ? kRaster : 0);
    return MhzText(uint32_t(std::min<uint64_t>(shown, std::numeric_limits<uint32_t>::max())), sep);
}

QString ClampBaseText(const QString& text, double minMhz, double maxMhz, QChar sep)
{
    uint32_t hz = HzOfText(text, sep);
    // With limits of 136 and 174 MHz, 185 becomes 174.000000 while 180 stays. The lower bound is
    // held at 0 for limits below 10 MHz.
    if (hz > HzOfMhz(maxMhz + 10))
        hz = HzOfMhz(maxMhz);
    else if (hz < HzOfMhz(std::max(0.0, minMhz - 10)))
        hz = HzOfMhz(minMhz);
    return MhzText(hz, sep);
}

uint32_t RasterFreq(uint32_t storedBase, int channelNo)
{
    return saturate32(static_cast<long long>(storedBase) + static_cast<long long>(channelNo) * kRaster);
}

std::optional<int> ChannelNoOf(const QString& text)
{
    const int n = DigitValue(text.trimmed());
    if (n < 1 || n > kMaxChannelNo)
        return std::nullopt;
    return n;
}

int Code12Of(const QString& text)
{
    return std::min(DigitValue(text.trimmed()), kMaxCode12);
}

std::optional<int> Code3Of(const QString& text)
{
    const int n = DigitValue(text.trimmed());
    if (n == 0)
        return std::nullopt;
    return std::min(n, 0xFFFF);
}

QString Code3Text(int value)
{
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

uint32_t BandFreqOf(const QString& text, double minMhz, double maxMhz)
{
    const uint32_t lo = HzOfMhz(minMhz);
    if (text.trimmed().isEmpty())
        return lo;
    // Text without a number reads as 0 and so becomes the lower limit. The inner max keeps the
    // upper bound from falling below lo, which std::clamp does not allow.
    return std::clamp(HzOfText(text), lo, std::max(lo, HzOfMhz(maxMhz)));
}

// ---- bands ----

Band ReadBand(const PDT_EXT_FIXED_CHANNELS_INFO& block, int k)
{
    const uint8_t* p = bandBytes(block, k);
    if (k == 0)
        // The first entry lives in the block's named fields.
        return {block.Freq1,  block.Freq2,  block.Byte8,  block.Byte9,
                block.Byte10, block.Byte11, block.Word12, block.Word14};
    return {get32(p), get32(p + 4), p[8], p[9], p[10], p[11], get16(p + 12), get16(p + 14)};
}

void WriteBand(PDT_EXT_FIXED_CHANNELS_INFO& block, int k, const Band& b)
{
    if (k == 0) {
        block.Freq1 = b.start1;
        block.Freq2 = b.start2;
        block.Byte8 = b.bandNo;
        block.Byte9 = b.choice;
        block.Byte10 = b.step1;
        block.Byte11 = b.step2;
        block.Word12 = b.first;
        block.Word14 = b.last;
        return;
    }
    // Offsets and widths must match those in ReadBand, since both address the same 16 bytes.
    uint8_t* p = bandBytes(block, k);
    put32(p, b.start1);
    put32(p + 4, b.start2);
    p[8] = b.bandNo;
    p[9] = b.choice;
    p[10] = b.step1;
    p[11] = b.step2;
    put16(p + 12, b.first);
    put16(p + 14, b.last);
}

std::vector<Band> ReadBands(const PDT_EXT_FIXED_CHANNELS_INFO& block)
{
    std::vector<Band> bands;
    for (int k = 0; k < kBands; ++k)
        bands.push_back(ReadBand(block, k));
    return bands;
}

uint32_t StepHz(int index)
{
    // Index 0 is 5,000 Hz, 4 is 10,000 Hz and 16 is 25,000 Hz.
    return uint32_t(index) * 1250 + 5000;
}

QString StepText(int index, QChar sep)
{
    const uint32_t hz = StepHz(index);
    // Steps are multiples of 10 Hz, so dropping the last digit loses nothing: 6,250 Hz reads 6.25.
    return QStringLiteral("%1%2%3").arg(hz / 1000).arg(sep).arg(hz % 1000 / 10, 2, 10, QLatin1Char('0'));
}

Freqs ChannelFreqs(const std::vector<Band>& bands, int n, uint32_t minRxHz)
{
    for (const Band& b : bands)
        if (b.inUse() && b.first <= n && n <= b.last) {
            // The band's first channel lies on its start frequencies: in a band from channel 5
            // with step index 4, channel 7 lies 20,000 Hz above them. Where bands overlap, the
            // earlier one decides.
            const long long steps = n - b.first;
            return {saturate32(b.start1 + steps * StepHz(b.step1)),
                    saturate32(b.start2 + steps * StepHz(b.step2))};
        }
    return {minRxHz, minRxHz};
}

bool IsChannelInBand(const std::vector<Band>& bands, int n)
{
    // inUse is not asked: a default band starts at 0xFFFF, above the band channel numbers, and so
    // holds none of them.
    return std::any_of(bands.begin(), bands.end(),
                       [n](const Band& b) { return b.first <= n && n <= b.last; });
}

int LastBandChannel(const std::vector<Band>& bands)
{
    for (auto it = bands.rbegin(); it != bands.rend(); ++it)
        if (it->inUse())
            return it->last;
    return 1;
}

bool NumberHeld(int slots, int exceptSlot, int n, const std::function<int(int)>& numberOf)
{
    for (int s = 0; s < slots; ++s)
        if (s != exceptSlot && numberOf(s) == n)
            return true;
    return false;
}

int LowestFreeNumber(int slots, int exceptSlot, const std::function<int(int)>& numberOf)
{
    int n = 1;
    // Ends after at most slots + 1 tries, as each slot holds one number, and the -1 of a free slot
    // never matches.
    while (NumberHeld(slots, exceptSlot, n, numberOf))
        ++n;
    return n;
}

std::optional<int> NextChannelNo(const std::vector<Band>& bands, int firstRowChannel,
                                 const std::vector<int>& taken)
{
    const int last = LastBandChannel(bands);
    // A first row on channel 10 starts the search at 11, but one on channel 1 starts at 1 itself.
    // A first row of -1 gives 0 and ends the search at once.
    for (int c = firstRowChannel == 1 ? 1 : firstRowChannel + 1; c >= 1 && c <= last; ++c)
        if (std::find(taken.begin(), taken.end(), c) == taken.end() && IsChannelInBand(bands, c))
            return c;
    return std::nullopt;
}

Band NewBand(int k, int previousLast, double minMhz)
{
    Band b;
    b.bandNo = uint8_t(k);
    // A band follows directly on the one before and spans two channels: after last channel 20 it
    // holds 21 and 22.
    b.first = uint16_t(previousLast + 1);
    b.last = uint16_t(b.first + 1);
    const uint32_t r = RoundTo10(HzOfMhz(minMhz));
    // For a lower limit of 136 MHz the starts are 146.012500 and 136.012500 MHz, 10 MHz apart, and
    // step index 4 below means 10 kHz.
    b.start1 = r + 10012500;
    b.start2 = r + kRaster;
    b.step1 = b.step2 = 4;
    b.choice = 1;
    return b;
}

std::vector<int> FirstChannelChoices(const std::vector<Band>& bands, int row)
{
    // After a band ending at 10, a band ending at 14 may start at 11 to 14, so its first channel
    // never passes its own last.
    const int from = row == 0 ? 1 : bands[size_t(row - 1)].last + 1;
    std::vector<int> out;
    for (int c = from; c <= bands[size_t(row)].last; ++c)
        out.push_back(c);
    return out;
}

namespace {

// The bands after row that take part in its range rules: up to the first one not in use.
int rangeEnd(const std::vector<Band>& bands, int row)
{
    int end = row + 1;
    // Stopping at a free band matters because its first of 0xFFFF would otherwise serve as the
    // upper end of the choices.
    while (end < int(bands.size()) && bands[size_t(end)].inUse())
        ++end;
    return end;
}

} // namespace

std::vector<int> LastChannelChoices(const std::vector<Band>& bands, int row)
{
    return RangeLastChoices(bands.data(), rangeEnd(bands, row), row, kMaxBandChannel);
}

void SetLastChannel(std::vector<Band>& bands, int row, int last)
{
    // With bands 1..10, 11..12 and 13..20, choosing 11 for the first gives 1..11 and 12..12; the
    // third already starts above and stays.
    SetRangeLast(bands.data(), rangeEnd(bands, row), row, last);
}

// ---- fixed-channel records ----

QString LabelOf(const PDT_FIXED_CHANNEL_ENTRY& e)
{
    return unitsText(e.Name, 16);
}

void SetLabel(PDT_FIXED_CHANNEL_ENTRY& e, const QString& text)
{
    const int n = int(std::min<qsizetype>(text.size(), 15));
    // "AB" becomes A, B, a zero and 0xFFFF up to unit 15; a longer text is cut to 15 units so the
    // terminator still fits.
    for (int i = 0; i < 16; ++i)
        e.Name[i] = i < n ? char16_t(text.at(i).unicode()) : i == n ? 0 : 0xFFFF;
}

uint8_t FlagsOf(const PDT_FIXED_CHANNEL_ENTRY& e)
{
    // The flags are the low byte of the unit right behind the 16 label units.
    return uint8_t(e.Name[16] & 0xFF);
}

void SetFlags(PDT_FIXED_CHANNEL_ENTRY& e, uint8_t flags)
{
    // The high byte of that unit is carried over, as it is not part of the flags.
    e.Name[16] = char16_t((e.Name[16] & 0xFF00) | flags);
}

} // namespace PdtScan
