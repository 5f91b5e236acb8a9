/*
 * Wraps the application's style in a proxy that remembers the icons it has handed out. After
 * Install, icon requests reach standardIcon, which asks the base style only on a miss and keeps
 * the answer for the style's lifetime.
 */
#include "gui/controls/iconstyle.h"

#include <QApplication>
#include <QStyleOption>

void CIconStyle::Install()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
        qobject_cast<CIconStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new CIconStyle(QApplication::style()->name()));
}

QIcon CIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                               const QWidget* widget) const
{
    // The direction is all a standard icon takes from its option or widget (arrows point back).
    const bool rightToLeft = option   ? option->direction == Qt::RightToLeft
                             : widget ? widget->isRightToLeft()
                                      : QGuiApplication::isRightToLeft();
    // Doubling leaves the low bit for the direction, so pixmap 5 gives 10 left-to-right and 11
    // right-to-left, and no two pairs share a key.
    const int key = int(standardIcon) * 2 + int(rightToLeft);
    auto found = m_icons.constFind(key);
    if (found == m_icons.constEnd())
        found = m_icons.insert(key, QProxyStyle::standardIcon(standardIcon, option, widget));
    return *found;
}
