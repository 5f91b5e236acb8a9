#pragma once
// Closing the open pages that show a table before another writer replaces it: each page writes
// back its last edits and runs its close check first, so nothing it held comes back over the new
// table. The pages say what they show (the parts they declared); no writer names a page.

#include "gui/pages/pageview.h"

#include <functional>

// Closes the open pages that match (a page already closing is left alone).
void CloseOpenPages(const std::function<bool(CPageView&)>& which);

// Closes the open pages that show any of the part (but except, the page that changes it).
template <class T> void CloseOpenPagesShowing(const T& part, const CPageView* except = nullptr)
{
    CloseOpenPages([&part, except](CPageView& page) { return &page != except && page.Shows(part); });
}

// Whether the page was closed (its window hidden for good) and waits only to be deleted.
bool IsPageClosed(const CPageView& page);
