#include "gui/pages/channels/digichandlgkit.h"

#include "core/app/ufapp.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
QString text(int number)
{
    return theUf.LoadLangString(number);
}
} // namespace

CDigiChanDlgLayout::CDigiChanDlgLayout(QWidget* owner, QGridLayout* grid, int columns)
    : m_owner(owner), m_grid(grid), m_columns(columns)
{
}

void CDigiChanDlgLayout::place(QWidget* label, QWidget* control)
{
    const int row = m_next / m_columns;
    const int col = (m_next % m_columns) * 2;
    if (label)
        m_grid->addWidget(label, row, col);
    m_grid->addWidget(control, row, label ? col + 1 : col, 1, label ? 1 : 2);
    ++m_next;
}

void CDigiChanDlgLayout::Check(int id, int caption)
{
    auto* box = new QCheckBox(text(caption), m_owner);
    box->setObjectName(QString::number(id));
    place(nullptr, box);
}

void CDigiChanDlgLayout::List(int labelId, int labelText, int id)
{
    auto* label = new QLabel(text(labelText), m_owner);
    label->setObjectName(QString::number(labelId));
    auto* combo = new QComboBox(m_owner);
    combo->setObjectName(QString::number(id));
    place(label, combo);
}

void CDigiChanDlgLayout::Edit(int labelId, int labelText, int id, int maxLength, int spinId)
{
    auto* label = new QLabel(text(labelText), m_owner);
    label->setObjectName(QString::number(labelId));
    auto* box = new QWidget(m_owner);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* edit = new CSubEdit(box);
    edit->setObjectName(QString::number(id));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    row->addWidget(edit, 1);
    if (spinId != 0) {
        auto* spin = new CSubSpin(box);
        spin->setObjectName(QString::number(spinId));
        row->addWidget(spin);
    }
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
    auto* b = new QPushButton(text(caption), m_owner);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    place(nullptr, b);
}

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
