#pragma once
// The page of a record table shown one record per grid row, edited in place through the cell
// editor laid over the current cell. A page hands over its record source (the table as the
// image declares it), its columns (header, width, what the cell shows, which editor, how a
// committed value reaches the record) and its own rules (name check, reference upkeep after a
// delete); the kit does the rest: set-up, reload, editors, the filter row, Add (the new record's
// row selected) and Delete, the write-back on deactivation, and a reload on activation when
// another writer changed the page's records meanwhile.
//
// Values go from the editor straight into the record (typed text through the column's commit
// rule, a combo choice by its item data) and the row is drawn again from the record: the grid's
// texts are never read back as values. The hidden last column ties a row to its record slot.

#include "core/app/ufapp.h"
#include "core/exchange/tablesheets.h"
#include "core/pagekit/recordsource.h"
#include "gui/controls/celleditor.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/pageregistry.h"
#include "gui/pages/pageview.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CFlexGrid;
class CGridFind;
class QHBoxLayout;
class QPushButton;

// Tone: an editable list of CTCSS tones and DCS codes; the typed or chosen text is committed.
enum class GridEditor { None, Text, Number, Choice, Tone };

using GridChoice = CellChoice;

// One data column (grid column 1 and up). Hooks get the record slot (0-based).
struct GridColumn {
    int header = 0;     // text number of the header; 0 none
    int widthTwips = 0; // 0 hides the column
    GridEditor editor = GridEditor::None;
    int maxLength = 0; // Text and Number editors
    QString
        allowedChars;    // Text editor: the only characters it takes (letters in either case); any when empty
    bool isName = false; // committed only when the page's name check passes
    // An empty cell still opens the editor (tables of fixed rows), and a number cell may be left
    // empty.
    bool opensEmpty = false;
    // The column's own check of a typed value: the message that refuses it, empty to store it.
    // Runs where the name check runs, with the same effect.
    std::function<QString(int slot, int row, const QString&)> check;
    std::function<QString(int slot)> text;
    std::function<bool(int slot)> readOnly;           // grey and closed to editing while true
    std::function<std::vector<GridChoice>()> choices; // Choice: the entries, by item data
    std::function<int(int slot)> choiceValue;         // Choice: the record's item data
    std::function<QString(const QString&)> clamp;     // Text/Number: typed text into range
    // Number: what the cell takes of a number typed into it (in the shown form) and what is said
    // of it; none taken refuses the text. Unset, the text through clamp, a value it moved said.
    std::function<TakenValue(int slot, const QString& typed)> take;
    std::function<void(int slot, const QString&)> commitText;
    std::function<void(int slot, int data)> commitChoice;
    // Where a record's cell takes another editor or other entries than the column's own.
    std::function<GridEditor(int slot)> editorFor;
    std::function<std::vector<GridChoice>(int slot)> choicesFor;
    // Text editors: the text the edit opens with (the cell's when unset; a masked value opens
    // empty) and a longest text per record.
    std::function<QString(int slot)> editText;
    std::function<int(int slot)> maxLengthFor;
    // The tables of the image whose names the cells show, besides the page's records: the page
    // watches them, so a name changed on its own page shows here when this page is shown again.
    // Set where the text is: GridCol::NamesFrom, or the rules that read the names.
    std::function<void(CPageSnapshot&)> names;
};

// The editor a column has over a record's cell (none for GridEditor::None). A choice whose record
// value is none of the entries shows the cell's text, or else the entry at missingIndex.
void OpenColumnEditor(CCellEditor& cells, const GridColumn& column, int slot, int row, int col,
                      const QString& cellText, int missingIndex);
// What a committed value gives the record: a choice by its item data; a text as the column takes
// it (a number cell's as the cell's number field takes it, then through take or clamp), with what
// is said of it. Nothing is taken of a number cell's text the field refuses (no number, left
// empty, too long): the note names it beside shown, the cell's text.
TakenValue TakeColumnValue(const GridColumn& column, int slot, const CCellEditor& cells,
                           const CCellEditor::Value& value, const QString& shown);
// The value into the record through the column's rule: a choice by its item data, else text.
void CommitColumnValue(const GridColumn& column, int slot, const CCellEditor::Value& value,
                       const QString& text);
// An empty grid over the columns: its header row, the row-number column and a column for each,
// then hiddenCols columns of no width.
void SetUpColumnGrid(CFlexGrid& grid, const std::vector<GridColumn>& columns, int rowNumberWidthTwips,
                     int hiddenCols);

class CGridPage : public CPageView {
    Q_OBJECT
public:
    static constexpr int kGridId = 1189;
    static constexpr int kEditId = 1047;
    static constexpr int kComboId = 1049;
    static constexpr int kToneComboId = 1512;
    static constexpr int kAddId = 1053;
    static constexpr int kDeleteId = 1007;
    static constexpr int kOkId = 1066;
    static constexpr int kCancelId = 1088;
    static constexpr int kHelpId = 1043;
    static constexpr int kRowHeightTwips = 320;
    static constexpr int kRowHeightPixels = kRowHeightTwips / 15;

    explicit CGridPage(const PageRegistration& row, QWidget* parent = nullptr);
    ~CGridPage() override;

    // Rebuilds the rows from the table; an active filter stays applied.
    void ReloadGrid();

    CFlexGrid* Grid() const { return m_grid; }
    CSubEdit* CellEdit() const { return m_cells->Edit(); }
    QComboBox* CellCombo() const { return m_cells->List(); }
    CQtCombox* CellToneCombo() const { return m_cells->Tone(); }
    CGridFind* Filter() const { return m_filter; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }
    // A further button in the page's button row, before the closing buttons; named by its id and
    // captioned by the text of that number (none for 0).
    QPushButton* AddPageButton(int id, int textNumber = 0);
    int RecordCount() const { return m_count; }
    CRecordSource& Records() const { return *m_records; }
    int SlotCount() const { return m_records->SlotCount(); }
    bool IsRecordUsed(int slot) const { return m_records->InUse(slot); }
    // The record slot a row shows; -1 for none.
    int SlotOfRow(int row) const;
    // The row that shows a record slot; -1 for none.
    int RowOfSlot(int slot) const;
    // The slots the rows show, top to bottom.
    std::vector<int> ShownSlots() const;
    // The cell under the open editor (the last one opened); (0, 0) when none was opened.
    int EditRow() const { return m_cells->Row(); }
    int EditCol() const { return m_cells->Col(); }

    // The actions of the page's controls, for the frame's commands and for tests. A page whose
    // table keeps its own rules for creating and deleting records replaces them.
    virtual void OnAdd();
    virtual void OnDelete();
    // A new record at the current row: it takes that row's place in the order, the rows from there
    // on move down one, and the order list keeps the grid's order (pages with an Insert button).
    void OnInsert();
    // The grid's click on its current cell: opens the editor the column has there.
    void OnGridClick();
    // Commits the open editor; false while the name check refuses it (the edit stays open).
    bool CommitEditor();

    // File > Export and Import on a page with a sheet, as its own buttons do.
    bool HandleFrameCommand(int id) override;

protected:
    static constexpr int kExportSheetId = 32976;
    static constexpr int kImportSheetId = 32975;
    // Print: the grid as it shows.
    static constexpr int kPrintGridId = 3844;
    void AddPrintButton();
    // Export and Import of the page's sheet of data, as buttons named for workbooks and as File >
    // Export and Import: the sheet written or read with what is being typed in it first.
    // beforeImport runs once the page wrote what is being typed, before the sheet is picked;
    // afterImport runs when an import changed the data, before the rows are built again.
    void AddSheetButtons(SheetKind sheet, CMachineData& data, std::function<void()> afterImport = {},
                         std::function<void()> beforeImport = {});

    // ---- what a page declares ----
    // The page's records; set once, in the page's constructor.
    void SetRecordSource(std::unique_ptr<CRecordSource> records) { m_records = std::move(records); }
    // The message that refuses a name; empty when the name may be stored. row: the edited row.
    virtual QString CheckName(int slot, int row, const QString& name) const;
    // Reference upkeep after the record of that 1-based number was deleted.
    virtual void OnRecordDeleted(int recordNumber);
    // After a commit, an add or a delete: rows that other rows depend on are drawn again.
    virtual void AfterRecordChange() {}
    // After the rows were built again from the table.
    virtual void OnRowsReloaded() {}
    // A new record for Add: its slot, or -1 when the page refused it (and told the user why).
    virtual int CreateRecord();
    // The same for Insert, at display position `position` (1-based).
    virtual int InsertRecord(int position);
    // Whether the record may go; a page that refuses tells the user why.
    virtual bool MayDelete(int /*slot*/) { return true; }
    // A rule's refusal by text number, shown while the page is active (-1 refuses silently);
    // true when it refuses.
    bool Refuse(int fault) const;
    // The message that refuses a name already in use, with the row it names.
    static QString NameUsedInRow(int row);
    // Frees the record and repairs what named it.
    virtual void DeleteRecord(int slot);
    // The baseline of the page: the image parts it edits; the record source's parts unless the
    // page shows more. The tables the columns name are watched besides.
    virtual void DeclareSnapshot(CPageSnapshot& snapshot) { m_records->DeclareParts(snapshot); }
    virtual int FullText() const { return 3605; }
    // What Add shows when every slot is in use.
    virtual QString FullMessage() const;
    virtual int RowNumberWidthTwips() const { return 500; }
    // Pages whose table is short enough to read without one answer false.
    virtual bool HasFilterRow() const { return true; }
    // Pages over fixed rows answer false: the kit hides Add and Delete.
    virtual bool HasAddDelete() const { return true; }
    // Pages that offer no help answer false: the kit hides Help.
    virtual bool HasHelp() const { return true; }

    void SetColumns(std::vector<GridColumn> columns) { m_columns = std::move(columns); }
    const std::vector<GridColumn>& Columns() const { return m_columns; }

    // ---- the kit ----
    void OnInitialUpdate() override;
    void WriteBack() override;
    // An open editor's value, through the column's rule into the record; the grid stays as shown.
    bool TakeEditsInMemory() override;
    void Reload() override;
    void CommitPendingEdit() override;
    void paintEvent(QPaintEvent* event) override;

    // For pages with their own Add and Delete.
    void FillGridRow(int slot, int row);
    void ApplyAllCellColours();
    void HideEditors();
    void SetRecordCount(int count);
    // The rows built again from the table, the user staying on the row they were on, highlighted
    // as it was (a row picked by its number stays picked whole).
    void ReloadKeepingRow();
    // The record in that slot current again where it is shown now, with the cells it had
    // highlighted (current: the grid's current cell before the rows were built again); no row is
    // current when it is not shown.
    void KeepCurrentRecord(int slot, const CFlexGrid::Current& current);
    // Makes the record's row current, shown at the top and selected whole.
    void SelectRecordRow(int slot);
    // A left press on a row's number, the open editor committed: the row made current and selected
    // whole. Pages that select several rows from there replace it.
    virtual void SelectRowsFromHeading(int row, Qt::KeyboardModifiers modifiers);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Add and Delete under other ids and captions than the kit's own.
    void RenameAddDelete(int addId, int addText, int deleteId, int deleteText);

private:
    void ApplyCellColours(int row, int slot);
    void OpenEditor(int row, int col);
    // The open editor's value into the record; false while the column's check refuses it.
    bool CommitValue(const CCellEditor::Value& value);
    void SaveGridRow(int row);
    void OnFilterChange();
    bool FilterActive() const;
    const GridColumn* ColumnAt(int col) const;
    int NumberColumn() const;

    std::unique_ptr<CRecordSource> m_records;
    // The page's parts as the page last loaded or wrote them: on activation a difference means
    // another writer changed them, and the rows are built again.
    bool m_writingBack = false; // messages stay unshown while the page is being left
    int m_ownCommitter = 0;     // the editor's committer that is the page's own
    std::vector<GridColumn> m_columns;
    CFlexGrid* m_grid = nullptr;
    CCellEditor* m_cells = nullptr;
    CGridFind* m_filter = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QHBoxLayout* m_closeRow = nullptr; // OK, Cancel and Help
    int m_extraButtons = 0;
    int m_addText = 4241;
    int m_deleteText = 4242;
    struct Sheet {
        SheetKind kind;
        CMachineData& data;
        std::function<void()> afterImport;
        std::function<void()> beforeImport;
    };
    std::optional<Sheet> m_sheet;
    int m_count = 0;
};
