#include "gui/app/uiglobals.h"

QBrush g_hPageBackBrush;
QFont g_fontUi;
std::atomic<CMainFrame*> g_pMainFrame{nullptr};
