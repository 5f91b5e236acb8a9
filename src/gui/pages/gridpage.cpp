#include "gui/pages/gridpage.h"

#include "gui/controls/controlid.h"
#include "gui/exchange/tablesheetcommands.h"

#include "core/app/ufapp.h"
#include "core/base/log.h"
#include "core/channels/channeltable.h"
#include "core/pagekit/gridorder.h"
#include "gui/app/termination.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/gridfind.h"
#include "gui/controls/subedit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The dialogs were laid out at 96 dots per inch: 15 twips a pixel.
int twipsToPixels(int twips)
{
    return twips / 15;
}

// "%1" cannot be stored as typed, so "%2" was taken.
constexpr int kNotStoredAsTypedText = 97477;

constexpr QRgb kReadOnlyBack = 0xC0C0C0;
constexpr QRgb kEditableBack = 0xFFFFFF;
constexpr int kRowNumberHeader = 90030;
// Room above the grid for the filter row.
constexpr int kFilterRowSpace = 32;

// Buttons of its own a page adds beside Add and Delete before OK, Cancel and Help move down.
constexpr int kExtraButtonsOnOneRow = 2;

} // namespace

CGridPage::CGridPage(const PageRegistration& row, QWidget* parent) : CPageView(row, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, kFilterRowSpace, 8, 8);
    m_grid = new CFlexGrid(this);
    m_grid->setObjectName(QString::number(kGridId));
    layout->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    m_buttons = buttons;
    m_add = IdButton(kAddId, QString(), this);
    m_delete = IdButton(kDeleteId, QString(), this);
    QPushButton* ok = IdButton(kOkId, QString(), this);
    QPushButton* cancel = IdButton(kCancelId, QString(), this);
    QPushButton* help = IdButton(kHelpId, QString(), this);
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    m_closeRow = new QHBoxLayout;
    m_closeRow->addWidget(ok);
    m_closeRow->addWidget(cancel);
    m_closeRow->addWidget(help);
    buttons->addLayout(m_closeRow);
    layout->addLayout(buttons);

    // The editors float over the grid's current cell, outside the layout.
    m_cells = new CCellEditor(m_grid, {.edit = kEditId, .list = kComboId, .tone = kToneComboId});
    m_filter = new CGridFind(this);
    m_cells->SetOpener([this](int row, int col) { OpenEditor(row, col); });
    m_cells->SetCommitter([this](const CCellEditor::Value& value) { return CommitValue(value); });
    m_ownCommitter = m_cells->CommitterSets();
    // The cell shows the record again, as if the editor had never opened.
    m_cells->SetDropped([this](int row, int) {
        if (const int slot = SlotOfRow(row); slot >= 0)
            FillGridRow(slot, row);
    });
    // Leaving the page commits through the write-back, where a refused name is dropped silently.
    m_cells->SetFocusScope(this);
    m_cells->SetWheelStepsRows(true);
    m_cells->SetTabFromGrid(true);
    m_grid->verticalHeader()->viewport()->installEventFilter(this);
    connect(m_add, &QPushButton::clicked, this, &CGridPage::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CGridPage::OnDelete);
    connect(ok, &QPushButton::clicked, this, &CGridPage::ClosePage);
    connect(cancel, &QPushButton::clicked, this, &CGridPage::CancelVisit);
    connect(help, &QPushButton::clicked, this, [this] {
        if (HelpTopicText() != 0)
            theUi.ShowHelpTopic(theUf.LoadLangString(HelpTopicText()));
    });
}

CGridPage::~CGridPage() = default;

QPushButton* CGridPage::AddPageButton(int id, int textNumber)
{
    QPushButton* b = IdButton(id, textNumber != 0 ? theUf.LoadLangString(textNumber) : QString(), this);
    // After Add and Delete and the buttons added before it.
    m_buttons->insertWidget(m_buttons->indexOf(m_delete) + 1 + m_extraButtons++, b);
    // A long row of the page's own buttons would widen the page past the screen: OK, Cancel and
    // Help then take a row of their own below it.
    if (m_extraButtons == kExtraButtonsOnOneRow + 1) {
        m_buttons->removeItem(m_closeRow);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addLayout(m_closeRow);
        static_cast<QBoxLayout*>(layout())->addLayout(row);
    }
    return b;
}

void CGridPage::AddPrintButton()
{
    connect(AddPageButton(kPrintGridId, 90039), &QPushButton::clicked, this, [] { theUi.PrintGridPage(); });
}

void CGridPage::AddSheetButtons(SheetKind sheet, CMachineData& data, std::function<void()> afterImport,
                                std::function<void()> beforeImport)
{
    m_sheet.emplace(Sheet{sheet, data, std::move(afterImport), std::move(beforeImport)});
    connect(AddPageButton(kExportSheetId, tablesheetui::TEXT_EXPORT_SHEET), &QPushButton::clicked, this,
            [this] { HandleFrameCommand(kExportSheetId); });
    connect(AddPageButton(kImportSheetId, tablesheetui::TEXT_IMPORT_SHEET), &QPushButton::clicked, this,
            [this] { HandleFrameCommand(kImportSheetId); });
}

void CGridPage::RenameAddDelete(int addId, int addText, int deleteId, int deleteText)
{
    WithId(m_add, addId);
    WithId(m_delete, deleteId);
    m_addText = addText;
    m_deleteText = deleteText;
}

QString CGridPage::CheckName(int, int, const QString&) const
{
    return {};
}

void CGridPage::OnRecordDeleted(int) {}

const GridColumn* CGridPage::ColumnAt(int col) const
{
    return col >= 1 && col <= int(m_columns.size()) ? &m_columns[size_t(col - 1)] : nullptr;
}

int CGridPage::NumberColumn() const
{
    return int(m_columns.size()) + 1;
}

int CGridPage::SlotOfRow(int row) const
{
    if (row < 1 || row >= m_grid->GetRows())
        return -1;
    bool ok = false;
    const int number = m_grid->GetTextMatrix(row, NumberColumn()).toInt(&ok);
    return ok && number >= 1 && number <= SlotCount() ? number - 1 : -1;
}

std::vector<int> CGridPage::ShownSlots() const
{
    std::vector<int> slots;
    for (int r = 1; r < m_grid->GetRows(); ++r)
        if (const int s = SlotOfRow(r); s >= 0)
            slots.push_back(s);
    return slots;
}

void CGridPage::OnInitialUpdate()
{
    DeclareSnapshot(Snapshot());
    for (const GridColumn& column : m_columns)
        if (column.names)
            column.names(Snapshot());
    // The hidden last column holds the record number.
    SetUpColumnGrid(*m_grid, m_columns, RowNumberWidthTwips(), 1);
    m_add->setText(theUf.LoadLangString(m_addText));
    m_delete->setText(theUf.LoadLangString(m_deleteText));
    if (!HasAddDelete()) {
        m_add->hide();
        m_delete->hide();
    }
    findChild<QPushButton*>(QString::number(kOkId))->setText(theUf.LoadLangString(90008));
    QPushButton* cancel = findChild<QPushButton*>(QString::number(kCancelId));
    cancel->setText(theUf.LoadLangString(90001));
    if (!HasCancel())
        cancel->hide();
    QPushButton* help = findChild<QPushButton*>(QString::number(kHelpId));
    help->setText(theUf.LoadLangString(90040));
    if (!HasHelp())
        help->hide();
    ReloadGrid();
    m_grid->SelectRow(1, true);
    if (HasFilterRow())
        m_filter->AttachGrid(this, m_grid, 2, SlotCount(), [this](int slot, int column, QString* text) {
            text->clear();
            if (slot < 0 || slot >= SlotCount() || !IsRecordUsed(slot))
                return;
            if (column == int(m_columns.size()))
                *text = QString::number(slot + 1);
            else if (const GridColumn* c = ColumnAt(column + 1); c && c->text)
                *text = c->text(slot);
        });
    // Connected after the filter's own handler, so the page sees the rebuilt rows.
    for (int i = 0; i < m_filter->FilterCount(); ++i)
        connect(m_filter->FilterEdit(i), &QLineEdit::textChanged, this, &CGridPage::OnFilterChange);
    theUi.ApplyUiFont(this);
}

void SetUpColumnGrid(CFlexGrid& grid, const std::vector<GridColumn>& columns, int rowNumberWidthTwips,
                     int hiddenCols)
{
    const int cols = int(columns.size()) + 1 + hiddenCols;
    grid.SetRedraw(false);
    grid.SetRows(1);
    grid.SetCols(cols);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.verticalHeader()->setDefaultSectionSize(CGridPage::kRowHeightPixels);
    grid.SetRowHeight(0, CGridPage::kRowHeightPixels);
    grid.SetColWidth(0, twipsToPixels(rowNumberWidthTwips));
    grid.SetTextMatrix(0, 0, theUf.LoadLangString(kRowNumberHeader));
    for (int c = 1; c < cols; ++c) {
        const GridColumn* column = c <= int(columns.size()) ? &columns[size_t(c - 1)] : nullptr;
        grid.SetColWidth(c, column ? twipsToPixels(column->widthTwips) : 0);
        grid.SetColAlignment(c, Qt::AlignCenter);
        if (column && column->header != 0)
            grid.SetTextMatrix(0, c, theUf.LoadLangString(column->header));
    }
    grid.SetRedraw(true);
}

void CGridPage::SetRecordCount(int count)
{
    m_count = count;
    m_add->setEnabled(m_count < SlotCount());
}

int CGridPage::RowOfSlot(int slot) const
{
    return slot < 0 ? -1 : m_grid->FindRow(NumberColumn(), QString::number(slot + 1));
}

void CGridPage::KeepCurrentRecord(int slot, const CFlexGrid::Current& current)
{
    if (const int row = RowOfSlot(slot); row > 0) {
        if (row != m_grid->GetRow())
            m_grid->SetCurrent({row, current.col, current.colSel});
    } else {
        m_grid->ClearCurrent();
    }
}

void CGridPage::ReloadGrid()
{
    HideEditors();
    // Filtered rows are numbered as shown: the record the user is on is what stays current.
    const bool filtered = FilterActive();
    const CFlexGrid::Current current = m_grid->GetCurrent();
    const int currentSlot = filtered ? SlotOfRow(current.row) : -1;
    const std::vector<int> slots = m_records->RowSlots();
    m_count = int(slots.size());
    m_grid->SetRedraw(false);
    m_grid->SetRows(m_count + 1);
    for (int i = 0; i < m_count; ++i)
        FillGridRow(slots[size_t(i)], i + 1);
    m_add->setEnabled(m_count < SlotCount());
    if (m_count == 0)
        for (int c = 0; c < m_grid->GetCols(); ++c)
            m_grid->SetCellBackColorAt(0, c, m_grid->palette().color(QPalette::Button));
    m_grid->SetRedraw(true);
    if (filtered) {
        KeepCurrentRecord(currentSlot, current);
        m_filter->Refresh();
        ApplyAllCellColours();
    }
    OnRowsReloaded();
}

void CGridPage::FillGridRow(int slot, int row)
{
    if (m_grid->GetRowHeight(row) != kRowHeightPixels)
        m_grid->SetRowHeight(row, kRowHeightPixels);
    m_grid->SetTextMatrix(row, 0, QString::number(row));
    for (int c = 1; c <= int(m_columns.size()); ++c) {
        const GridColumn& column = m_columns[size_t(c - 1)];
        m_grid->SetTextMatrix(row, c, column.text ? column.text(slot) : QString());
    }
    m_grid->SetTextMatrix(row, NumberColumn(), QString::number(slot + 1));
    ApplyCellColours(row, slot);
}

void CGridPage::ApplyCellColours(int row, int slot)
{
    for (int c = 1; c <= int(m_columns.size()); ++c)
        if (const auto& readOnly = m_columns[size_t(c - 1)].readOnly)
            m_grid->SetCellBackColorAt(row, c,
                                       QColor::fromRgb(readOnly(slot) ? kReadOnlyBack : kEditableBack));
}

void CGridPage::ApplyAllCellColours()
{
    const bool redraw = m_grid->GetRedraw();
    m_grid->SetRedraw(false);
    for (int row = 1; row < m_grid->GetRows(); ++row)
        if (const int slot = SlotOfRow(row); slot >= 0)
            ApplyCellColours(row, slot);
    m_grid->SetRedraw(redraw);
}

bool CGridPage::FilterActive() const
{
    for (int i = 0; i < m_filter->FilterCount(); ++i)
        if (!m_filter->FilterEdit(i)->text().trimmed().isEmpty())
            return true;
    return false;
}

void CGridPage::HideEditors()
{
    m_cells->Close();
}

void CGridPage::OnGridClick()
{
    m_cells->OnClick();
}

void OpenColumnEditor(CCellEditor& cells, const GridColumn& column, int slot, int row, int col,
                      const QString& cellText, int missingIndex)
{
    const GridEditor editor = column.editorFor ? column.editorFor(slot) : column.editor;
    const auto choices = [&] {
        return column.choicesFor ? column.choicesFor(slot)
               : column.choices  ? column.choices()
                                 : std::vector<GridChoice>{};
    };
    switch (editor) {
    case GridEditor::None:
        return;
    case GridEditor::Text:
    case GridEditor::Number: {
        CCellEditor::EditOptions options;
        if (editor == GridEditor::Number) {
            // Any key shows: a letter dropped as typed (42O.5 as 42.5) would store what no one
            // typed; the commit names a text that is no number.
            options.decimal = true;
            options.emptyTaken = column.opensEmpty;
        } else {
            options.allowedChars = column.allowedChars;
        }
        options.maxLength = column.maxLengthFor ? column.maxLengthFor(slot) : column.maxLength;
        cells.OpenEdit(row, col, column.editText ? column.editText(slot) : cellText, options);
        return;
    }
    case GridEditor::Choice: {
        const std::vector<GridChoice> entries = choices();
        // The record's value by its item data; the cell text only when the value is none of them.
        const auto has = [&](auto match) { return std::find_if(entries.begin(), entries.end(), match); };
        auto it = entries.end();
        if (column.choiceValue)
            it = has([value = column.choiceValue(slot)](const GridChoice& c) { return c.data == value; });
        if (it == entries.end())
            it = has([&](const GridChoice& c) { return c.text == cellText; });
        const int index =
            it != entries.end() ? int(it - entries.begin()) : std::min(missingIndex, int(entries.size()) - 1);
        cells.OpenList(row, col, entries, index);
        return;
    }
    case GridEditor::Tone:
        cells.OpenTone(row, col, choices(), cellText);
        return;
    }
}

TakenValue TakeColumnValue(const GridColumn& column, int slot, const CCellEditor& cells,
                           const CCellEditor::Value& value, const QString& shown)
{
    if (value.kind == CCellEditor::Kind::List)
        return {value.text, {}};
    const GridEditor editor = column.editorFor ? column.editorFor(slot) : column.editor;
    if (value.kind != CCellEditor::Kind::Edit || editor != GridEditor::Number)
        return {value.kind == CCellEditor::Kind::Edit && column.clamp ? column.clamp(value.text) : value.text,
                {}};
    // The cell's number field judges what it holds: a number as typed (a decimal comma the
    // separator), of its length.
    if (const QString refusal = cells.Edit()->Refusal(shown); !refusal.isEmpty())
        return {std::nullopt, refusal};
    const QChar sep = theUi.DecimalSep();
    QString typed = value.text;
    if (!typed.trimmed().isEmpty())
        theUf.TypedNumber(value.text, sep, true, &typed);
    if (column.take)
        return column.take(slot, typed);
    TakenValue taken{column.clamp ? column.clamp(typed) : typed, {}};
    const std::optional<double> before = theUf.TypedNumber(typed, sep);
    const std::optional<double> after = theUf.TypedNumber(*taken.text, sep);
    if (before && after && *before != *after)
        taken.note = theUf.LoadLangString(kNotStoredAsTypedText).arg(typed, *taken.text);
    return taken;
}

void CommitColumnValue(const GridColumn& column, int slot, const CCellEditor::Value& value,
                       const QString& text)
{
    if (value.kind == CCellEditor::Kind::List) {
        if (value.index >= 0 && column.commitChoice)
            column.commitChoice(slot, value.data);
    } else if (column.commitText) {
        column.commitText(slot, text);
    }
}

void CGridPage::OpenEditor(int row, int col)
{
    HideEditors();
    const int slot = SlotOfRow(row);
    const GridColumn* column = ColumnAt(col);
    if (slot < 0 || column == nullptr)
        return;
    if (column->readOnly && column->readOnly(slot))
        return;
    m_grid->SetRow(row);
    m_grid->SetCol(col);
    const QString cellText = m_grid->GetTextMatrix(row, col);
    if (cellText.isEmpty() && !column->opensEmpty) {
        m_grid->SetCol(1);
        return;
    }
    OpenColumnEditor(*m_cells, *column, slot, row, col, cellText, 1);
}

bool CGridPage::CommitEditor()
{
    return m_cells->Commit();
}

bool CGridPage::CommitValue(const CCellEditor::Value& value)
{
    const int row = value.row;
    const int col = value.col;
    const int slot = SlotOfRow(row);
    const GridColumn* column = ColumnAt(col);
    if (slot < 0 || column == nullptr)
        return true;
    // An editor left as it opened changes nothing: a stored value stays as it is, even one that
    // is out of range or names nothing.
    if (!value.changed) {
        HideEditors();
        FillGridRow(slot, row); // a name refused before may still show in the cell
        return true;
    }
    // A number cell takes what reads whole as a number, a decimal comma as the separator.
    const TakenValue taken = TakeColumnValue(*column, slot, *m_cells, value, m_grid->GetTextMatrix(row, col));
    QString fault = taken.text ? QString() : taken.note;
    if (fault.isEmpty() && value.kind == CCellEditor::Kind::Edit && (column->isName || column->check))
        fault = column->check ? column->check(slot, row, *taken.text) : CheckName(slot, row, *taken.text);
    if (!fault.isEmpty()) {
        // The cell, the edit and the record keep the previous value.
        CSubEdit* edit = m_cells->Edit();
        FillGridRow(slot, row);
        m_grid->SetRow(row);
        m_grid->SetCol(col);
        edit->setText(m_grid->GetTextMatrix(row, col));
        edit->setModified(false);
        // What an editor held is never dropped without a word: the page being left or a command of
        // the frame's (a save, a write to the radio, an export, a close) says it as Enter does.
        theUi.ShowMessage(fault);
        if (IsActivePage() && !m_writingBack && edit->isVisible()) {
            edit->setFocus();
            edit->selectAll();
        }
        return false;
    }
    HideEditors();
    CommitColumnValue(*column, slot, value, *taken.text);
    SaveGridRow(row);
    // A value the cell moved (into its range, to what it stores) is said.
    if (!taken.note.isEmpty())
        theUi.ShowMessage(taken.note);
    return true;
}

void CGridPage::SaveGridRow(int row)
{
    if (row < 1 || row >= m_grid->GetRows())
        return;
    // The record holds the values already; the row shows them as stored.
    if (const int slot = SlotOfRow(row); slot >= 0)
        FillGridRow(slot, row);
    AfterRecordChange();
}

void CGridPage::CommitPendingEdit()
{
    // WriteBack commits the editors itself, and says what it refuses once.
}

void CGridPage::WriteBack()
{
    // Leaving the page with a text the cell refuses (an empty or repeated name, no number) drops
    // that text, said as the commit said it: it never reaches the record, which keeps its own.
    const QScopedValueRollback<bool> leaving(m_writingBack, true);
    if (!CommitEditor()) {
        const int slot = SlotOfRow(EditRow());
        const int row = EditRow();
        // Nobody sees the page again: the log says what it could not take.
        if (TerminationRequested())
            qCWarning(lcOlvy).noquote()
                << QStringLiteral("the program is ending: the page \"%1\" refused what was typed in row %2; "
                                  "not kept")
                       .arg(Caption())
                       .arg(row);
        HideEditors();
        if (slot >= 0)
            FillGridRow(slot, row);
    } else {
        CommitEditor();
    }
    HideEditors();
    SaveGridRow(m_grid->GetRow());
}

bool CGridPage::TakeEditsInMemory()
{
    const std::optional<CCellEditor::Value> held = m_cells->Held();
    if (!held || !held->changed)
        return true;
    // A page that commits its own way: its rule needs the grid.
    if (m_cells->CommitterSets() != m_ownCommitter)
        return false;
    const int slot = SlotOfRow(held->row);
    const GridColumn* column = ColumnAt(held->col);
    if (slot < 0 || column == nullptr)
        return true;
    const TakenValue taken =
        TakeColumnValue(*column, slot, *m_cells, *held, m_grid->GetTextMatrix(held->row, held->col));
    if (!taken.text)
        return false;
    if (held->kind == CCellEditor::Kind::Edit && (column->isName || column->check)) {
        if (!(column->check ? column->check(slot, held->row, *taken.text)
                            : CheckName(slot, held->row, *taken.text))
                 .isEmpty())
            return false;
    }
    CommitColumnValue(*column, slot, *held, *taken.text);
    return true;
}

void CGridPage::Reload()
{
    // Another writer changed the records.
    ReloadKeepingRow();
}

void CGridPage::ReloadKeepingRow()
{
    // A filter shows other rows as the records change: the record stays current, not the row.
    if (FilterActive()) {
        ReloadGrid();
        return;
    }
    const CFlexGrid::Current current = m_grid->GetCurrent();
    ReloadGrid();
    m_grid->SetCurrent(current);
}

QString CGridPage::FullMessage() const
{
    return theUf.LoadLangString(FullText());
}

bool CGridPage::Refuse(int fault) const
{
    if (fault > 0 && IsActivePage())
        theUi.ShowMessage(fault);
    return fault != 0;
}

QString CGridPage::NameUsedInRow(int row)
{
    return theUf.LoadLangString(TEXT_NAME_IN_USE_ROW) + QStringLiteral(" %1 ").arg(row) +
           theUf.LoadLangString(TEXT_NAME_IN_USE);
}

int CGridPage::CreateRecord()
{
    const int slot = m_grid->GetRows() > SlotCount() ? -1 : m_records->Create();
    if (slot < 0)
        theUi.ShowMessage(FullMessage());
    return slot;
}

int CGridPage::InsertRecord(int position)
{
    const int slot = m_records->UsedCount() >= SlotCount() ? -1 : m_records->Insert(position);
    if (slot < 0)
        theUi.ShowMessage(FullText());
    return slot;
}

void CGridPage::DeleteRecord(int slot)
{
    m_records->Delete(slot);
    OnRecordDeleted(slot + 1);
}

void CGridPage::OnAdd()
{
    if (!CommitEditor())
        return;
    const int slot = CreateRecord();
    if (slot < 0)
        return;
    HideEditors();
    // A record that comes last in the order is one more row; one that takes a place among the
    // others (rows in slot order, a filter applied) shows with all rows built again.
    const std::vector<int> rows = FilterActive() ? std::vector<int>{} : m_records->RowSlots();
    const int row = m_grid->GetRows();
    if (rows.empty() || rows.back() != slot || int(rows.size()) != row ||
        !theUi.GridInsertRowAt(m_grid, SlotCount(), row)) {
        ReloadGrid();
    } else {
        m_grid->SetRedraw(false);
        FillGridRow(slot, row);
        m_grid->SetRedraw(true);
        m_count = m_grid->GetRows() - 1;
        m_add->setEnabled(m_count < SlotCount());
    }
    SelectRecordRow(slot);
}

void CGridPage::SelectRecordRow(int slot)
{
    for (int row = 1; row < m_grid->GetRows(); ++row)
        if (SlotOfRow(row) == slot) {
            m_grid->SelectRow(row, true);
            return;
        }
}

void CGridPage::SelectRowsFromHeading(int row, Qt::KeyboardModifiers)
{
    m_grid->SelectRow(row);
}

bool CGridPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == m_grid->verticalHeader()->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int row = m_grid->verticalHeader()->logicalIndexAt(mouse->position().toPoint()) + 1;
        // Delete and the row's commands act on the current row: a row number pressed makes its
        // row current, once the open editor let go (a refused name keeps it open).
        if (mouse->button() == Qt::LeftButton && row >= 1 && row < m_grid->GetRows() && CommitEditor()) {
            HideEditors();
            SelectRowsFromHeading(row, mouse->modifiers());
        }
    }
    return CPageView::eventFilter(watched, event);
}

void CGridPage::OnInsert()
{
    if (!CommitEditor())
        return;
    HideEditors();
    // The place among all rows in order, whatever the filter shows; with records but no row
    // current (a filter hid it) there is none.
    const int row = m_grid->GetRow();
    const int at = row >= 1 && row < m_grid->GetRows() ? SlotOfRow(row) : -1;
    if (at < 0 && m_count > 0)
        return;
    const std::vector<int> rows = m_records->RowSlots();
    const auto it = std::find(rows.begin(), rows.end(), at);
    const int slot = InsertRecord(int(it - rows.begin()) + 1);
    if (slot < 0)
        return;
    ReloadGrid();
    SelectRecordRow(slot);
    AfterRecordChange();
}

void CGridPage::OnDelete()
{
    if (m_count <= 1)
        return;
    const int row = m_grid->GetRow();
    const int slot = SlotOfRow(row);
    if (slot < 0 || !MayDelete(slot))
        return;
    HideEditors();
    theUi.GridRenumberForDelete(m_grid);
    m_grid->RemoveItem(row);
    m_add->setEnabled(true);
    m_grid->SelectRow(std::min(row, m_grid->GetRows() - 1));
    --m_count;
    DeleteRecord(slot);
}

void CGridPage::OnFilterChange()
{
    HideEditors();
    if (!FilterActive()) {
        // No filter: the rows go back to slot order, and so does the order list; the record
        // current in the filtered rows stays current.
        const CFlexGrid::Current current = m_grid->GetCurrent();
        const int slot = SlotOfRow(current.row);
        m_records->Renumber();
        ReloadGrid();
        KeepCurrentRecord(slot, current);
    }
    ApplyAllCellColours();
}

void CGridPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), theUi.PageBackColor());
}

bool CGridPage::HandleFrameCommand(int id)
{
    if (!m_sheet || (id != kExportSheetId && id != kImportSheetId))
        return false;
    // What is being typed goes into the sheet too.
    SyncWithImage();
    if (id == kExportSheetId) {
        tablesheetui::ExportCommand(this, m_sheet->kind, m_sheet->data);
        return true;
    }
    if (m_sheet->beforeImport)
        m_sheet->beforeImport();
    if (tablesheetui::ImportCommand(this, m_sheet->kind, m_sheet->data)) {
        if (m_sheet->afterImport)
            m_sheet->afterImport();
        ReloadGrid();
    }
    return true;
}
