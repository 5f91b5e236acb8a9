/*
 * Narrows a grid or pick list to the entries that contain the typed filter texts. An Attach call
 * stores the widgets and the text source; after that each edit's textChanged emits FilterChanged
 * and then calls Refresh, which picks the rebuild from what was attached. With a source, the
 * rebuild walks positions, reads a 1-based record number at each, and fetches that record's texts.
 * A grid attached without a source is filtered by deleting rows, so the page must fill it before
 * it calls FilterGridRows.
 */
#include "gui/controls/gridfind.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "gui/controls/flexgrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

constexpr int kFilteredRowHeight = 21;
constexpr int kNarrowColumn = 25;

// Only the text is lowered here, so the filter must arrive trimmed and in lower case, as
// filterTexts delivers it. An empty filter matches everything.
bool matches(const QString& text, const QString& filter)
{
    return filter.isEmpty() || text.toLower().contains(filter);
}

} // namespace

CGridFind::CGridFind(QObject* parent) : QObject(parent) {}

bool CGridFind::AttachGrid(QWidget* page, CFlexGrid* grid, int mode, int recordCount, RowTextSource source)
{
    m_page = page;
    m_grid = grid;
    m_mode = mode;
    m_recordCount = recordCount;
    m_source = std::move(source);
    createFilterRow();
    return true;
}

// The null source makes Refresh do nothing for this grid; the page's handler of FilterChanged does
// the work.
bool CGridFind::AttachGridInPlace(QWidget* page, CFlexGrid* grid, int mode)
{
    return AttachGrid(page, grid, mode, 0, nullptr);
}

bool CGridFind::AttachList(QWidget* page, QLineEdit* filterEdit, QListWidget* resultList,
                           QListWidget* chosenList, int mode, int recordCount, RowTextSource source)
{
    m_page = page;
    m_listEdit = filterEdit;
    m_result = resultList;
    m_chosen = chosenList;
    m_mode = mode;
    m_recordCount = recordCount;
    m_source = std::move(source);
    if (m_listEdit)
        connect(m_listEdit, &QLineEdit::textChanged, this, [this] {
            // Emitted before Refresh, so directly connected slots run before the list is rebuilt.
            Q_EMIT FilterChanged();
            Refresh();
        });
    return true;
}

// Refresh tests m_source3 before m_result, because AttachList sets m_result here too.
bool CGridFind::AttachList3(QWidget* page, QLineEdit* filterEdit, QListWidget* resultList,
                            QListWidget* chosenList, int count1, int count2, int count3,
                            RowTextSource3 source)
{
    m_counts[0] = count1;
    m_counts[1] = count2;
    m_counts[2] = count3;
    m_source3 = std::move(source);
    return AttachList(page, filterEdit, resultList, chosenList, 2, count1, nullptr);
}

void CGridFind::createFilterRow()
{
    if (!m_page || !m_grid)
        return;
    // Column 0 gets no edit, so edit i belongs to grid column i + 1: 5 columns give 4 edits. The
    // grid needs its column count before it is attached.
    const int filters = std::min(m_grid->GetCols() - 1, int(kMaxFilters));
    for (int i = 0; i < filters; ++i) {
        // The page owns the edits and the caption as their Qt parent; m_edits and m_caption only
        // point to them.
        auto* edit = new QLineEdit(m_page);
        edit->setObjectName(QString::number(kFilterEditId));
        edit->setFrame(true);
        connect(edit, &QLineEdit::textChanged, this, [this] {
            Q_EMIT FilterChanged();
            Refresh();
        });
        m_edits.push_back(edit);
    }
    m_caption = new QLabel(theUf.LoadLangString(90053), m_page);
    m_caption->setObjectName(QString::number(kCaptionId));
    m_caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, &CGridFind::Relayout);
    connect(m_grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, &CGridFind::Relayout);
    Relayout();
    // Child widgets added to a page that is already visible stay hidden until shown explicitly.
    for (QLineEdit* e : m_edits)
        e->show();
    m_caption->show();
}

// Takes a grid column counted with the fixed one, while the view counts data columns only: with
// one fixed column, grid column 3 is view section 2. The page must be an ancestor of the grid for
// mapTo to work.
int CGridFind::GetColumnLeft(CFlexGrid* grid, int column) const
{
    if (!grid || !m_page)
        return 0;
    const int fixed = grid->GetFixedCols();
    int x;
    if (column < fixed)
        x = grid->verticalHeader()->isVisible() ? grid->verticalHeader()->x() : grid->viewport()->x();
    else
        x = grid->viewport()->x() + grid->columnViewportPosition(column - fixed);
    return grid->mapTo(m_page, QPoint(x, 0)).x();
}

void CGridFind::Relayout()
{
    if (!m_grid || !m_page || m_edits.empty())
        return;
    const int y = m_grid->mapTo(m_page, QPoint(0, 0)).y() - 26;
    for (int i = 0; i < int(m_edits.size()); ++i) {
        int w = m_grid->GetColWidth(i + 1);
        // A hidden or very narrow column gets an edit of zero width, but the edit stays in m_edits
        // so that the indexes still match the columns.
        if (w <= kNarrowColumn)
            w = 0;
        // One percent of the width, kept within 1 to 5: a 250 pixel column gives a margin of 2 and
        // an edit 246 wide. At width 0 the margin is 1, hence the max with 0 below.
        const int margin = std::clamp(int(w * 0.01), 1, 5);
        const int x = GetColumnLeft(m_grid, i + 1);
        m_edits[size_t(i)]->setGeometry(x + margin, y, std::max(0, w - 2 * margin), 20);
    }
    const int first = m_edits.front()->x();
    m_caption->setGeometry(first - 52, y + 5, 50, 20);
}

QLineEdit* CGridFind::FilterEdit(int index) const
{
    return index >= 0 && index < int(m_edits.size()) ? m_edits[size_t(index)] : nullptr;
}

// One entry per edit, in column order and with blanks kept as empty entries, so callers can index
// it by column.
QStringList CGridFind::filterTexts() const
{
    QStringList out;
    for (QLineEdit* e : m_edits)
        out.append(e->text().trimmed().toLower());
    return out;
}

bool CGridFind::chosenHas(int data) const
{
    if (!m_chosen)
        return false;
    for (int i = 0; i < m_chosen->count(); ++i)
        if (m_chosen->item(i)->data(Qt::UserRole).toInt() == data)
            return true;
    return false;
}

void CGridFind::Refresh()
{
    if (m_grid) {
        if (m_source)
            ApplyGridFilter();
    } else if (m_source3) {
        ApplyListFilter3();
    } else if (m_result) {
        ApplyListFilter();
    }
}

void CGridFind::ApplyGridFilter()
{
    if (!m_grid || !m_source)
        return;
    const QStringList filters = filterTexts();
    const int cols = m_grid->GetCols();
    const int textCols = cols - 1;
    std::vector<QStringList> kept;
    for (int r = 0; r < m_recordCount; ++r) {
        // r is a position in the display order, not the record. If position 0 gives "5", the texts
        // come from record index 4. Source columns start at 0 without the row heading, so the
        // number is column cols - 2 here but cols - 1 in the grid.
        QString numberText;
        m_source(r, cols - 2, &numberText);
        const int n = theUf.LeadingInt(numberText);
        if (numberText.trimmed().isEmpty() || n < 1 || n > m_recordCount)
            continue;
        QStringList texts;
        bool keep = true;
        // Stops at the first mismatch, so texts is complete only for a kept record; the fill loop
        // below relies on that when it reads every column with at().
        for (int j = 0; j < textCols && keep; ++j) {
            QString t;
            m_source(n - 1, j, &t);
            if (j < filters.size() && !matches(t, filters.at(j)))
                keep = false;
            texts.append(t);
        }
        if (keep)
            kept.push_back(std::move(texts));
    }

    // The record the user is on stays current where it is still shown, with the cells it had
    // highlighted; hidden, no row is current.
    const int numberCol = cols - 1;
    // Read before the rows are rewritten, since afterwards the same row index may hold another
    // record. The number text finds the record again.
    const CFlexGrid::Current current = m_grid->GetCurrent();
    const QString currentRecord =
        m_grid->HasCurrentRow() ? m_grid->GetTextMatrix(current.row, numberCol) : QString();
    // The earlier state is put back at the end, so a page that had already suspended drawing keeps
    // it suspended.
    const bool redraw = m_grid->GetRedraw();
    m_grid->SetRedraw(false);
    m_grid->SetRows(1 + int(kept.size()));
    for (int i = 0; i < int(kept.size()); ++i) {
        const int gridRow = i + 1;
        m_grid->SetRowHeight(gridRow, kFilteredRowHeight);
        m_grid->SetTextMatrix(gridRow, 0, QString::number(gridRow));
        for (int j = 0; j < textCols; ++j)
            m_grid->SetTextMatrix(gridRow, j + 1, kept[size_t(i)].at(j));
    }
    if (m_grid->GetRows() > 1)
        m_grid->SetTopRow(1);
    const QColor face = m_grid->palette().color(QPalette::Button);
    for (int c = 0; c < cols; ++c) {
        m_grid->SetCellBackColorAt(0, c, face);
        m_grid->SetCellFontBoldAt(0, c, true);
    }
    const int row = currentRecord.isEmpty() ? -1 : m_grid->FindRow(numberCol, currentRecord);
    // Excludes both -1 for not found and the header row 0.
    if (row > 0)
        m_grid->SetCurrent({row, current.col, current.colSel});
    else
        m_grid->ClearCurrent();
    m_grid->SetRedraw(redraw);
}

// Here the source gives the name in column 0 and the record number in column 1. Records already in
// the chosen list are left out.
void CGridFind::ApplyListFilter()
{
    if (!m_result || !m_source)
        return;
    const QString filter = m_listEdit ? m_listEdit->text().trimmed().toLower() : QString();
    m_result->clear();
    for (int r = 0; r < m_recordCount; ++r) {
        QString numberText;
        m_source(r, 1, &numberText);
        const int n = theUf.LeadingInt(numberText);
        if (numberText.trimmed().isEmpty() || n < 1 || n > m_recordCount)
            continue;
        QString name;
        m_source(n - 1, 0, &name);
        if (matches(name, filter) && !chosenHas(n)) {
            // Passing the list as parent appends the item to it and gives the list ownership.
            auto* item = new QListWidgetItem(name, m_result);
            item->setData(Qt::UserRole, n);
        }
    }
}

void CGridFind::ApplyListFilter3()
{
    if (!m_result || !m_source3)
        return;
    const QString filter = m_listEdit ? m_listEdit->text().trimmed().toLower() : QString();
    const bool twoKinds =
        g_byRadioSubType == 18 || g_byRadioSubType == 20 || g_byRadioSubType == 50 || g_byRadioSubType == 52;
    m_result->clear();
    for (int kind = 1; kind <= (twoKinds ? 2 : 1); ++kind) {
        const int count = m_counts[kind - 1];
        for (int r = 0; r < count; ++r) {
            QString numberText;
            m_source3(kind, r, 1, &numberText);
            const int n = theUf.LeadingInt(numberText);
            if (numberText.trimmed().isEmpty() || n < 1 || n > count)
                continue;
            // The offset keeps equal numbers of the two kinds apart in the chosen list: number 5
            // is stored as 5 for kind 1 and as 0x2005 for kind 2.
            const int data = kind == 2 ? n + kKind2DataOffset : n;
            QString name;
            m_source3(kind, n - 1, 0, &name);
            if (matches(name, filter) && !chosenHas(data)) {
                auto* item = new QListWidgetItem(name, m_result);
                item->setData(Qt::UserRole, data);
            }
        }
    }
}

void CGridFind::FilterGridRows()
{
    if (!m_grid)
        return;
    const QStringList filters = filterTexts();
    const bool redraw = m_grid->GetRedraw();
    m_grid->SetRedraw(false);
    // Taken before any removal, so the loop ends after at most this many passes even though the
    // row count shrinks.
    const int steps = m_grid->GetRows();
    int row = 1;
    for (int s = 0; s < steps && row < m_grid->GetRows(); ++s) {
        bool keep = true;
        for (int j = 0; j < filters.size() && keep; ++j)
            keep = matches(m_grid->GetTextMatrix(row, j + 1), filters.at(j));
        // Advances only past a kept row, because a removal moves the next row into this index. If
        // row 2 of 3 fails, the old row 3 becomes row 2 and is tested next.
        if (keep)
            ++row;
        else
            m_grid->RemoveItem(row);
    }
    if (m_grid->GetRows() > 1)
        m_grid->SetTopRow(1);
    m_grid->SetRedraw(redraw);
}
