#include "core/config/systemini.h"

#include "core/config/profilefile.h"
#include "platform/pathnocase.h"

#include <QFile>
#include <mutex>

namespace {

// Dialogs and shut-down write system.ini; a read-modify-write must not interleave.
std::mutex g_systemIniMutex;

constexpr int kProfileValueMax = 1023;

} // namespace

namespace olvy {

QString systemIniPath(const QString& startDir)
{
    return platform::resolvePathNoCase(startDir, QStringLiteral("system.ini"));
}

QString readSystemIniString(const QString& startDir, const QString& section, const QString& key)
{
    std::lock_guard lock(g_systemIniMutex);
    ProfileFile profile;
    if (!profile.load(systemIniPath(startDir)))
        return QString();
    return profile.value(section, key).left(kProfileValueMax);
}

bool writeSystemIniString(const QString& startDir, const QString& section, const QString& key,
                          const QString& value, QString* error)
{
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (section.isEmpty() || key.isEmpty())
        return refuse(QStringLiteral("no section or key"));
    std::lock_guard lock(g_systemIniMutex);
    const QString path = systemIniPath(startDir);
    ProfileFile profile;
    // There but unreadable: rewriting it would lose its other keys.
    if (!profile.load(path) && QFile::exists(path))
        return refuse(QStringLiteral("the file cannot be read (not a regular file, too large or not "
                                     "readable), and writing it would lose its other settings"));
    // Shut-down stores the model state every time: a value the file already holds is not written
    // again, which spares a rewrite and its flushes to disk.
    bool found = false;
    if (profile.value(section, key, &found) == value && found)
        return true;
    profile.setValue(section, key, value);
    return profile.save(path, error);
}

} // namespace olvy
