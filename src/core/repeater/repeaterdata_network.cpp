// The network and AIS groups of SECTION_NETSET and the peer sections of the repeater document.

#include "core/repeater/repeaterdata.h"
#include "core/repeater/repeaterfields.h"

namespace {

constexpr char16_t kNet[] = u"SECTION_NETSET";
// Applies to each of the three peer texts, the port included, since all of them are stored as
// strings.
constexpr int kPeerTextLimit = 63;

using Net = REPEATER_NET_INFO;
// The first sixteen keys decide the result of a write; the first nine read as 0 when missing.
const auto kNetHead = std::make_tuple(
    Key(u"use_dhcp", INI_TYPE_UINT, &Net::use_dhcp), Key(u"local_ip", INI_TYPE_IPV4, &Net::local_ip),
    Key(u"mask_ip", INI_TYPE_IPV4, &Net::mask_ip), Key(u"gateway_ip", INI_TYPE_IPV4, &Net::gateway_ip),
    Key(u"dns", INI_TYPE_IPV4, &Net::dns), Key(u"use_as_server", INI_TYPE_UINT, &Net::use_as_server),
    Key(u"server_ip", INI_TYPE_IPV4, &Net::server_ip), Key(u"server_port", INI_TYPE_UINT, &Net::server_port),
    Key(u"local_port", INI_TYPE_UINT, &Net::local_port),
    Key(u"slot_in_wide0", INI_TYPE_UINT, &Net::slot_in_wide0),
    Key(u"slot_in_wide1", INI_TYPE_UINT, &Net::slot_in_wide1),
    Key(u"slot_id0", INI_TYPE_UINT, &Net::slot_id0), Key(u"slot_id1", INI_TYPE_UINT, &Net::slot_id1),
    Key(u"srv_dn", INI_TYPE_STRING, &Net::srv_dn, 255),
    Key(u"beacon_duration", INI_TYPE_UINT, &Net::beacon_duration),
    Key(u"beacon_interval", INI_TYPE_UINT, &Net::beacon_interval));
// These keys are written too, but a failure here does not show in the result of SetNetSettings.
// Moving a key between the two tables therefore changes what callers are told.
const auto kNetTail = std::make_tuple(Key(u"encrypt_type", INI_TYPE_UINT, &Net::encrypt_type),
                                      Key(u"encrypt_key", INI_TYPE_STRING, &Net::encrypt_key, 63),
                                      Key(u"msg_delay", INI_TYPE_UINT, &Net::msg_delay),
                                      Key(u"t3_controller_ip", INI_TYPE_IPV4, &Net::t3_controller_ip),
                                      Key(u"bsci_rtp_rx_port", INI_TYPE_UINT, &Net::bsci_rtp_rx_port),
                                      Key(u"t3_ctrl_rtp_rx_port", INI_TYPE_UINT, &Net::t3_ctrl_rtp_rx_port),
                                      Key(u"snmp_manager_address", INI_TYPE_IPV4, &Net::snmp_manager_address),
                                      Key(u"snmp_trap_address", INI_TYPE_IPV4, &Net::snmp_trap_address),
                                      Key(u"t3_jitter_buf_num", INI_TYPE_USHORT, &Net::t3_jitter_buf_num),
                                      Key(u"t3_controller_dn", INI_TYPE_STRING, &Net::t3_controller_dn, 255),
                                      Key(u"snmp_community", INI_TYPE_STRING, &Net::snmp_community, 127),
                                      Key(u"ipsl_type", INI_TYPE_USHORT, &Net::ipsl_type));
// The keys that decide the result of GetNetSettings. They repeat entries of kNetHead, so a renamed
// key has to be changed in both tables.
const auto kNetNeeded = std::make_tuple(Key(u"server_ip", INI_TYPE_IPV4, &Net::server_ip),
                                        Key(u"server_port", INI_TYPE_UINT, &Net::server_port),
                                        Key(u"local_ip", INI_TYPE_IPV4, &Net::local_ip));

using Ais = REPEATER_AIS_INFO;
// These keys share SECTION_NETSET with the network tables above, so a new key must not reuse a
// name found there.
const auto kAisFields = std::make_tuple(
    Key(u"monitor_port", INI_TYPE_USHORT, &Ais::monitor_port),
    Key(u"rcv_port_bg", INI_TYPE_USHORT, &Ais::rcv_port_bg), Key(u"treq", INI_TYPE_USHORT, &Ais::treq),
    Key(u"nreq", INI_TYPE_USHORT, &Ais::nreq), Key(u"theartbeat", INI_TYPE_USHORT, &Ais::theartbeat),
    Key(u"tptt_req", INI_TYPE_USHORT, &Ais::tptt_req), Key(u"nptt_req", INI_TYPE_USHORT, &Ais::nptt_req),
    Key(u"tptt_end", INI_TYPE_USHORT, &Ais::tptt_end), Key(u"nptt_end", INI_TYPE_USHORT, &Ais::nptt_end),
    Key(u"ais_msreg_expires", INI_TYPE_USHORT, &Ais::ais_msreg_expires),
    Key(u"ais_sms_format", INI_TYPE_USHORT, &Ais::ais_sms_format),
    Key(u"ais_tot_time", INI_TYPE_USHORT, &Ais::ais_tot_time),
    Key(u"ais_pre_csbk_num", INI_TYPE_USHORT, &Ais::ais_pre_csbk_num),
    Key(u"en_ais_register", INI_TYPE_USHORT, &Ais::en_ais_register),
    Key(u"ais_account", INI_TYPE_UINT, &Ais::ais_account),
    Key(u"ais_server_address", INI_TYPE_IPV4, &Ais::ais_server_address),
    Key(u"ais_server_port", INI_TYPE_USHORT, &Ais::ais_server_port),
    Key(u"ais_reregister_period", INI_TYPE_USHORT, &Ais::ais_reregister_period),
    Key(u"ais_analog_dstid", INI_TYPE_UINT, &Ais::ais_analog_dstid),
    Key(u"ais_password", INI_TYPE_STRING, &Ais::ais_password, 63),
    Key(u"ais_pt_spt", INI_TYPE_BYTE, &Ais::ais_pt_spt),
    Key(u"ais_pcm_vol", INI_TYPE_USHORT, &Ais::ais_pcm_vol),
    Key(u"domain", INI_TYPE_STRING, &Ais::domain, 31));

using Peer = REPEATER_PEER;
const auto kPeerFields = std::make_tuple(Key(u"id", INI_TYPE_STRING, &Peer::id, kPeerTextLimit),
                                         Key(u"ip", INI_TYPE_STRING, &Peer::ip, kPeerTextLimit),
                                         Key(u"port", INI_TYPE_STRING, &Peer::port, kPeerTextLimit));

// Numbering starts at 0 without padding, so the first peer is in SECTION_PEER0. Reading and
// writing both build the name here and so agree on it.
QString peerSection(int i)
{
    return QStringLiteral("SECTION_PEER") + QString::number(i);
}

} // namespace

bool RepeaterData::GetNetSettings(REPEATER_NET_INFO* info) const
{
    if (info == nullptr || g_pRepeaterIni == nullptr)
        return false;
    // Clearing has to come before the read, or it would wipe the values just loaded. The list
    // matches the first nine entries of kNetHead; the later members, from slot_in_wide0 on, are
    // not reset.
    for (uint32_t* field : {&info->use_dhcp, &info->local_ip, &info->mask_ip, &info->gateway_ip, &info->dns,
                            &info->use_as_server, &info->server_ip, &info->server_port, &info->local_port})
        *field = 0;
    ReadKeyFields(kNet, kNetHead, *info);
    ReadKeyFields(kNet, kNetTail, *info);
    // The needed keys are read a second time into a throwaway record, only to learn whether they
    // are there. The result thus depends on these three alone: a document without "dns" can still
    // give true, and the caller's record is already filled when false is returned.
    REPEATER_NET_INFO probe;
    return ReadKeyFields(kNet, kNetNeeded, probe) == 0;
}

bool RepeaterData::SetNetSettings(const REPEATER_NET_INFO& info, const REPEATER_NET_INFO* before) const
{
    // The result of the head is kept in a variable so that the tail is written even when the head
    // fails.
    const bool head = WriteKeyFields(kNet, kNetHead, info, before);
    WriteKeyFields(kNet, kNetTail, info, before);
    return head;
}

// The result is true in every case, even for a null info, so it does not tell whether any key was
// found.
bool RepeaterData::GetAisSettings(REPEATER_AIS_INFO* info) const
{
    if (info != nullptr)
        ReadKeyFields(kNet, kAisFields, *info);
    return true;
}

bool RepeaterData::SetAisSettings(const REPEATER_AIS_INFO& info, const REPEATER_AIS_INFO* before) const
{
    return WriteKeyFields(kNet, kAisFields, info, before);
}

void RepeaterData::ReadPeers(REPEATER_PEER_TABLE* table) const
{
    if (table == nullptr)
        return;
    *table = REPEATER_PEER_TABLE();
    // Reads every section up to kRepeaterPeers and does not stop at an entry without an id, unlike
    // WritePeers. The reset above gives entries with no stored section their default values.
    for (int i = 0; i < kRepeaterPeers; ++i)
        ReadKeyFields(peerSection(i), kPeerFields, table->peers[size_t(i)]);
}

bool RepeaterData::WritePeers(const REPEATER_PEER_TABLE& table) const
{
    if (g_pRepeaterIni == nullptr)
        return false;
    // Stays true for a table whose first entry has no id: nothing is written then, and that is not
    // a failure.
    bool all = true;
    for (int i = 0; i < kRepeaterPeers; ++i) {
        const QString section = peerSection(i);
        // The old section goes first, so no key of the previous peer is left behind. This happens
        // before the id is tested, so the section at the end of the list is removed as well. With
        // two peers, sections 0 and 1 are rewritten, section 2 is deleted and section 3 is not
        // touched.
        IniDeleteSection(g_pRepeaterIni, section);
        const REPEATER_PEER& peer = table.peers[size_t(i)];
        // The table ends at the first entry without an id; later sections stay as they are.
        if (peer.id.isEmpty())
            break;
        // No earlier state is passed, since the section was just deleted and there is nothing to
        // compare with. The write stands left of &&, so one failed peer does not stop the
        // following ones from being written.
        all = WriteKeyFields(section, kPeerFields, peer) && all;
    }
    return all;
}
