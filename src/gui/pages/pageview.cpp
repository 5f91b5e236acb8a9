#include "gui/pages/pageview.h"

#include "core/base/log.h"
#include "core/model/machinedata.h"
#include "gui/pages/pageregistry.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <algorithm>

namespace {
// Never destroyed: the work kept when the display connection breaks walks it from exit(), after
// the statics made since the keeper was registered are gone.
std::vector<CPageView*>& openPages()
{
    static auto* pages = new std::vector<CPageView*>;
    return *pages;
}

// Visit copies of closed pages, for the next page to take: a copy of its own would be megabytes
// allocated, faulted in and zero-filled at every page opening, and released at its close.
constexpr size_t kSpareVisitCopies = 2;
std::vector<std::unique_ptr<CMachineTables>>& spareVisitCopies()
{
    static std::vector<std::unique_ptr<CMachineTables>> spare;
    return spare;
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
    if (m_visitTables && spareVisitCopies().size() < kSpareVisitCopies)
        spareVisitCopies().push_back(std::move(m_visitTables));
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
    takeVisit();
}

void CPageView::takeVisit()
{
    m_snapshot.TakeVisit();
    if (m_image == nullptr)
        return;
    if (!m_visitTables) {
        auto& spare = spareVisitCopies();
        if (spare.empty())
            m_visitTables = std::make_unique_for_overwrite<CMachineTables>();
        else {
            m_visitTables = std::move(spare.back());
            spare.pop_back();
        }
    }
    *m_visitTables = *m_image;
}

void CPageView::CommitPendingEdit()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && isAncestorOf(focus))
        focus->clearFocus();
}

void CPageView::SyncWithImage()
{
    sync(true);
}

void CPageView::FollowImage()
{
    if (!m_active)
        sync(false);
}

void CPageView::sync(bool writeBack)
{
    if (!m_initialised || m_closing)
        return;
    // Asked before the page writes: its own write is no change under it.
    const bool changed = m_snapshot.ChangedSinceSync();
    if (!changed && !writeBack)
        return;
    // Edits still pending are the user's and never stale: they go in before the reload.
    if (!m_host->WriteBackHeld()) {
        CommitPendingEdit();
        WriteBack();
    }
    if (changed)
        Reload();
    m_snapshot.TakeSynced();
}

void CPageView::RunAction(const std::function<void()>& action)
{
    SyncWithImage();
    action();
    Reload();
    m_snapshot.TakeSynced();
    Q_EMIT ImageRewritten();
}

void CPageView::Activate(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        sync(false);
        // Another writer's changes since are no edit of this visit: Cancel keeps them.
        if (m_initialised && !m_closing)
            takeVisit();
    } else if (!m_host->WriteBackHeld())
        sync(true);
    OnActivated(active);
}

void CPageView::PageClosing()
{
    if (m_closing || !m_initialised)
        return;
    KeepInImage(false);
    m_closing = true;
}

void CPageView::KeepInImage(bool displayGone)
{
    if (m_closing || !m_initialised)
        return;
    // The close check follows the last write-back, so an edit on the page being closed counts.
    // The form's values and an open cell editor's text are the page's already: the write-back
    // takes them without the focus leaving, and the page is not shown again.
    if (!m_host->WriteBackHeld()) {
        if (!displayGone)
            SyncWithImage();
        else if (!TakeEditsInMemory())
            qCWarning(lcOlvy).noquote() << "the display connection broke: the page" << Caption()
                                        << "held an edit that could not be taken; not kept";
    }
    if (m_snapshot.Differs())
        m_host->MarkModified();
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

void CPageView::CancelVisit()
{
    if (!m_initialised || m_closing)
        return;
    // An editor still open commits first, so nothing it holds reaches the image after the undo.
    CommitPendingEdit();
    if (m_image != nullptr && m_visitTables)
        static_cast<CMachineTables&>(*m_image) = *m_visitTables;
    m_snapshot.RestoreVisit();
    Reload();
    m_snapshot.TakeSynced();
    // The close check without the write-back: the page shows what the image holds.
    m_closing = true;
    if (m_snapshot.Differs())
        m_host->MarkModified();
    Q_EMIT ImageRewritten();
    ClosePage();
}

void CPageView::ClosePage()
{
    // The window found when the page was set up; a page outside a window closes itself.
    if (m_window)
        m_window->close();
    else
        close();
}
