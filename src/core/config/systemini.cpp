// system.ini access and the marker-file test.
#include "core/app/base.h"
#include "core/app/globals.h"
#include "core/base/cnumber.h"
#include "core/config/moduleswitches.h"
#include "core/config/profilefile.h"
#include "platform/pathnocase.h"
#include "platform/regularfile.h"

#include <QFile>
#include <mutex>

namespace {

// Dialogs and shut-down write system.ini; a read-modify-write must not interleave.
std::mutex g_systemIniMutex;

QString systemIniPath()
{
    return platform::resolvePathNoCase(g_strStartDir, QStringLiteral("system.ini"));
}

constexpr int kProfileValueMax = 1023;

} // namespace

QString CBase::GetIniString(const QString& section, const QString& key) const
{
    std::lock_guard lock(g_systemIniMutex);
    ProfileFile profile;
    if (!profile.load(systemIniPath()))
        return QString();
    return profile.value(section, key).left(kProfileValueMax);
}

int CBase::GetIniInt(const QString& section, const QString& key) const
{
    return olvy::cStrToLong(GetIniString(section, key), 10);
}

double CBase::GetIniDouble(const QString& section, const QString& key) const
{
    return olvy::cStrToDouble(GetIniString(section, key));
}

bool CBase::WriteIniString(const QString& section, const QString& key, const QString& value) const
{
    if (section.isEmpty() || key.isEmpty())
        return false;
    std::lock_guard lock(g_systemIniMutex);
    const QString path = systemIniPath();
    ProfileFile profile;
    if (!profile.load(path) && QFile::exists(path))
        return false; // there but unreadable: rewriting it would lose its other keys
    profile.setValue(section, key, value);
    return profile.save(path);
}

bool CBase::WriteIniInt(const QString& section, const QString& key, int value) const
{
    return WriteIniString(section, key, QString::number(value));
}

bool CBase::FileExists(const QString& path) const
{
    QString unixPath = path;
    unixPath.replace(QLatin1Char('\\'), QLatin1Char('/'));

    const qsizetype dot = unixPath.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && unixPath.mid(dot + 1) == QLatin1String("txt") && g_pMainFrame.load() != nullptr) {
        const QString base = unixPath.mid(unixPath.lastIndexOf(QLatin1Char('/')) + 1).chopped(4).toLower();
        if (GetModuleSwitch(base) != 0)
            return true;
    }

    // Names are matched without regard to case: below the start directory element by element,
    // elsewhere the last element in its folder.
    QString resolved;
    const QString startPrefix = g_strStartDir + QLatin1Char('/');
    if (!g_strStartDir.isEmpty() && unixPath.startsWith(startPrefix)) {
        resolved = platform::resolvePathNoCase(g_strStartDir, unixPath.mid(startPrefix.size()));
    } else {
        const qsizetype slash = unixPath.lastIndexOf(QLatin1Char('/'));
        const QString dir = slash < 0    ? QStringLiteral(".")
                            : slash == 0 ? QStringLiteral("/")
                                         : unixPath.left(slash);
        resolved = platform::resolvePathNoCase(dir, unixPath.mid(slash + 1));
    }
    // Only a regular file counts: a folder, a pipe or a device of that name is no marker and no
    // data file, and testing it must not wait on it.
    return platform::isReadableRegularFile(resolved);
}
