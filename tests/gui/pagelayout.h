#pragma once
// Layout faults a user sees on a shown page.

#include "gui/controls/subspin.h"

#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

// Visible spin arrows that do not sit right beside their field: more than a few pixels between
// them, or not on the field's line. A spin's field is its buddy; other arrows (a span edit's)
// belong to the nearest field on their left.
inline QStringList SpinsApartFromFields(QWidget* page)
{
    auto at = [page](QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
    QStringList apart;
    for (QWidget* arrows : page->findChildren<QWidget*>()) {
        QLineEdit* field = nullptr;
        if (auto* spin = qobject_cast<CSubSpin*>(arrows)) {
            field = spin->GetBuddyEdit();
        } else {
            const auto buttons = arrows->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
            if (buttons.size() != 2 || buttons[0]->arrowType() != Qt::UpArrow ||
                arrows->parentWidget() == nullptr)
                continue;
            const QRect a = at(arrows);
            for (auto* edit : arrows->parentWidget()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
                const QRect e = at(edit);
                if (edit->isVisibleTo(page) && e.right() < a.left() && e.top() <= a.center().y() &&
                    e.bottom() >= a.center().y() && (field == nullptr || e.right() > at(field).right()))
                    field = edit;
            }
        }
        if (field == nullptr || !arrows->isVisibleTo(page) || !field->isVisibleTo(page))
            continue;
        const QRect f = at(field), s = at(arrows);
        const int gap = s.left() - f.right() - 1;
        if (gap < 0 || gap > 8 || s.center().y() < f.top() || s.center().y() > f.bottom())
            apart << QStringLiteral("%1 %2 px from %3")
                         .arg(arrows->objectName())
                         .arg(gap)
                         .arg(field->objectName());
    }
    return apart;
}
