// The fan, dial plan and accessory port groups of the repeater document.

#include "core/repeater/repeaterdata.h"
#include "core/repeater/repeaterfields.h"

namespace {

using Fan = REPEATER_FAN_INFO;
// Each entry ties a key to its type code and the member that holds the value. Reading and writing
// share the table, so a key added here takes part in both directions. The type code has to suit
// the type of the member.
const auto kFanFields = std::make_tuple(
    Key(u"fantemp", INI_TYPE_INT, &Fan::fantemp), Key(u"fantempstop", INI_TYPE_INT, &Fan::fantempstop),
    Key(u"powamp", INI_TYPE_INT, &Fan::powamp), Key(u"swr", INI_TYPE_INT, &Fan::swr),
    Key(u"fanmode", INI_TYPE_INT, &Fan::fanmode));

using Dial = REPEATER_DIALPLAN_INFO;
// A tuple rather than an array, since its entries may have different types. The two gateway
// addresses use the IPv4 code and the remaining keys the plain unsigned one, so a new address key
// needs INI_TYPE_IPV4 as well.
const auto kDialFields =
    std::make_tuple(Key(u"dial_type", INI_TYPE_UINT, &Dial::dial_type),
                    Key(u"dial_prefix", INI_TYPE_UINT, &Dial::dial_prefix),
                    Key(u"sip_num_min", INI_TYPE_UINT, &Dial::sip_num_min),
                    Key(u"sip_num_max", INI_TYPE_UINT, &Dial::sip_num_max),
                    Key(u"ts0_sip_enable", INI_TYPE_UINT, &Dial::ts0_sip_enable),
                    Key(u"ts0_gateway_addr", INI_TYPE_IPV4, &Dial::ts0_gateway_addr),
                    Key(u"ts0_gateway_port", INI_TYPE_UINT, &Dial::ts0_gateway_port),
                    Key(u"ts0_default_lineid", INI_TYPE_UINT, &Dial::ts0_default_lineid),
                    Key(u"ts1_sip_enable", INI_TYPE_UINT, &Dial::ts1_sip_enable),
                    Key(u"ts1_gateway_addr", INI_TYPE_IPV4, &Dial::ts1_gateway_addr),
                    Key(u"ts1_gateway_port", INI_TYPE_UINT, &Dial::ts1_gateway_port),
                    Key(u"ts1_default_lineid", INI_TYPE_UINT, &Dial::ts1_default_lineid));

using Accy = REPEATER_ACCY_INFO;
// The two gain keys use the byte code, unlike the unsigned code of the others; changing the type
// of either member means changing its code here too.
const auto kAccyFields = std::make_tuple(Key(u"accy_mode", INI_TYPE_UINT, &Accy::accy_mode),
                                         Key(u"ts0_audio_src", INI_TYPE_UINT, &Accy::ts0_audio_src),
                                         Key(u"ts0_audio2accy", INI_TYPE_UINT, &Accy::ts0_audio2accy),
                                         Key(u"ts1_audio_src", INI_TYPE_UINT, &Accy::ts1_audio_src),
                                         Key(u"ts1_audio2accy", INI_TYPE_UINT, &Accy::ts1_audio2accy),
                                         Key(u"accy_src_dmrid", INI_TYPE_UINT, &Accy::accy_src_dmrid),
                                         Key(u"accy_dst_dmrid", INI_TYPE_UINT, &Accy::accy_dst_dmrid),
                                         Key(u"accy_micgain", INI_TYPE_BYTE, &Accy::accy_micgain),
                                         Key(u"accy_speakergain", INI_TYPE_BYTE, &Accy::accy_speakergain));

} // namespace

bool RepeaterData::GetFanSettings(REPEATER_FAN_INFO* info) const
{
    // The null test comes first because the pointer is dereferenced for the call. Any result of
    // ReadKeyFields other than 0 is reported as false, and the caller's record may have been
    // partly filled by then.
    return info != nullptr && ReadKeyFields(u"SECTION_FAN", kFanFields, *info) == 0;
}

bool RepeaterData::SetFanSettings(const REPEATER_FAN_INFO& info, const REPEATER_FAN_INFO* before) const
{
    // The earlier state in before is optional and goes on unchanged, null included. The section
    // name must stay the same as in GetFanSettings, or values would be written where they are not
    // read back.
    return WriteKeyFields(u"SECTION_FAN", kFanFields, info, before);
}

bool RepeaterData::GetDialPlan(REPEATER_DIALPLAN_INFO* info) const
{
    return info != nullptr && ReadKeyFields(u"SECTION_DIALPLAN", kDialFields, *info) == 0;
}

bool RepeaterData::SetDialPlan(const REPEATER_DIALPLAN_INFO& info, const REPEATER_DIALPLAN_INFO* before) const
{
    // Unlike the getter, this reports whatever WriteKeyFields returns, without comparing it with
    // 0.
    return WriteKeyFields(u"SECTION_DIALPLAN", kDialFields, info, before);
}

bool RepeaterData::GetAccySettings(REPEATER_ACCY_INFO* info) const
{
    return info != nullptr && ReadKeyFields(u"SECTION_ACCY", kAccyFields, *info) == 0;
}

bool RepeaterData::SetAccySettings(const REPEATER_ACCY_INFO& info, const REPEATER_ACCY_INFO* before) const
{
    return WriteKeyFields(u"SECTION_ACCY", kAccyFields, info, before);
}
