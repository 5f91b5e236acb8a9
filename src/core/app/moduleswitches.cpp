/*
 * Reports the module switches as not loaded and every switch as 0.
 */
#include "core/app/moduleswitches.h"
void LoadModuleIni() {}
void FreeModuleIni() {}
bool IsModuleIniLoaded()
{
    return false;
}
int GetModuleSwitch(const QString&)
{
    return 0;
}
