#pragma once
// What the channel lists share (analog, digital, relay and dual-network): a grid page whose rows
// are the channels of one list in their row-number order, on the channel-table engine (add,
// delete with the reference repairs, paste, renumber); the row numbers that select rows and copy
// and paste them through their menu; the ">>" column, the Edit button and a double click that
// open the list's edit dialog on the current row; and the print and sheet buttons of the lists
// that have them.

#include "gui/pages/gridpage.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CMachineData;
class ChannelKindRules;
class ChannelTable;
class DigiGridRules;

class CChanListBase : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kAddButtonId = 1475;
    static constexpr int kDeleteButtonId = 1476;
    static constexpr int kEditButtonId = 1472;
    static constexpr int kPrintId = kPrintGridId;
    static constexpr int kExportId = kExportSheetId;
    static constexpr int kImportId = kImportSheetId;
    static constexpr int kCopyCommand = 33960;
    static constexpr int kPasteCommand = 33961;
    // The ">>" column and the hidden number column of the digital lists.
    static constexpr int kEditColumn = 12;
    static constexpr int kNumberColumn = 13;

    CChanListBase(const PageContext& context, const ChannelKindRules& rules);
    ~CChanListBase() override;

    ChannelTable& Table() { return *m_table; }
    const ChannelTable& Table() const { return *m_table; }
    CMachineData& Data() { return m_data; }
    const CMachineData& Data() const { return m_data; }

    // The row-number menu's commands. Both need the last press to have been on a row number.
    // Copy takes the channels of the rows selected; paste makes copies of those channels, as they
    // are then, after the last row, whatever the rows show by then, and says so for a channel
    // deleted since or one the page's workbook import did not keep.
    void SetHeaderPressed(bool pressed) { m_headerPressed = pressed; }
    void OnCopyRows();
    void OnCopyRows(int firstRow, int count);
    void OnPasteRows();
    bool RowsCopied() const { return m_copied; }
    // The numbers of the channels the last paste made.
    const std::vector<int>& PastedNumbers() const { return m_pasted; }
    // The grid rows (first, count) the row-number menu at a point of the row numbers copies;
    // count 0 where no menu opens there.
    std::pair<int, int> MenuRows(const QPoint& headerPos) const;
    // The edit dialog on the current row (the Edit button, the ">>" column, a double click).
    void OnEdit();
    // The hidden number column of every row, row 0 included (the digital lists).
    std::vector<int> RowNumbers() const;

protected:
    QString CheckName(int slot, int row, const QString& name) const override;
    int FullText() const override;
    int RowNumberWidthTwips() const override { return 600; }
    void OnInitialUpdate() override;
    int CreateRecord() override;
    void OnRecordDeleted(int recordNumber) override;
    void AfterRecordChange() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void SelectRowsFromHeading(int row, Qt::KeyboardModifiers modifiers) override;

    const ChannelKindRules& KindRules() const { return m_rules; }
    // The grid column of ">>".
    virtual int EditColumnIndex() const { return kEditColumn; }
    // The page's edit dialog for the channel in slot at row. When it ran to its end: the slot of
    // the channel it ended on, and the rows are drawn again now; a page whose dialog goes on
    // after this returns none.
    virtual std::optional<int> RunEditDialog(int /*slot*/, int /*row*/) { return std::nullopt; }
    // Whether the page's edit dialog is open (no second one opens).
    virtual bool EditDialogOpen() const { return false; }
    // The channels a paste made, shown: the grid is built again unless the page adds their rows.
    virtual void ShowPastedRows(const std::vector<int>& /*numbers*/) { ReloadGrid(); }
    // Commits ask for the whole grid to be drawn again (other rows changed too).
    void ReloadAfterCommit() { m_reloadPending = true; }
    // The Print, Export and Import buttons; an import counts the channels again.
    void AddPrintAndSheetButtons(SheetKind sheet);
    QString T(int number) const;
    // The name column and the ">>" column that opens the edit dialog, alike on the digital lists.
    GridColumn NameColumn();
    // A cell of the digital grid rules: its text, and the tables whose names it shows watched.
    static void SetDigiText(GridColumn& c, DigiGridRules* rules, int col);
    // A list cell of the digital grid rules: its value from the rules, its entries from entries,
    // and a choice that draws the grid again.
    void SetDigiChoices(GridColumn& c, DigiGridRules* rules, int col,
                        std::function<std::vector<std::pair<QString, int>>()> entries);
    static GridColumn EditColumn();
    // What a receive or transmit frequency cell takes of a typed number: into the model's band, at
    // the 10 Hz a channel is stored in, what moved said.
    std::function<TakenValue(int, const QString&)> FrequencyCellRule() const;
    // A channel of the list was deleted (-1: all of them): a copy of it pastes nothing, even once a
    // new channel takes its number.
    void ForgetCopiedChannel(int number);

private:
    // Rows from the anchor to that row selected whole, that row current.
    void SelectHeaderRows(int row);
    // The first and last grid rows of the selection and the current row.
    std::pair<int, int> selectedRows() const;
    void ShowRowMenu(const QPoint& globalPos);

    CMachineData& m_data;
    const ChannelKindRules& m_rules;
    std::unique_ptr<ChannelTable> m_table;
    bool m_headerPressed = false;
    // The row a press on the row numbers started from; 0 before one.
    int m_headerAnchor = 0;
    bool m_copied = false;
    // The channels copied, in row order (number 0 for a row that held none), named as they were.
    // Deleted since, or left out by the page's workbook import, which replaced the whole list.
    enum class CopyState { Held, Deleted, NotImported };
    struct CopiedChannel {
        int number = 0;
        QString name;
        CopyState state = CopyState::Held;
    };
    // Around the page's workbook import, which replaces every channel of the list: a copied
    // channel stays copied where the list holds its name afterwards, the one channel of that name.
    void NoteCopiedNames();
    void FindCopiedAfterImport();
    std::vector<CopiedChannel> m_copiedChannels;
    std::vector<int> m_pasted;
    bool m_reloadPending = false;
};
