/*
 * Keeps one enabled flag beside each tab of the Qt tab bar and routes left clicks on tabs and the
 * left and right arrow keys through SetActiveTab. That call asks the page, moves the bar and then
 * tells the page, so the old tab's data can be stored before the new tab's is loaded. The flag
 * steers the colour and the arrow keys but is not Qt's own enabled state, which is why a click
 * still reaches a greyed tab.
 */
#include "gui/controls/subtabctrl.h"

#include "core/config/globals.h"

#include <QKeyEvent>
#include <QMouseEvent>

CSubTabCtrl::CSubTabCtrl(QWidget* parent) : QTabBar(parent)
{
    setDrawBase(true);
    setExpanding(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(g_crPageBack));
    setPalette(pal);
    connect(this, &QTabBar::currentChanged, this, [this] { refreshColours(); });
}

void CSubTabCtrl::InsertTab(int index, const QString& text, bool enabled)
{
    index = std::clamp(index, 0, count());
    // The flag goes in at the same clamped index as the tab, so both stay in step: index 9 in a
    // bar of 3 tabs becomes 3 for both.
    m_enabled.insert(m_enabled.begin() + index, enabled ? 1 : 0);
    const QSignalBlocker block(this); // the first tab becomes current without a page notice
    insertTab(index, text);
    // With the signals blocked, currentChanged cannot recolour the tabs, so it is done here.
    refreshColours();
}

void CSubTabCtrl::EnableTab(int tab, bool enable)
{
    if (tab < 0 || tab >= int(m_enabled.size()))
        return;
    m_enabled[size_t(tab)] = enable ? 1 : 0;
    refreshColours();
}

bool CSubTabCtrl::IsTabEnabled(int tab) const
{
    return tab >= 0 && tab < int(m_enabled.size()) && m_enabled[size_t(tab)] != 0;
}

int CSubTabCtrl::SetActiveTab(int tab)
{
    if (tab < 0 || tab >= count())
        return 0;
    bool refuse = false;
    // Needs a directly connected slot: refuse is a local that is read as soon as the emit returns.
    Q_EMIT SelChanging(currentIndex(), tab, &refuse);
    if (refuse)
        return 0;
    setCurrentIndex(tab);
    Q_EMIT SelChange(tab);
    return 1;
}

int CSubTabCtrl::FindNextEnabledTab(int current) const
{
    for (int t = current + 1; t < count(); ++t)
        if (IsTabEnabled(t))
            return t;
    return -1;
}

int CSubTabCtrl::FindPrevEnabledTab(int current) const
{
    // A current past the end is pulled back: 9 with 3 tabs starts the search at tab 2.
    for (int t = std::min(current, count()) - 1; t >= 0; --t)
        if (IsTabEnabled(t))
            return t;
    return -1;
}

void CSubTabCtrl::refreshColours()
{
    const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
    for (int t = 0; t < count(); ++t) {
        // Disabled is tested first, so a free slot stays grey even while it is the current tab.
        const QColor c = !IsTabEnabled(t)      ? grey
                         : t == currentIndex() ? SelectedTextColor()
                                               : QColor(Qt::black);
        setTabTextColor(t, c);
    }
}

void CSubTabCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        const int t = event->key() == Qt::Key_Left ? FindPrevEnabledTab(currentIndex())
                                                   : FindNextEnabledTab(currentIndex());
        if (t >= 0)
            SetActiveTab(t);
        event->accept(); // no wrap, and the key never reaches the page
        return;
    }
    QTabBar::keyPressEvent(event);
}

void CSubTabCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int t = tabAt(event->position().toPoint());
        if (t >= 0) {
            if (t != currentIndex())
                SetActiveTab(t);
            event->accept();
            return;
        }
    }
    QTabBar::mousePressEvent(event);
}

void CSubTabCtrl::wheelEvent(QWheelEvent* event)
{
    // The wheel would select tabs past the page's notice; the strip ignores it.
    event->ignore();
}
