/*
 * Validates and stores the texts and codes of status messages and quick texts, and repairs what
 * refers to a message that goes away. A status message counts as in use by its number entry alone,
 * so creating one ends by writing that entry and freeing one overwrites it. The grid source keeps
 * the order table in step around these changes, while references in keys and settings are handled
 * by a separate call. Quick texts have fixed rows, where storing an empty text takes the place of
 * deleting.
 */
#include "core/digital/messagerules.h"

#include "core/channels/striprules.h"
#include "core/model/bytefield.h"
#include "core/pagekit/gridorder.h"

#include <algorithm>
#include <cstring>

namespace {

// Up to the first terminator, within the field.
template <size_t N> QString fieldText(const char16_t (&field)[N])
{
    return RecordNameText(field, int(N));
}

} // namespace

namespace StatusMsg {

bool InUse(const CMachineTables& t, int slot)
{
    // The bounds test comes first, so an aboveSlot of -1 is simply not in use and indexes nothing.
    return slot >= 0 && slot < MAX_DMR_STATUS_MSGS && t.m_dmrStatusNumbers[slot] >= 1 &&
           t.m_dmrStatusNumbers[slot] <= MAX_DMR_STATUS_MSGS;
}

QString Text(const CMachineTables& t, int slot)
{
    return fieldText(t.m_dmrStatusMsgs[slot].text);
}

void SetText(CMachineTables& t, int slot, const QString& text)
{
    // The comparison stops at the terminator, so rewriting an equal text could still change the
    // bytes after it.
    if (text != Text(t, slot))
        putZeroedText(t.m_dmrStatusMsgs[slot].text, text, kTextChars);
}

bool IsCodeUsed(const CMachineTables& t, int code, int excludeSlot)
{
    for (int s = 0; s < MAX_DMR_STATUS_MSGS; ++s)
        if (s != excludeSlot && InUse(t, s) && t.m_dmrStatusCodes[s] == code)
            return true;
    return false;
}

// Below a row with code 12 this offers 13; if 13 is taken, or the row above has 1023, the search
// starts again at 1. The code held by excludeSlot itself counts as free.
int FindFreeCode(const CMachineTables& t, int aboveSlot, int excludeSlot)
{
    if (InUse(t, aboveSlot)) {
        const int next = t.m_dmrStatusCodes[aboveSlot] + 1;
        if (next <= kMaxCode && !IsCodeUsed(t, next, excludeSlot))
            return next;
    }
    for (int code = 1; code <= kMaxCode; ++code)
        if (!IsCodeUsed(t, code, excludeSlot))
            return code;
    return 0;
}

CodeCheck CheckCode(const CMachineTables& t, int slot, const QString& typed, int aboveSlot)
{
    if (typed.isEmpty())
        return {kTextEmpty, 0};
    bool ok = false;
    const int code = typed.toInt(&ok);
    // Tested before the range, so a code above 1023 that another message already holds is reported
    // as used, not as out of range.
    if (ok && IsCodeUsed(t, code, slot))
        return {kTextCodeUsed, FindFreeCode(t, aboveSlot, slot)};
    if (!ok || code > kMaxCode)
        return {kTextCodeRange, FindFreeCode(t, aboveSlot, slot)};
    return {};
}

void InitNew(CMachineTables& t, const QString& defaultTextBase, int slot, int aboveSlot)
{
    // The suffix is the slot, one less than the record number: slot 4 gets the ending " 4" and
    // number 5.
    putZeroedText(t.m_dmrStatusMsgs[slot].text, defaultTextBase + QStringLiteral(" %1").arg(slot),
                  kTextChars);
    t.m_dmrStatusCodes[slot] = uint16_t(FindFreeCode(t, aboveSlot, slot));
    t.m_dmrStatusNumbers[slot] = uint16_t(slot + 1);
}

ContactCleanup::Changes RemoveReferences(CMachineTables& t, int slot)
{
    // Keys and settings refer differently: for slot 2 the keys hold 131 (128 + 3), the settings
    // plain 3.
    const int k = slot + 1;
    ContactCleanup::Changes c = ContactCleanup::FreeKeysSendingMessage(t, KeyReference(k));
    int lowest = 0;
    for (int s = 0; s < MAX_DMR_STATUS_MSGS && lowest == 0; ++s)
        if (s != slot && InUse(t, s))
            lowest = s + 1;
    GEN_MISC_INFO& misc = t.m_generalSettings.Misc;
    // With no other message in use lowest stays 0, and the settings keep their old value.
    for (uint16_t* ref : {&misc.StatusRef1, &misc.StatusRef2})
        if (*ref == k && lowest != 0) {
            *ref = uint16_t(lowest);
            c.misc = true;
        }
    return c;
}

std::vector<int> Source::RowSlots()
{
    return GridOrder::DisplaySlots(m_image.m_dmrStatusOrder, UsedFlags());
}

int Source::Create()
{
    // Counted before the defaults can bring the new slot into use, so it does not count itself.
    const int count = UsedCount();
    const int slot = TakeFreeSlot(m_defaults);
    if (slot >= 0)
        GridOrder::Append(m_image.m_dmrStatusOrder, slot, count);
    return slot;
}

void Source::Delete(int slot)
{
    // The order goes first: UsedFlags must still include the slot, and Free overwrites its order
    // entry.
    GridOrder::Remove(m_image.m_dmrStatusOrder, UsedFlags(), slot);
    Free(slot);
}

void Source::Free(int slot)
{
    if (slot < 0 || slot >= MAX_DMR_STATUS_MSGS)
        return;
    std::memset(m_image.m_dmrStatusMsgs[slot].text, 0, sizeof m_image.m_dmrStatusMsgs[slot].text);
    m_image.m_dmrStatusCodes[slot] = 0xFFFF;
    m_image.m_dmrStatusNumbers[slot] = 0xFFFF;
    m_image.m_dmrStatusOrder[slot] = 0xFFFF;
}

void Source::Renumber()
{
    GridOrder::RenumberBySlot(m_image.m_dmrStatusOrder, UsedFlags());
}

void Source::DeclareParts(CPageSnapshot& parts) const
{
    parts.Add(m_image.m_dmrStatusMsgs);
    parts.Add(m_image.m_dmrStatusCodes);
    parts.Add(m_image.m_dmrStatusNumbers);
    // The order too: a pure reorder (clearing the filter) is a change the file keeps.
    parts.Add(m_image.m_dmrStatusOrder);
}

} // namespace StatusMsg

namespace QuickText {

QString Text(const CMachineTables& t, int n0)
{
    return fieldText(t.m_quickTexts[n0].text);
}

bool Commit(CMachineTables& t, int n0, const QString& typed, ContactCleanup::Changes* changes)
{
    if (n0 < 0 || n0 >= MAX_QUICK_TEXTS)
        return false;
    // Blanks alone count as an empty text. Trimming precedes the cut, so leading blanks use up
    // none of the 70 characters.
    const QString text = typed.trimmed().left(kTextChars);
    if (text.isEmpty()) {
        bool othersEmpty = true;
        for (int i = 0; i < MAX_QUICK_TEXTS; ++i)
            othersEmpty = othersEmpty && (i == n0 || Text(t, i).isEmpty());
        if (othersEmpty)
            return false;
    }
    // An unchanged text keeps its stored bytes.
    if (text != Text(t, n0))
        putZeroedText(t.m_quickTexts[n0].text, text, kTextChars);
    t.m_quickTextNumbers[n0] = text.isEmpty() ? 0xFF : uint8_t(n0 + 1);
    if (text.isEmpty()) {
        // Quick texts are referred to by n0 + 1 without the 128 offset of status messages. The
        // caller's changes are written only on this path, so they need initial values.
        const ContactCleanup::Changes c = ContactCleanup::FreeKeysSendingMessage(t, uint16_t(n0 + 1));
        if (changes)
            *changes = c;
    }
    return true;
}

Source::Source(CMachineData& image)
    : CPdtBlockSource(FixedRows(MAX_QUICK_TEXTS, [&image](CPageSnapshot& parts) {
          // Commit writes both tables, so both are declared. The lambda holds the image by
          // reference, and the image must outlive it.
          parts.Add(image.m_quickTexts);
          parts.Add(image.m_quickTextNumbers);
      }))
{
}

} // namespace QuickText
