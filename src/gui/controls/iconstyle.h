#pragma once
// Qt's styles make a new icon for each standard pixmap they are asked for (a maximized subwindow's
// buttons at every paint, each file dialog's buttons), and Qt's pixmap cache keys what it draws by
// the pixmap's serial number: every such icon adds keys that the cache's table keeps for good, even
// once their pixmaps are evicted. This style hands out one icon per standard pixmap and
// direction, so what was drawn before is found again and a program left running keeps no more.

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

class CIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Idempotent: wraps the application's style once, keeping its look.
    static void Install();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    using QProxyStyle::QProxyStyle;
    mutable QHash<int, QIcon> m_icons;
};
