/*
 * Shows the records of a source as grid rows and carries cell edits back into them. Reload
 * rebuilds m_rowSlots, the map from row to slot that opening, committing and deleting all go
 * through. A click passes to the cell editor, which calls back into OpenEditor to open a cell and
 * into commitValue to take its value. The record source, the columns and the fixed-rows choice
 * must be set before SetUp, because it fills the grid at once.
 */
#include "gui/pages/secondgrid.h"

#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"

#include <QVBoxLayout>
#include <algorithm>

CSecondGrid::CSecondGrid(int gridId, int editId, int comboId, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new CFlexGrid(this);
    m_grid->setObjectName(QString::number(gridId));
    layout->addWidget(m_grid);
    m_cells = new CCellEditor(m_grid, {.edit = editId, .list = comboId});
    m_cells->SetOpener([this](int row, int col) { OpenEditor(row, col); });
    m_cells->SetCommitter([this](const CCellEditor::Value& value) { return commitValue(value); });
    connect(m_cells, &CCellEditor::Opened, this, &CSecondGrid::EditorOpened);
}

CSecondGrid::~CSecondGrid() = default;

const GridColumn* CSecondGrid::columnAt(int col) const
{
    // Grid column 0 holds the row number, so grid column 1 is m_columns[0]; other columns outside
    // the list give null.
    return col >= 1 && col <= int(m_columns.size()) ? &m_columns[size_t(col - 1)] : nullptr;
}

void CSecondGrid::SetUp(int rowNumberWidthTwips)
{
    SetUpColumnGrid(*m_grid, m_columns, rowNumberWidthTwips, 0);
    Reload();
}

int CSecondGrid::RecordCount() const
{
    return m_records->UsedCount();
}

int CSecondGrid::SlotOfRow(int row) const
{
    return row >= 1 && row <= int(m_rowSlots.size()) ? m_rowSlots[size_t(row - 1)] : -1;
}

int CSecondGrid::RowOfSlot(int slot) const
{
    const auto it = std::find(m_rowSlots.begin(), m_rowSlots.end(), slot);
    return it == m_rowSlots.end() ? -1 : int(it - m_rowSlots.begin()) + 1;
}

void CSecondGrid::Reload()
{
    HideEditors();
    m_rowSlots.clear();
    if (m_fixedRows)
        for (int s = 0; s < m_records->SlotCount(); ++s)
            m_rowSlots.push_back(s);
    else
        m_rowSlots = m_records->RowSlots();
    // Taken before the row count changes and put back after the fill, so a reload leaves the
    // user's cell current.
    const CFlexGrid::Current current = m_grid->GetCurrent();
    m_grid->SetRedraw(false);
    m_grid->SetRows(int(m_rowSlots.size()) + 1);
    for (int row = 1; row <= int(m_rowSlots.size()); ++row)
        fillRow(row, m_rowSlots[size_t(row - 1)]);
    m_grid->SetRedraw(true);
    m_grid->SetCurrent(current);
}

void CSecondGrid::fillRow(int row, int slot)
{
    m_grid->SetRowHeight(row, CGridPage::kRowHeightPixels);
    m_grid->SetTextMatrix(row, 0, QString::number(row));
    // A free slot, which only fixed rows normally show, gets blank cells: its column callbacks are
    // not asked for text.
    const bool used = m_records->InUse(slot);
    for (int c = 1; c <= int(m_columns.size()); ++c) {
        const GridColumn& column = m_columns[size_t(c - 1)];
        m_grid->SetTextMatrix(row, c, used && column.text ? column.text(slot) : QString());
    }
}

void CSecondGrid::HideEditors()
{
    m_cells->Close();
}

void CSecondGrid::SelectRow(int row)
{
    m_grid->SelectRow(row);
    m_grid->ShowCell(row, 0);
}

void CSecondGrid::OnGridClick()
{
    m_cells->OnClick();
}

void CSecondGrid::OpenEditor(int row, int col)
{
    HideEditors();
    const int slot = SlotOfRow(row);
    const GridColumn* column = columnAt(col);
    if (slot < 0 || column == nullptr)
        return;
    // A free row starts with its first column.
    if (!m_records->InUse(slot) && col != 1) {
        col = 1;
        column = columnAt(col);
    }
    // Checked after the move to column 1, so the rule asked is that of the column that really
    // opens.
    if (column->readOnly && column->readOnly(slot))
        return;
    m_grid->SetRow(row);
    m_grid->SetCol(col);
    OpenColumnEditor(*m_cells, *column, slot, row, col, m_grid->GetTextMatrix(row, col), -1);
}

void CSecondGrid::CommitEditor()
{
    m_cells->Commit();
}

bool CSecondGrid::HoldsEdit() const
{
    const std::optional<CCellEditor::Value> held = m_cells->Held();
    return held && held->changed;
}

// Closes the editor and takes a changed value through the column's rule. A refused value shows its
// note and leaves the record alone, yet still returns true, as every path here does.
bool CSecondGrid::commitValue(const CCellEditor::Value& value)
{
    const int slot = SlotOfRow(value.row);
    const GridColumn* column = columnAt(value.col);
    HideEditors();
    if (slot < 0 || column == nullptr || !value.changed)
        return true;
    const TakenValue taken =
        TakeColumnValue(*column, slot, *m_cells, value, m_grid->GetTextMatrix(value.row, value.col));
    if (!taken.text) {
        theUi.ShowMessage(taken.note);
        return true;
    }
    CommitColumnValue(*column, slot, value, *taken.text);
    // An accepted value can carry a note too, shown once the record has it.
    if (!taken.note.isEmpty())
        theUi.ShowMessage(taken.note);
    // Fixed rows never change place, so redrawing this one is enough; otherwise the listener to
    // Committed learns of the change from the signal.
    if (m_fixedRows)
        fillRow(value.row, slot);
    Q_EMIT Committed(slot);
    return true;
}

int CSecondGrid::Add()
{
    // Comes first because Reload closes the editor and rebuilds the row map the open value depends
    // on.
    CommitEditor();
    const int slot = m_records->Create();
    if (slot < 0)
        return -1;
    Reload();
    SelectRow(RowOfSlot(slot));
    // RowOfSlot gives -1 for a slot without a row; the floor of 1 keeps the top row below the
    // header.
    m_grid->SetTopRow(std::max(1, RowOfSlot(slot)));
    return slot;
}

bool CSecondGrid::DeleteCurrent()
{
    // An open value is dropped here, not committed, even when the delete is then refused.
    HideEditors();
    if (m_records->UsedCount() <= 1)
        return false;
    const int row = m_grid->GetRow();
    const int slot = SlotOfRow(row);
    if (slot < 0)
        return false;
    m_records->Delete(slot);
    Reload();
    // GetRows counts the header: after deleting row 3 of 3 it is 3, so row 2 is selected.
    SelectRow(std::min(row, m_grid->GetRows() - 1));
    return true;
}
