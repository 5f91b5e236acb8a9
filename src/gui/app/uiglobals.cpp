/*
 * Holds the UI font and main frame pointer shared program-wide.
 */
#include "gui/app/uiglobals.h"

QFont g_fontUi;
std::atomic<CMainFrame*> g_pMainFrame{nullptr};
