#pragma once
// The numbering of an MPT1327 system: CPS blocks or MPT 1343 fleets, the two- or three-digit
// ident form, the CPS key L, M, S and the block lists it permits, the checks of the own identity
// and of the special call number, and what a change of numbering or ident form resets (the
// contacts, the dial schemes and every reference to a contact that is gone).

#include "core/model/records_mpt.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class CMachineData;

namespace MptNumbering {

constexpr uint8_t kCps = 0;
constexpr uint8_t k1343 = 1;
constexpr int kPrefixLo = 200;
constexpr int kPrefixHi = 327;
constexpr int kFleetLo = 2001;
constexpr int kFleetHi = 6050;
constexpr int kBlockLo = 20;
constexpr int kBlockHi = 79;
constexpr uint32_t kDefaultSpecialNumber = 2008170;
// The key whose lists stand in for a stored key that has no preset.
inline const QString kFallbackKey = QStringLiteral("10");

inline bool Is1343(const MPT_SYSTEM_BLOCK& s)
{
    return s.DialScheme == k1343;
}

// "10" for L = 10; L followed by "10" for M = 10; else L, M and S.
QString CpsKeyText(const uint8_t (&lms)[3]);
// Whether the key is one of the 286 presets.
bool IsCpsKey(const QString& key);
// The key the block lists are built from: the stored one, or the fallback when it has no preset.
QString CpsListKey(const uint8_t (&lms)[3]);

struct BlockLists {
    std::vector<uint16_t> individual;
    std::vector<uint16_t> group;
};
BlockLists CpsBlockLists(const QString& key);
// The listed block at or below value; the first when below it, the last when above.
int SnapToList(int value, const std::vector<uint16_t>& list);

// The own fleet in MPT 1343 numbering: the first fleet of an individual run of the scheme.
bool IsOwnFleet(int fleet, const MPT_1343_SCHEME_ENTRY (&scheme)[MPT_SCHEME_ENTRIES]);
// The own ident: CPS 200..899; MPT 1343 20..89 or 200..899 by the ident form.
bool IsOwnIdent(int ident, bool mpt1343, bool threeDigit);
inline bool IsPrefix(int v)
{
    return v >= kPrefixLo && v <= kPrefixHi;
}
// A 16-bit value typed as text: clamped, never wrapped.
uint16_t Clamp16(const QString& typed);
// The special call number's patterns by numbering.
bool IsSpecialNumber(uint64_t number, bool mpt1343);
// The own number in MPT 1343 numbering from its three parts (digits joined), low 32 bits.
uint32_t Join1343Number(const QString& prefix, const QString& fleet, const QString& ident);

// What a reset is about to replace, so that the pages showing it close first.
enum class Table { Contacts, GroupLists, GroupListSel, HuntContact, Scheme1343, SchemeCps };
using BeforeReset = std::function<void(Table)>;

// A new numbering byte: the contacts start again from the default contact (the references to the
// contacts that went are removed) and, for CPS, the CPS scheme from its default. False when the
// byte already holds it.
bool ChangeNumbering(CMachineData& image, uint8_t numbering, const BeforeReset& before);
// A new ident form (MPT 1343 numbering): the MPT 1343 scheme starts again for the form, and the
// contacts too when the system already numbers by MPT 1343. False when the byte already holds it.
bool ChangeIdentForm(CMachineData& image, uint8_t form, const BeforeReset& before);

} // namespace MptNumbering
