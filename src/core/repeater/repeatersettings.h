#pragma once
// The repeater document's setting groups as records: the network and AIS groups of
// SECTION_NETSET, the peer sections, the fan, the dial plan and the accessory port. Each field is
// stored under the key of its name. Text fields hold at most the capacity of their key.

#include <QString>
#include <array>
#include <cstdint>

struct REPEATER_NET_INFO {
    uint32_t use_dhcp = 0;
    uint32_t local_ip = 0; // addresses in host order
    uint32_t mask_ip = 0;
    uint32_t gateway_ip = 0;
    uint32_t dns = 0;
    uint32_t use_as_server = 0;
    uint32_t server_ip = 0;
    uint32_t server_port = 0;
    uint32_t local_port = 0;
    uint32_t slot_in_wide0 = 0;
    uint32_t slot_in_wide1 = 0;
    uint32_t slot_id0 = 0;
    uint32_t slot_id1 = 0;
    QString srv_dn;
    uint32_t beacon_duration = 0;
    uint32_t beacon_interval = 0;
    uint32_t encrypt_type = 0;
    QString encrypt_key;
    uint32_t msg_delay = 0;
    uint32_t t3_controller_ip = 0;
    uint32_t bsci_rtp_rx_port = 0;
    uint32_t t3_ctrl_rtp_rx_port = 0;
    uint32_t snmp_manager_address = 0;
    uint32_t snmp_trap_address = 0;
    uint16_t t3_jitter_buf_num = 0;
    QString t3_controller_dn;
    QString snmp_community;
    uint16_t ipsl_type = 0;
    bool operator==(const REPEATER_NET_INFO&) const = default;
};

struct REPEATER_AIS_INFO {
    uint16_t monitor_port = 0;
    uint16_t rcv_port_bg = 0;
    uint16_t treq = 0;
    uint16_t nreq = 0;
    uint16_t theartbeat = 0;
    uint16_t tptt_req = 0;
    uint16_t nptt_req = 0;
    uint16_t tptt_end = 0;
    uint16_t nptt_end = 0;
    uint16_t ais_msreg_expires = 0;
    uint16_t ais_sms_format = 0;
    uint16_t ais_tot_time = 0;
    uint16_t ais_pre_csbk_num = 0;
    uint16_t en_ais_register = 0;
    uint32_t ais_account = 0;
    uint32_t ais_server_address = 0;
    uint16_t ais_server_port = 0;
    uint16_t ais_reregister_period = 0;
    uint32_t ais_analog_dstid = 0;
    QString ais_password;
    uint8_t ais_pt_spt = 0;
    uint16_t ais_pcm_vol = 0;
    QString domain;
    bool operator==(const REPEATER_AIS_INFO&) const = default;
};

// Holds the document's defaults, so a missing key shows its default.
struct REPEATER_FAN_INFO {
    int32_t fantemp = 40;     // fan start, degrees Celsius
    int32_t fantempstop = 30; // fan stop
    int32_t powamp = 85;      // power amplifier threshold
    int32_t swr = 30;         // standing wave ratio x 10
    int32_t fanmode = 1;      // 0 always on, 1 by temperature
    bool operator==(const REPEATER_FAN_INFO&) const = default;
};

struct REPEATER_DIALPLAN_INFO {
    uint32_t dial_type = 0; // 0 no SIP, 1 by prefix, 2 by number range
    uint32_t dial_prefix = 0;
    uint32_t sip_num_min = 0;
    uint32_t sip_num_max = 0;
    uint32_t ts0_sip_enable = 0;
    uint32_t ts0_gateway_addr = 0;
    uint32_t ts0_gateway_port = 0;
    uint32_t ts0_default_lineid = 0;
    uint32_t ts1_sip_enable = 0;
    uint32_t ts1_gateway_addr = 0;
    uint32_t ts1_gateway_port = 0;
    uint32_t ts1_default_lineid = 0;
    bool operator==(const REPEATER_DIALPLAN_INFO&) const = default;
};

struct REPEATER_ACCY_INFO {
    uint32_t accy_mode = 0;
    uint32_t ts0_audio_src = 0;
    uint32_t ts0_audio2accy = 0;
    uint32_t ts1_audio_src = 0;
    uint32_t ts1_audio2accy = 0;
    uint32_t accy_src_dmrid = 0;
    uint32_t accy_dst_dmrid = 0;
    uint8_t accy_micgain = 0; // gain in dB + 42
    uint8_t accy_speakergain = 0;
    bool operator==(const REPEATER_ACCY_INFO&) const = default;
};

constexpr int kRepeaterPeers = 64;

struct REPEATER_PEER {
    QString id;
    QString ip;
    QString port;
    bool operator==(const REPEATER_PEER&) const = default;
};

struct REPEATER_PEER_TABLE {
    std::array<REPEATER_PEER, kRepeaterPeers> peers;
    bool operator==(const REPEATER_PEER_TABLE&) const = default;
};

// What the general settings page edits of SECTION_COMMON (and digital_mod_coef of SECTION_CHN).
struct REPEATER_COMMON_INFO {
    uint32_t bs_id = 0;
    QString alias;
    int32_t workmode = 0;
    int32_t type_of_repeater = 0;
    int32_t type_of_vocoder = 0;
    // group, private, emergency, call, analogue
    int32_t hangtimes[5] = {};
    uint32_t min_access_msid = 0;
    uint32_t max_access_msid = 0;
    uint32_t digital_mod_coef = 1050;
    uint8_t enable_rw_password = 0;
    QString password;
    int32_t enable_net_time_sync = 0;
    uint32_t time_broadcast_period = 0;
    uint32_t time_zone = 0;
    QString tz_stand_name;
    bool operator==(const REPEATER_COMMON_INFO&) const = default;
};
