#pragma once
// Layout faults a user sees on a shown page.

#include "gui/controls/subspin.h"

#include <QLineEdit>
#include <QStringList>

// Visible spin arrows that do not sit right beside their field (their buddy): more than a few
// pixels between them, or not on the field's line.
inline QStringList SpinsApartFromFields(QWidget* page)
{
    auto at = [page](QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
    QStringList apart;
    for (CSubSpin* spin : page->findChildren<CSubSpin*>()) {
        QLineEdit* field = spin->GetBuddyEdit();
        if (field == nullptr || !spin->isVisibleTo(page) || !field->isVisibleTo(page))
            continue;
        const QRect f = at(field), s = at(spin);
        const int gap = s.left() - f.right() - 1;
        if (gap < 0 || gap > 8 || s.center().y() < f.top() || s.center().y() > f.bottom())
            apart << QStringLiteral("%1 %2 px from %3")
                         .arg(spin->objectName())
                         .arg(gap)
                         .arg(field->objectName());
    }
    return apart;
}
