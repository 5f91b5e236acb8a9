/*
 * Maintains the main and the extra fixed channel tables in the machine image, along with the
 * header values edited beside them. Records of both tables take their frequencies from the two
 * bases in the main header and their own Word2, so each change of Word2 is followed by derive. A
 * change of base recalculates the main records at once, while an extra record keeps its
 * frequencies until its channel number is committed again.
 */
#include "core/pdt/pdtfixedchannels.h"

#include "core/app/ufapp.h"
#include "core/model/records.h"
#include "core/pdt/pdtscanrules.h"

#include <algorithm>

using namespace PdtScan;
using E = PDT_FIXED_CHANNEL_ENTRY;

namespace {
constexpr uint8_t kMainFlags = 0x01; // bit 0: a control channel, as the main table's kind column shows
constexpr uint8_t kExtraFlags = 0x00;
} // namespace

bool CPdtFixedChannels::MainInUse(int slot) const
{
    return SlotInUse(Main().Entries, slot);
}

bool CPdtFixedChannels::ExtraInUse(int slot) const
{
    return SlotInUse(Extra().Entries, slot);
}

// The member pointer lets one search serve Word2, Word52 and Word12 alike. Free slots report -1
// and so hold no number, and exceptSlot leaves out the record being filled.
int CPdtFixedChannels::lowestFree(bool main, int exceptSlot, uint16_t E::*field) const
{
    return LowestFreeNumber(main ? PDT_FIXED_CHANNELS : PDT_EXTRA_FIXED_CHANNELS, exceptSlot, [&](int s) {
        if (!(main ? MainInUse(s) : ExtraInUse(s)))
            return -1;
        return int((main ? Main().Entries[s] : Extra().Entries[s]).*field);
    });
}

// Reads the main header even for an extra record, and needs Word2 to be set beforehand.
void CPdtFixedChannels::derive(E& e) const
{
    e.Freq1 = RasterFreq(Main().Freq1, e.Word2);
    e.Freq2 = RasterFreq(Main().Freq2, e.Word2);
}

// The three searches are independent, so the channel number and the two codes of a new record can
// differ when other records have had theirs edited.
void CPdtFixedChannels::InitMain(int slot) const
{
    E& e = Main().Entries[slot];
    fillFree(e);
    e.State = uint16_t(slot + 1);
    e.Word2 = uint16_t(lowestFree(true, slot, &E::Word2));
    derive(e);
    e.Word52 = uint16_t(lowestFree(true, slot, &E::Word52));
    e.Word12 = uint16_t(lowestFree(true, slot, &E::Word12));
    SetLabel(e, {});
    SetFlags(e, kMainFlags);
}

QString CPdtFixedChannels::Text(const E& e, Column column)
{
    switch (column) {
    case ChannelNo:
        return QString::number(e.Word2);
    case Freq1:
        return MhzText(e.Freq1);
    case Freq2:
        return MhzText(e.Freq2);
    case Code12:
        return QString::number(e.Word52);
    case Kind:
        return theUf.LoadLangString(kKindText);
    case Code3:
        return Code3Text(e.Word12);
    case Label:
        return LabelOf(e);
    }
    return {};
}

void CPdtFixedChannels::CommitMain(int slot, Column column, const QString& text) const
{
    E& e = Main().Entries[slot];
    switch (column) {
    case ChannelNo:
        if (const std::optional<int> n = ChannelNoOf(text)) {
            e.Word2 = uint16_t(*n);
            derive(e);
        }
        return;
    case Code12:
        e.Word52 = uint16_t(Code12Of(text));
        return;
    case Code3:
        if (const std::optional<int> v = Code3Of(text))
            e.Word12 = uint16_t(*v);
        return;
    case Label:
        SetLabel(e, text);
        return;
    // Frequencies follow from the channel number and the kind text is fixed, so text for these
    // columns is dropped.
    case Freq1:
    case Freq2:
    case Kind:
        return;
    }
}

void CPdtFixedChannels::CommitExtra(int slot, Column column, const QString& typed) const
{
    E& e = Extra().Entries[slot];
    const QString text = typed.trimmed();
    if (column == ChannelNo) {
        // Blank text frees the row only in this column; a blank label further down leaves the
        // record alone.
        if (text.isEmpty()) {
            fillFree(e);
            return;
        }
        const std::optional<int> n = ChannelNoOf(text);
        if (!n)
            return;
        // Codes and label are taken from the number only when the row starts. Typing another
        // number into a used row changes Word2 and the frequencies and leaves the codes and label
        // as edited.
        if (!ExtraInUse(slot)) {
            fillFree(e);
            e.State = uint16_t(slot + 1);
            e.Word52 = uint16_t(std::min(*n, kMaxCode12));
            e.Word12 = uint16_t(*n);
            SetLabel(e, text);
            SetFlags(e, kExtraFlags);
        }
        e.Word2 = uint16_t(*n);
        derive(e);
        return;
    }
    // A free row can be started only through its channel number, so the other columns are ignored
    // until then.
    if (!ExtraInUse(slot))
        return;
    if (column == Label) {
        // An empty label keeps the one the row has.
        if (!text.isEmpty())
            SetLabel(e, typed);
        return;
    }
    if (column == Code12)
        e.Word52 = uint16_t(Code12Of(text));
    else if (column == Code3)
        if (const std::optional<int> v = Code3Of(text))
            e.Word12 = uint16_t(*v);
}

void CPdtFixedChannels::SwapMain(int a, int b) const
{
    SwapSlots(Main().Entries, a, b);
}

// The PdtScan qualifier is needed because the unqualified name would find this method instead. A
// value of 1 selects the first base, any other value the second.
QString CPdtFixedChannels::BaseText(int which) const
{
    return PdtScan::BaseText(which == 1 ? Main().Freq1 : Main().Freq2, SubType());
}

QString CPdtFixedChannels::ClampBase(const QString& text) const
{
    const ModelState& m = m_image.Model();
    return ClampBaseText(text, m.minRxFreq, m.maxRxFreq);
}

// The new base has to be in the header before the loop, since derive reads it from there. Free
// slots are skipped so that they stay untouched.
void CPdtFixedChannels::CommitBase(int which, const QString& text) const
{
    const uint32_t base = StoredBase(ClampBase(text), SubType());
    (which == 1 ? Main().Freq1 : Main().Freq2) = base;
    for (int s = 0; s < PDT_FIXED_CHANNELS; ++s)
        if (MainInUse(s))
            derive(Main().Entries[s]);
}

// Only the first character after leading blanks counts: \" 35\" is read as 3.
void CPdtFixedChannels::CommitOption(const QString& text) const
{
    Main().Byte8 = uint8_t(DigitValue(text.trimmed().left(1)));
}

// Clamping before the cast stops the byte from wrapping: 300 is stored as 255 and -5 as 0.
void CPdtFixedChannels::CommitVersion(int value) const
{
    Main().Byte9 = uint8_t(std::clamp(value, 0, 255));
}

// The lower end accepts values from 1 and the upper end from 2, so a 0 becomes 1 or 2 depending on
// which end is set.
void CPdtFixedChannels::CommitScanRange(bool high, int value) const
{
    (high ? m_image.m_pdtScanParams.Word4 : m_image.m_pdtScanParams.Word2) =
        uint16_t(std::clamp(value, high ? 2 : 1, kMaxBandChannel));
}
