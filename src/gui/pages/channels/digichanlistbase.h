#pragma once
// What the digital, relay and dual-network channel lists share: a grid page whose rows are the
// channels of one list in their row-number order, on the channel-table engine (add, delete with
// the reference repairs, paste, renumber), the name check of the grid, copy and paste of rows
// through the row-number column's menu, the edit column and button, and the close check over
// the channel table.

#include "gui/pages/gridpage.h"

#include <memory>
#include <utility>
#include <vector>

class CMachineData;
class ChannelKindRules;
class ChannelTable;
class QPushButton;

class CDigiChanListBase : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kAddButtonId = 1475;
    static constexpr int kDeleteButtonId = 1476;
    static constexpr int kEditButtonId = 1472;
    static constexpr int kEditColumn = 12;
    static constexpr int kNumberColumn = 13;

    CDigiChanListBase(const PageContext& context, const ChannelKindRules& rules);
    ~CDigiChanListBase() override;

    ChannelTable& Table() { return *m_table; }
    CMachineData& Data() { return m_data; }

    // Copy (the row-number column's menu): the rows first .. first + count - 1, as they are at
    // paste time. Paste: copies of those rows' channels after the last row.
    void OnCopyRows(int firstRow, int count);
    // The grid rows (first, count) the row menu at a grid viewport point copies; count 0 where
    // no menu opens.
    std::pair<int, int> MenuRows(const QPoint& pos) const;
    void OnPasteRows();
    bool RowsCopied() const { return m_copied; }
    // The numbers of the channels the last paste made.
    const std::vector<int>& PastedNumbers() const { return m_pasted; }
    // The edit dialog on the current row (button 1472, ">>", a double click).
    void OnEdit();
    // The hidden number column of every row, row 0 included.
    std::vector<int> RowNumbers() const;

protected:
    QString CheckName(int slot, int row, const QString& name) const override;
    int FullText() const override;
    int RowNumberWidthTwips() const override { return 600; }
    void OnInitialUpdate() override;
    int CreateRecord() override;
    void OnRecordDeleted(int recordNumber) override;
    void AfterRecordChange() override;

    // The page's modal edit dialog for the channel in slot at row; false when the page has none.
    // Returns whether other channels changed, so the grid is built again.
    virtual bool RunEditDialog(int /*slot*/, int /*row*/) { return false; }
    // Commits ask for the whole grid to be drawn again (other rows changed too).
    void ReloadAfterCommit() { m_reloadPending = true; }
    QString T(int number) const;
    // The name column and the ">>" column that opens the edit dialog, alike on every list.
    GridColumn NameColumn();
    static GridColumn EditColumn();

private:
    void ShowRowMenu(const QPoint& pos);

    CMachineData& m_data;
    const ChannelKindRules& m_rules;
    std::unique_ptr<ChannelTable> m_table;
    QPushButton* m_editButton = nullptr;
    bool m_copied = false;
    int m_copyFirst = 0;
    int m_copyCount = 0;
    std::vector<int> m_pasted;
    bool m_reloadPending = false;
};
