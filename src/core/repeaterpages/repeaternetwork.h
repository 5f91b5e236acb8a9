#pragma once
// Rules of the repeater's network page that hold without its widgets: the link key and the SNMP
// community.

#include <QString>
#include <QStringView>

inline constexpr int kLinkKeyDigits = 32;

// A link key of exactly 32 characters: a shorter text is filled up with "F", a longer one cut; an
// empty one becomes 32 upper-case hexadecimal digits from the system's random source, so it
// cannot be guessed.
QString NormalizeLinkKey(QStringView key);
// A community fits the agent's configuration lines: 1 to 127 characters, no blank or control
// character (either would split or end its line).
bool IsSnmpCommunity(QStringView community);

// ---- The page's controls, switches and state rules on its form model.
class CFormModel;
struct REPEATER_PEER_TABLE;

inline constexpr int kNetDhcpRadio = 3511;
inline constexpr int kNetStaticRadio = 3512;
inline constexpr int kNetClientRadio = 3513;
inline constexpr int kNetServerRadio = 3514;
inline constexpr int kNetNoLinkRadio = 3515;
inline constexpr int kNetLocalIp = 3002;
inline constexpr int kNetMask = 3306;
inline constexpr int kNetGateway = 3459;
inline constexpr int kNetDns = 3307;
inline constexpr int kNetServerIp = 3003;
inline constexpr int kNetServerPort = 3004;
inline constexpr int kNetLocalPort = 3005;
inline constexpr int kNetServerName = 3527;
inline constexpr int kNetPeerGrid = 1189;
inline constexpr int kNetSlotWide0 = 3518;
inline constexpr int kNetSlotWide1 = 3519;
inline constexpr int kNetSlotId0 = 1386;
inline constexpr int kNetSlotId1 = 1387;
inline constexpr int kNetBeaconDuration = 1388;
inline constexpr int kNetBeaconInterval = 1389;
inline constexpr int kNetEncryptCheck = 3043;
inline constexpr int kNetKeyEdit = 3582;
inline constexpr int kNetDelayEdit = 3580;
inline constexpr int kNetDelaySpin = 3581;
inline constexpr int kNetProtocolList = 3766;
inline constexpr int kNetRegisterCheck = 3590;
inline constexpr int kNetAisAccount = 3595;
inline constexpr int kNetAisPassword = 3591;
inline constexpr int kNetAisServerIp = 3593;
inline constexpr int kNetAisServerPort = 3592;
inline constexpr int kNetAisPeriod = 3600;
inline constexpr int kNetCommunityEdit = 3547;
inline constexpr int kNetManagerIp = 3009;
inline constexpr int kNetControllerIp = 3006;
inline constexpr int kNetControllerName = 3551;

struct NetSwitches {
    bool addipsl = false; // the IP site link group
    bool addais = false;  // AIS registration
    bool snmp = false;    // SNMP agent
    bool t3 = false;      // T3 controller link
};
// The switches of module.ini (a missing one is off).
NetSwitches ReadNetSwitches();
// Each switch shows or hides its group's controls; the layout closes the gaps.
void ApplyNetSwitches(CFormModel& form, const NetSwitches& switches);

enum class NetState {
    Dhcp,       // 0
    StaticIp,   // 1
    NoLink,     // 2
    Client,     // 3
    Server,     // 4
    Encryption, // 5
};
// The enable states of the link controls after a choice (DHCP while server is ticked turns the
// link mode into client).
void ApplyNetState(CFormModel& form, NetState state);
// Every state rule as the ticked radios and the encryption box say.
void ApplyNetStates(CFormModel& form);
// Link protocol 1 fixes the slot ids to 0 and 1.
void ApplyNetProtocol(CFormModel& form);
// The registration fields are usable while registration is ticked.
void ApplyNetRegistration(CFormModel& form);

// ---- The peer grid: entry e (0..63), column c (0 id, 1 address, 2 port).
struct PeerCell {
    int entry = 0;
    int column = 0;
    bool operator==(const PeerCell&) const = default;
};
QString PeerText(const REPEATER_PEER_TABLE& table, PeerCell cell);
void SetPeerText(REPEATER_PEER_TABLE& table, PeerCell cell, const QString& text);
// The cell an edit starts in: the id of a row without one, and never below the first row
// without an id, so the list stays without gaps.
PeerCell PeerEditCell(const REPEATER_PEER_TABLE& table, PeerCell clicked);
// The editor's text into its cell, trimmed: an empty id deletes the entry (the rest move up); an
// id an earlier entry has keeps the cell's old text. True when an entry was deleted.
bool CommitPeerCell(REPEATER_PEER_TABLE& table, PeerCell cell, const QString& typed);
// The entries with an id, in order and without gaps: what the document's peer list holds.
REPEATER_PEER_TABLE PackedPeers(const REPEATER_PEER_TABLE& table);
