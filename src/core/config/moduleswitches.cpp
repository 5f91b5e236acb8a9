#include "core/config/moduleswitches.h"

#include "core/app/globals.h"
#include "core/config/inilib.h"
#include "platform/pathnocase.h"

#include <mutex>

namespace {

// Marker tests may come from worker threads; the document is only read after loading.
std::mutex g_moduleMutex;
INI_CFG* g_pModuleIni = nullptr;

} // namespace

void LoadModuleIni()
{
    std::lock_guard lock(g_moduleMutex);
    if (g_pModuleIni == nullptr)
        g_pModuleIni = IniLoadFile(platform::resolvePathNoCase(g_strStartDir, QStringLiteral("module.ini")));
}

void FreeModuleIni()
{
    std::lock_guard lock(g_moduleMutex);
    IniDelete(g_pModuleIni);
    g_pModuleIni = nullptr;
}

bool IsModuleIniLoaded()
{
    std::lock_guard lock(g_moduleMutex);
    return g_pModuleIni != nullptr;
}

int GetModuleSwitch(const QString& name)
{
    std::lock_guard lock(g_moduleMutex);
    if (g_pModuleIni == nullptr || name.isEmpty())
        return 0;
    return IniGetInt(g_pModuleIni, u"module", name);
}
