#pragma once
// The rules of the 2-tone contact table that do not need a window: how a tone is shown and
// typed, which names a contact may take, and what happens to the keys that call a deleted contact.

#include "core/app/callkeyrefs.h"

#include <QString>
#include <cstdint>
#include <vector>

struct CMachineTables;

namespace TwoToneContact {

constexpr int kNameChars = 16;
constexpr int kToneChars = 6;
// Tones are kept in 0.1 Hz.
constexpr uint16_t kMinTone = 2885;
constexpr uint16_t kMaxTone = 31060;

// "500.0" for 5000.
QString ToneText(uint16_t tenths);
// A typed tone brought into 288.5..3106 Hz: a text above the range becomes "3106", one below it
// (an empty or non-numeric text counts as 0) "288.5"; a text inside stays as typed. Both "." and
// decimalSep separate the decimals.
QString ClampToneText(const QString& text, QChar decimalSep);
// The field value of a clamped tone text, decimals after the first cut off.
uint16_t ToneFromText(const QString& text, QChar decimalSep);

enum class NameFault {
    None,
    Empty,             // message 80029
    NumberAboveRecord, // message 80031: characters 12 on are digits worth more than the record
    Duplicate,         // messages 90018 + row + 80020
};
// otherNames: the names of the other contacts in use.
NameFault CheckName(const QString& name, int recordNumber, const std::vector<QString>& otherNames);

using KeyChanges = CallKeyRefs::KeyChanges;
// After contact n was deleted: the call keys and shortcut slots in 2-tone mode that call n call
// the first contact still in use instead, or are freed when none is left.
KeyChanges ReassignKeyReferences(CMachineTables& tables, int contactNumber);

} // namespace TwoToneContact
