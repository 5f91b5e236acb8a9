#pragma once
// The module.ini document: loaded once by the main frame, it can switch marker files on.
// Kept in core so that the marker test can consult it; the frame's GetModuleSwitch asks here.

#include <QString>

// Loads module.ini from g_strStartDir unless it is loaded already. A missing file gives an
// empty document (every switch 0).
void LoadModuleIni();
void FreeModuleIni();
bool IsModuleIniLoaded();
// 0 when no document is loaded or the name is empty; else key name of section "module" read
// as an integer (0 when missing).
int GetModuleSwitch(const QString& name);

namespace olvy {

// The switches count for marker files only while the main frame exists: the frame turns them
// on when it is made and off when it goes. Core knows no window, only this flag.
void setModuleSwitchesActive(bool active);
bool moduleSwitchesActive();
// True for a path ending in ".txt" whose lower-cased base name has a nonzero switch, while the
// switches are active. Either separator may be used.
bool isMarkerSwitchedOn(const QString& path);
// A marker switched on, or a regular file of that name (found without regard to case below the
// start directory): the file test of every marker and start-directory file.
bool fileOrMarkerExists(const QString& path);

} // namespace olvy
