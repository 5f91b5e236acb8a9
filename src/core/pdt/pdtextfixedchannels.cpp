/*
 * Edits the extended channel records and the band table that gives them their frequencies, both
 * directly in the machine image. A band edit is first worked out on a copy: BandsWithText,
 * BandsWithChoice and BandsWithout return a proposed table, and the image changes only when
 * StoreBands writes it. InitChannel, CommitChannel and ResetChannels calculate from the stored
 * bands, so a new table has to be stored before the channels are reset. Storing bands does not by
 * itself recalculate the frequencies of existing records.
 */
#include "core/pdt/pdtextfixedchannels.h"

#include "core/app/ufapp.h"
#include "core/model/records.h"

#include <algorithm>

using namespace PdtScan;
using E = PDT_FIXED_CHANNEL_ENTRY;

uint32_t CPdtExtFixedChannels::MinRxHz() const
{
    return HzOfMhz(m_image.Model().minRxFreq);
}

bool CPdtExtFixedChannels::ChannelInUse(int slot) const
{
    return SlotInUse(Block().Entries, slot);
}

// Only slots in use contribute their Word2, so a number left behind in a free slot does not count
// as taken.
std::optional<int> CPdtExtFixedChannels::NextChannel(int firstRowChannel) const
{
    std::vector<int> taken;
    for (int s = 0; s < PDT_FIXED_CHANNELS; ++s)
        if (ChannelInUse(s))
            taken.push_back(Channel(s).Word2);
    return NextChannelNo(Bands(), firstRowChannel, taken);
}

// Frees the whole record before filling it, so that call must stay ahead of the assignments.
// Word12 stops at 999 while Word2 and Word52 take the full number: channel 1200 gives 1200, 1200
// and 999.
void CPdtExtFixedChannels::InitChannel(int slot, int n) const
{
    E& e = Channel(slot);
    fillFree(e);
    const Freqs f = ChannelFreqs(Bands(), n, MinRxHz());
    e.State = uint16_t(slot + 1);
    e.Word2 = uint16_t(n);
    e.Freq1 = f.f1;
    e.Freq2 = f.f2;
    e.Word52 = uint16_t(n);
    e.Word12 = uint16_t(std::min(n, 999));
    SetLabel(e, {});
    SetFlags(e, 0);
}

void CPdtExtFixedChannels::CommitChannel(int slot, int column, const QString& text) const
{
    E& e = Channel(slot);
    switch (column) {
    case 1: {
        const std::vector<Band> bands = Bands();
        const std::optional<int> n = ChannelNoOf(text);
        // Refusing here, before the first assignment, keeps the number and its two frequencies in
        // step: either all three change or none does.
        if (!n || !IsChannelInBand(bands, *n))
            return;
        const Freqs f = ChannelFreqs(bands, *n, MinRxHz());
        e.Word2 = uint16_t(*n);
        e.Freq1 = f.f1;
        e.Freq2 = f.f2;
        return;
    }
    case 4:
        e.Word52 = uint16_t(Code12Of(text));
        return;
    case 6:
        if (const std::optional<int> v = Code3Of(text))
            e.Word12 = uint16_t(*v);
        return;
    case 7:
        SetLabel(e, text);
        return;
    default:
        return;
    }
}

void CPdtExtFixedChannels::SwapChannels(int a, int b) const
{
    SwapSlots(Block().Entries, a, b);
}

// Must run after the new bands are stored, because both the first channel number and its
// frequencies are read from the image. If entry 0 is not in use, the single record falls back to
// channel 1.
void CPdtExtFixedChannels::ResetChannels() const
{
    for (E& e : Block().Entries)
        fillFree(e);
    const Band first = ReadBand(Block(), 0);
    InitChannel(0, first.inUse() ? first.first : 1);
}

// Counts used entries wherever they lie. AddBand takes this count as the index of the next entry,
// so it relies on used bands being packed from entry 0, which BandsWithout preserves.
int CPdtExtFixedChannels::BandCount() const
{
    int n = 0;
    for (int k = 0; k < kBands; ++k)
        n += BandInUse(k) ? 1 : 0;
    return n;
}

QString CPdtExtFixedChannels::BandText(int k, BandColumn column) const
{
    const Band b = ReadBand(Block(), k);
    switch (column) {
    case First:
        return QString::number(b.first);
    case Last:
        return QString::number(b.last);
    case Start1:
        return MhzText(b.start1);
    case Start2:
        return MhzText(b.start2);
    case Step1:
        return StepText(b.step1);
    case Step2:
        return StepText(b.step2);
    case Choice:
        return theUf.LoadLangString(kChoiceTexts[b.choice == 0 ? 0 : 1]);
    }
    return {};
}

std::optional<std::vector<Band>> CPdtExtFixedChannels::BandsWithText(int k, BandColumn column,
                                                                     const QString& text) const
{
    if (column != Start1 && column != Start2)
        return std::nullopt;
    std::vector<Band> bands = Bands();
    // Only the second start frequency treats blank text as no change; a blank first one goes on to
    // BandFreqOf.
    if (column == Start2 && text.trimmed().isEmpty())
        return std::nullopt;
    const ModelState& m = m_image.Model();
    // Rounding comes before the comparison, so text that leads to the frequency already held
    // returns none, and the caller has no change for which to replace the channel list.
    const uint32_t hz = RoundTo10(BandFreqOf(text, m.minRxFreq, m.maxRxFreq));
    uint32_t& field = column == Start1 ? bands[size_t(k)].start1 : bands[size_t(k)].start2;
    if (field == hz)
        return std::nullopt;
    field = hz;
    return bands;
}

std::optional<std::vector<Band>> CPdtExtFixedChannels::BandsWithChoice(int k, BandColumn column,
                                                                       int value) const
{
    std::vector<Band> bands = Bands();
    Band& b = bands[size_t(k)];
    switch (column) {
    case First:
        b.first = uint16_t(value);
        break;
    case Last:
        SetLastChannel(bands, k, value);
        break;
    case Step1:
        b.step1 = uint8_t(value);
        break;
    case Step2:
        b.step2 = uint8_t(value);
        break;
    case Choice:
        b.choice = uint8_t(value);
        break;
    default:
        return std::nullopt;
    }
    // Choosing the value already stored leaves the copy equal to the image and returns none, like
    // an unsupported column.
    if (bands == Bands())
        return std::nullopt;
    return bands;
}

// Writes every one of the kBands entries. A shorter vector is padded with default bands, so old
// entries beyond its end do not survive.
void CPdtExtFixedChannels::StoreBands(const std::vector<Band>& bands) const
{
    for (int k = 0; k < kBands; ++k)
        WriteBand(Block(), k, size_t(k) < bands.size() ? bands[size_t(k)] : Band{});
}

bool CPdtExtFixedChannels::AddBand() const
{
    const int count = BandCount();
    if (count >= kBands)
        return false;
    // With three bands in use, entry 3 is written as band 4 and continues from the last channel of
    // entry 2; an empty table continues from 0.
    const int previousLast = count == 0 ? 0 : ReadBand(Block(), count - 1).last;
    WriteBand(Block(), count, NewBand(count + 1, previousLast, m_image.Model().minRxFreq));
    return true;
}

// Works on packed bands, so after the removal index k holds the band that followed. With 1..100,
// 101..200 and 201..300, removing k = 1 leaves the last one as band 2, and its start is pulled
// down to close the gap: 101..300. Removing the final band needs no such adjustment.
std::optional<std::vector<Band>> CPdtExtFixedChannels::BandsWithout(int k) const
{
    if (BandCount() <= 1)
        return std::nullopt;
    std::vector<Band> bands;
    for (int i = 0; i < kBands; ++i)
        if (i != k && BandInUse(i))
            bands.push_back(ReadBand(Block(), i));
    for (size_t i = 0; i < bands.size(); ++i)
        bands[i].bandNo = uint8_t(i + 1);
    if (size_t(k) < bands.size()) {
        const int first = k == 0 ? 1 : bands[size_t(k - 1)].last + 1;
        bands[size_t(k)].first = uint16_t(first);
        // Raises the last channel if the new start lies above it, so the range cannot become
        // inverted.
        bands[size_t(k)].last = std::max<uint16_t>(bands[size_t(k)].last, bands[size_t(k)].first);
    }
    // Back to the full table size, so that the result can be indexed by entry like the other
    // proposals.
    bands.resize(kBands);
    return bands;
}

std::vector<int> CPdtExtFixedChannels::ChoicesFor(int k, BandColumn column) const
{
    const std::vector<Band> bands = Bands();
    switch (column) {
    case First:
        return FirstChannelChoices(bands, k);
    case Last:
        return LastChannelChoices(bands, k);
    case Step1:
    // The choices are step indexes, which BandsWithChoice stores as they are.
    case Step2: {
        std::vector<int> steps;
        for (int i = 0; i < kStepCount; ++i)
            steps.push_back(i);
        return steps;
    }
    case Choice:
        return {0, 1};
    default:
        return {};
    }
}
