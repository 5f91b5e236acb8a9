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
