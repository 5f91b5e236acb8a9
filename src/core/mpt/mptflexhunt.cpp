/*
 * Shows and edits the flexible hunt rows and keeps their channel ranges in order. Everything
 * row-based goes through RowSlots, which sorts the used slots by entry number; Ranges follows the
 * same order, so one index fits both lists. A row is therefore not a slot: edits take a slot and
 * look up its row where neighbours matter. Changing a last channel may rewrite later rows, and
 * Delete moves entries to other slots, so slots must be fetched again afterwards.
 */
#include "core/mpt/mptflexhunt.h"

#include "core/app/ufapp.h"
#include "core/model/records.h"
#include "core/pagekit/gridorder.h"
#include "core/pdt/pdtscanrules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MptFlex {

QString StepText(int code)
{
    return PdtScan::StepText(code);
}

int StepCodeOfKhz(double khz)
{
    // The small addition keeps a quotient that lands just below a whole number from losing a step.
    // 12.5 kHz gives 6, and 9.9 kHz gives 3.92, cut to 3.
    return std::clamp(int((khz - 5.0) / 1.25 + 1e-9), 0, kStepCodes - 1);
}

int ToneOf(const QString& text, const QString& noneText)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == noneText)
        return 0;
    bool ok = false;
    const double hz = QString(t).replace(PdtScan::DecimalSep(), u'.').toDouble(&ok);
    if (!ok)
        return 0;
    // Further decimals are cut, not rounded: 88.59 becomes 885. The small addition guards exact
    // tenths against floating-point error, and the clamp keeps a real tone from ever becoming 0,
    // which means none.
    return std::clamp(int(std::floor(hz * 10 + 1e-6)), kToneMin, kToneMax);
}

QString ToneText(int tenths, const QString& noneText)
{
    if (tenths == 0)
        return noneText;
    return QStringLiteral("%1%2%3").arg(tenths / 10).arg(PdtScan::DecimalSep()).arg(tenths % 10);
}

QString ClampToneText(const QString& text, const QString& noneText)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == noneText)
        return noneText;
    // The round trip through the stored value makes the editor show exactly what would be stored,
    // so 300 turns into 254.1 and an unreadable text into the none text.
    return ToneText(ToneOf(t, noneText), noneText);
}

std::vector<int> LastChannelChoices(const std::vector<Range>& rows, int row)
{
    if (row < 0 || row >= int(rows.size()))
        return {};
    std::vector<int> out = PdtScan::RangeLastChoices(rows.data(), int(rows.size()), row, kMaxChannel);
    // Falls back to the row's present last channel, so a valid row is never left without a choice.
    if (out.empty())
        out.push_back(rows[size_t(row)].last);
    return out;
}

void SetLastChannel(std::vector<Range>& rows, int row, int last)
{
    if (row >= 0 && row < int(rows.size()))
        PdtScan::SetRangeLast(rows.data(), int(rows.size()), row, last);
}

} // namespace MptFlex

using namespace MptFlex;

namespace {
// Where the step, option and entry number bytes sit in an entry's byte groups.
constexpr int kStep1 = 0, kOption1 = 1, kStep2 = 2, kOption2 = 3;
uint8_t& entryNo(MPT_FLEX_HUNT_ENTRY& e)
{
    return e.Bytes18[0];
}
} // namespace

bool CMptFlexHunt::InUse(int slot) const
{
    const uint8_t n = entryNo(Entry(slot));
    return n >= 1 && n <= MPT_FLEX_HUNT_CHANNELS;
}

std::vector<int> CMptFlexHunt::RowSlots() const
{
    std::vector<int> rows = GridOrder::SlotsInUse(MPT_FLEX_HUNT_CHANNELS, [this](int s) { return InUse(s); });
    // Stable, so entries that carry the same number keep the order in which their slots were
    // collected.
    std::stable_sort(rows.begin(), rows.end(),
                     [this](int a, int b) { return entryNo(Entry(a)) < entryNo(Entry(b)); });
    return rows;
}

std::vector<Range> CMptFlexHunt::Ranges() const
{
    std::vector<Range> out;
    for (int s : RowSlots())
        out.push_back({Entry(s).Number, Entry(s).Value});
    return out;
}

QString CMptFlexHunt::Text(int slot, Column column) const
{
    const MPT_FLEX_HUNT_ENTRY& e = Entry(slot);
    switch (column) {
    case First:
        return QString::number(e.Number);
    case Last:
        return QString::number(e.Value);
    case Freq1:
        return PdtScan::MhzText(e.Freq1);
    case Freq2:
        return PdtScan::MhzText(e.Freq2);
    case Step1:
    case Step2: {
        const int code = e.Bytes12[column == Step1 ? kStep1 : kStep2];
        // A stored code above 16 has no step and shows as blank.
        return code < kStepCodes ? StepText(code) : QString();
    }
    case Option1:
    case Option2:
        return theUf.LoadLangString(
            kOptionTexts[e.Bytes12[column == Option1 ? kOption1 : kOption2] == 0 ? 0 : 1]);
    case Tone:
        return ToneText(e.Word16, theUf.LoadLangString(kNoneText));
    }
    return {};
}

int CMptFlexHunt::ChoiceValue(int slot, Column column) const
{
    const MPT_FLEX_HUNT_ENTRY& e = Entry(slot);
    switch (column) {
    case Last:
        return e.Value;
    case Step1:
        return e.Bytes12[kStep1];
    case Step2:
        return e.Bytes12[kStep2];
    case Option1:
        return e.Bytes12[kOption1] == 0 ? 0 : 1;
    case Option2:
        return e.Bytes12[kOption2] == 0 ? 0 : 1;
    default:
        return 0;
    }
}

void CMptFlexHunt::CommitChoice(int slot, Column column, int data) const
{
    MPT_FLEX_HUNT_ENTRY& e = Entry(slot);
    switch (column) {
    case Last: {
        std::vector<int> rows = RowSlots();
        std::vector<Range> ranges = Ranges();
        // A slot that is not in use gives a row equal to the row count. SetLastChannel ignores
        // that, and the loop below writes the old ranges back.
        const int row = int(std::find(rows.begin(), rows.end(), slot) - rows.begin());
        SetLastChannel(ranges, row, data);
        // All rows are written back, since a larger last channel can push the rows after it
        // upward.
        for (size_t i = 0; i < rows.size(); ++i) {
            Entry(rows[i]).Number = uint16_t(ranges[i].first);
            Entry(rows[i]).Value = uint16_t(ranges[i].last);
        }
        break;
    }
    case Step1:
    case Step2:
        e.Bytes12[column == Step1 ? kStep1 : kStep2] = uint8_t(std::clamp(data, 0, kStepCodes - 1));
        break;
    case Option1:
    case Option2:
        e.Bytes12[column == Option1 ? kOption1 : kOption2] = uint8_t(data == 0 ? 0 : 1);
        break;
    default:
        break;
    }
}

QString CMptFlexHunt::ClampFreqText(Column column, const QString& text) const
{
    const ModelState& m = m_image.Model();
    // Only the second frequency may stay empty; an empty first one goes on to BandFreqOf like any
    // other text.
    if (column == Freq2 && text.trimmed().isEmpty())
        return {};
    return PdtScan::MhzText(PdtScan::BandFreqOf(text, m.minRxFreq, m.maxRxFreq));
}

void CMptFlexHunt::CommitText(int slot, Column column, const QString& text) const
{
    MPT_FLEX_HUNT_ENTRY& e = Entry(slot);
    switch (column) {
    // Only rounding happens here. The band limits are applied in ClampFreqText, so its result is
    // the text to pass in.
    case Freq1:
        e.Freq1 = PdtScan::RoundTo10(PdtScan::HzOfText(text));
        break;
    case Freq2:
        e.Freq2 = PdtScan::RoundTo10(PdtScan::HzOfText(text));
        break;
    case Tone:
        e.Word16 = uint16_t(
            ToneOf(ClampToneText(text, theUf.LoadLangString(kNoneText)), theUf.LoadLangString(kNoneText)));
        break;
    default:
        break;
    }
}

uint32_t CMptFlexHunt::lowestRxHz() const
{
    return PdtScan::RoundTo10(PdtScan::HzOfMhz(m_image.Model().minRxFreq));
}

int CMptFlexHunt::Add() const
{
    const std::vector<int> rows = RowSlots();
    const int slot = GridOrder::FirstFreeSlot(MPT_FLEX_HUNT_CHANNELS, [this](int s) { return InUse(s); });
    if (slot < 0)
        return -1;
    MPT_FLEX_HUNT_ENTRY& e = Entry(slot);
    fillFree(e);
    // With the last row ending at 40 the new range is 41..42; in an empty table it is 1..2.
    const int previousLast = rows.empty() ? 0 : Entry(rows.back()).Value;
    e.Number = uint16_t(previousLast + 1);
    e.Value = uint16_t(e.Number + 1);
    e.Freq1 = e.Freq2 = lowestRxHz();
    e.Bytes12[kStep1] = e.Bytes12[kStep2] = kNewStepCode;
    e.Bytes12[kOption1] = e.Bytes12[kOption2] = kNewOption;
    e.Word16 = kNewTone;
    // Continues the 1..n numbering that Delete restores.
    entryNo(e) = uint8_t(rows.size() + 1);
    return slot;
}

bool CMptFlexHunt::Delete(int slot) const
{
    std::vector<int> rows = RowSlots();
    const auto it = std::find(rows.begin(), rows.end(), slot);
    // Refuses a slot that is not in use as well as the only remaining row.
    if (rows.size() <= 1 || it == rows.end())
        return false;
    const size_t r = size_t(it - rows.begin());
    rows.erase(it);
    // Copies are needed because the whole table is cleared before the rows are written back.
    std::vector<MPT_FLEX_HUNT_ENTRY> kept;
    for (int s : rows)
        kept.push_back(Entry(s));
    // The row behind the deleted one takes over its channels: with 1..10, 11..20 and 21..30,
    // deleting the second leaves 1..10 and 11..30. If the first goes, the next one starts at 1.
    if (r < kept.size())
        kept[r].Number = uint16_t((r == 0 ? 0 : kept[r - 1].Value) + 1);
    for (int s = 0; s < MPT_FLEX_HUNT_CHANNELS; ++s)
        fillFree(Entry(s));
    for (size_t i = 0; i < kept.size(); ++i) {
        Entry(int(i)) = kept[i];
        entryNo(Entry(int(i))) = uint8_t(i + 1);
    }
    return true;
}
