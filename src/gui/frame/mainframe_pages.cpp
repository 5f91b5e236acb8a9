#include "gui/frame/mainframe.h"

// Filled by the page kit.
void CMainFrame::WriteBackActivePage() {}

// Filled by the page kit.
void CMainFrame::CommitAllPages() {}
