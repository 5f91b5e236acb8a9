/*
 * Reads and changes single settings of the shared repeater document g_pRepeaterIni and writes that
 * document out to a file. The accessors use no members of the class: they pass a key and a type
 * code to small helpers, which call IniGetValue or IniSetValue on the document, and this is why
 * even the setters can be const. A read counts as successful from 0 upwards, a write only above 0.
 * The setters do not save; a caller that wants the changes in a file calls SaveToFile afterwards.
 */
#include "core/repeater/repeaterdata.h"

#include "core/base/atomicfile.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langfile.h"
#include "core/config/langtexts.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr char16_t kCommon[] = u"SECTION_COMMON";
constexpr char16_t kChn[] = u"SECTION_CHN";
constexpr int kZoneNameLimit = 31;
constexpr uint32_t kDefaultModCoef = 1050;

bool getText(QStringView key, QString* text)
{
    return text != nullptr && g_pRepeaterIni != nullptr &&
           IniGetValue(g_pRepeaterIni, kCommon, key, text, INI_TYPE_STRING) >= 0;
}

bool setText(QStringView key, const QString& text)
{
    // A null QString is refused before the document is touched, while an empty but non-null one is
    // passed on.
    return !text.isNull() && g_pRepeaterIni != nullptr &&
           IniSetValue(g_pRepeaterIni, kCommon, key, &text, INI_TYPE_STRING) > 0;
}

// The key's value with the type code, 0 when it or the document is missing.
template <typename T> T getValue(QStringView section, QStringView key, int type)
{
    // Zero can also be a stored value, so callers cannot tell a stored 0 from a missing key.
    T value = 0;
    if (g_pRepeaterIni != nullptr)
        IniGetValue(g_pRepeaterIni, section, key, &value, type);
    return value;
}

// The value goes down as an address with a separate type code, so T has to match the code. Callers
// holding an int convert it to int32_t for INI_TYPE_INT.
template <typename T> bool setValue(QStringView section, QStringView key, T value, int type)
{
    return g_pRepeaterIni != nullptr && IniSetValue(g_pRepeaterIni, section, key, &value, type) > 0;
}

// A null destination asks for nothing and counts as found.
template <typename T> bool getOptional(QStringView key, T* out, int type)
{
    // The document is not checked here, so callers test g_pRepeaterIni first.
    return out == nullptr || IniGetValue(g_pRepeaterIni, kCommon, key, out, type) >= 0;
}

// A null source writes nothing and counts as not written.
template <typename T> bool setOptional(QStringView key, const T* value, int type)
{
    return value != nullptr && IniSetValue(g_pRepeaterIni, kCommon, key, value, type) > 0;
}

} // namespace

bool RepeaterData::PathFits(const QString& path, olvy::SaveError* error)
{
    // Strictly less, because one unit of the name buffer is kept for the terminating zero. The
    // message therefore gives INI_FILE_NAME_SIZE - 1 as the longest allowed length.
    if (path.size() < INI_FILE_NAME_SIZE)
        return true;
    if (error)
        *error = {olvy::withArgs(olvy::langString(96500),
                                 {QString::number(path.size()), QString::number(INI_FILE_NAME_SIZE - 1)})};
    return false;
}

bool RepeaterData::SaveToFile(const QString& path, olvy::SaveError* error) const
{
    const std::u16string name = path.toStdU16String();
    if (g_pRepeaterIni == nullptr || name.empty()) {
        if (error)
            *error = {QStringLiteral("no document")};
        return false;
    }
    if (!PathFits(path, error))
        return false;
    // A copy of the record shares the nodes, so writing it under the other name leaves the
    // document's own name and modified flag alone.
    INI_CFG copy = *g_pRepeaterIni;
    // The copy below writes only the characters of the name. Zeroing the whole buffer first
    // removes the tail of a longer old name and supplies the terminator, for which PathFits has
    // left room.
    std::fill(std::begin(copy.szFileName), std::end(copy.szFileName), u'\0');
    std::copy(name.begin(), name.end(), copy.szFileName);
    return IniSaveFile(&copy, error) == 1;
}

bool RepeaterData::GetSoftwareVersion(QString* text) const
{
    return getText(u"softversion", text);
}

bool RepeaterData::SetSoftwareVersion(const QString& text) const
{
    return setText(u"softversion", text);
}

bool RepeaterData::GetAlias(QString* text) const
{
    return getText(u"alias", text);
}

bool RepeaterData::SetAlias(const QString& text) const
{
    return setText(u"alias", text);
}

uint32_t RepeaterData::GetBaseStationId() const
{
    return getValue<uint32_t>(kCommon, u"bs_id", INI_TYPE_UINT);
}

bool RepeaterData::SetBaseStationId(uint32_t id) const
{
    return setValue(kCommon, u"bs_id", id, INI_TYPE_UINT);
}

int RepeaterData::GetLanguage() const
{
    return getValue<int32_t>(kCommon, u"language", INI_TYPE_INT);
}

bool RepeaterData::SetLanguage(int index) const
{
    // With three languages, 0 to 2 pass, while -1 and 3 are refused and the stored index is not
    // touched.
    if (index < 0 || index >= GetLangCount())
        return false;
    return setValue(kCommon, u"language", int32_t(index), INI_TYPE_INT);
}

bool RepeaterData::GetAccessMsIdRange(uint32_t* min, uint32_t* max) const
{
    if (g_pRepeaterIni == nullptr)
        return false;
    // The minimum is read into a variable first, so a missing one does not keep the maximum from
    // being filled in.
    const bool minFound = getOptional(u"min_access_msid", min, INI_TYPE_UINT);
    return getOptional(u"max_access_msid", max, INI_TYPE_UINT) && minFound;
}

bool RepeaterData::SetAccessMsIdRange(const uint32_t* min, const uint32_t* max) const
{
    if (g_pRepeaterIni == nullptr)
        return false;
    // Null counts as success here, unlike in setOptional, so one limit can be changed alone.
    const bool minWritten = min == nullptr || setOptional(u"min_access_msid", min, INI_TYPE_UINT);
    return (max == nullptr || setOptional(u"max_access_msid", max, INI_TYPE_UINT)) && minWritten;
}

int RepeaterData::GetVocoderType() const
{
    return getValue<int32_t>(kCommon, u"type_of_vocoder", INI_TYPE_INT);
}

bool RepeaterData::SetVocoderType(int type) const
{
    return setValue(kCommon, u"type_of_vocoder", int32_t(type), INI_TYPE_INT);
}

int RepeaterData::GetRepeaterType() const
{
    return getValue<int32_t>(kCommon, u"type_of_repeater", INI_TYPE_INT);
}

bool RepeaterData::SetRepeaterType(int type) const
{
    return setValue(kCommon, u"type_of_repeater", int32_t(type), INI_TYPE_INT);
}

bool RepeaterData::GetTimeSync(int32_t* enable, uint32_t* period, uint32_t* zone, QString* name) const
{
    if (g_pRepeaterIni == nullptr)
        return false;
    // In each following line the read stands left of &&, so it runs even after an earlier key was
    // missing.
    bool all = getOptional(u"enable_net_time_sync", enable, INI_TYPE_BOOL);
    all = getOptional(u"time_broadcast_period", period, INI_TYPE_UINT) && all;
    all = getOptional(u"time_zone", zone, INI_TYPE_UINT) && all;
    if (name != nullptr) {
        QString stored;
        const bool found =
            IniGetValue(g_pRepeaterIni, kCommon, u"tz_stand_name", &stored, INI_TYPE_STRING) >= 0;
        // A stored name of 40 characters comes back as its first 31; a missing one leaves *name as
        // it was.
        if (found)
            *name = stored.left(kZoneNameLimit);
        all = found && all;
    }
    return all;
}

bool RepeaterData::SetTimeSync(const int32_t* enable, const uint32_t* period, const uint32_t* zone,
                               const QString* name) const
{
    if (g_pRepeaterIni == nullptr)
        return false;
    // A null argument makes the final result false, although the other values are still written.
    bool all = setOptional(u"enable_net_time_sync", enable, INI_TYPE_BOOL);
    all = setOptional(u"time_broadcast_period", period, INI_TYPE_UINT) && all;
    all = setOptional(u"time_zone", zone, INI_TYPE_UINT) && all;
    // The shortened name needs a variable of its own, because setOptional takes its address.
    const QString cut = name != nullptr ? name->left(kZoneNameLimit) : QString();
    return setOptional(u"tz_stand_name", name != nullptr ? &cut : nullptr, INI_TYPE_STRING) && all;
}

uint32_t RepeaterData::GetDigitalModCoef() const
{
    // getValue would fall back to 0, so the read is done here with 1050 as the starting value.
    uint32_t coef = kDefaultModCoef;
    if (g_pRepeaterIni != nullptr)
        IniGetValue(g_pRepeaterIni, kChn, u"digital_mod_coef", &coef, INI_TYPE_UINT);
    return coef;
}

bool RepeaterData::SetDigitalModCoef(uint32_t coef) const
{
    return setValue(kChn, u"digital_mod_coef", coef, INI_TYPE_UINT);
}
