#include "gui/pages/pageclose.h"

#include <QMdiSubWindow>
#include <QSet>

namespace {

QWidget* windowOf(CPageView& page)
{
    for (QWidget* w = &page; w != nullptr; w = w->parentWidget())
        if (auto* window = qobject_cast<QMdiSubWindow*>(w))
            return window;
    return &page;
}

// Pages closed here, until they are gone.
QSet<const CPageView*>& closedPages()
{
    static QSet<const CPageView*> pages;
    return pages;
}

} // namespace

void CloseOpenPages(const std::function<bool(CPageView&)>& which)
{
    // A copy: a page may leave the list while the others close.
    const std::vector<CPageView*> pages = CPageView::OpenPages();
    for (CPageView* page : pages) {
        if (closedPages().contains(page) || !which(*page))
            continue;
        closedPages().insert(page);
        QObject::connect(page, &QObject::destroyed, [page] { closedPages().remove(page); });
        // The last write-back and the close check first, also for a page whose window goes later.
        page->PageClosing();
        windowOf(*page)->close();
    }
}

bool IsPageClosed(const CPageView& page)
{
    return closedPages().contains(&page);
}
