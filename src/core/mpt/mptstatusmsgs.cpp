/*
 * Keeps the status messages of the working copy: shows, checks, stores, adds and deletes them by
 * slot. A slot is in use when its number byte is in range, and grid rows are worked out from the
 * slots in use on each call, so a row number held across Add or Delete may point elsewhere. Those
 * two change the number bytes and must rebuild the row table afterwards; Commit changes none and
 * leaves the table alone.
 */
#include "core/mpt/mptstatusmsgs.h"

#include "core/app/ufapp.h"
#include "core/base/cnumber.h"
#include "core/model/bytefield.h"
#include "core/pagekit/gridorder.h"

#include <algorithm>
#include <cstring>

namespace MptStatus {

int FindFreeCode(const std::vector<int>& rowCodes, int currentRow, int excludeRow)
{
    const auto used = [&](int code) {
        for (size_t i = 0; i < rowCodes.size(); ++i)
            if (int(i) + 1 != excludeRow && rowCodes[i] == code)
                return true;
        return false;
    };
    const int rows = int(rowCodes.size()) + 1; // the header counts
    // The lower bound of 2 leaves out the first row, which has no row before it, and 0 for no row.
    // With codes 0, 1, 5 and current row 3, the row before holds 1, so 2 is returned.
    if (currentRow >= 2 && currentRow <= rows - 1) {
        const int before = rowCodes[size_t(currentRow - 2)];
        if (before >= 0 && before < kMaxCode && !used(before + 1))
            return before + 1;
    }
    for (int c = 0; c <= kMaxCode; ++c)
        if (!used(c))
            return c;
    return -1;
}

} // namespace MptStatus

using namespace MptStatus;

bool CMptStatusMsgs::InUse(int slot) const
{
    // Both 0 and the 0xFF written by Delete fall outside the range and mean a free slot.
    const uint8_t n = Block().Numbers[slot];
    return n >= 1 && n <= MPT_STATUS_MSGS;
}

std::vector<int> CMptStatusMsgs::RowSlots() const
{
    return GridOrder::SlotsInUse(MPT_STATUS_MSGS, [this](int s) { return InUse(s); });
}

void CMptStatusMsgs::RebuildRowTable() const
{
    uint16_t* table = m_image.m_mptStatusOrder;
    // 0xFFFF marks a slot without a row. With slots 0 and 2 in use the table starts 1, 0xFFFF, 2.
    std::fill(table, table + MPT_STATUS_MSGS, uint16_t(0xFFFF));
    uint16_t row = 0;
    for (int s : RowSlots())
        table[s] = ++row;
}

std::vector<int> CMptStatusMsgs::rowCodes() const
{
    std::vector<int> codes;
    for (int s : RowSlots())
        codes.push_back(Block().Codes[s]);
    return codes;
}

int CMptStatusMsgs::rowOf(int slot) const
{
    const std::vector<int> rows = RowSlots();
    const auto it = std::find(rows.begin(), rows.end(), slot);
    return it == rows.end() ? 0 : int(it - rows.begin()) + 1;
}

QString CMptStatusMsgs::CellText(int slot, Column column) const
{
    if (column == Code)
        return QString::number(Block().Codes[slot]);
    QString text;
    for (int i = 0; i < kTextUnits && Block().Texts[slot][i] != 0; ++i)
        text.append(QChar(Block().Texts[slot][i]));
    return text;
}

int CMptStatusMsgs::Check(int slot, Column column, const QString& text) const
{
    if (text.trimmed().isEmpty())
        return kEmptyText;
    if (column == Text)
        return 0;
    const int code = olvy::leadingInt(text);
    // Passes without the duplicate check because Commit replaces such a code with a free one.
    if (code > kMaxCode)
        return 0;
    for (int s : RowSlots())
        if (s != slot && Block().Codes[s] == code)
            return kCodeUsedText;
    return 0;
}

void CMptStatusMsgs::Commit(int slot, Column column, const QString& text) const
{
    if (Check(slot, column, text) != 0)
        return;
    MPT_STATUS_MSG_BLOCK& b = Block();
    if (column == Text) {
        putZeroedText(b.Texts[slot], text, kTextUnits);
        return;
    }
    int code = olvy::leadingInt(text);
    // The edited row's own code counts as free, so a search succeeds even with all codes taken.
    // With codes 3 and 7, typing 40 in row 2 stores 4.
    if (code > kMaxCode)
        code = FindFreeCode(rowCodes(), rowOf(slot), rowOf(slot));
    if (code >= 0)
        b.Codes[slot] = uint8_t(code);
}

int CMptStatusMsgs::Add(int currentRow) const
{
    const std::vector<int> rows = RowSlots();
    const int slot = GridOrder::FirstFreeSlot(MPT_STATUS_MSGS, [this](int s) { return InUse(s); });
    if (slot < 0)
        return -1;
    MPT_STATUS_MSG_BLOCK& b = Block();
    const int code = FindFreeCode(rowCodes(), currentRow, 0);
    putZeroedText(b.Texts[slot], theUf.LoadLangString(kNewText) + QStringLiteral(" %1").arg(slot + 1),
                  kTextUnits);
    // A free slot means at most 31 codes are taken, so one of the 32 is left and the 0 is only a
    // fallback.
    b.Codes[slot] = uint8_t(code < 0 ? 0 : code);
    // This puts the slot in use, so it comes after the code search and before the table is
    // rebuilt.
    b.Numbers[slot] = uint8_t(slot + 1);
    RebuildRowTable();
    return slot;
}

bool CMptStatusMsgs::Delete(int slot) const
{
    if (RowSlots().size() <= 1 || !InUse(slot))
        return false;
    MPT_STATUS_MSG_BLOCK& b = Block();
    std::memset(b.Texts[slot], 0, sizeof b.Texts[slot]);
    b.Codes[slot] = 0xFF;
    b.Numbers[slot] = 0xFF;
    RebuildRowTable();
    return true;
}
