#include "core/config/systemini.h"

#include "core/config/langfile.h"
#include "core/config/profilefile.h"
#include "platform/pathnocase.h"

#include <QFile>
#include <algorithm>
#include <mutex>

namespace {

// Dialogs and shut-down write system.ini; a read-modify-write must not interleave.
std::mutex g_systemIniMutex;

constexpr int kProfileValueMax = 1023;
constexpr int kUnreadableText = 96755;

// system.ini as the program reads it: a tie between GBK and UTF-8 is settled by the last file's
// path where only one reading names a file that is there.
bool loadSystemIni(ProfileFile& profile, const QString& path)
{
    const bool read = profile.load(path);
    profile.settleTieByPath(QStringLiteral("file"), QStringLiteral("file_path"));
    return read;
}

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
    if (!loadSystemIni(profile, systemIniPath(startDir)))
        return QString();
    return profile.value(section, key).left(kProfileValueMax);
}

EightBitReading systemIniReading(const QString& startDir)
{
    std::lock_guard lock(g_systemIniMutex);
    ProfileFile profile;
    loadSystemIni(profile, systemIniPath(startDir));
    return profile.eightBitReading();
}

bool writeSystemIniString(const QString& startDir, const QString& section, const QString& key,
                          const QString& value, QString* error)
{
    return writeSystemIniStrings(startDir, section, {{key, value}}, error);
}

bool writeSystemIniStrings(const QString& startDir, const QString& section,
                           const QList<std::pair<QString, QString>>& values, QString* error)
{
    if (section.isEmpty()) {
        if (error)
            *error = QStringLiteral("no section or key");
        return false;
    }
    return writeSystemIniValues(startDir, systemIniValues(section, values), error);
}

QList<SystemIniValue> systemIniValues(const QString& section,
                                      const QList<std::pair<QString, QString>>& values)
{
    QList<SystemIniValue> all;
    for (const auto& [key, value] : values)
        all.append({section, key, value});
    return all;
}

bool writeSystemIniValues(const QString& startDir, const QList<SystemIniValue>& values, QString* error)
{
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (std::any_of(values.begin(), values.end(), [](const SystemIniValue& value) {
            return value.section.isEmpty() || value.key.isEmpty();
        }))
        return refuse(QStringLiteral("no section or key"));
    std::lock_guard lock(g_systemIniMutex);
    const QString path = systemIniPath(startDir);
    ProfileFile profile;
    // There but unreadable: rewriting it would lose its other keys. The reason is told inside a
    // message in the user's language, so it is in that language too; where no language file has
    // it, in English rather than not at all.
    if (!loadSystemIni(profile, path) && QFile::exists(path)) {
        const QString why = langString(kUnreadableText);
        return refuse(!why.isEmpty()
                          ? why
                          : QStringLiteral("the file cannot be read (it is not a regular file, is too "
                                           "large or is not readable), and writing it would lose "
                                           "its other settings"));
    }
    // Shut-down stores the model state every time: values the file already holds are not written
    // again, which spares a rewrite and its flushes to disk. A file that reads both ways alike is
    // written in a form that reads one way, as it was read, so that the next start has nothing to
    // say of it.
    bool changed = profile.settleTieInForm();
    for (const auto& [section, key, value] : values) {
        bool found = false;
        if (profile.value(section, key, &found) == value && found)
            continue;
        profile.setValue(section, key, value);
        changed = true;
    }
    return !changed || profile.save(path, error);
}

} // namespace olvy
