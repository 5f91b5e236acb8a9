#pragma once
// The 32 MPT1327 status messages of the working copy: fixed slots, each a text of up to 35 units
// and a status code 0..31 that no other message uses. Rows show the slots in use in slot order;
// the row table beside the block follows the rows.

#include "core/model/machinedata.h"

#include <QString>
#include <vector>

namespace MptStatus {

constexpr int kMaxCode = 31;
constexpr int kTextUnits = 35;
constexpr int kEmptyText = 80052;
constexpr int kCodeUsedText = 80053;
constexpr int kFullText = 3605;
constexpr int kNewText = 3909;

// The code for a new or edited message. rowCodes[i] is the code of row i + 1; currentRow the
// grid's current row (1-based, 0 none); excludeRow the edited row, whose code counts as free
// (0 none). Below the row before the current one comes its successor when that is free, else the
// smallest free code; -1 when every code is used.
int FindFreeCode(const std::vector<int>& rowCodes, int currentRow, int excludeRow);

} // namespace MptStatus

class CMptStatusMsgs {
public:
    enum Column { Text = 1, Code };

    explicit CMptStatusMsgs(CMachineData& image) : m_image(image) {}

    MPT_STATUS_MSG_BLOCK& Block() const { return m_image.m_mptWork.StatusMsgs; }
    bool InUse(int slot) const;
    std::vector<int> RowSlots() const;
    // The row table rebuilt from the slots in use.
    void RebuildRowTable() const;

    QString CellText(int slot, Column column) const;
    // 0 when a typed cell may be stored, else the refusing text number: an empty text or code, a
    // code another message uses. A code above 31 is taken (it becomes a free code).
    int Check(int slot, Column column, const QString& text) const;
    void Commit(int slot, Column column, const QString& text) const;

    // A new message in the first free slot with a free code; its slot, -1 when all 32 are used.
    int Add(int currentRow) const;
    // The message of slot out; the rows after it move up. The last message is kept.
    bool Delete(int slot) const;

private:
    std::vector<int> rowCodes() const;
    int rowOf(int slot) const;

    CMachineData& m_image;
};
