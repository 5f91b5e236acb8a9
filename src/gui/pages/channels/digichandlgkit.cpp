/*
 * Lays out labelled controls for channel edit dialogs and drives the stepping from one list row to
 * another. The layout class keeps a running cell count, sends cells to the dialog's grid or to an
 * open group box, and names widgets by control id so that they can be found later. The dialog base
 * turns a row into a channel slot through the number vector, and a subclass loads and stores that
 * slot. Stepping, OK, closing and the in-memory take store the channel only once its name has
 * passed the check.
 */
#include "gui/pages/channels/digichandlgkit.h"

#include "core/app/ufapp.h"
#include "core/channels/channeltable.h"
#include "core/digital/digichanrules.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/controls/controlid.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "gui/pages/formmirror.h"
#include "gui/pages/formpage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

CDigiChanDlgLayout::CDigiChanDlgLayout(QWidget* owner, QGridLayout* grid, int columns)
    : m_owner(owner), m_outer(grid), m_grid(grid), m_parent(owner), m_columns(columns)
{
}

// m_next counts cells, and a cell is two grid columns wide, one for the label and one for the
// control. With three columns, cell 4 lands in row 1 with its label in grid column 2 and its
// control in 3; a control without a label spans both.
void CDigiChanDlgLayout::place(QWidget* label, QWidget* control)
{
    const int row = m_next / m_columns;
    const int col = (m_next % m_columns) * 2;
    if (label) {
        label->setParent(m_parent);
        m_grid->addWidget(label, row, col);
    }
    control->setParent(m_parent);
    m_grid->addWidget(control, row, label ? col + 1 : col, 1, label ? 1 : 2);
    ++m_next;
    // Rows inside a group box belong to the box's grid, so they leave the dialog's row count
    // alone.
    if (m_grid == m_outer)
        m_outerRows = row + 1;
}

int CDigiChanDlgLayout::nextOuterRow() const
{
    return m_outerRows;
}

// A group still open is closed first, so groups never nest. The box takes a fresh row of the
// dialog's grid, and the cell count restarts at 0 for the box's own grid.
void CDigiChanDlgLayout::Group(int id, int caption, const QString& literal)
{
    EndGroup();
    auto* box = new QGroupBox(literal.isEmpty() ? LangText(caption) : literal, m_owner);
    box->setObjectName(QString::number(id));
    const int row = nextOuterRow();
    m_outer->addWidget(box, row, 0, 1, 2 * m_columns);
    m_outerRows = row + 1;
    m_grid = new QGridLayout(box);
    m_parent = box;
    m_next = 0;
}

// Without an open group this changes nothing, so a half-filled row goes on being filled. After
// one, the count moves to a row start: 4 rows used in two columns give cell 8, which is row 4,
// column 0.
void CDigiChanDlgLayout::EndGroup()
{
    if (m_grid == m_outer)
        return;
    m_grid = m_outer;
    m_parent = m_owner;
    // The dialog's own rows go on below the group.
    m_next = m_outerRows * m_columns;
}

void CDigiChanDlgLayout::Check(int id, int caption)
{
    auto* box = new QCheckBox(LangText(caption), m_owner);
    box->setObjectName(QString::number(id));
    place(nullptr, box);
}

void CDigiChanDlgLayout::List(int labelId, int labelText, int id)
{
    auto* label = new QLabel(LangText(labelText), m_owner);
    label->setObjectName(QString::number(labelId));
    auto* combo = new QComboBox(m_owner);
    combo->setObjectName(QString::number(id));
    place(label, combo);
}

void CDigiChanDlgLayout::Edit(int labelId, int labelText, int id, int maxLength, int spinId)
{
    Edit(labelText, id, {.label = labelId, .spin = spinId, .maxLength = maxLength});
}

// The edit and its optional spin share one box, so place() counts them as a single cell; the
// stretch of 1 gives the edit the spare width.
void CDigiChanDlgLayout::Edit(int labelText, int id, const ControlLayout& layout)
{
    const FormItem item = EditItem(id, labelText, layout);
    auto* label = new QLabel(LangText(labelText), m_owner);
    label->setObjectName(QString::number(item.label));
    auto* box = new QWidget(m_owner);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(NewItemEdit(item, box), 1);
    if (item.spin != 0)
        row->addWidget(NewItemSpin(item, box));
    place(label, box);
}

void CDigiChanDlgLayout::Literal(int labelId, const QString& caption, int id, int maxLength)
{
    auto* label = new QLabel(caption, m_owner);
    label->setObjectName(QString::number(labelId));
    auto* edit = new CSubEdit(m_owner);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(maxLength);
    place(label, edit);
}

void CDigiChanDlgLayout::Button(int id, int caption)
{
    place(nullptr, IdButton(id, LangText(caption), m_owner));
}

// With 5 rows, 6 gives 1, 0 gives 5 and 3 stays 3. An empty list also gives 1, so the caller still
// has to check that the row exists.
int WrapRow(int row, int rows)
{
    if (rows < 1)
        return 1;
    if (row > rows)
        return 1;
    if (row < 1)
        return rows;
    return row;
}

CRowStepChanDlg::CRowStepChanDlg(CMachineData& data, std::vector<int> rowNumbers, int list, QWidget* parent)
    : QDialog(parent), m_data(data), m_rowNumbers(std::move(rowNumbers)), m_list(list)
{
}

// Up raises the row number and Down lowers it. The row edit is looked up by its object name, so it
// has to be in the dialog before this runs, or it stays editable.
void CRowStepChanDlg::addRowArrows(QGridLayout* grid, int column)
{
    auto* up = new QToolButton(this);
    up->setObjectName(QStringLiteral("1438"));
    up->setArrowType(Qt::UpArrow);
    grid->addWidget(up, 0, column);
    connect(up, &QToolButton::clicked, this, [this] { Step(+1); });
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    grid->addWidget(down, 1, column);
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
    if (auto* e = findChild<QLineEdit*>(QString::number(kRowEdit)))
        e->setReadOnly(true);
}

void CRowStepChanDlg::addOkAndArrows(CDigiChanDlgLayout& layout, QGridLayout* grid, int arrowColumn)
{
    layout.Button(kOk, 90008);
    layout.Button(1043, 90040);
    addRowArrows(grid, arrowColumn);
    m_form.Enable(1043, false);
}

void CRowStepChanDlg::attachMirror()
{
    m_mirror = new CFormMirror(m_form, this);
    m_mirror->Attach();
}

// Entry 0 of the numbers is the heading row, so six entries mean rows 1 to 5. The size is cast to
// int before 1 is taken off, which makes an empty vector give -1 and not a huge unsigned value.
// Channel numbers start at 1 and slots at 0; a number outside 1 to MAX_CHANNELS loads nothing.
void CRowStepChanDlg::ShowRow(int row)
{
    m_row = WrapRow(row, int(m_rowNumbers.size()) - 1);
    const int number = m_row < int(m_rowNumbers.size()) ? m_rowNumbers[size_t(m_row)] : 0;
    if (number < 1 || number > MAX_CHANNELS)
        return;
    m_form.SetText(kRowEdit, QString::number(m_row));
    loadChannel(number - 1);
}

// An empty name is refused before the search. The search skips the channel being edited, which
// would otherwise clash with its own stored name, and channels of other lists, which may share a
// name; it ends at the first match.
int CRowStepChanDlg::nameRefusal() const
{
    const QString name = m_form.Text(kName);
    int refusal = name.isEmpty() ? TEXT_NAME_EMPTY : 0;
    for (int i = 0; refusal == 0 && i < MAX_CHANNELS; ++i)
        if (i != m_slot && ChannelListOf(m_data.m_channels[i]) == m_list &&
            ChannelNameText(m_data.m_channels[i].Name) == name)
            refusal = TEXT_CHANNEL_NAME_TAKEN;
    return refusal;
}

bool CRowStepChanDlg::checkName()
{
    const int refusal = nameRefusal();
    if (refusal == 0)
        return true;
    theUi.ShowMessage(refusal);
    if (QWidget* w = m_mirror->Widget(kName); w && w->isVisible())
        w->setFocus();
    return false;
}

bool CRowStepChanDlg::Step(int delta)
{
    if (!checkName())
        return false;
    // Stored before the move, because ShowRow loads the next channel over the form.
    SaveChannel();
    ShowRow(m_row + delta);
    return true;
}

bool CRowStepChanDlg::OnOk()
{
    if (!checkName())
        return false;
    SaveChannel();
    accept();
    return true;
}

// A dialog already accepted has stored its channel in OnOk, so nothing is left to take. A refusal
// is shown without moving the focus, unlike in checkName().
bool CRowStepChanDlg::TakeEditInMemory()
{
    if (result() == QDialog::Accepted)
        return true;
    if (const int refusal = nameRefusal(); refusal != 0) {
        theUi.ShowMessage(refusal);
        return false;
    }
    // The widgets no longer follow the form.
    m_form.SetListener(nullptr);
    SaveChannel();
    return true;
}

// accept() sets the result, so a close after OK passes without a second store. Any other close
// stores as OK does, and a refused name keeps the dialog open.
void CRowStepChanDlg::closeEvent(QCloseEvent* event)
{
    if (result() == QDialog::Accepted || OnOk())
        event->accept();
    else
        event->ignore();
}

// Escape is swallowed, as QDialog would reject the dialog and drop the edits. Return and Enter
// count only with the focus on OK; passed on, they could press a default button from another
// field.
void CRowStepChanDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (QWidget* ok = m_mirror->Widget(kOk); ok && ok->hasFocus())
            OnOk();
        return;
    }
    QDialog::keyPressEvent(event);
}
