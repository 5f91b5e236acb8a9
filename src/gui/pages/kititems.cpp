/*
 * Builds the row widgets and names each from its form item: the arrows' holder by the spin id, the
 * rest by the item id. Typing and arrows meet in the span edit's Step, which gets 0 to settle a
 * typed value and 1 or -1 to move it.
 */
#include "gui/pages/kititems.h"

#include "core/pagekit/spanrow.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/spanedit.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>

CSpanEdit* NewItemSpanEdit(const FormItem& item, QWidget* parent, QWidget** arrows)
{
    auto* edit = new CSpanEdit(parent);
    edit->setObjectName(QString::number(item.id));
    edit->SetRule(SpanRuleOf(item), item.maxLength);
    edit->setMaximumWidth(90);
    // Only a value the user typed is corrected: one loaded out of range stays as stored.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        if (edit->isModified())
            edit->Step(0);
    });
    *arrows = nullptr;
    // A spin id of 0 means a row without arrows; the out pointer is null by then, so the caller
    // can test it.
    if (item.spin == 0)
        return edit;
    *arrows = new QWidget(parent);
    (*arrows)->setObjectName(QString::number(item.spin));
    auto* row = new QHBoxLayout(*arrows);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The first turn makes the up button, the second the down button. The edit is the context of
    // each connection, so Qt drops the connection when the edit is destroyed.
    for (const int direction : {1, -1}) {
        auto* b = new QToolButton(*arrows);
        b->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        row->addWidget(b);
        // A step by the arrows is the user's edit, as typing is.
        QObject::connect(b, &QToolButton::clicked, edit, [edit, direction] {
            // QLineEdit raises textEdited for typing, not for a text set in code, so it is raised
            // by hand, and after the step so that it carries the new text.
            edit->Step(direction);
            Q_EMIT edit->textEdited(edit->text());
        });
    }
    return edit;
}

void StepSpanEdit(QWidget* edit, int direction)
{
    // The cast gives null for a null pointer too, so that is ignored like another widget type.
    if (auto* span = qobject_cast<CSpanEdit*>(edit))
        span->Step(direction);
}

QWidget* NewItemLog(const FormItem& item, QWidget* parent)
{
    auto* log = new QPlainTextEdit(parent);
    log->setObjectName(QString::number(item.id));
    log->setReadOnly(true);
    log->setMaximumHeight(120);
    return log;
}

QWidget* NewItemGrid(const FormItem& item, QWidget* parent)
{
    auto* grid = new CFlexGrid(parent);
    grid->setObjectName(QString::number(item.id));
    return grid;
}
