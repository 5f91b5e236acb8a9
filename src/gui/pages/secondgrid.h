#pragma once
// A second record grid on a grid page (a page's extra table, its band table): its own grid and
// cell editor, its own columns (the grid page's GridColumn)
// and its own records (a CRecordSource). As on the grid page, a committed value goes through the
// column's rule into the record and the row is drawn again from it. The page lays the widget out,
// wires its buttons to Add, DeleteCurrent and the moves, and hides the other grid's editors when
// this one opens one (EditorOpened).

#include "core/pagekit/recordsource.h"
#include "gui/pages/gridpage.h"

#include <QWidget>
#include <memory>
#include <vector>

class CFlexGrid;

class CSecondGrid : public QWidget {
    Q_OBJECT
public:
    CSecondGrid(int gridId, int editId, int comboId, QWidget* parent = nullptr);
    ~CSecondGrid() override;

    void SetRecordSource(std::unique_ptr<CRecordSource> records) { m_records = std::move(records); }
    void SetColumns(std::vector<GridColumn> columns) { m_columns = std::move(columns); }
    // Every slot has a row of its own, in use or not (a table of fixed rows).
    void SetFixedRows(bool fixed) { m_fixedRows = fixed; }
    // Headers and widths; then the rows.
    void SetUp(int rowNumberWidthTwips);
    void Reload();

    CFlexGrid* Grid() const { return m_grid; }
    CSubEdit* CellEdit() const { return m_cells->Edit(); }
    QComboBox* CellCombo() const { return m_cells->List(); }
    CRecordSource& Records() const { return *m_records; }
    int RecordCount() const;
    // The slot a row shows; -1 for none.
    int SlotOfRow(int row) const;
    int RowOfSlot(int slot) const;
    int EditRow() const { return m_cells->Row(); }
    int EditCol() const { return m_cells->Col(); }

    // The grid's click on its current cell: opens the column's editor there.
    void OnGridClick();
    void OpenEditor(int row, int col);
    void CommitEditor();
    // An open editor holds a value the records do not have yet.
    bool HoldsEdit() const;
    void HideEditors();
    // Makes the row current and selects it whole.
    void SelectRow(int row);
    // A new record from the source, shown and selected; its slot, -1 when the table is full.
    int Add();
    // Frees the current row's record; false (nothing done) while one record is left.
    bool DeleteCurrent();

Q_SIGNALS:
    void EditorOpened();
    // A value reached a record (after a commit).
    void Committed(int slot);

private:
    const GridColumn* columnAt(int col) const;
    void fillRow(int row, int slot);
    bool commitValue(const CCellEditor::Value& value);

    std::unique_ptr<CRecordSource> m_records;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_rowSlots;
    CFlexGrid* m_grid;
    CCellEditor* m_cells;
    bool m_fixedRows = false;
};
