#pragma once
// Program-wide objects that need the GUI: the main frame, the page background brush and the UI font.

#include <QBrush>
#include <QFont>
#include <atomic>

class CMainFrame;

extern QBrush g_hPageBackBrush; // solid brush of g_crPageBack
extern QFont g_fontUi;          // g_strUiFontName at g_dUiFontSize points
// The main frame while it exists; core knows no window (the frame turns the module switches on).
extern std::atomic<CMainFrame*> g_pMainFrame;
