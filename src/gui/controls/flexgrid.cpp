/*
 * Keeps header and data cells in one table and shows it through a Qt table view: the model hands
 * row 0 and column 0 to the headers while they are fixed, and the rest to the view. Rows and
 * columns in the grid's own calls count the fixed ones, so going to the view subtracts m_fixedRows
 * or m_fixedCols and coming back adds them. The current cell lives in m_row, m_col and m_colSel;
 * syncCurrent pushes it to the view, adoptCurrent takes it back after user moves, and m_syncing
 * keeps the one from setting off the other.
 */
#include "gui/controls/flexgrid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>

namespace {

struct GridCell {
    QString text;
    QColor back; // invalid: the grid's colour
    bool bold = false;
    QIcon picture;
};

constexpr int kDefaultRowHeight = 22;
constexpr int kDefaultColWidth = 64;

} // namespace

// Every cell of the grid, fixed ones included; the view sees the data cells, the headers the
// fixed ones.
class CFlexGridModel : public QAbstractTableModel {
public:
    // The grid has its own m_fixedRows and m_fixedCols and passes them on through setFixed. The
    // two pairs must agree, or the grid and the model would mean different cells by one number.
    int fixedRows = 1;
    int fixedCols = 1;
    int cols = 2;
    // A row holds exactly cols entries. setRows, setCols and insertRow keep that up, and cell
    // relies on it when it checks c against cols alone.
    std::vector<std::vector<GridCell>> cells =
        std::vector<std::vector<GridCell>>(2, std::vector<GridCell>(2));
    std::vector<Qt::Alignment> alignments; // by column; none set: the view's default
    bool quiet = false;                    // drawing is off: change notices are saved for later
    bool dirty = false;

    int rows() const { return int(cells.size()); }
    // Null for a cell outside the grid, which the callers test for. The pointer is good until rows
    // or columns are added or removed.
    GridCell* cell(int r, int c)
    {
        if (r < 0 || c < 0 || r >= rows() || c >= cols)
            return nullptr;
        return &cells[size_t(r)][size_t(c)];
    }
    const GridCell* cell(int r, int c) const { return const_cast<CFlexGridModel*>(this)->cell(r, c); }
    // One property of a cell, shown anew; false for a cell outside the grid.
    template <class T> bool set(int r, int c, T GridCell::*field, const T& value)
    {
        GridCell* cell = this->cell(r, c);
        if (!cell)
            return false;
        cell->*field = value;
        changed(r, c);
        return true;
    }

    // Data rows only: 5 rows with one fixed give 4. A table's cells have no children, hence 0
    // under a valid parent.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : std::max(0, rows() - fixedRows);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : std::max(0, cols - fixedCols);
    }

    // An empty variant means "nothing of its own", and the view then uses its normal colour and
    // font and draws no picture.
    static QVariant roleOf(const GridCell* c, int role)
    {
        if (!c)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return c->text;
        case Qt::BackgroundRole:
            return c->back.isValid() ? QVariant(QBrush(c->back)) : QVariant();
        case Qt::DecorationRole:
            return c->picture.isNull() ? QVariant() : QVariant(c->picture);
        case Qt::FontRole:
            if (c->bold) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
        }
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::TextAlignmentRole) {
            // The alignments count the fixed columns too: with one fixed column, view column 0
            // reads entry 1. The list may be shorter than the grid is wide.
            const size_t c = size_t(index.column() + fixedCols);
            return c < alignments.size() && alignments[c] ? QVariant(int(alignments[c])) : QVariant();
        }
        return roleOf(cell(index.row() + fixedRows, index.column() + fixedCols), role);
    }

    // The headings come from row 0 and column 0 alone, which matches the limit of one fixed row
    // and one fixed column that the grid's setters keep.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal)
            return fixedRows > 0 ? roleOf(cell(0, section + fixedCols), role) : QVariant();
        return fixedCols > 0 ? roleOf(cell(section + fixedRows, 0), role) : QVariant();
    }

    // Turns a grid cell into the notice for the part of the view that shows it. The corner cell
    // has no section in either header, so nothing is sent for it; SetTextMatrix repaints the
    // corner itself.
    void changed(int r, int c)
    {
        if (quiet) {
            dirty = true;
            return;
        }
        if (r < fixedRows) {
            if (c >= fixedCols)
                Q_EMIT headerDataChanged(Qt::Horizontal, c - fixedCols, c - fixedCols);
        } else if (c < fixedCols) {
            Q_EMIT headerDataChanged(Qt::Vertical, r - fixedRows, r - fixedRows);
        } else {
            const QModelIndex i = index(r - fixedRows, c - fixedCols);
            Q_EMIT dataChanged(i, i);
        }
    }

    // While quiet, it is noted that something changed but not where, so one notice over the whole
    // grid replaces those held back. The header notices also make the grid refit its widths. Empty
    // ranges are skipped, as their last index would be -1.
    void flush()
    {
        if (!dirty)
            return;
        dirty = false;
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        if (columnCount() > 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }

    // Qt wants the range in data rows, before the change: from 3 to 5 rows with one fixed, rows 2
    // to 3 are announced. The fixed rows cannot be cut away. These notices are sent even while
    // quiet, since the view must always know the true size.
    void setRows(int n)
    {
        n = std::max(n, fixedRows);
        const int old = rows();
        if (n > old) {
            beginInsertRows({}, old - fixedRows, n - fixedRows - 1);
            cells.resize(size_t(n), std::vector<GridCell>(size_t(cols)));
            endInsertRows();
        } else if (n < old) {
            beginRemoveRows({}, n - fixedRows, old - fixedRows - 1);
            cells.resize(size_t(n));
            endRemoveRows();
        }
    }

    void setCols(int n)
    {
        n = std::max(n, fixedCols);
        if (n == cols)
            return;
        if (n > cols)
            beginInsertColumns({}, cols - fixedCols, n - fixedCols - 1);
        else
            beginRemoveColumns({}, n - fixedCols, cols - fixedCols - 1);
        // Kept before cols changes, because the end call has to match the begin call made above.
        const bool growing = n > cols;
        for (auto& row : cells)
            row.resize(size_t(n));
        cols = n;
        if (growing)
            endInsertColumns();
        else
            endRemoveColumns();
    }

    // at counts the fixed rows and must lie from fixedRows to rows(); AddItem sees to that. A row
    // with too many parts is cut to the grid's width, a short one filled with empty cells.
    void insertRow(int at, std::vector<GridCell> row)
    {
        beginInsertRows({}, at - fixedRows, at - fixedRows);
        row.resize(size_t(cols));
        cells.insert(cells.begin() + at, std::move(row));
        endInsertRows();
    }

    // at must be an existing data row; RemoveItem checks it.
    void removeRow(int at)
    {
        beginRemoveRows({}, at - fixedRows, at - fixedRows);
        cells.erase(cells.begin() + at);
        endRemoveRows();
    }

    void setFixed(int r, int c)
    {
        // A change of the fixed counts shifts which cell an index stands for, so the view starts
        // afresh. That drops its current index and selection, which the callers restore with
        // syncCurrent.
        beginResetModel();
        fixedRows = r;
        fixedCols = c;
        if (rows() < r)
            cells.resize(size_t(r), std::vector<GridCell>(size_t(cols)));
        if (cols < c)
            setCols(c);
        endResetModel();
    }
};

CFlexGrid::CFlexGrid(QWidget* parent) : QTableView(parent), m_model(new CFlexGridModel)
{
    m_model->setParent(this);
    setModel(m_model);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    // Tab is for focus changes and for CCellEditor's walk, not for the view's own cell moves.
    setTabKeyNavigation(false);
    // Scrolling by item makes the scroll bar's value a row number, which GetTopRow and SetTopRow
    // depend on.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    // Lets a column have width 0, which this grid takes as hidden.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation o, int first, int last) {
                // The notice counts view sections. fitHeaders takes those as they are, while
                // fitRowHeadings takes grid rows, so the fixed rows are added.
                if (o == Qt::Horizontal)
                    fitHeaders(first, last);
                else
                    fitRowHeadings(first + m_fixedRows, last + m_fixedRows);
            });
    // The corner holds the text of cell (0,0), drawn as a header section.
    m_corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    // QTableView gives no access to its corner button, so it is looked up by type; later code
    // allows for none being found.
    if (m_corner)
        m_corner->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CFlexGrid::Scroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CFlexGrid::Scroll);
    updateHeaders();
    syncCurrent();
}

CFlexGrid::~CFlexGrid() = default;

int CFlexGrid::GetRows() const
{
    return m_model->rows();
}

void CFlexGrid::SetRows(int rows)
{
    m_model->setRows(rows);
    // A current row past the new end moves to the last one: cut from 10 rows to 4, row 8 gives way
    // to row 3. With only the header left it becomes 1, a row that does not exist, and syncCurrent
    // then clears the view's index.
    if (m_row >= GetRows())
        m_row = std::max(m_fixedRows, GetRows() - 1);
    syncCurrent(false);
}

int CFlexGrid::GetCols() const
{
    return m_model->cols;
}

void CFlexGrid::SetCols(int cols)
{
    m_model->setCols(cols);
    if (m_col >= GetCols())
        m_col = std::max(m_fixedCols, GetCols() - 1);
    syncCurrent(false);
}

// More than one fixed row is cut to one, as the view has a single header line to show it in.
void CFlexGrid::SetFixedRows(int fixedRows)
{
    m_fixedRows = std::clamp(fixedRows, 0, 1);
    m_model->setFixed(m_fixedRows, m_fixedCols);
    updateHeaders();
    syncCurrent();
}

void CFlexGrid::SetFixedCols(int fixedCols)
{
    m_fixedCols = std::clamp(fixedCols, 0, 1);
    m_model->setFixed(m_fixedRows, m_fixedCols);
    updateHeaders();
    syncCurrent();
}

void CFlexGrid::updateHeaders()
{
    horizontalHeader()->setVisible(m_fixedRows > 0);
    verticalHeader()->setVisible(m_fixedCols > 0);
}

QString CFlexGrid::GetTextMatrix(int row, int col) const
{
    const GridCell* c = m_model->cell(row, col);
    return c ? c->text : QString();
}

void CFlexGrid::SetTextMatrix(int row, int col, const QString& text)
{
    // The model sends no notice for the corner, so its width and repaint are seen to here.
    if (m_model->set(row, col, &GridCell::text, text) && row < m_fixedRows && col < m_fixedCols) {
        fitRowHeadings(row, row);
        if (m_corner)
            m_corner->update();
    }
}

bool CFlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Only the corner's paint event is taken over; the true at the end keeps the button from
    // painting itself as well.
    if (watched != m_corner || event->type() != QEvent::Paint)
        return QTableView::eventFilter(watched, event);
    QStyleOptionHeader option;
    option.initFrom(m_corner);
    option.rect = m_corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = GetTextMatrix(0, 0);
    option.textAlignment = Qt::AlignCenter;
    QPainter painter(m_corner);
    m_corner->style()->drawControl(QStyle::CE_Header, &option, &painter, m_corner);
    return true;
}

// Row 0 is allowed even when fixed; a number outside the grid is ignored. The selection shrinks to
// the current cell, so a wider one has to be set with SetColSel afterwards.
void CFlexGrid::SetRow(int row)
{
    if (row < 0 || row >= GetRows())
        return;
    m_row = row;
    m_colSel = m_col;
    syncCurrent();
}

void CFlexGrid::SetCol(int col)
{
    if (col < 0 || col >= GetCols())
        return;
    m_col = col;
    m_colSel = col;
    syncCurrent();
}

// Row/Col into the view's current index, the current cell alone selected. The view holds every
// current data row: in the number column the index stays on that row, in the column it had, and
// only the selection leaves the cells. A view without a current index makes a cell of its own
// current when it takes the focus, which would part the row the commands act on from the one
// highlighted.
void CFlexGrid::syncCurrent(bool select)
{
    if (m_syncing)
        return;
    // Setting the index below calls currentChanged, which returns at once while this is up. Moves
    // made by the program therefore emit no EnterCell.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    const bool numberColumn = m_col < m_fixedCols;
    int col = m_col - m_fixedCols;
    if (numberColumn) {
        // The index stays off the columns of no width: a cell there shows no highlight.
        col = currentIndex().column();
        // Keeps the column when it is shown, else tries 0, 1, 2 and so on. With no current index
        // and widths 0, 0, 50 it passes 0 and 1 and stops at 2.
        for (int c = 0; !isShownColumn(col) && c < m_model->columnCount(); ++c)
            col = c;
    }
    const QModelIndex idx = m_model->index(m_row - m_fixedRows, col);
    // Callers that only changed the grid's size pass false: when the index has not moved, a
    // selection over several columns stays as it was.
    if (!select && idx.isValid() && idx == currentIndex())
        return;
    if (idx.isValid()) {
        selectionModel()->setCurrentIndex(idx, numberColumn ? QItemSelectionModel::Clear
                                                            : QItemSelectionModel::ClearAndSelect);
    } else {
        // The header row is current, or the grid has no data cell.
        selectionModel()->clearSelection();
        selectionModel()->clearCurrentIndex();
    }
}

// Takes a view column. The range is tested first, so the -1 of a missing current index simply
// counts as not shown.
bool CFlexGrid::isShownColumn(int viewColumn) const
{
    return viewColumn >= 0 && viewColumn < m_model->columnCount() && !isColumnHidden(viewColumn) &&
           columnWidth(viewColumn) > 0;
}

// The way back from syncCurrent. The index must be valid: a row of -1 would turn into the header
// row.
void CFlexGrid::adoptCurrent(const QModelIndex& current)
{
    m_row = current.row() + m_fixedRows;
    m_col = m_colSel = current.column() + m_fixedCols;
}

void CFlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // What gets past here is a move by the user. During m_syncing the members are already right;
    // during m_focusing the view is picking a cell that focusInEvent takes back.
    if (m_syncing || m_focusing || !current.isValid())
        return;
    adoptCurrent(current);
    Q_EMIT EnterCell();
}

QItemSelectionModel::SelectionFlags CFlexGrid::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const
{
    // A Ctrl press on the current cell would take the highlight off the cell the commands act on.
    const QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
    if (flags.testFlag(QItemSelectionModel::Deselect))
        return QItemSelectionModel::ClearAndSelect;
    return flags;
}

// With one fixed row a scroll value of 0 means row 1.
int CFlexGrid::GetTopRow() const
{
    if (m_model->rowCount() == 0)
        return m_fixedRows;
    return verticalScrollBar()->value() + m_fixedRows;
}

// The scroll bar holds the value within its range, so one of the last rows may end up below the
// top.
void CFlexGrid::SetTopRow(int row)
{
    verticalScrollBar()->setValue(row - m_fixedRows);
}

void CFlexGrid::SetColSel(int col)
{
    if (col < 0 || col >= GetCols())
        return;
    m_colSel = col;
    const int r = m_row - m_fixedRows;
    // The two ends may come in either order, and the fixed column is left out. With one fixed
    // column, current column 3 and col 1 select view columns 0 to 2; current column 0 and col 4
    // select 0 to 3.
    const int from = std::max(std::min(m_col, col), m_fixedCols) - m_fixedCols;
    const int to = std::max(m_col, col) - m_fixedCols;
    if (r < 0 || to < 0)
        return;
    selectionModel()->select(QItemSelection(m_model->index(r, from), m_model->index(r, to)),
                             QItemSelectionModel::ClearAndSelect);
}

// A row that is gone leaves everything as it is. The order matters, since SetRow and SetCol both
// reset m_colSel.
void CFlexGrid::SetCurrent(const Current& current)
{
    if (current.row < m_fixedRows || current.row >= GetRows())
        return;
    SetRow(current.row);
    SetCol(current.col);
    SetColSel(current.colSel);
}

void CFlexGrid::ClearCurrent()
{
    // 0 with a header row, -1 without one: either way just before the first data row, so
    // syncCurrent finds no index and clears the view. SetRow would refuse the -1, hence the direct
    // write.
    m_row = m_fixedRows - 1;
    m_colSel = m_col;
    syncCurrent();
}

// Gives the first data row whose text is exactly the same, case included, and -1 for no match or a
// column outside the grid.
int CFlexGrid::FindRow(int col, const QString& text) const
{
    for (int r = m_fixedRows; r < GetRows(); ++r)
        if (const GridCell* c = m_model->cell(r, col); c && c->text == text)
            return r;
    return -1;
}

void CFlexGrid::SelectRow(int row, bool atTop)
{
    if (row < m_fixedRows || row >= GetRows())
        return;
    SetRow(row);
    SetCol(0);
    if (atTop)
        SetTopRow(row);
    // Has to come last, as SetRow and SetCol cut the selection back. Starting from column 0, it
    // highlights the data columns up to the last one.
    SetColSel(GetCols() - 1);
}

QColor CFlexGrid::GetCellBackColor() const
{
    return GetCellBackColorAt(m_row, m_col);
}

void CFlexGrid::SetCellBackColor(const QColor& colour)
{
    SetCellBackColorAt(m_row, m_col, colour);
}

QIcon CFlexGrid::GetCellPictureAt(int row, int col) const
{
    const GridCell* c = m_model->cell(row, col);
    return c ? c->picture : QIcon();
}

void CFlexGrid::SetCellPictureAt(int row, int col, const QIcon& picture)
{
    m_model->set(row, col, &GridCell::picture, picture);
}

// A cell without a colour of its own, or outside the grid, gets the palette's colour for its
// place: that of a button in the fixed part, the base colour elsewhere.
QColor CFlexGrid::GetCellBackColorAt(int row, int col) const
{
    const GridCell* c = m_model->cell(row, col);
    if (c && c->back.isValid())
        return c->back;
    const bool fixed = row < m_fixedRows || col < m_fixedCols;
    return palette().color(fixed ? QPalette::Button : QPalette::Base);
}

// An invalid colour takes the cell's own away again, and the default shows.
void CFlexGrid::SetCellBackColorAt(int row, int col, const QColor& colour)
{
    m_model->set(row, col, &GridCell::back, colour);
}

bool CFlexGrid::GetCellFontBold() const
{
    return GetCellFontBoldAt(m_row, m_col);
}

bool CFlexGrid::GetCellFontBoldAt(int row, int col) const
{
    const GridCell* c = m_model->cell(row, col);
    return c && c->bold;
}

void CFlexGrid::SetCellFontBold(bool bold)
{
    SetCellFontBoldAt(m_row, m_col, bold);
}

void CFlexGrid::SetCellFontBoldAt(int row, int col, bool bold)
{
    m_model->set(row, col, &GridCell::bold, bold);
}

// The rectangle is in the grid's own coordinates, from which CCellEditor maps it. View positions
// count from the viewport, so its offset is added: with the viewport at x 41 and one unscrolled
// column of 64 before the cell, x is 105. Fixed cells take their place from the header instead.
QRect CFlexGrid::GetCellRect() const
{
    int x, w, y, h;
    if (m_col < m_fixedCols) {
        x = verticalHeader()->geometry().x();
        w = verticalHeader()->width();
    } else {
        x = viewport()->x() + columnViewportPosition(m_col - m_fixedCols);
        w = columnWidth(m_col - m_fixedCols);
    }
    if (m_row < m_fixedRows) {
        y = horizontalHeader()->geometry().y();
        h = horizontalHeader()->height();
    } else {
        y = viewport()->y() + rowViewportPosition(m_row - m_fixedRows);
        h = rowHeight(m_row - m_fixedRows);
    }
    return QRect(x, y, w, h);
}

int CFlexGrid::GetColWidth(int col) const
{
    if (col < m_fixedCols)
        return verticalHeader()->width();
    return columnWidth(col - m_fixedCols);
}

void CFlexGrid::SetColWidth(int col, int pixels)
{
    if (col < 0)
        return;
    if (col < m_fixedCols) {
        // Remembered because a width above 0 allows fitRowHeadings to widen the column later on,
        // while 0 keeps it hidden.
        m_headingWidth = pixels;
        verticalHeader()->setFixedWidth(pixels);
        fitRowHeadings(0, GetRows() - 1);
    } else {
        setColumnWidth(col - m_fixedCols, pixels);
        // The width may end up larger than asked for when the heading needs more room; 0 stays 0.
        fitHeaders(col - m_fixedCols, col - m_fixedCols);
    }
}

// Measures the widest line of a heading, so a line break keeps a column narrow. An empty heading
// needs nothing.
int CFlexGrid::headerTextWidth(int section) const
{
    const QString text = m_model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    if (text.isEmpty())
        return 0;
    QFont font = horizontalHeader()->font();
    // A bold heading has its own font and is wider than the header's normal one would suggest.
    if (const QVariant own = m_model->headerData(section, Qt::Horizontal, Qt::FontRole); own.isValid())
        font = own.value<QFont>();
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The header's frame and the style's margins on either side of the text.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 6;
    // Lines of 30 and 48 pixels with a style margin of 4 give 48 + 2 * 4 + 6 = 62.
    return widest + margin;
}

// Widens columns that cut their heading and never narrows one. The sections are view columns, and
// the range is held within those that exist.
void CFlexGrid::fitHeaders(int first, int last)
{
    if (m_fixedRows == 0)
        return;
    for (int section = std::max(first, 0); section <= last && section < m_model->columnCount(); ++section) {
        const int width = columnWidth(section);
        // A column of width 0 is a hidden one: it stays hidden.
        if (width <= 0 || isColumnHidden(section))
            continue;
        const int needed = headerTextWidth(section);
        if (needed > width)
            setColumnWidth(section, needed);
    }
}

void CFlexGrid::fitRowHeadings(int first, int last)
{
    // Only a width the page set is kept up; a hidden heading column stays hidden.
    if (m_fixedCols == 0 || m_headingWidth <= 0)
        return;
    const QFontMetrics metrics(verticalHeader()->font());
    int widest = 0;
    // These are grid rows, so the corner's text in row 0 is measured along with the row headings.
    for (int r = std::max(first, 0); r <= last && r < m_model->rows(); ++r)
        if (const GridCell* c = m_model->cell(r, 0))
            widest = std::max(widest, metrics.horizontalAdvance(c->text));
    if (widest == 0)
        return;
    const int needed =
        widest + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, verticalHeader()) + 6;
    // setFixedWidth sets the minimum too, so minimumWidth is the width last set, whether or not
    // the layout has run since. The heading column only grows here.
    if (needed > verticalHeader()->minimumWidth())
        verticalHeader()->setFixedWidth(needed);
}

void CFlexGrid::changeEvent(QEvent* event)
{
    // The base class takes in the new font first, then the headings are measured again. A smaller
    // font leaves the widths as they are.
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitHeaders(0, m_model->columnCount() - 1);
        fitRowHeadings(0, GetRows() - 1);
    }
}

void CFlexGrid::SetColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= GetCols())
        return;
    // Entries added on the way stay empty, and data treats those as not set.
    if (m_model->alignments.size() <= size_t(col))
        m_model->alignments.resize(size_t(col) + 1);
    m_model->alignments[size_t(col)] = alignment;
}

int CFlexGrid::GetRowHeight(int row) const
{
    if (row < m_fixedRows)
        return horizontalHeader()->height();
    return rowHeight(row - m_fixedRows);
}

void CFlexGrid::SetRowHeight(int row, int pixels)
{
    if (row < 0)
        return;
    if (row < m_fixedRows)
        horizontalHeader()->setFixedHeight(pixels);
    else
        setRowHeight(row - m_fixedRows, pixels);
}

// Off and on do not nest: the first call with true turns drawing on again, however many with false
// came before.
void CFlexGrid::SetRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    m_model->quiet = !on;
    if (on) {
        // The saved notices go out while updates are still off, so the refitting they cause ends
        // in a single repaint.
        m_model->flush();
        setUpdatesEnabled(true);
        viewport()->update();
    } else {
        setUpdatesEnabled(false);
    }
}

void CFlexGrid::AddItem(const QString& tabSeparated, int index)
{
    // A negative index or one past the end appends; one inside the fixed rows is moved to the
    // first data row.
    if (index < 0 || index > GetRows())
        index = GetRows();
    index = std::max(index, m_fixedRows);
    std::vector<GridCell> row;
    const QStringList parts = tabSeparated.split(u'\t');
    for (const QString& part : parts)
        row.push_back(GridCell{part, {}, false});
    m_model->insertRow(index, std::move(row));
    // m_row is a number and does not follow a row's contents. After an insert above it Qt's index
    // has moved down by one, and this brings the view back to the row with that number.
    syncCurrent(false);
}

void CFlexGrid::RemoveItem(int row)
{
    if (row < m_fixedRows || row >= GetRows())
        return;
    m_model->removeRow(row);
    if (m_row >= GetRows())
        m_row = std::max(m_fixedRows, GetRows() - 1);
    syncCurrent(false);
}

void CFlexGrid::ShowCell(int row, int col)
{
    // A fixed column has no view index, so the first data column stands in for it. A fixed row
    // gives an invalid index, and nothing scrolls.
    const QModelIndex idx = m_model->index(row - m_fixedRows, std::max(col, m_fixedCols) - m_fixedCols);
    if (idx.isValid())
        scrollTo(idx);
}

void CFlexGrid::RequestCellEdit(int row, int col)
{
    // Shown first, so a receiver of the signal finds the cell in view.
    ShowCell(row, col);
    Q_EMIT CellEditRequested(row, col);
}

bool CFlexGrid::IsLockedColor(const QColor& colour)
{
    // The mask drops the alpha byte: an opaque 0xFF808080 compares equal to 0x808080.
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    return rgb == 0x808080 || rgb == 0xC0C0C0 || rgb == 0xD4D0C8;
}

void CFlexGrid::keyPressEvent(QKeyEvent* event)
{
    // Sent before the view acts, so a receiver still sees the cell that was current before an
    // arrow key moves it.
    Q_EMIT KeyDown(event->key(), event->modifiers());
    QTableView::keyPressEvent(event);
}

void CFlexGrid::focusInEvent(QFocusEvent* event)
{
    // The view makes its first cell current when it takes the focus without a current one: a
    // grid without a current row keeps none, so no command acts on a row nobody picked.
    const bool none = !HasCurrentRow();
    {
        const QScopedValueRollback<bool> focusing(m_focusing, none);
        QTableView::focusInEvent(event);
    }
    // m_focusing is down again here. m_row still lies before the data rows, so syncCurrent clears
    // the cell the view picked for itself.
    if (none && currentIndex().isValid())
        syncCurrent();
}

void CFlexGrid::trackMouse(const QPoint& pos)
{
    // Both lookups give -1 beyond the last row or column. It is kept as -1, so it is not taken for
    // the fixed row or column 0.
    const int r = rowAt(pos.y());
    const int c = columnAt(pos.x());
    m_mouseRow = r < 0 ? -1 : r + m_fixedRows;
    m_mouseCol = c < 0 ? -1 : c + m_fixedCols;
}

void CFlexGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    trackMouse(pos);
    QTableView::mousePressEvent(event);
    // The view's current index did not move when it was on the cell pressed already (its row had
    // been picked by its number): that cell becomes the current one all the same.
    if (const QModelIndex pressed = indexAt(pos); pressed.isValid() && pressed == currentIndex())
        adoptCurrent(pressed);
    // Sent last, when the base class and adoptCurrent have settled the current cell:
    // CCellEditor::OnClick reads GetRow and GetCol from it. A press on empty space is reported
    // too.
    Q_EMIT Click();
}

void CFlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    trackMouse(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    Q_EMIT DblClick();
}
