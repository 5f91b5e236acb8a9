#include "gui/pages/pageview.h"

#include "core/config/globals.h"
#include "gui/pages/pageregistry.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <algorithm>

namespace {
std::vector<CPageView*>& openPages()
{
    static std::vector<CPageView*> pages;
    return pages;
}
} // namespace

CPageView::CPageView(const PageRegistration& row, QWidget* parent) : QWidget(parent), m_row(row)
{
    setObjectName(QLatin1String(row.pageClass));
    openPages().push_back(this);
}

QString CPageView::Caption() const
{
    return RegisteredCaption(m_row);
}

int CPageView::HelpTopicText() const
{
    return m_row.helpTopicText;
}

CPageView::~CPageView()
{
    auto& pages = openPages();
    pages.erase(std::remove(pages.begin(), pages.end(), this), pages.end());
}

const std::vector<CPageView*>& CPageView::OpenPages()
{
    return openPages();
}

void CPageView::InitialUpdate()
{
    if (m_initialised)
        return;
    m_initialised = true;
    // Closing the window, by its close box or by close-all, runs the close check.
    for (QWidget* w = parentWidget(); w != nullptr && !m_window; w = w->parentWidget())
        m_window = qobject_cast<QMdiSubWindow*>(w);
    if (m_window)
        m_window->installEventFilter(this);
    setWindowTitle(Caption());
    OnInitialUpdate();
    m_snapshot.TakeSynced();
}

void CPageView::CommitPendingEdit()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && isAncestorOf(focus))
        focus->clearFocus();
}

void CPageView::WriteBackNow()
{
    if (!m_initialised)
        return;
    CommitPendingEdit();
    WriteBack();
    m_snapshot.TakeSynced();
}

void CPageView::Activate(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (!active && !g_bNoWriteBack && !m_closing)
        WriteBackNow();
    if (active && m_initialised && !m_closing && m_snapshot.ChangedSinceSync()) {
        // Edits still pending are the user's and never stale: they go in before the reload.
        if (!g_bNoWriteBack) {
            CommitPendingEdit();
            WriteBack();
        }
        Reload();
        m_snapshot.TakeSynced();
    }
    OnActivated(active);
}

void CPageView::PageClosing()
{
    if (m_closing || !m_initialised)
        return;
    // The close check follows the last write-back, so an edit on the page being closed counts.
    if (!g_bNoWriteBack)
        WriteBackNow();
    m_closing = true;
    if (!g_bModified && m_snapshot.Differs())
        g_bModified = 1;
}

bool CPageView::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: a window being destroyed still sends events, and comparing it as the
    // subwindow it no longer is would be undefined.
    if (event->type() == QEvent::Close && watched == m_window)
        PageClosing();
    return QWidget::eventFilter(watched, event);
}

void CPageView::TakeSnapshot()
{
    m_snapshot.Take();
}

void CPageView::ClosePage()
{
    // The window found when the page was set up; a page outside a window closes itself.
    if (m_window)
        m_window->close();
    else
        close();
}
