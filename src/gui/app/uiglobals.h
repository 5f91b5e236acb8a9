#pragma once
// Program-wide objects that need the GUI: the main frame and the UI font.

#include <QFont>
#include <atomic>

class CMainFrame;

// Private window messages the frame sends or receives; a receiver gets them as events of type
// QEvent::User + number.
constexpr int WM_DEVICE_LIST_CHANGED = 0x52C;
constexpr int WM_DRIVE_LIST_CHANGED = 0x52D;

extern QFont g_fontUi; // the desktop's font, g_strUiFontName
// The main frame while it exists; core knows no window (the frame turns the module switches on).
extern std::atomic<CMainFrame*> g_pMainFrame;
