#pragma once
// The encryption key table's rules: length codes and their digit counts, the algorithm a length
// gives, key values as hex text, new keys drawn from the system's cryptographic random source,
// the masking of keys read from a radio, and the upkeep of the channels and PDT contacts that use
// a key when it is deleted or the master switch goes off.

#include "core/model/machinetables.h"

#include <QString>
#include <optional>

namespace EncryptKeys {

// Length code 0..4 <-> 10, 16, 32, 48, 64 hex digits; anything else 0 either way.
int DigitsFromLengthCode(int code);
int LengthCodeFromDigits(int digits);
// 10 digits ARC (1), 16 DES (2), any other count AES (3).
uint8_t AlgorithmForDigits(int digits);
QString AlgorithmText(uint8_t algorithm);
// The largest digit count the header allows: its first length flag set; 10 with none.
int MaxDigits(const ENCRYPT_KEY_HEADER& h);

// The key's value as upper-case hex digits of its length; empty for an unknown length.
QString ValueText(const ENCRYPT_KEY_INFO& key);
// Hex digits into the value bytes from the first on (two digits a byte); the bytes after them
// keep what they hold.
void StoreValue(ENCRYPT_KEY_INFO& key, const QString& digits);
// A typed value: cut to digits, or filled up to digits with "F".
QString FitValue(const QString& text, int digits);
// Random hex digits from the system's cryptographic source.
QString RandomDigits(int digits);
// A typed key ID: decimal digits only, 0..255; nothing for any other text.
std::optional<uint8_t> KeyIdFromText(const QString& text);
// Whether a key's value is shown masked when the page opens: read from a radio, and no marker
// file asks for values in clear. A masked cell is never edited from its mask.
bool Masked(uint8_t origin, bool showValuesMarker);

// The smallest n in 1..128 no used key is named "Key n" (n in digits, leading zeros allowed).
int FindFreeKeyNameNumber(const CMachineTables& t);
// The grid row of each used slot: its order byte where that names a row 1..used count not taken
// by an earlier slot, else the next row no slot claims. Every row 1..count is shown once.
std::vector<int> RowSlots(const CMachineTables& t);

// A new key in the lowest free slot, at the largest length, with a random value, as the last
// row; -1 when all 128 are in use.
int CreateKey(CMachineTables& t);
// Deletes the key in slot (never the last one in use): the rows after it move up, PDT contacts
// using it get none, digital channels using it the first key left with encryption off. False
// when nothing was deleted.
bool DeleteKey(CMachineTables& t, int slot);
// Every key longer than digits is cut to it; its algorithm follows the new length.
void ClampToMaxLength(CMachineTables& t, int digits);
// A new length for a key: the value cut, or extended with random digits.
void SetKeyLength(CMachineTables& t, int slot, int digits);
// The master switch off: no digital channel encrypts, no PDT contact names a key.
void SwitchOff(CMachineTables& t);

} // namespace EncryptKeys
