#pragma once
// The program's settings file system.ini in the start directory, found without regard to case.
// It is read on every call, so a value written by one part of the program is what the next read
// sees; reads and writes of the program never interleave.

#include "core/base/eightbittext.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class ProfileFile;

namespace olvy {

struct SaveError;

// Missing file, section or key reads as the empty text. Values are cut to 1023 characters.
QString readSystemIniString(const QString& startDir, const QString& section, const QString& key);
// False when system.ini cannot be written, with the reason in error (when given); the file keeps
// its encoding and its other bytes.
bool writeSystemIniString(const QString& startDir, const QString& section, const QString& key,
                          const QString& value, QString* error = nullptr);
// The keys and values of one section in one write: all of them stored, or, with the reason in
// error, none.
bool writeSystemIniStrings(const QString& startDir, const QString& section,
                           const QList<std::pair<QString, QString>>& values, QString* error = nullptr);
// A key and its value in a section.
struct SystemIniValue {
    QString section, key, value;
    bool operator==(const SystemIniValue&) const = default;
};
// The same for keys of several sections. Each write loads the file in its turn among the file's
// writers in every program: what another program stored before the turn is kept. A file whose
// save was cut short (SaveError::kept) is not written; nor is one whose save in place would keep
// its copy where the file's other users would not be told of it (SaveError::unseenRefused).
bool writeSystemIniValues(const QString& startDir, const QList<SystemIniValue>& values,
                          QString* error = nullptr);
bool writeSystemIniValues(const QString& startDir, const QList<SystemIniValue>& values, SaveError* error);
// As writeSystemIniValues, with the values decide gives for the file as it holds them in the
// turn: a value read there stays what the file holds until the write. No values: nothing written.
bool writeSystemIniValuesAsHeld(const QString& startDir,
                                const std::function<QList<SystemIniValue>(const ProfileFile& held)>& decide,
                                SaveError* error);
// The keys and values of one section as values of their own.
QList<SystemIniValue> systemIniValues(const QString& section,
                                      const QList<std::pair<QString, QString>>& values);
// How system.ini, 8-bit text without a mark, weighed as GBK and as UTF-8 (verdict One when there was
// nothing to choose). Either and Neither are read as GBK: start-up, where nobody can be asked,
// says so.
EightBitReading systemIniReading(const QString& startDir);
// The path of system.ini in startDir, as found without regard to case.
QString systemIniPath(const QString& startDir);

} // namespace olvy
