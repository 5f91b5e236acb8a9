/*
 * Reads and writes the quick texts and status messages directly in the machine tables. A quick
 * text goes through the layout LayoutOf picks: Commit cuts and checks the typed text, and one
 * template then stores it for either record type. For status messages the code checks and the
 * search for a free code share one test of which codes are held, and InitNew builds a whole record
 * from that search and SetText. The two Source classes hand the same tables to the row source, so
 * they keep no copy of their own.
 */
#include "core/pdt/pdtbasemessages.h"

#include "core/channels/striprules.h"

#include <algorithm>
#include <cstring>

namespace {

// The text with its terminator while it is shorter than the field; the units behind it as they are.
template <size_t N> void putText(char16_t (&field)[N], const QString& text)
{
    // A text that fills the field gets no terminator. A shorter one does: 3 characters write units
    // 0 to 3 and leave the rest alone.
    const qsizetype n = std::min<qsizetype>(text.size(), qsizetype(N));
    for (qsizetype i = 0; i < n; ++i)
        field[i] = text.at(i).unicode();
    if (n < qsizetype(N))
        field[n] = 0;
}

template <class Rec> bool commitText(Rec (&records)[PDT_QUICK_TEXTS], int n0, const QString& text)
{
    Rec& rec = records[n0];
    if (text.isEmpty()) {
        // The whole record becomes 0xFF, its number too, which InUse reads as free.
        fillFree(rec);
        return true;
    }
    // An unchanged text is not written again, so the units behind its terminator keep their
    // values. A free record is written in any case.
    if (rec.number == 0xFF || text != RecordNameText(rec.text, int(std::size(rec.text))))
        putText(rec.text, text);
    rec.number = uint8_t(n0 + 1);
    return true;
}

} // namespace

namespace PdtQuickText {

Layout LayoutOf(const CMachineData& image)
{
    return image.Env().pdtRegionalQuickTexts ? Layout::Long : Layout::Standard;
}

int TextLimit(Layout layout)
{
    // The long limit is the full field, so a text of that length is stored without a terminator.
    return layout == Layout::Long ? int(std::size(PDT_QUICK_TEXT_EX_INFO{}.text)) : 23;
}

bool InUse(const CMachineTables& t, Layout layout, int n0)
{
    // Text relies on this check too: a position out of range reads as an empty text.
    if (n0 < 0 || n0 >= PDT_QUICK_TEXTS)
        return false;
    return (layout == Layout::Long ? t.m_pdtQuickTextsEx[n0].number : t.m_pdtQuickTexts[n0].number) != 0xFF;
}

QString Text(const CMachineTables& t, Layout layout, int n0)
{
    if (!InUse(t, layout, n0))
        return {};
    if (layout == Layout::Long)
        return RecordNameText(t.m_pdtQuickTextsEx[n0].text, int(std::size(t.m_pdtQuickTextsEx[n0].text)));
    return RecordNameText(t.m_pdtQuickTexts[n0].text, int(std::size(t.m_pdtQuickTexts[n0].text)));
}

bool Commit(CMachineTables& t, Layout layout, int n0, const QString& typed)
{
    if (n0 < 0 || n0 >= PDT_QUICK_TEXTS)
        return false;
    const QString text = typed.left(TextLimit(layout));
    if (text.isEmpty()) {
        bool othersEmpty = true;
        // A record in use with an empty text counts as empty here. With only texts 3 and 5 filled,
        // emptying 3 goes through, and emptying 5 after that is refused.
        for (int i = 0; i < PDT_QUICK_TEXTS; ++i)
            othersEmpty = othersEmpty && (i == n0 || Text(t, layout, i).isEmpty());
        if (othersEmpty)
            return false;
    }
    if (layout == Layout::Long)
        return commitText(t.m_pdtQuickTextsEx, n0, text);
    return commitText(t.m_pdtQuickTexts, n0, text);
}

// The lambda refers to image, so the image must outlive this source; the layout is fixed when the
// source is built.
Source::Source(CMachineData& image, Layout layout)
    : CPdtBlockSource(FixedRows(PDT_QUICK_TEXTS, [&image, layout](CPageSnapshot& parts) {
          if (layout == Layout::Long)
              parts.Add(image.m_pdtQuickTextsEx);
          else
              parts.Add(image.m_pdtQuickTexts);
      }))
{
}

} // namespace PdtQuickText

namespace PdtStatusMsg {

CodeRange Range(bool t3)
{
    return t3 ? CodeRange{2, 96} : CodeRange{32, 126};
}

QString Text(const CMachineTables& t, int slot)
{
    return RecordNameText(t.m_pdtStatusMsgs[slot].text, int(std::size(t.m_pdtStatusMsgs[slot].text)));
}

namespace {
bool held(const CMachineTables& t, int code, int excludeSlot)
{
    // Leaving out excludeSlot lets a message keep its own code. Slots not in use are passed over
    // whatever code their bytes hold.
    for (int s = 0; s < MAX_PDT_STATUS_MSGS; ++s)
        if (s != excludeSlot && t.m_pdtStatusMsgs[s].isUsed() && t.m_pdtStatusMsgs[s].code == code)
            return true;
    return false;
}
} // namespace

int FindFreeCode(const CMachineTables& t, bool t3, int excludeSlot)
{
    const CodeRange r = Range(t3);
    // Both ranges have 95 codes for 95 slots. With a valid excludeSlot at most 94 codes are held,
    // so one is found; with 32 and 33 held the result is 34.
    for (int code = r.lo; code <= r.hi; ++code)
        if (!held(t, code, excludeSlot))
            return code;
    return -1;
}

Check CheckCode(const CMachineTables& t, bool t3, int slot, const QString& typed)
{
    if (typed.isEmpty())
        return {kTextEmpty};
    bool ok = false;
    const int code = typed.toInt(&ok);
    const CodeRange r = Range(t3);
    // Input that is no number, or too large for an int, leaves ok false and gets the range message
    // as well.
    if (!ok || code < r.lo || code > r.hi)
        return {t3 ? kTextRangeT3 : kTextRange};
    if (held(t, code, slot))
        return {kTextCodeUsed, FindFreeCode(t, t3, slot)};
    return {};
}

Check CheckText(const QString& typed)
{
    return typed.isEmpty() ? Check{kTextEmpty} : Check{};
}

void SetText(CMachineTables& t, int slot, const QString& text)
{
    const QString typed = text.left(kTextChars);
    // The comparison uses the text after the cut, so extra characters beyond the limit do not
    // count as a change.
    if (typed == Text(t, slot))
        return;
    PDT_STATUS_MSG_INFO& msg = t.m_pdtStatusMsgs[slot];
    // This must come before putText, which writes only the text and its terminator.
    std::memset(msg.text, 0xFF, sizeof msg.text);
    putText(msg.text, typed);
}

void InitNew(CMachineTables& t, bool t3, int slot, const QString& defaultText)
{
    PDT_STATUS_MSG_INFO& msg = t.m_pdtStatusMsgs[slot];
    fillFree(msg);
    const int code = FindFreeCode(t, t3, slot);
    msg.code = uint8_t(code < 0 ? Range(t3).lo : code);
    msg.number = uint8_t(slot + 1);
    // The number in the text starts where the code range of sub-types 50 and 52 does: slot 0 gives
    // " 2" there and " 1" elsewhere, while msg.number is 1 in both cases.
    SetText(t, slot, defaultText + QStringLiteral(" %1").arg(slot + (t3 ? 2 : 1)));
}

Source::Source(CMachineData& image, Defaults defaults)
    : CPdtBlockSource(
          {MAX_PDT_STATUS_MSGS,
           [&image](int s) { return s >= 0 && s < MAX_PDT_STATUS_MSGS && image.m_pdtStatusMsgs[s].isUsed(); },
           [&image](int s) { fillFree(image.m_pdtStatusMsgs[s]); }, std::move(defaults),
           [&image](CPageSnapshot& parts) { parts.Add(image.m_pdtStatusMsgs); }})
{
}

} // namespace PdtStatusMsg
