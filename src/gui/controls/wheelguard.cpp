#include "gui/controls/wheelguard.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>

void CWheelGuard::Install()
{
    auto* app = QCoreApplication::instance();
    if (app == nullptr || app->findChild<CWheelGuard*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new CWheelGuard(app));
}

bool CWheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel itself would give the focus first (wheel focus is a combo box's default).
    if (event->type() == QEvent::Polish)
        if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->focusPolicy() == Qt::WheelFocus)
            combo->setFocusPolicy(Qt::StrongFocus);
    if (event->type() == QEvent::Wheel)
        if (auto* combo = qobject_cast<QComboBox*>(watched); combo && !combo->hasFocus()) {
            // Left unaccepted, the wheel goes on to the parents: the scroll area scrolls.
            event->ignore();
            return true;
        }
    return QObject::eventFilter(watched, event);
}
