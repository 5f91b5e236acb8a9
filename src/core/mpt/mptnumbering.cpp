/*
 * Decides which identity and call numbers fit a numbering, and carries out a change of numbering
 * or ident form on the machine image. The checks work on their arguments alone, while the block
 * lists come from the preset ranges reached through theUf. The two Change functions store the new
 * byte first, then announce each table through the callback before that table is replaced.
 */
#include "core/mpt/mptnumbering.h"

#include "core/app/ufapp.h"
#include "core/general/cpsschemelength.h"
#include "core/model/machinedata.h"
#include "core/mpt/mptcontacts.h"

#include <algorithm>

namespace MptNumbering {

QString CpsKeyText(const uint8_t (&lms)[3])
{
    return CpsPresetKey(lms[0], lms[1], lms[2]);
}

bool IsCpsKey(const QString& key)
{
    // A row always yields its separators, a missing one nothing.
    return !theUf.LookupMpt1343Ranges(key, QStringLiteral("0g")).isEmpty();
}

QString CpsListKey(const uint8_t (&lms)[3])
{
    const QString key = CpsKeyText(lms);
    return IsCpsKey(key) ? key : kFallbackKey;
}

BlockLists CpsBlockLists(const QString& key)
{
    BlockLists lists;
    theUf.ExpandRangeList(theUf.LookupMpt1343Ranges(key, QStringLiteral("0s")), lists.individual);
    theUf.ExpandRangeList(theUf.LookupMpt1343Ranges(key, QStringLiteral("0g")), lists.group);
    return lists;
}

int SnapToList(int value, const std::vector<uint16_t>& list)
{
    // A listed number stays; the floor search alone would take the entry before it.
    if (theUf.WordListContains(value, list))
        return value;
    return theUf.FloorInWordList(value, list);
}

bool IsOwnFleet(int fleet, const MPT_1343_SCHEME_ENTRY (&scheme)[MPT_SCHEME_ENTRIES])
{
    if (fleet < kFleetLo || fleet > kFleetHi)
        return false;
    // Only the first fleet of a run matches: a run from 2001 accepts 2001, but 2002 only if
    // another run starts there. Entries whose Number is out of range are passed over.
    return std::any_of(std::begin(scheme), std::end(scheme), [fleet](const MPT_1343_SCHEME_ENTRY& e) {
        return e.Number >= 1 && e.Number <= MPT_SCHEME_ENTRIES && e.Type == 0 && e.FirstNumber == fleet;
    });
}

bool IsOwnIdent(int ident, bool mpt1343, bool threeDigit)
{
    if (mpt1343 && !threeDigit)
        return ident >= 20 && ident <= 89;
    return ident >= 200 && ident <= 899;
}

uint16_t Clamp16(const QString& typed)
{
    bool ok = false;
    // The reading fails for empty or mixed text and for a number beyond 64 bits; LeadingInt then
    // supplies the value. 70000 reads well and becomes 65535.
    const qulonglong v = typed.trimmed().toULongLong(&ok);
    if (!ok)
        return uint16_t(std::clamp(theUf.LeadingInt(typed), 0, 0xFFFF));
    return uint16_t(std::min<qulonglong>(v, 0xFFFF));
}

bool IsSpecialNumber(uint64_t n, bool mpt1343)
{
    // The digit count picks the pattern and division takes the parts out. 2008170 has 7 digits:
    // 2008170 / 10000 = 200 is a prefix and the remainder 8170 lies in 8170..8179, so it passes
    // under both numberings.
    const int digits = int(QString::number(n).size());
    const auto in = [](uint64_t v, int lo, int hi) { return v >= uint64_t(lo) && v <= uint64_t(hi); };
    if (digits == 7)
        return in(n / 10000, kPrefixLo, kPrefixHi) && in(n % 10000, 8170, 8179);
    if (mpt1343 && digits == 9)
        return in(n / 1000000, kPrefixLo, kPrefixHi) && in(n / 100 % 10000, kFleetLo, kFleetHi) &&
               in(n % 100, 20, 98);
    if (mpt1343 && digits == 10)
        return in(n / 10000000, kPrefixLo, kPrefixHi) && in(n / 1000 % 10000, kFleetLo, kFleetHi) &&
               in(n % 1000, 200, 998);
    if (!mpt1343 && digits == 8)
        return in(n / 100000, kPrefixLo, kPrefixHi) && in(n / 1000 % 100, kBlockLo, kBlockHi) &&
               in(n % 1000, 200, 999);
    return false;
}

uint32_t Join1343Number(const QString& prefix, const QString& fleet, const QString& ident)
{
    // The parts are joined as text: 200, 2001 and 20 give 200200120. The largest own number,
    // 3276050899, still fits 32 bits.
    return uint32_t(QString(prefix.trimmed() + fleet.trimmed() + ident.trimmed()).toULongLong());
}

namespace {

void announce(const BeforeReset& before, Table t)
{
    if (before)
        before(t);
}

void resetContacts(CMachineData& image, const BeforeReset& before)
{
    for (Table t : {Table::Contacts, Table::GroupLists, Table::GroupListSel, Table::HuntContact})
        announce(before, t);
    image.ResetMptContacts();
    // Runs after the reset, when it is settled which contacts remain.
    MptContacts::DropGoneContacts(image.m_mptWork);
}

} // namespace

bool ChangeNumbering(CMachineData& image, uint8_t numbering, const BeforeReset& before)
{
    MPT_SYSTEM_BLOCK& s = image.m_mptWork.System;
    if (s.DialScheme == numbering)
        return false;
    s.DialScheme = numbering;
    resetContacts(image, before);
    if (numbering != k1343) {
        announce(before, Table::SchemeCps);
        image.InitMptCpsScheme(0);
        std::fill(std::begin(s.CpsIdentLen), std::end(s.CpsIdentLen), uint8_t(10));
    }
    return true;
}

bool ChangeIdentForm(CMachineData& image, uint8_t form, const BeforeReset& before)
{
    MPT_SYSTEM_BLOCK& s = image.m_mptWork.System;
    // The form is held twice, in the system block and in the model state; if either differs, the
    // change still runs.
    if (s.IdentForm == form && image.Model().mptIdentForm == form)
        return false;
    s.IdentForm = form;
    if (Is1343(s))
        resetContacts(image, before);
    // InitMpt1343Scheme takes no form argument, so both copies have to hold the new form before it
    // is called.
    ModelState state = image.Model();
    state.mptIdentForm = form;
    image.EditModelState(state);
    announce(before, Table::Scheme1343);
    image.InitMpt1343Scheme();
    return true;
}

} // namespace MptNumbering
