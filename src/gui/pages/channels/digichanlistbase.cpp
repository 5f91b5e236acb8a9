/*
 * Runs a grid page over one list of the channel table: adding, deleting, editing, and copying and
 * pasting rows. The hidden number column ties a grid row to its channel, whose number is its slot
 * plus one. Changes go through the ChannelTable, after which the channel counts are published and
 * the grid is rebuilt where other rows may have changed. Commits that affect other rows only set a
 * flag, and AfterRecordChange does the pending reload. Copying remembers row positions, so pasting
 * looks up the channel numbers at that moment.
 */
#include "gui/pages/channels/digichanlistbase.h"

#include "core/app/ufapp.h"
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
#include "gui/pages/gridcolumns.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>

namespace {
constexpr int kCopyText = 7962;
constexpr int kPasteText = 7963;
} // namespace

CDigiChanListBase::CDigiChanListBase(const PageContext& context, const ChannelKindRules& rules)
    : CGridPage(context.registration), m_data(context.image), m_rules(rules),
      m_table(std::make_unique<ChannelTable>(m_data))
{
    // The record source works on m_table and m_rules, so both must exist before it is made and
    // outlive it.
    SetRecordSource(std::make_unique<CChannelListSource>(*m_table, m_rules));
    AddButton()->setObjectName(QString::number(kAddButtonId));
    DeleteButton()->setObjectName(QString::number(kDeleteButtonId));
    m_editButton = new QPushButton(this);
    m_editButton->setObjectName(QString::number(kEditButtonId));
    m_editButton->setAutoDefault(false);
    // The button goes in at index 2 of the button row, which is expected as the second item of the
    // page layout. With another layout it stays a child of the page but is not placed.
    if (auto* rows = qobject_cast<QBoxLayout*>(layout()); rows && rows->count() > 1)
        if (auto* buttons = qobject_cast<QBoxLayout*>(rows->itemAt(1)->layout()))
            buttons->insertWidget(2, m_editButton);
    connect(m_editButton, &QPushButton::clicked, this, &CDigiChanListBase::OnEdit);
    // A single click opens the dialog only from the edit column of a data row; a double click does
    // so whatever the column.
    connect(Grid(), &CFlexGrid::Click, this, [this] {
        if (Grid()->GetRow() >= 1 && Grid()->GetCol() == kEditColumn)
            OnEdit();
    });
    connect(Grid(), &CFlexGrid::DblClick, this, &CDigiChanListBase::OnEdit);
    Grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid(), &QWidget::customContextMenuRequested, this, &CDigiChanListBase::ShowRowMenu);
}

CDigiChanListBase::~CDigiChanListBase() = default;

QString CDigiChanListBase::T(int number) const
{
    return theUf.LoadLangString(number);
}

int CDigiChanListBase::FullText() const
{
    return TEXT_CHANNEL_TABLE_FULL;
}

void CDigiChanListBase::OnInitialUpdate()
{
    // The record source reads this table, so its count for the list is refreshed before the base
    // class starts up.
    m_table->Recount(m_rules.List());
    CGridPage::OnInitialUpdate();
    AddButton()->setText(T(4248));
    DeleteButton()->setText(T(4249));
    m_editButton->setText(T(4250));
    Grid()->SetTextMatrix(0, kEditColumn, QStringLiteral(">>"));
    m_copied = false;
}

int CDigiChanListBase::CreateRecord()
{
    const int slot = CGridPage::CreateRecord();
    if (slot >= 0) {
        // A negative slot means no channel was made, so the counts and rows are left as they were.
        PublishChannelCounts(m_table->Counts());
        AfterRecordChange();
    }
    return slot;
}

void CDigiChanListBase::OnRecordDeleted(int)
{
    PublishChannelCounts(m_table->Counts());
    // Repairs may have changed other rows (freed lists, moved row numbers).
    ReloadGrid();
    AfterRecordChange();
}

void CDigiChanListBase::AfterRecordChange()
{
    if (m_reloadPending) {
        // Cleared before the reload, so that a call arriving here during it does not start a
        // second one.
        m_reloadPending = false;
        const int row = Grid()->GetRow();
        ReloadGrid();
        // The rebuilt grid may be shorter; the earlier row is selected again only if it still
        // exists.
        if (row >= 1 && row < Grid()->GetRows())
            Grid()->SetRow(row);
    }
}

std::vector<int> CDigiChanListBase::RowNumbers() const
{
    // Index equals grid row. Entry 0 stands for the header and stays 0, which matches no channel
    // because channel numbers start at 1.
    std::vector<int> out(size_t(std::max(Grid()->GetRows(), 1)), 0);
    for (int r = 1; r < Grid()->GetRows(); ++r)
        out[size_t(r)] = Grid()->GetTextMatrix(r, kNumberColumn).toInt();
    return out;
}

QString CDigiChanListBase::CheckName(int slot, int row, const QString& name) const
{
    // An empty result means the name is accepted; otherwise the returned text is the message to
    // show.
    if (name.isEmpty())
        return T(TEXT_NAME_EMPTY);
    // Every other channel of every list.
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        const CHANNEL_INFO& ch = m_data.m_channels[i];
        if (i == slot || !ch.isUsed() || ChannelNameText(ch.Name) != name)
            continue;
        // The clashing channel may belong to another list. If this grid shows it, the message
        // gives both row numbers; otherwise it gives just the row being named.
        const int m = FindGridRow(RowNumbers(), i + 1);
        if (m >= 1)
            return QString::asprintf(" %d ", m) + T(90018) + T(90019) + QString::asprintf(" %d ", row) +
                   T(90018) + T(80022);
        return T(90018) + QString::asprintf(" %d ", row) + T(80022);
    }
    return {};
}

std::pair<int, int> CDigiChanListBase::MenuRows(const QPoint& pos) const
{
    const QModelIndex at = Grid()->indexAt(pos);
    if (!at.isValid() || at.column() != 0)
        return {0, 0};
    // Selected model rows are grid rows one lower: the header row is row 0.
    int first = Grid()->GetRow();
    int last = first;
    // The block runs from the lowest to the highest selected row and includes the current row.
    // With current row 5 and model rows 2 to 4 selected, the grid rows are 3 to 5 and the result
    // is {3, 3}. Gaps in a selection are filled.
    for (const QModelIndex& i : Grid()->selectionModel()->selectedIndexes()) {
        first = std::min(first, i.row() + 1);
        last = std::max(last, i.row() + 1);
    }
    // With nothing but the header current, first becomes 1 while last stays 0, so the count is 0
    // and no menu opens.
    first = std::max(first, 1);
    return {first, last - first + 1};
}

void CDigiChanListBase::ShowRowMenu(const QPoint& pos)
{
    const auto [first, count] = MenuRows(pos);
    if (count < 1)
        return;
    QMenu menu(this);
    QAction* copy = menu.addAction(T(kCopyText));
    QAction* paste = menu.addAction(T(kPasteText));
    paste->setEnabled(m_copied);
    QAction* chosen = menu.exec(Grid()->viewport()->mapToGlobal(pos));
    if (chosen == copy)
        OnCopyRows(first, count);
    else if (chosen == paste)
        OnPasteRows();
}

void CDigiChanListBase::OnCopyRows(int firstRow, int count)
{
    if (firstRow < 1 || count < 1)
        return;
    // Positions are stored, not channels: if rows move or change before the paste, the paste takes
    // what stands there then.
    m_copyFirst = firstRow;
    m_copyCount = count;
    m_copied = true;
}

void CDigiChanListBase::OnPasteRows()
{
    if (!m_copied)
        return;
    // An open cell editor is committed first, because the rows are read as they stand now.
    CommitEditor();
    std::vector<int> sources;
    for (int k = 0; k < m_copyCount; ++k) {
        const int row = m_copyFirst + k;
        bool ok = false;
        // A copied row that no longer exists, or whose number cell is not a number, is passed on
        // as 0. With rows 3 and 4 copied and only row 3 left, the sources are its number and 0.
        const int number = row < Grid()->GetRows() ? Grid()->GetTextMatrix(row, kNumberColumn).toInt(&ok) : 0;
        sources.push_back(ok ? number : 0);
    }
    // The other lists are recounted as well, since the counts published after the paste come from
    // this whole table.
    for (const uint8_t list :
         {CHANNEL_LIST_ANALOG, CHANNEL_LIST_DIGITAL, CHANNEL_LIST_TRUNK, CHANNEL_LIST_DUAL})
        m_table->Recount(list);
    const ChannelPasteResult r = m_table->Paste(m_rules, sources);
    m_pasted = r.created;
    PublishChannelCounts(m_table->Counts());
    ReloadGrid();
    // One message at most: a full table takes precedence over skipped rows. Channels made before
    // either condition remain in m_pasted.
    if (r.status == ChannelStatus::TableFull)
        theUi.ShowMessage(TEXT_CHANNEL_TABLE_FULL);
    else if (r.skipped > 0)
        theUi.ShowMessage(TEXT_NOT_A_CHANNEL);
    AfterRecordChange();
}

void CDigiChanListBase::OnEdit()
{
    if (Grid()->GetRows() <= 1)
        return;
    CommitEditor();
    int row = Grid()->GetRow();
    // With no usable current row, the first channel is edited.
    if (row < 1 || row >= Grid()->GetRows())
        row = 1;
    const int slot = SlotOfRow(row);
    if (slot < 0)
        return;
    // The dialog stores every channel it steps through: the rows are drawn again.
    RunEditDialog(slot, row);
    // The reload happens whatever RunEditDialog returns, since stepping through rows may have
    // stored several channels.
    ReloadGrid();
    // Selects the whole row again, from column 0 to the last column, with the row clamped to the
    // end of the rebuilt grid.
    Grid()->SetRow(std::min(row, Grid()->GetRows() - 1));
    Grid()->SetCol(0);
    Grid()->SetColSel(Grid()->GetCols() - 1);
}

GridColumn CDigiChanListBase::NameColumn()
{
    const auto name = BindText<CHANNEL_INFO>(
        0, [](const CHANNEL_INFO& c) { return ChannelNameText(c.Name); },
        [](CHANNEL_INFO& c, const QString& text) { setName(c.Name, text); });
    return GridCol::NameText({4800, 1750}, GridCol::SlotsOf(m_data.m_channels), name, 16);
}

GridColumn CDigiChanListBase::EditColumn()
{
    // The column has no editor and no header of its own; OnInitialUpdate writes the header at
    // kEditColumn, so pages must place this column there.
    GridColumn edit;
    edit.widthTwips = 350;
    edit.text = [](int) { return QStringLiteral(">>"); };
    return edit;
}
