#pragma once
// Closing the open pages of a class before another writer replaces the table they show: each page
// writes back its last edits and runs its close check first, so nothing it held comes back over
// the new table.

#include "gui/pages/pageview.h"

#include <functional>

// Closes the open pages that match (a page already closing is left alone).
void CloseOpenPages(const std::function<bool(CPageView&)>& which);

// Closes the open pages of that class that match.
template <class Page> void CloseOpenPagesOf(const std::function<bool(Page&)>& which = {})
{
    CloseOpenPages([&which](CPageView& page) {
        auto* p = qobject_cast<Page*>(&page);
        return p != nullptr && (!which || which(*p));
    });
}

// Whether the page was closed (its window hidden for good) and waits only to be deleted.
bool IsPageClosed(const CPageView& page);
