/*
 * Floats one of three child widgets over the grid's current cell and turns clicks, keys, wheel
 * turns and focus changes into opening, committing or dropping a value. Events come in through an
 * event filter on the grid, its viewport and the editors, and through the grid's Click and Scroll
 * signals. The Open functions fill a widget and end in place, which records the kind and the cell;
 * Commit reads that state back through value, hands it to the owner's committer, and Close resets
 * the kind. Committers and openers may open or close editors themselves, so the state is looked at
 * again after they ran.
 */
#include "gui/controls/celleditor.h"

#include "gui/controls/flexgrid.h"
#include "gui/controls/qtcombox.h"
#include "gui/controls/subedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Stands for "no limit" when the caller gives 0 or less. It has to be set again at each opening,
// because the one widget still has the limit of the cell it served before.
constexpr int kNoLimit = 32767;

// Gives null for an id of 0, so code that uses an editor has to allow for one that was never made.
// The host owns the widget, which stays hidden until place shows it.
template <class W> W* makeEditor(QWidget* host, int id)
{
    if (id == 0)
        return nullptr;
    auto* editor = new W(host);
    editor->setObjectName(QString::number(id));
    editor->hide();
    return editor;
}

// Filling an empty combo box can make its first entry current, so the callers set the index and
// the text after this.
void fill(QComboBox* list, const std::vector<CellChoice>& entries)
{
    list->clear();
    for (const CellChoice& entry : entries)
        list->addItem(entry.text, entry.data);
}

} // namespace

// The editor widgets become siblings of the grid when it has a parent, so they can lie over its
// headers and viewport alike. This object itself belongs to the grid.
CCellEditor::CCellEditor(CFlexGrid* grid, Ids ids) : QObject(grid), m_grid(grid)
{
    QWidget* host = grid->parentWidget() ? grid->parentWidget() : grid;
    m_edit = makeEditor<CSubEdit>(host, ids.edit);
    m_list = makeEditor<QComboBox>(host, ids.list);
    m_tone = makeEditor<CQtCombox>(host, ids.tone);
    for (QWidget* editor :
         {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_tone)})
        if (editor)
            editor->installEventFilter(this);
    // Keys arrive at the grid itself and wheel events at its viewport, so both are watched.
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    connect(grid, &CFlexGrid::Click, this, &CCellEditor::OnClick);
    connect(grid, &CFlexGrid::Scroll, this, [this] {
        if (!IsOpen())
            return;
        if (m_scrollCommits)
            Commit();
        else
            Close();
    });
    // A choice from a list is the value: it commits at once.
    if (m_list)
        connect(m_list, &QComboBox::activated, this, [this] {
            // activated is sent for a user's choice, not for the setCurrentIndex calls made while
            // opening, so filling the list commits nothing.
            if (m_open == Kind::List)
                Commit();
        });
    if (m_tone)
        connect(m_tone, &QComboBox::activated, this, [this] {
            if (m_open == Kind::Tone)
                Commit();
        });
}

// The last step of the Open functions; they have closed the previous editor and filled this one by
// now.
void CCellEditor::place(QWidget* editor, Kind kind, int row, int col, int insetTop, bool fullWidth)
{
    // Scrolled into view while still closed: the scroll closes (or commits) nothing.
    m_grid->SetRow(row);
    m_grid->SetCol(col);
    m_grid->ShowCell(row, col);
    m_open = kind;
    m_row = row;
    m_col = col;
    // GetCellRect measures the grid's current cell, so the row and column are set and scrolled to
    // first. A cell 22 pixels high gives an editor of 18, which an insetTop of 2 centres; a cell
    // of 6 still gives 8.
    const QRect cell = m_grid->GetCellRect();
    const QPoint at = m_grid->mapTo(editor->parentWidget(), cell.topLeft());
    editor->setGeometry(at.x(), at.y() + insetTop, cell.width() - (fullWidth ? 0 : 2),
                        std::max(cell.height() - 4, 8));
    editor->raise();
    editor->show();
    editor->setFocus();
    Q_EMIT Opened();
}

void CCellEditor::OpenEdit(int row, int col, const QString& text, const EditOptions& options)
{
    // Whatever is open goes without a commit. OnClick and Walk have committed before they call the
    // opener; another caller who wants the old value must call Commit first.
    Close();
    if (!m_edit)
        return;
    m_edit->SetAllowedChars(options.allowedChars, options.caseSensitive);
    // The grid checks what the cell takes as it commits it.
    if (options.decimal) {
        m_edit->SetNumberField(true, false);
        m_edit->SetEmptyTaken(options.emptyTaken);
    } else {
        m_edit->SetTextField();
    }
    m_edit->setMaxLength(options.maxLength > 0 ? options.maxLength : kNoLimit);
    m_edit->setReadOnly(options.readOnly);
    m_edit->setText(text);
    // value reports this flag as changed, so it starts cleared and then tells of the user's typing
    // alone.
    m_edit->setModified(false);
    m_edit->selectAll();
    place(m_edit, Kind::Edit, row, col, 2, false);
}

void CCellEditor::OpenList(int row, int col, const std::vector<CellChoice>& entries, int index)
{
    Close();
    if (!m_list)
        return;
    m_list->setEditable(false);
    fill(m_list, entries);
    m_list->setCurrentIndex(index);
    // Read back from the widget, as it may not have taken the index asked for; value compares with
    // what was really shown.
    m_openIndex = m_list->currentIndex();
    m_openText = m_list->currentText();
    place(m_list, Kind::List, row, col, 0, true);
}

void CCellEditor::OpenEditableList(int row, int col, const std::vector<CellChoice>& entries,
                                   const QString& text, int maxLength)
{
    Close();
    if (!m_list)
        return;
    // Comes first: a list that is not editable has no line edit to set the length on.
    m_list->setEditable(true);
    m_list->lineEdit()->setMaxLength(maxLength > 0 ? maxLength : kNoLimit);
    fill(m_list, entries);
    // The match ignores case, and the text goes in after the index, which writes its own entry
    // into the line edit. With the entries Low and High and the text "high", index 1 is current
    // while the edit still shows "high".
    m_list->setCurrentIndex(m_list->findText(text, Qt::MatchFixedString));
    m_list->setEditText(text);
    m_openIndex = m_list->currentIndex();
    m_openText = text;
    place(m_list, Kind::List, row, col, 0, true);
}

void CCellEditor::OpenTone(int row, int col, const std::vector<CellChoice>& entries, const QString& text)
{
    Close();
    if (!m_tone)
        return;
    fill(m_tone, entries);
    // The cell's text, whether the list has it or not.
    m_tone->setCurrentIndex(m_tone->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Follows the index for the same reason as in OpenEditableList: choosing an entry replaces the
    // edit's text.
    m_tone->setEditText(text);
    m_openText = text;
    place(m_tone, Kind::Tone, row, col, 0, true);
}

// Changes nothing in the widgets, so Held can call it at any moment. With no editor open the kind
// is None and the row and column are those of the last one.
CCellEditor::Value CCellEditor::value() const
{
    Value v{.kind = m_open, .row = m_row, .col = m_col};
    switch (m_open) {
    case Kind::None:
        break;
    case Kind::Edit:
        v.text = m_edit->text();
        v.changed = m_edit->isModified();
        break;
    case Kind::List:
        v.index = m_list->currentIndex();
        // No entry means no item data, and the 0 given then may also be a real entry's data: look
        // at index first.
        v.data = v.index >= 0 ? m_list->itemData(v.index).toInt() : 0;
        v.text = m_list->currentText();
        // Typing into an editable list can leave the index where it was, so its text is compared
        // as well.
        v.changed = v.index != m_openIndex || (m_list->isEditable() && v.text != m_openText);
        break;
    case Kind::Tone:
        v.text = m_tone->currentText().trimmed();
        v.changed = m_tone->currentText() != m_openText;
        break;
    }
    return v;
}

// Having nothing open counts as success, so callers can go on. Without a committer the value is
// taken as accepted and the editor just closes.
bool CCellEditor::Commit()
{
    if (m_open == Kind::None)
        return true;
    // Completed before value reads it, so the committer gets the full code. Held leaves this out
    // and may return half-typed text.
    if (m_open == Kind::Tone)
        m_tone->NormalizeText();
    const Value v = value();
    // Kept, with the row and column in v, to recognise after the committer whether the same editor
    // is still open over the same cell.
    QWidget* const open = openWidget();
    if (m_committer && !m_committer(v))
        return false;
    // The committer may have closed it, or opened another editor: that one stays.
    if (openWidget() == open && m_row == v.row && m_col == v.col)
        Close();
    return true;
}

std::optional<CCellEditor::Value> CCellEditor::Held() const
{
    if (m_open == Kind::None)
        return std::nullopt;
    return value();
}

void CCellEditor::Drop()
{
    const int row = m_row, col = m_col;
    Close();
    // Runs after Close, so the owner may open an editor again from here.
    if (m_dropped)
        m_dropped(row, col);
}

void CCellEditor::Close()
{
    // Closed first, so the focus leaving a hidden editor commits nothing; the grid keeps it.
    m_open = Kind::None;
    for (QWidget* editor :
         {static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_tone)}) {
        if (!editor)
            continue;
        // The focus may sit on a widget inside the editor. It is moved before the hide, since Qt
        // hands the focus of a widget being hidden to the next one in the focus chain.
        if (editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget()))
            m_grid->setFocus();
        editor->hide();
    }
}

// The kind's number is the index, so a new Kind needs its entry here at the same position. Null
// means that no editor is open.
QWidget* CCellEditor::openWidget() const
{
    // By Kind: None, Edit, List, Tone.
    QWidget* const editors[] = {nullptr, m_edit, m_list, m_tone};
    return editors[int(m_open)];
}

void CCellEditor::OnClick()
{
    // A refused value keeps its editor open.
    if (!Commit())
        return;
    const int row = m_grid->GetRow();
    const int col = m_grid->GetCol();
    // Commit has closed the old editor by now; this Close is for one the committer may have opened
    // itself.
    if (row < m_grid->GetFixedRows() || col < m_grid->GetFixedCols()) {
        Close();
        return;
    }
    if (m_opener)
        m_opener(row, col);
}

bool CCellEditor::Walk(bool forward)
{
    // Read before the commit, because the committer may move the grid's current cell or open
    // another editor.
    int row = IsOpen() ? m_row : m_grid->GetRow();
    int col = IsOpen() ? m_col : m_grid->GetCol();
    if (!Commit())
        return false;
    const int firstRow = m_grid->GetFixedRows(), firstCol = m_grid->GetFixedCols();
    const int rows = m_grid->GetRows(), cols = m_grid->GetCols();
    // Nowhere to walk is still true; false is kept for a refused commit.
    if (rows <= firstRow || cols <= firstCol || !m_opener)
        return true;
    // The grid may stand on a fixed cell, or the committer may have removed rows, so the start is
    // pulled into the data cells.
    row = std::clamp(row, firstRow, rows - 1);
    col = std::clamp(col, firstCol, cols - 1);
    // One step for each data cell ends the walk back at its start when nothing opens: 10 rows and
    // 4 columns with one of each fixed give 9 * 3 = 27 steps.
    const int cells = (rows - firstRow) * (cols - firstCol);
    for (int step = 0; step < cells; ++step) {
        // The conditions themselves move col. In that grid, forward from row 9, column 3 wraps to
        // row 1, column 1, and backward goes the other way round.
        if (forward && ++col >= cols) {
            col = firstCol;
            row = row + 1 < rows ? row + 1 : firstRow;
        } else if (!forward && --col < firstCol) {
            col = cols - 1;
            row = row - 1 >= firstRow ? row - 1 : rows - 1;
        }
        if (m_grid->GetColWidth(col) <= 0)
            continue;
        m_grid->SetRow(row);
        m_grid->SetCol(col);
        // An opener that leaves the cell alone keeps IsOpen false, and the walk goes on to the
        // next one.
        m_opener(row, col);
        if (IsOpen())
            break;
    }
    return true;
}

bool CCellEditor::isEditor(QObject* watched) const
{
    // The null test matters: an editor that was not made is null too and would match.
    return watched != nullptr && (watched == m_edit || watched == m_list || watched == m_tone);
}

// True swallows the key; false lets it go on to the widget it was meant for.
bool CCellEditor::onKey(QObject* watched, int key)
{
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Left to Qt's own focus change, unless SetTabFromGrid is on or an editor is open.
        if (watched == m_grid && !(m_tabFromGrid || IsOpen()))
            return false;
        Walk(key == Qt::Key_Tab);
        return true;
    }
    // From here on the keys belong to an open editor; Enter and Escape on the grid pass through.
    if (watched == m_grid || !IsOpen())
        return false;
    if (key == Qt::Key_Escape) {
        Drop();
        return true;
    }
    // A list's own drop-down takes Enter while it is shown.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const auto* list = qobject_cast<const QComboBox*>(openWidget());
        if (list && list->view()->isVisible())
            return false;
        // The key is swallowed even when the value is refused, so Enter does not go on to a
        // dialog's default button.
        Commit();
        return true;
    }
    return false;
}

void CCellEditor::onFocusOut(QObject* watched, int reason)
{
    // The popup reason is a list opening its own drop-down. Close has set the kind to None before
    // it hides an editor, so that focus change ends here too.
    if (!IsOpen() || watched != openWidget() || reason == Qt::PopupFocusReason)
        return;
    // A click on the grid commits through the click; focus inside the editor (a list's own
    // line edit) stays.
    QWidget* next = QApplication::focusWidget();
    if (next == m_grid || (next && openWidget()->isAncestorOf(next)))
        return;
    // With a scope set, a null next (no widget has the focus) leaves the editor open; without one
    // it commits.
    if (m_scope && !(next && next->isVisible() && m_scope->isAncestorOf(next)))
        return;
    Commit();
}

// The size of delta does not count, its sign does. True is returned even at either end, so the
// view never adds its own scrolling of several rows.
bool CCellEditor::onWheel(int delta)
{
    if (!m_wheelRows || delta == 0)
        return false;
    // One row a notch; towards the user moves down.
    const int top = m_grid->GetTopRow() + (delta < 0 ? 1 : -1);
    // At top row 1 a turn away from the user would give 0, which is not taken.
    if (top >= 1 && top <= m_grid->GetRows() - 1)
        m_grid->SetTopRow(top);
    return true;
}

bool CCellEditor::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        if (watched == m_grid->viewport())
            return onWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        break;
    case QEvent::KeyPress:
        if (watched == m_grid || isEditor(watched))
            return onKey(watched, static_cast<QKeyEvent*>(event)->key());
        break;
    // Not swallowed, so the editor still handles its own loss of focus.
    case QEvent::FocusOut:
        if (isEditor(watched))
            onFocusOut(watched, static_cast<QFocusEvent*>(event)->reason());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
