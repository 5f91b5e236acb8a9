#include "gui/pages/secondgrid.h"

#include "core/app/ufapp.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kRowNumberHeader = 90030;
int twipsToPixels(int twips)
{
    return twips / 15;
}
} // namespace

CSecondGrid::CSecondGrid(int gridId, int editId, int comboId, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new CFlexGrid(this);
    m_grid->setObjectName(QString::number(gridId));
    layout->addWidget(m_grid);
    m_edit = new CSubEdit(this);
    m_edit->setObjectName(QString::number(editId));
    m_edit->hide();
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString::number(comboId));
    m_combo->hide();
    m_edit->installEventFilter(this);
    m_combo->installEventFilter(this);
    connect(m_grid, &CFlexGrid::Click, this, &CSecondGrid::OnGridClick);
    connect(m_grid, &CFlexGrid::Scroll, this, &CSecondGrid::HideEditors);
    connect(m_combo, &QComboBox::activated, this, [this] { CommitEditor(); });
}

CSecondGrid::~CSecondGrid() = default;

const GridColumn* CSecondGrid::columnAt(int col) const
{
    return col >= 1 && col <= int(m_columns.size()) ? &m_columns[size_t(col - 1)] : nullptr;
}

void CSecondGrid::SetUp(int rowNumberWidthTwips)
{
    const int cols = int(m_columns.size()) + 1;
    m_grid->SetRedraw(false);
    m_grid->SetRows(1);
    m_grid->SetCols(cols);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(CGridPage::kRowHeightTwips));
    m_grid->SetRowHeight(0, twipsToPixels(CGridPage::kRowHeightTwips));
    m_grid->SetColWidth(0, twipsToPixels(rowNumberWidthTwips));
    m_grid->SetTextMatrix(0, 0, theUf.LoadLangString(kRowNumberHeader));
    for (int c = 1; c < cols; ++c) {
        const GridColumn* column = columnAt(c);
        m_grid->SetColWidth(c, twipsToPixels(column->widthTwips));
        m_grid->SetColAlignment(c, Qt::AlignCenter);
        if (column->header != 0)
            m_grid->SetTextMatrix(0, c, theUf.LoadLangString(column->header));
    }
    m_grid->SetRedraw(true);
    Reload();
}

int CSecondGrid::RecordCount() const
{
    return m_records->UsedCount();
}

int CSecondGrid::SlotOfRow(int row) const
{
    return row >= 1 && row <= int(m_rowSlots.size()) ? m_rowSlots[size_t(row - 1)] : -1;
}

int CSecondGrid::RowOfSlot(int slot) const
{
    const auto it = std::find(m_rowSlots.begin(), m_rowSlots.end(), slot);
    return it == m_rowSlots.end() ? -1 : int(it - m_rowSlots.begin()) + 1;
}

void CSecondGrid::Reload()
{
    HideEditors();
    m_rowSlots.clear();
    if (m_fixedRows)
        for (int s = 0; s < m_records->SlotCount(); ++s)
            m_rowSlots.push_back(s);
    else
        m_rowSlots = m_records->RowSlots();
    const int current = m_grid->GetRow();
    m_grid->SetRedraw(false);
    m_grid->SetRows(int(m_rowSlots.size()) + 1);
    for (int row = 1; row <= int(m_rowSlots.size()); ++row)
        fillRow(row, m_rowSlots[size_t(row - 1)]);
    m_grid->SetRedraw(true);
    if (current >= 1 && current < m_grid->GetRows())
        m_grid->SetRow(current);
}

void CSecondGrid::fillRow(int row, int slot)
{
    m_grid->SetRowHeight(row, twipsToPixels(CGridPage::kRowHeightTwips));
    m_grid->SetTextMatrix(row, 0, QString::number(row));
    const bool used = m_records->InUse(slot);
    for (int c = 1; c <= int(m_columns.size()); ++c) {
        const GridColumn& column = m_columns[size_t(c - 1)];
        m_grid->SetTextMatrix(row, c, used && column.text ? column.text(slot) : QString());
    }
}

void CSecondGrid::HideEditors()
{
    m_open = Open::None;
    if (m_edit->hasFocus() || m_combo->hasFocus())
        m_grid->setFocus();
    m_edit->hide();
    m_combo->hide();
}

void CSecondGrid::SelectRow(int row)
{
    if (row < 1 || row >= m_grid->GetRows())
        return;
    m_grid->SetRow(row);
    m_grid->SetCol(0);
    m_grid->SetColSel(m_grid->GetCols() - 1);
    m_grid->ShowCell(row, 0);
}

void CSecondGrid::placeOverCell(QWidget* editor, int insetTop, int insetHeight, bool fullWidth)
{
    const QRect cell = m_grid->GetCellRect();
    const int x = theUi.GetGridCellLeft(m_grid, 0, 1);
    const int y = theUi.GetGridCellTop(m_grid, 0, 1) + insetTop;
    editor->setGeometry(x, y, cell.width() - (fullWidth ? 0 : 2), std::max(cell.height() - insetHeight, 8));
    editor->raise();
    editor->show();
}

void CSecondGrid::OnGridClick()
{
    CommitEditor();
    const int row = m_grid->GetRow();
    const int col = m_grid->GetCol();
    if (row == 0 || col == 0) {
        HideEditors();
        return;
    }
    OpenEditor(row, col);
}

void CSecondGrid::OpenEditor(int row, int col)
{
    HideEditors();
    const int slot = SlotOfRow(row);
    const GridColumn* column = columnAt(col);
    if (slot < 0 || column == nullptr)
        return;
    // A free row starts with its first column.
    if (!m_records->InUse(slot) && col != 1) {
        col = 1;
        column = columnAt(col);
    }
    if (column->readOnly && column->readOnly(slot))
        return;
    m_grid->SetRow(row);
    m_grid->SetCol(col);
    m_editRow = row;
    m_editCol = col;
    const QString cellText = m_grid->GetTextMatrix(row, col);
    const GridEditor editor = column->editorFor ? column->editorFor(slot) : column->editor;
    if (editor == GridEditor::Text || editor == GridEditor::Number) {
        Q_EMIT EditorOpened();
        if (editor == GridEditor::Number)
            m_edit->SetAllowedChars(QStringLiteral("0123456789") + theUi.DecimalSep(), true);
        else
            m_edit->SetAllowedChars(column->allowedChars, false);
        m_edit->setMaxLength(column->maxLength > 0 ? column->maxLength : 32767);
        m_edit->setText(cellText);
        m_edit->setModified(false);
        m_edit->selectAll();
        placeOverCell(m_edit, 1, 4, false);
        m_open = Open::Edit;
        m_edit->setFocus();
    } else if (editor == GridEditor::Choice) {
        Q_EMIT EditorOpened();
        m_combo->clear();
        const std::vector<GridChoice> choices = column->choicesFor ? column->choicesFor(slot)
                                                : column->choices  ? column->choices()
                                                                   : std::vector<GridChoice>{};
        for (const GridChoice& choice : choices)
            m_combo->addItem(choice.text, choice.data);
        int index = column->choiceValue ? m_combo->findData(column->choiceValue(slot)) : -1;
        if (index < 0)
            index = m_combo->findText(cellText, Qt::MatchExactly | Qt::MatchCaseSensitive);
        m_combo->setCurrentIndex(index);
        m_comboOpenIndex = index;
        placeOverCell(m_combo, -1, 4, true);
        m_open = Open::Combo;
        m_combo->setFocus();
    }
}

void CSecondGrid::CommitEditor()
{
    if (m_open == Open::None)
        return;
    const int row = m_editRow;
    const int slot = SlotOfRow(row);
    const GridColumn* column = columnAt(m_editCol);
    const Open open = m_open;
    const bool changed =
        open == Open::Edit ? m_edit->isModified() : m_combo->currentIndex() != m_comboOpenIndex;
    const QString text = m_edit->text();
    const int index = m_combo->currentIndex();
    HideEditors();
    if (slot < 0 || column == nullptr || !changed)
        return;
    if (open == Open::Edit && column->commitText)
        column->commitText(slot, column->clamp ? column->clamp(text) : text);
    else if (open == Open::Combo && index >= 0 && column->commitChoice)
        column->commitChoice(slot, m_combo->itemData(index).toInt());
    if (m_fixedRows)
        fillRow(row, slot);
    Q_EMIT Committed(slot);
}

int CSecondGrid::Add()
{
    CommitEditor();
    const int slot = m_records->Create();
    if (slot < 0)
        return -1;
    Reload();
    SelectRow(RowOfSlot(slot));
    m_grid->SetTopRow(std::max(1, RowOfSlot(slot)));
    return slot;
}

bool CSecondGrid::DeleteCurrent()
{
    HideEditors();
    if (m_records->UsedCount() <= 1)
        return false;
    const int row = m_grid->GetRow();
    const int slot = SlotOfRow(row);
    if (slot < 0)
        return false;
    m_records->Delete(slot);
    Reload();
    SelectRow(std::min(row, m_grid->GetRows() - 1));
    return true;
}

bool CSecondGrid::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_edit || watched == m_combo) && m_open != Open::None) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                HideEditors();
                return true;
            }
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                !(watched == m_combo && m_combo->view()->isVisible())) {
                CommitEditor();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Focus moving to another control of the page commits; a click on this grid commits
            // through the grid's click.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            QWidget* next = QApplication::focusWidget();
            if (reason != Qt::PopupFocusReason && next != nullptr && next != m_grid && next->isVisible() &&
                window()->isAncestorOf(next))
                CommitEditor();
        }
    }
    return QWidget::eventFilter(watched, event);
}
