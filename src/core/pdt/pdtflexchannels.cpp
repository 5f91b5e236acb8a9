/*
 * Creates, shows and edits flexible channel records in place in the machine image. State holds the
 * channel number and Number the slot's index plus one, whereas the fixed channel records keep the
 * slot in State. The two frequencies are typed freely within the band, so changing a channel
 * number does not move them; only InitNew ties them to the number.
 */
#include "core/pdt/pdtflexchannels.h"

#include "core/app/ufapp.h"
#include "core/model/bytefield.h"
#include "core/model/records.h"
#include "core/pdt/pdtscanrules.h"

using namespace PdtScan;

bool CPdtFlexChannels::InUse(int slot) const
{
    const PDT_FLEX_CHANNEL_ENTRY& e = Record(slot);
    return e.Number >= 1 && e.Number <= PDT_FLEX_CHANNELS && e.State != 0;
}

void CPdtFlexChannels::Free(int slot) const
{
    fillFree(Record(slot));
}

// Free slots report -1 and hold no number. The excepted slot is skipped, which lets InitNew keep
// searching after its own record already counts as in use.
int CPdtFlexChannels::lowestFree(int exceptSlot, uint16_t PDT_FLEX_CHANNEL_ENTRY::*field) const
{
    return LowestFreeNumber(PDT_FLEX_CHANNELS, exceptSlot,
                            [&](int s) { return InUse(s) ? int(Record(s).*field) : -1; });
}

void CPdtFlexChannels::InitNew(int slot) const
{
    PDT_FLEX_CHANNEL_ENTRY& e = Record(slot);
    fillFree(e);
    const int n = lowestFree(slot, &PDT_FLEX_CHANNEL_ENTRY::State);
    const double minMhz = m_image.Model().minRxFreq;
    e.State = uint16_t(n);
    e.Number = uint16_t(slot + 1);
    // Both frequencies sit n + 1 raster steps above their start, with Freq2 starting 10 MHz
    // higher. For channel 1 and a lower limit of 350 MHz that is 350 MHz and 360 MHz, each plus
    // two steps.
    e.Freq2 = HzOfMhz(minMhz + 10) + kRaster * uint32_t(n + 1);
    e.Freq1 = HzOfMhz(minMhz) + kRaster * uint32_t(n + 1);
    e.Byte2 = 0;
    e.Word12 = uint16_t(lowestFree(slot, &PDT_FLEX_CHANNEL_ENTRY::Word12));
    e.Word14 = uint16_t(lowestFree(slot, &PDT_FLEX_CHANNEL_ENTRY::Word14));
    setName(e.Name, QString());
}

QString CPdtFlexChannels::Text(int slot, Column column) const
{
    const PDT_FLEX_CHANNEL_ENTRY& e = Record(slot);
    switch (column) {
    case ChannelNo:
        return QString::number(e.State);
    case Freq2:
        return MhzText(e.Freq2);
    case Freq1:
        return MhzText(e.Freq1);
    case Option:
        // A stored byte above 2 would index past the three texts, so it is shown as the first
        // option; the byte itself stays as it is.
        return theUf.LoadLangString(kOptionTexts[e.Byte2 <= 2 ? e.Byte2 : 0]);
    case Code12:
        return QString::number(e.Word12);
    case Code3:
        return Code3Text(e.Word14);
    case Name:
        return unitsText(e.Name, 16);
    }
    return {};
}

bool CPdtFlexChannels::Commit(int slot, Column column, const QString& text) const
{
    PDT_FLEX_CHANNEL_ENTRY& e = Record(slot);
    const ModelState& model = m_image.Model();
    switch (column) {
    case ChannelNo: {
        const std::optional<int> n = ChannelNoOf(text);
        if (!n)
            return false;
        // Refuses a number held by another record in use. The record's own slot is left out, so
        // retyping its present number succeeds.
        if (NumberHeld(PDT_FLEX_CHANNELS, slot, *n,
                       [&](int s) { return InUse(s) ? int(Record(s).State) : -1; }))
            return false;
        e.State = uint16_t(*n);
        return true;
    }
    case Freq2:
        e.Freq2 = BandFreqOf(text, model.minRxFreq, model.maxRxFreq);
        return true;
    case Freq1:
        e.Freq1 = BandFreqOf(text, model.minRxFreq, model.maxRxFreq);
        return true;
    case Code12:
        e.Word12 = uint16_t(Code12Of(text));
        return true;
    case Code3: {
        const std::optional<int> v = Code3Of(text);
        if (!v)
            return false;
        e.Word14 = uint16_t(*v);
        return true;
    }
    case Name:
        // Keeps at most 15 characters, one fewer than the 16 units Text reads back.
        setName(e.Name, text.left(15));
        return true;
    // The option is set by value through CommitOption, so text for it is reported as not stored.
    case Option:
        break;
    }
    return false;
}

void CPdtFlexChannels::CommitOption(int slot, int option) const
{
    Record(slot).Byte2 = uint8_t(option);
}
