/*
 * Runs a list page of channels in a grid: naming checks, row selection from the row numbers, copy
 * and paste of channels, and the edit dialog. The rules object says which channel list the page
 * works on, and one channel table serves the record source, the recounts and the paste. Grid rows
 * are 1-based with the header at 0, slots are 0-based, and a channel number is its slot plus one.
 * A copy remembers channel numbers and names, not records, so deletes and imports update the
 * remembered entries before a paste uses them. Derived pages supply the dialog and combine the
 * column helpers at the end.
 */
#include "gui/pages/channels/chanlistbase.h"

#include "core/app/ufapp.h"
#include "core/channels/channelfreq.h"
#include "core/channels/channellistsource.h"
#include "core/channels/channeltable.h"
#include "core/config/globals.h"
#include "core/digital/digichanrules.h"
#include "core/digital/digigrid.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/exchange/tablesheetcommands.h"
#include "gui/pages/gridcolumns.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr int kCopyText = 7962;
constexpr int kPasteText = 7963;
// This text and the next take the affected channel names, joined with commas, as their argument.
constexpr int kCopiedChannelGoneText = 96240;
constexpr int kCopiedChannelNotImportedText = 96540;
} // namespace

CChanListBase::CChanListBase(const PageContext& context, const ChannelKindRules& rules)
    : CGridPage(context.registration), m_data(context.image), m_rules(rules),
      m_table(std::make_unique<ChannelTable>(m_data))
{
    // The record source works on the page's own table and rules, so rows, recounts and pastes go
    // by the same list.
    SetRecordSource(std::make_unique<CChannelListSource>(*m_table, m_rules));
    RenameAddDelete(kAddButtonId, 4248, kDeleteButtonId, 4249);
    connect(AddPageButton(kEditButtonId, 4250), &QPushButton::clicked, this, &CChanListBase::OnEdit);
    connect(Grid(), &CFlexGrid::Click, this, [this] {
        // Row 0 is the header, so a click on its ">>" opens nothing.
        if (Grid()->GetRow() >= 1 && Grid()->GetCol() == EditColumnIndex())
            OnEdit();
    });
    connect(Grid(), &CFlexGrid::DblClick, this, [this] {
        if (Grid()->GetRow() >= 1)
            OnEdit();
    });
    // Presses on the cells; the kit watches the row numbers.
    Grid()->viewport()->installEventFilter(this);
}

CChanListBase::~CChanListBase() = default;

QString CChanListBase::T(int number) const
{
    return theUf.LoadLangString(number);
}

int CChanListBase::FullText() const
{
    return TEXT_CHANNEL_TABLE_FULL;
}

void CChanListBase::OnInitialUpdate()
{
    // The list is recounted before the base class starts the page. The heading is written after
    // that, and a copy made earlier no longer enables Paste.
    m_table->Recount(m_rules.List());
    CGridPage::OnInitialUpdate();
    Grid()->SetTextMatrix(0, EditColumnIndex(), QStringLiteral(">>"));
    m_copied = false;
}

void CChanListBase::AddPrintAndSheetButtons(SheetKind sheet)
{
    AddPrintButton();
    AddSheetButtons(
        sheet, m_data,
        [this] {
            // After an import the list is recounted first, because the search for the copied
            // channels walks its slots in row order. The second callback notes their names, which
            // that search depends on.
            m_table->Recount(m_rules.List());
            FindCopiedAfterImport();
        },
        [this] { NoteCopiedNames(); });
}

int CChanListBase::CreateRecord()
{
    // A negative slot means that no record was created; it goes back to the caller without a
    // reload.
    const int slot = CGridPage::CreateRecord();
    if (slot >= 0)
        AfterRecordChange();
    return slot;
}

void CChanListBase::OnRecordDeleted(int recordNumber)
{
    // The copied entry is marked while its number still stands for the deleted channel; a later
    // channel in the same slot would otherwise be pasted in its place.
    ForgetCopiedChannel(recordNumber);
    // Repairs may have changed other rows (freed lists, moved row numbers).
    ReloadGrid();
    AfterRecordChange();
}

void CChanListBase::AfterRecordChange()
{
    // The flag is cleared before the reload, so a call nested in the reload does not start another
    // one.
    if (m_reloadPending) {
        m_reloadPending = false;
        ReloadKeepingRow();
    }
}

std::vector<int> CChanListBase::RowNumbers() const
{
    // Indexed by grid row, with 0 for the header. The minimum size of 1 keeps that entry even when
    // the grid has no rows.
    std::vector<int> out(size_t(std::max(Grid()->GetRows(), 1)), 0);
    for (int r = 1; r < Grid()->GetRows(); ++r)
        out[size_t(r)] = Grid()->GetTextMatrix(r, kNumberColumn).toInt();
    return out;
}

// Returns the message to show, or an empty string when the name is acceptable. The channel's own
// slot is left out, so keeping its name is no duplicate. The comparison is case-sensitive and
// stops at the first match in slot order.
QString CChanListBase::CheckName(int slot, int row, const QString& name) const
{
    if (name.isEmpty())
        return T(TEXT_NAME_EMPTY);
    // Every other channel of every list.
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        const CHANNEL_INFO& ch = m_data.m_channels[i];
        if (i == slot || !ch.isUsed() || ChannelNameText(ch.Name) != name)
            continue;
        const int m = FindGridRow(RowNumbers(), i + 1);
        if (m >= 1)
            // The language file keeps no blank at a text's start: the one between the texts is ours.
            return QString::asprintf(" %d ", m) + T(90018) + u' ' + T(90019).trimmed() +
                   QString::asprintf(" %d ", row) + T(90018) + T(80022);
        // The duplicate has no row in this grid, for example because it belongs to another list,
        // so the message names just the row being edited.
        return T(90018) + QString::asprintf(" %d ", row) + T(80022);
    }
    return {};
}

std::pair<int, int> CChanListBase::MenuRows(const QPoint& headerPos) const
{
    // Gives the first selected row and the count, or {0, 0} when the position is outside the
    // selection. With rows 3 to 5 selected, a position on row 4 gives {3, 3}. Below the last row
    // logicalIndexAt returns -1, which becomes row 0 and is refused.
    const int row = Grid()->verticalHeader()->logicalIndexAt(headerPos) + 1;
    auto [first, last] = selectedRows();
    first = std::max(first, 1);
    if (row < first || row > last)
        return {0, 0};
    return {first, last - first + 1};
}

bool CChanListBase::eventFilter(QObject* watched, QEvent* event)
{
    // A left press records whether it fell on the row numbers or on the cells. The row menu, copy
    // and paste all depend on that flag, so a press on a cell turns them off until a row number is
    // pressed again.
    const bool header = watched == Grid()->verticalHeader()->viewport();
    if (header || watched == Grid()->viewport()) {
        const QEvent::Type type = event->type();
        const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                                type == QEvent::MouseMove;
        auto* mouse = mouseEvent ? static_cast<QMouseEvent*>(event) : nullptr;
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // The kit makes a pressed row current (SelectRowsFromHeading); dragging selects the
            // rows from there.
            m_headerPressed = header;
        } else if (type == QEvent::MouseMove && header && m_headerPressed &&
                   (mouse->buttons() & Qt::LeftButton)) {
            SelectHeaderRows(Grid()->verticalHeader()->logicalIndexAt(mouse->position().toPoint()) + 1);
        } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton && header &&
                   m_headerPressed) {
            if (MenuRows(mouse->position().toPoint()).second > 0)
                ShowRowMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return CGridPage::eventFilter(watched, event);
}

std::pair<int, int> CChanListBase::selectedRows() const
{
    // Selected model rows are grid rows one lower: the header row is row 0.
    int first = Grid()->GetRow();
    // The range starts from the current row and widens to take in every selected cell, gaps
    // included. With current row 4 and model rows 1 and 5 selected, the result is {2, 6}. Without
    // a selection it is the current row alone.
    int last = first;
    for (const QModelIndex& index : Grid()->selectionModel()->selectedIndexes()) {
        first = std::min(first, index.row() + 1);
        last = std::max(last, index.row() + 1);
    }
    return {first, last};
}

void CChanListBase::SelectRowsFromHeading(int row, Qt::KeyboardModifiers modifiers)
{
    // Shift selects the rows from the current one.
    const int current = Grid()->GetRow();
    // The current row is read before SelectHeaderRows moves it. An anchor of 0 makes the pressed
    // row the anchor.
    m_headerAnchor = (modifiers & Qt::ShiftModifier) && current >= 1 ? current : 0;
    SelectHeaderRows(row);
}

void CChanListBase::SelectHeaderRows(int row)
{
    // A drag past the rows gives row 0 and leaves the selection as it was.
    if (row < 1 || row >= Grid()->GetRows())
        return;
    if (m_headerAnchor < 1 || m_headerAnchor >= Grid()->GetRows())
        m_headerAnchor = row;
    Grid()->SelectRow(row);
    QItemSelectionModel* selection = Grid()->selectionModel();
    const int lastCol = Grid()->model()->columnCount() - 1;
    // The anchor stays put while the row follows the mouse, in either direction: anchor 5 and row
    // 3 select model rows 2 to 4. Selecting after SelectRow, with ClearAndSelect, replaces
    // whatever selection the move of the current row left.
    selection->select(QItemSelection(Grid()->model()->index(std::min(row, m_headerAnchor) - 1, 0),
                                     Grid()->model()->index(std::max(row, m_headerAnchor) - 1, lastCol)),
                      QItemSelectionModel::ClearAndSelect);
}

void CChanListBase::ShowRowMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(T(kCopyText));
    copy->setObjectName(QString::number(kCopyCommand));
    QAction* paste = menu.addAction(T(kPasteText));
    paste->setObjectName(QString::number(kPasteCommand));
    paste->setEnabled(m_copied);
    // exec returns null when the menu is dismissed, and then neither command runs.
    QAction* chosen = menu.exec(globalPos);
    if (chosen == copy)
        OnCopyRows();
    else if (chosen == paste)
        OnPasteRows();
}

void CChanListBase::OnCopyRows()
{
    if (!m_headerPressed)
        return;
    const auto [first, last] = selectedRows();
    OnCopyRows(first, last - first + 1);
}

void CChanListBase::OnCopyRows(int firstRow, int count)
{
    if (firstRow < 1 || count < 1)
        return;
    // The channels, not the rows: a filter or a delete may show other channels in them by the
    // time of the paste.
    m_copiedChannels.clear();
    for (int row = firstRow; row < firstRow + count; ++row) {
        // A row without a channel still gets an entry, a default one, so the entries match the
        // rows one for one.
        const int slot = SlotOfRow(row);
        m_copiedChannels.push_back(
            slot >= 0 ? CopiedChannel{slot + 1, ChannelNameText(m_data.m_channels[slot].Name)}
                      : CopiedChannel{});
    }
    m_copied = true;
}

void CChanListBase::ForgetCopiedChannel(int number)
{
    // A negative number marks every entry still held. Entries already marked as deleted or not
    // imported keep their state.
    for (CopiedChannel& c : m_copiedChannels)
        if (c.state == CopyState::Held && (number < 0 || c.number == number))
            c.state = CopyState::Deleted;
}

void CChanListBase::NoteCopiedNames()
{
    // The names as the import meets them: a channel renamed since the copy is still the one copied.
    for (CopiedChannel& c : m_copiedChannels)
        if (c.state == CopyState::Held && m_table->SlotOf(m_rules.List(), c.number) >= 0)
            c.name = ChannelNameText(m_data.m_channels[c.number - 1].Name);
}

void CChanListBase::FindCopiedAfterImport()
{
    for (CopiedChannel& c : m_copiedChannels) {
        if (c.state != CopyState::Held || c.number <= 0)
            continue;
        int found = 0;
        int matches = 0;
        for (const int slot : m_table->SlotsInRowOrder(m_rules.List()))
            if (ChannelNameText(m_data.m_channels[slot].Name) == c.name) {
                found = slot + 1;
                ++matches;
            }
        // The name must match exactly one channel. If "Gate" was number 7 and is now alone in slot
        // 11, the entry becomes number 12; with no match or two, it counts as not imported and
        // stays so until the next copy.
        if (matches == 1)
            c.number = found;
        else
            c.state = CopyState::NotImported;
    }
}

void CChanListBase::OnPasteRows()
{
    if (!m_headerPressed || !m_copied)
        return;
    CommitEditor();
    HideEditors();
    // All four lists are recounted before SlotOf is asked, so that channels changed by other
    // writers are noticed.
    for (const uint8_t list :
         {CHANNEL_LIST_ANALOG, CHANNEL_LIST_DIGITAL, CHANNEL_LIST_TRUNK, CHANNEL_LIST_DUAL})
        m_table->Recount(list);
    // A copied channel that went, by this page's Delete or any other writer, is named, not pasted.
    std::vector<int> sources;
    QStringList gone;
    QStringList notImported;
    for (CopiedChannel& c : m_copiedChannels) {
        // The mark stays on the entry, so a later paste names the channel again even if its slot
        // has been filled since. A held entry without a positive number skips this check and goes
        // to Paste as it is.
        if (c.state == CopyState::Held && c.number > 0 && m_table->SlotOf(m_rules.List(), c.number) < 0)
            c.state = CopyState::Deleted;
        if (c.state == CopyState::Held)
            sources.push_back(c.number);
        else
            (c.state == CopyState::Deleted ? gone : notImported).push_back(c.name);
    }
    const ChannelPasteResult r = m_table->Paste(m_rules, sources);
    m_pasted = r.created;
    ShowPastedRows(r.created);
    // A full table takes precedence over skipped entries; the two messages about missing channels
    // can follow either one.
    if (r.status == ChannelStatus::TableFull)
        theUi.ShowMessage(TEXT_CHANNEL_TABLE_FULL);
    else if (r.skipped > 0)
        theUi.ShowMessage(TEXT_NOT_A_CHANNEL);
    if (!gone.isEmpty())
        theUi.ShowMessage(T(kCopiedChannelGoneText).arg(gone.join(QStringLiteral(", "))));
    if (!notImported.isEmpty())
        theUi.ShowMessage(T(kCopiedChannelNotImportedText).arg(notImported.join(QStringLiteral(", "))));
    AfterRecordChange();
}

void CChanListBase::OnEdit()
{
    if (Grid()->GetRows() <= 1 || EditDialogOpen())
        return;
    // The channel of the row the user is on; none when a filter hid it.
    const int row = Grid()->GetRow();
    const int slot = SlotOfRow(row);
    // The slot is looked up before the open cell is committed, and a refused commit keeps the
    // dialog from opening.
    if (slot < 0 || !CommitEditor())
        return;
    HideEditors();
    // A dialog that ran to its end stored every channel it stepped through: the rows are drawn
    // again, and the channel it ended on is the current one.
    const std::optional<int> ended = RunEditDialog(slot, row);
    if (!ended)
        return;
    ReloadGrid();
    // Looked up after the reload, since the channel's row may have moved. Without a row for it, no
    // row stays current.
    const int endRow = RowOfSlot(*ended);
    if (endRow > 0)
        Grid()->SelectRow(endRow);
    else
        Grid()->ClearCurrent();
}

void CChanListBase::SetDigiText(GridColumn& c, DigiGridRules* rules, int col)
{
    // The lambdas keep the bare rules pointer, so the rules must live as long as the column.
    c.text = [rules, col](int s) { return rules->CellText(s, col); };
    c.names = [rules, col](CPageSnapshot& parts) { rules->WatchNamedTables(col, parts); };
}

void CChanListBase::SetDigiChoices(GridColumn& c, DigiGridRules* rules, int col,
                                   std::function<std::vector<std::pair<QString, int>>()> entries)
{
    c.editor = GridEditor::Choice;
    // The entries are asked for on each call, so the choices follow the data as it is then.
    c.choices = [entries] {
        std::vector<GridChoice> out;
        for (const auto& [text, value] : entries())
            out.push_back({text, value});
        return out;
    };
    c.choiceValue = [rules, col](int s) { return rules->ChoiceValue(s, col); };
    c.commitChoice = [this, rules, col](int s, int value) {
        rules->CommitChoice(s, col, value);
        ReloadAfterCommit();
    };
}

GridColumn CChanListBase::NameColumn()
{
    // Shows names through ChannelNameText, the same conversion CheckName compares with.
    const auto name = BindText<CHANNEL_INFO>(
        0, [](const CHANNEL_INFO& c) { return ChannelNameText(c.Name); },
        [](CHANNEL_INFO& c, const QString& text) { setName(c.Name, text); });
    return GridCol::NameText({4800, 1750}, GridCol::SlotsOf(m_data.m_channels), name, 16);
}

std::function<TakenValue(int, const QString&)> CChanListBase::FrequencyCellRule() const
{
    return [this](int, const QString& typed) {
        // The limits are read at each call, so they follow the current model. The cell's present
        // text goes along with the typed one, which ties the rule to the cell being edited.
        const ModelState& m = m_data.Model();
        return ChannelFreqTyped(typed, Grid()->GetTextMatrix(EditRow(), EditCol()), m.minRxFreq, m.maxRxFreq,
                                theUi.DecimalSep());
    };
}

GridColumn CChanListBase::EditColumn()
{
    GridColumn edit;
    edit.widthTwips = 350;
    edit.text = [](int) { return QStringLiteral(">>"); };
    return edit;
}
