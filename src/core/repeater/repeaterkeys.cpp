/*
 * Describes the document's fixed keys in one constant table and gives access to it in two ways: as
 * a whole, in the order in which defaults are filled in, and by section and key for a single
 * entry. Both hand out the table's own entries rather than copies, so the results stay valid while
 * the program runs and cannot be used to change a default. The order of the rows carries meaning,
 * so a new key belongs where its default should be added, not simply next to related names.
 */
#include "core/repeater/repeaterkeys.h"

#include "core/config/inilib.h"

#include <iterator>

namespace {

// The rows of this section do not stand together: the time settings come between two runs of
// network keys, and the keys without a default close the table. Code that walks the table must
// look at the section of each row instead of expecting one block per section.
constexpr char16_t kCommon[] = u"SECTION_COMMON";
// The type codes of these rows agree with the field widths of the network and AIS records:
// monitor_port is a USHORT and a uint16_t, server_port a UINT and a uint32_t. Values are read
// through a pointer to the field, so a type changed on one side only would no longer fit the
// other.
constexpr char16_t kNet[] = u"SECTION_NETSET";
// Of the two keys here, only active_chn has a default. It becomes 16 because a byte keeps the
// remainder of 10000 divided by 256, and 39 * 256 is 9984. A missing digital_mod_coef is not
// filled in; REPEATER_COMMON_INFO starts that field at 1050 instead.
constexpr char16_t kChn[] = u"SECTION_CHN";
// The defaults of this section repeat the initial values of REPEATER_FAN_INFO, so the two must be
// changed together.
constexpr char16_t kFan[] = u"SECTION_FAN";
// The ts0 and ts1 rows have the same defaults except for the line id, which is 1 for ts0 and 2 for
// ts1.
constexpr char16_t kDial[] = u"SECTION_DIALPLAN";
// Both gains default to 62, which is 20 dB with the offset of 42 that REPEATER_ACCY_INFO gives for
// them.
constexpr char16_t kAccy[] = u"SECTION_ACCY";
constexpr char16_t kEncrypt[] = u"SECTION_ENCRYPT";
constexpr char16_t kTier3[] = u"SECTION_TIERIII";

// Defaults are kept as the text they produce: every type code writes plain decimal or a dotted
// quad, so the text is the same whichever code a default was first written with.
const RepeaterKey kKeys[] = {
    {kCommon, u"softversion", INI_TYPE_STRING, "V1.0.0"},
    {kCommon, u"sn", INI_TYPE_STRING, "123456", 63},
    {kCommon, u"bs_id", INI_TYPE_UINT, "123456"},
    {kCommon, u"language", INI_TYPE_INT, "0"},
    {kCommon, u"group_hangtime", INI_TYPE_INT, "4000"},
    {kCommon, u"prv_hangtime", INI_TYPE_INT, "4000"},
    {kCommon, u"emerg_hangtime", INI_TYPE_INT, "4000"},
    {kCommon, u"hangtime", INI_TYPE_INT, "4000"},
    {kCommon, u"ana_hangtime", INI_TYPE_INT, "4000"},
    {kCommon, u"sit", INI_TYPE_INT, "4000"},
    {kCommon, u"alias", INI_TYPE_STRING, "Repeater"},
    {kCommon, u"enable_rw_password", INI_TYPE_BYTE, "0"},
    {kCommon, u"password", INI_TYPE_STRING, "", 63},
    {kCommon, u"min_access_msid", INI_TYPE_UINT, "0"},
    {kCommon, u"max_access_msid", INI_TYPE_UINT, "16777215"},
    {kNet, u"local_ip", INI_TYPE_IPV4, "192.168.1.100"},
    {kNet, u"server_ip", INI_TYPE_IPV4, "192.168.1.180"},
    {kNet, u"server_port", INI_TYPE_UINT, "10405"},
    {kNet, u"gateway_ip", INI_TYPE_IPV4, "192.168.1.1"},
    {kNet, u"mask_ip", INI_TYPE_IPV4, "255.255.255.0"},
    {kNet, u"local_port", INI_TYPE_UINT, "10405"},
    {kNet, u"dns", INI_TYPE_IPV4, "0.0.0.0"},
    {kCommon, u"enable_net_time_sync", INI_TYPE_BOOL, "0"},
    {kCommon, u"time_broadcast_period", INI_TYPE_UINT, "60"},
    {kCommon, u"time_zone", INI_TYPE_UINT, "1440"},
    {kNet, u"use_dhcp", INI_TYPE_UINT, "0"},
    {kNet, u"use_as_server", INI_TYPE_UINT, "2"},
    {kNet, u"slot_in_wide0", INI_TYPE_UINT, "0"},
    {kNet, u"slot_in_wide1", INI_TYPE_UINT, "0"},
    {kNet, u"slot_id0", INI_TYPE_UINT, "0"},
    {kNet, u"slot_id1", INI_TYPE_UINT, "1"},
    {kNet, u"srv_dn", INI_TYPE_STRING, "", 255},
    {kNet, u"beacon_duration", INI_TYPE_UINT, "1000"},
    {kNet, u"beacon_interval", INI_TYPE_UINT, "60"},
    {kNet, u"encrypt_type", INI_TYPE_UINT, "0"},
    {kNet, u"encrypt_key", INI_TYPE_STRING, "", 63},
    {kNet, u"msg_delay", INI_TYPE_UINT, "120"},
    {kNet, u"ipsl_type", INI_TYPE_USHORT, "0"},
    {kNet, u"monitor_port", INI_TYPE_USHORT, "5060"},
    {kNet, u"rcv_port_bg", INI_TYPE_USHORT, "11010"},
    {kNet, u"treq", INI_TYPE_USHORT, "5000"},
    {kNet, u"nreq", INI_TYPE_USHORT, "3"},
    {kNet, u"theartbeat", INI_TYPE_USHORT, "10000"},
    {kNet, u"tptt_req", INI_TYPE_USHORT, "20"},
    {kNet, u"nptt_req", INI_TYPE_USHORT, "3"},
    {kNet, u"tptt_end", INI_TYPE_USHORT, "20"},
    {kNet, u"nptt_end", INI_TYPE_USHORT, "3"},
    {kNet, u"ais_sms_format", INI_TYPE_USHORT, "0"},
    {kNet, u"ais_msreg_expires", INI_TYPE_USHORT, "900"},
    {kNet, u"ais_tot_time", INI_TYPE_USHORT, "150"},
    {kNet, u"ais_pre_csbk_num", INI_TYPE_USHORT, "6"},
    {kNet, u"en_ais_register", INI_TYPE_USHORT, "0"},
    {kNet, u"ais_account", INI_TYPE_UINT, "1"},
    {kNet, u"ais_password", INI_TYPE_STRING, "", 63},
    {kNet, u"ais_server_address", INI_TYPE_IPV4, "192.168.1.200"},
    {kNet, u"ais_server_port", INI_TYPE_USHORT, "5060"},
    {kNet, u"ais_reregister_period", INI_TYPE_USHORT, "5"},
    {kNet, u"ais_analog_dstid", INI_TYPE_UINT, "1"},
    {kNet, u"ais_pcm_vol", INI_TYPE_USHORT, "100"},
    {kNet, u"ais_pt_spt", INI_TYPE_BYTE, "3"},
    {kNet, u"domain", INI_TYPE_STRING, "vorla", 31},
    {kNet, u"t3_controller_ip", INI_TYPE_IPV4, "192.168.1.200"},
    {kNet, u"bsci_rtp_rx_port", INI_TYPE_UINT, "9701"},
    {kNet, u"t3_ctrl_rtp_rx_port", INI_TYPE_UINT, "9701"},
    {kNet, u"snmp_manager_address", INI_TYPE_IPV4, "192.168.0.135"},
    {kNet, u"snmp_trap_address", INI_TYPE_IPV4, "192.168.0.135"},
    {kNet, u"snmp_community", INI_TYPE_STRING, "Corvidan", 127},
    {kNet, u"t3_jitter_buf_num", INI_TYPE_USHORT, "2"},
    {kNet, u"t3_controller_dn", INI_TYPE_STRING, "", 255},
    // Read as a byte: the default 10000 reads as 16.
    {kChn, u"active_chn", INI_TYPE_BYTE, "10000"},
    {kChn, u"digital_mod_coef", INI_TYPE_UINT, nullptr},
    {kFan, u"fantemp", INI_TYPE_INT, "40"},
    {kFan, u"fantempstop", INI_TYPE_INT, "30"},
    {kFan, u"powamp", INI_TYPE_INT, "85"},
    {kFan, u"swr", INI_TYPE_INT, "30"},
    {kFan, u"fanmode", INI_TYPE_INT, "1"},
    {kDial, u"dial_type", INI_TYPE_UINT, "0"},
    {kDial, u"dial_prefix", INI_TYPE_UINT, "9"},
    {kDial, u"sip_num_min", INI_TYPE_UINT, "1000"},
    {kDial, u"sip_num_max", INI_TYPE_UINT, "9999"},
    {kDial, u"ts0_sip_enable", INI_TYPE_UINT, "0"},
    {kDial, u"ts0_gateway_addr", INI_TYPE_IPV4, "192.168.1.200"},
    {kDial, u"ts0_gateway_port", INI_TYPE_UINT, "5060"},
    {kDial, u"ts0_default_lineid", INI_TYPE_UINT, "1"},
    {kDial, u"ts1_sip_enable", INI_TYPE_UINT, "0"},
    {kDial, u"ts1_gateway_addr", INI_TYPE_IPV4, "192.168.1.200"},
    {kDial, u"ts1_gateway_port", INI_TYPE_UINT, "5060"},
    {kDial, u"ts1_default_lineid", INI_TYPE_UINT, "2"},
    {kAccy, u"accy_mode", INI_TYPE_UINT, "0"},
    {kAccy, u"ts0_audio_src", INI_TYPE_UINT, "0"},
    {kAccy, u"ts0_audio2accy", INI_TYPE_UINT, "0"},
    {kAccy, u"ts1_audio_src", INI_TYPE_UINT, "0"},
    {kAccy, u"ts1_audio2accy", INI_TYPE_UINT, "0"},
    {kAccy, u"accy_src_dmrid", INI_TYPE_UINT, "16777215"},
    {kAccy, u"accy_dst_dmrid", INI_TYPE_UINT, "16777215"},
    {kAccy, u"accy_micgain", INI_TYPE_BYTE, "62"},
    {kAccy, u"accy_speakergain", INI_TYPE_BYTE, "62"},
    {kEncrypt, u"count", INI_TYPE_BYTE, "1"},
    {kEncrypt, u"EncryptKeyLen", INI_TYPE_BYTE, "0"},
    {kTier3, u"t3_workmode", INI_TYPE_BYTE, "1"},
    // Written only by their operations.
    {kCommon, u"tz_stand_name", INI_TYPE_STRING, nullptr, 31},
    {kCommon, u"workmode", INI_TYPE_INT, nullptr},
    {kCommon, u"type_of_vocoder", INI_TYPE_INT, nullptr},
    {kCommon, u"type_of_repeater", INI_TYPE_INT, nullptr},
    {kCommon, u"info_sn", INI_TYPE_STRING, nullptr, 63},
    {kCommon, u"info_hardware", INI_TYPE_STRING, nullptr, 63},
    {kCommon, u"info_linux", INI_TYPE_STRING, nullptr, 63},
    {kCommon, u"info_arm", INI_TYPE_STRING, nullptr, 63},
    {kCommon, u"info_dsp", INI_TYPE_STRING, nullptr, 63},
    {kCommon, u"info_fpag", INI_TYPE_STRING, nullptr, 63},
    {kCommon, u"info_mac", INI_TYPE_STRING, nullptr, 63},
    {kCommon, u"prog_time", INI_TYPE_STRING, nullptr},
    {kCommon, u"prog_cps_ver", INI_TYPE_STRING, nullptr},
};

} // namespace

// The span takes its length from the array, so a new row needs no count elsewhere. A caller that
// fills in defaults has to tell a null fallback from an empty one: password has an empty text as
// its default, workmode has none.
std::span<const RepeaterKey> RepeaterKeys()
{
    return kKeys;
}

// Section and key must both match exactly, including case. The search is linear and stops at the
// first match, so a second row for the same pair would never be found.
const RepeaterKey* FindRepeaterKey(QStringView section, QStringView key)
{
    // Iterating by reference matters, because the address of k is returned and must point into the
    // table.
    for (const RepeaterKey& k : kKeys)
        if (section == QStringView(k.section) && key == QStringView(k.key))
            return &k;
    // Reached for keys that the table does not list, such as those of the SECTION_RXCSSGROUP
    // sections, so callers have to check for null.
    return nullptr;
}
