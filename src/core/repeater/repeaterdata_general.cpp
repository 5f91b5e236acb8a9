// The group of general settings the general settings page edits.

#include "core/repeater/repeaterdata.h"
#include "core/repeater/repeaterfields.h"

namespace {

using Common = REPEATER_COMMON_INFO;
// The number after a text member is its length limit: 63 for the alias and 31 for the zone name,
// the latter equal to the limit GetTimeSync and SetTimeSync apply.
const auto kCommonFields = std::make_tuple(
    Key(u"bs_id", INI_TYPE_UINT, &Common::bs_id), Key(u"alias", INI_TYPE_STRING, &Common::alias, 63),
    Key(u"workmode", INI_TYPE_INT, &Common::workmode),
    Key(u"type_of_repeater", INI_TYPE_INT, &Common::type_of_repeater),
    Key(u"type_of_vocoder", INI_TYPE_INT, &Common::type_of_vocoder),
    Key(u"min_access_msid", INI_TYPE_UINT, &Common::min_access_msid),
    Key(u"max_access_msid", INI_TYPE_UINT, &Common::max_access_msid),
    Key(u"enable_net_time_sync", INI_TYPE_BOOL, &Common::enable_net_time_sync),
    Key(u"time_broadcast_period", INI_TYPE_UINT, &Common::time_broadcast_period),
    Key(u"time_zone", INI_TYPE_UINT, &Common::time_zone),
    Key(u"tz_stand_name", INI_TYPE_STRING, &Common::tz_stand_name, 31));
// Kept apart from kCommonFields because this key lives in SECTION_CHN, and a table is read from
// one section at a time.
const auto kCoefField = std::make_tuple(Key(u"digital_mod_coef", INI_TYPE_UINT, &Common::digital_mod_coef));
// The position matters: entry i belongs to hangtimes[i], so "hangtime" is element 3. Reordering
// the keys would swap the values.
const char16_t* const kHangKeys[] = {u"group_hangtime", u"prv_hangtime", u"emerg_hangtime", u"hangtime",
                                     u"ana_hangtime"};
constexpr int32_t kHangTimeLimit = 15000;

} // namespace

void RepeaterData::GetCommonSettings(REPEATER_COMMON_INFO* info) const
{
    if (info == nullptr || g_pRepeaterIni == nullptr)
        return;
    ReadKeyFields(u"SECTION_COMMON", kCommonFields, *info);
    // Set before the read, so that a document without the key yields 1050, the same default as
    // GetDigitalModCoef.
    info->digital_mod_coef = 1050;
    ReadKeyFields(u"SECTION_CHN", kCoefField, *info);
    for (size_t i = 0; i < std::size(kHangKeys); ++i)
        IniGetValue(g_pRepeaterIni, u"SECTION_COMMON", kHangKeys[i], &info->hangtimes[i], INI_TYPE_INT);
    GetRwPassword(&info->enable_rw_password, &info->password);
}

void RepeaterData::SetCommonSettings(const REPEATER_COMMON_INFO& info,
                                     const REPEATER_COMMON_INFO& before) const
{
    if (g_pRepeaterIni == nullptr)
        return;
    WriteKeyFields(u"SECTION_COMMON", kCommonFields, info, &before);
    WriteKeyFields(u"SECTION_CHN", kCoefField, info, &before);
    // A value is written only if it changed and is at most 15000. A change to 15000 is stored; one
    // to 15001 is skipped without notice, and the document keeps its old value.
    for (size_t i = 0; i < std::size(kHangKeys); ++i)
        if (info.hangtimes[i] != before.hangtimes[i] && info.hangtimes[i] <= kHangTimeLimit)
            IniSetValue(g_pRepeaterIni, u"SECTION_COMMON", kHangKeys[i], &info.hangtimes[i], INI_TYPE_INT);
    // The flag and the password are written as a pair, even if only one of them changed.
    if (info.enable_rw_password != before.enable_rw_password || info.password != before.password)
        SetRwPassword(info.enable_rw_password, info.password);
}
