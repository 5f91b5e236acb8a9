/*
 * Keeps module.ini in memory behind a mutex and lets its switches stand in for marker files.
 * fileOrMarkerExists asks isMarkerSwitchedOn first, which reads a switch through GetModuleSwitch
 * only while the active flag is set, and then looks on disk. Changes to module.ini count only
 * after FreeModuleIni and another LoadModuleIni.
 */
#include "core/config/moduleswitches.h"

#include "core/base/files.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "platform/pathnocase.h"

#include <atomic>
#include <mutex>

namespace {

// Marker tests may come from worker threads; the document is only read after loading.
std::mutex g_moduleMutex;
INI_CFG* g_pModuleIni = nullptr;
// Atomic because it is read and set without g_moduleMutex.
std::atomic<bool> g_moduleSwitchesActive{false};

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

namespace olvy {

void setModuleSwitchesActive(bool active)
{
    g_moduleSwitchesActive = active;
}

bool moduleSwitchesActive()
{
    return g_moduleSwitchesActive;
}

bool isMarkerSwitchedOn(const QString& path)
{
    QString unixPath = path;
    unixPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype dot = unixPath.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || unixPath.mid(dot + 1) != QLatin1String("txt") || !moduleSwitchesActive())
        return false;
    // The test above ensures that the last four characters are ".txt": Data\Radio.txt asks for the
    // switch "radio". The ending itself must be lower case.
    const QString base = unixPath.mid(unixPath.lastIndexOf(QLatin1Char('/')) + 1).chopped(4).toLower();
    return GetModuleSwitch(base) != 0;
}

bool fileOrMarkerExists(const QString& path)
{
    return isMarkerSwitchedOn(path) || regularFileExistsNoCase(path, g_strStartDir);
}

} // namespace olvy
