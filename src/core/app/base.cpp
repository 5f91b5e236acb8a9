// The façade's file, configuration and language routines: each forwards to where it lives, with
// the program's start directory and language base.
#include "core/app/base.h"

#include "core/base/cnumber.h"
#include "core/base/files.h"
#include "core/base/log.h"
#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/config/moduleswitches.h"
#include "core/config/systemini.h"
#include "core/model/machinedata.h"

#include <QStringList>

QString CBase::GetIniString(const QString& section, const QString& key) const
{
    return olvy::readSystemIniString(g_strStartDir, section, key);
}

int CBase::GetIniInt(const QString& section, const QString& key) const
{
    // Base 10 is fixed, so "010" reads as 10, and "0x1F" as 0 because parsing stops at the x.
    return olvy::cStrToLong(GetIniString(section, key), 10);
}

double CBase::GetIniDouble(const QString& section, const QString& key) const
{
    return olvy::cStrToDouble(GetIniString(section, key));
}

bool CBase::WriteIniString(const QString& section, const QString& key, const QString& value,
                           QString* why) const
{
    return WriteIniStrings(section, {{key, value}}, why);
}

bool CBase::WriteIniStrings(const QString& section, const QList<std::pair<QString, QString>>& values,
                            QString* why) const
{
    // The one section is attached to each pair, and the rest is left to WriteIniValues(), where
    // all the ini writers end up, so failures are worded and logged in one place.
    return WriteIniValues(olvy::systemIniValues(section, values), why);
}

bool CBase::WriteIniValues(const QList<olvy::SystemIniValue>& values, QString* why,
                           olvy::CutShortCopy* kept) const
{
    olvy::SaveError error;
    // On success neither why nor kept is touched, so a caller should go by the return value before
    // reading them.
    if (olvy::writeSystemIniValues(g_strStartDir, values, &error))
        return true;
    // Refused as its open refuses it: who cut which save short, and the commands that mend it.
    const QString failure = error.kept.isNull()
                                ? error.text()
                                : CMachineData::CutShortCopyMessage(
                                      error.kept, [this](int number) { return LoadLangString(number); });
    // Set on every failure, also to a null copy when the cause was something else, so the caller
    // can tell the two apart with isNull().
    if (kept)
        *kept = error.kept;
    // Every caller's setting that was not stored is in the log, with the keys it was for.
    QStringList sections;
    // Neighbouring values of one section share a heading: a x=1, a y=2, b z=3 becomes "[a] x=1,
    // y=2; [b] z=3". Only the last group is compared, so a section that comes back later gets a
    // new heading. The head includes the closing bracket, which keeps section "a" from matching
    // "ab".
    for (const auto& [section, key, value] : values) {
        const QString pair = key + u'=' + value, head = QStringLiteral("[%1] ").arg(section);
        if (!sections.isEmpty() && sections.back().startsWith(head))
            sections.back() += QStringLiteral(", ") + pair;
        else
            sections << head + pair;
    }
    // The three texts go in through a single arg() call, so a "%1" inside a value or path is not
    // taken for a placeholder.
    qCWarning(lcOlvy).noquote() << QStringLiteral("not stored in %1: %2: %3")
                                       .arg(olvy::systemIniPath(g_strStartDir),
                                            sections.join(QStringLiteral("; ")), failure);
    if (why)
        *why = failure;
    return false;
}

bool CBase::WriteIniInt(const QString& section, const QString& key, int value, QString* why) const
{
    return WriteIniString(section, key, QString::number(value), why);
}

bool CBase::FileExists(const QString& path) const
{
    return olvy::fileOrMarkerExists(path);
}

QString CBase::LoadLangString(int number) const
{
    return olvy::langString(number);
}

void CBase::SetLangNumberObserver(std::function<void(int number)> observer)
{
    olvy::setLangNumberObserver(std::move(observer));
}

bool CBase::WriteUnicodeTextFile(const QString& path, const QString& text) const
{
    return olvy::writeUnicodeTextFile(path, text);
}

int CBase::WriteBinaryFile(const QString& path, const void* data, int size) const
{
    return olvy::writeBinaryFile(path, data, size);
}

int CBase::ReadBinaryFile(const QString& path, void* buffer, int capacity) const
{
    return olvy::readBinaryFile(path, buffer, capacity);
}

int CBase::ReadFileAsHexText(const QString& path, QString& hex) const
{
    return olvy::readFileAsHexText(path, hex);
}
