/*
 * Sets the network page's controls from its radios, check boxes and protocol choice, and edits the
 * peer table behind its grid. ApplyNetStates handles the address choice and then the link choice;
 * both link modes finish in a shared step that settles the key edit and the slot ids. For the peer
 * table, PeerEditCell picks the cell that may be edited, CommitPeerCell stores the typed text
 * there, and PackedPeers gives a copy without gaps. Ids come first in a peer row: a row without
 * one counts as empty.
 */
#include "core/repeaterpages/repeaternetwork.h"

#include "core/base/clock.h"
#include "core/config/moduleswitches.h"
#include "core/pagekit/formmodel.h"
#include "core/repeater/repeatersettings.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr int kCommunityLimit = 127;
}

QString NormalizeLinkKey(QStringView key)
{
    if (key.isEmpty()) {
        uint8_t bytes[kLinkKeyDigits / 2];
        olvy::randomBytes(bytes, sizeof bytes);
        QString drawn;
        // Each byte is padded to two digits; without that, a byte of 5 would add one character and
        // leave the key short.
        for (uint8_t b : bytes)
            drawn += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        return drawn;
    }
    // A long key is cut and a short one filled on the right, so "12AB" becomes "12AB" followed by
    // F up to the full length.
    return key.left(kLinkKeyDigits).toString().leftJustified(kLinkKeyDigits, u'F');
}

// White space and control characters are refused anywhere in the text, not only at its ends.
bool IsSnmpCommunity(QStringView community)
{
    return !community.isEmpty() && community.size() <= kCommunityLimit &&
           std::none_of(community.begin(), community.end(),
                        [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

namespace {

// No id stands in more than one of the four switch lists. One that stood in two would follow
// whichever list ApplyNetSwitches handles last.
constexpr int kLinkIds[] = {1386, 1387, 1388, 1389, 3003, 3004, 3005, 3042, 3043, 3246, 3247, 3248, 3513,
                            3514, 3515, 3516, 3518, 3519, 3520, 3521, 3527, 3528, 3529, 3530, 3531, 3532,
                            3543, 3544, 3545, 3548, 3578, 3579, 3580, 3581, 3582, 3765, 3766};
constexpr int kAisIds[] = {3534, 1006, 1007, 1008, 1013, 1009, 1010, 1011, 1012, 3533, 3535, 3536,
                           3537, 3538, 3539, 3540, 3541, 3542, 3517, 3590, 3589, 3594, 3595, 3596,
                           3591, 3597, 3593, 3598, 3592, 3599, 3600, 3602, 3601, 3669, 3670, 3671,
                           3672, 1015, 1068, 1016, 1017, 3552, 3585, 3586, 3767, 3768};
constexpr int kSnmpIds[] = {3523, 3253, 3009, 3254, 3010, 3546, 3547};
constexpr int kT3Ids[] = {3522, 3250, 3006, 3252, 3008, 3251, 3007, 3549, 3583, 3584, 3550, 3551};
// The server radio belongs with the address edits, so server mode can be chosen only with a static
// address.
constexpr int kStaticIds[] = {kNetServerRadio, kNetLocalIp, kNetMask, kNetGateway, kNetDns};
constexpr int kLinkedIds[] = {kNetSlotWide0, kNetSlotWide1,      kNetSlotId0,
                              kNetSlotId1,   kNetBeaconDuration, kNetBeaconInterval};

template <std::size_t N> void setShown(CFormModel& form, const int (&ids)[N], bool on)
{
    for (int id : ids)
        form.Show(id, on);
}
template <std::size_t N> void setEnabled(CFormModel& form, const int (&ids)[N], bool on)
{
    for (int id : ids)
        form.Enable(id, on);
}

// The order matters: the key edit's rule tests whether the encryption box is enabled, so the box
// is enabled first. The protocol comes last because the caller has just enabled both slot ids, and
// a protocol with fixed ids must grey them again.
void linkCommonEnd(CFormModel& form)
{
    for (int id : {kNetEncryptCheck, kNetDelayEdit, kNetDelaySpin, kNetProtocolList})
        form.Enable(id, true);
    ApplyNetState(form, NetState::Encryption);
    ApplyNetProtocol(form);
}

} // namespace

NetSwitches ReadNetSwitches()
{
    return {GetModuleSwitch(QStringLiteral("addipsl")) != 0, GetModuleSwitch(QStringLiteral("addais")) != 0,
            GetModuleSwitch(QStringLiteral("snmp")) != 0, GetModuleSwitch(QStringLiteral("t3")) != 0};
}

void ApplyNetSwitches(CFormModel& form, const NetSwitches& switches)
{
    setShown(form, kLinkIds, switches.addipsl);
    setShown(form, kAisIds, switches.addais);
    setShown(form, kSnmpIds, switches.snmp);
    setShown(form, kT3Ids, switches.t3);
}

void ApplyNetState(CFormModel& form, NetState state)
{
    switch (state) {
    case NetState::Dhcp:
        setEnabled(form, kStaticIds, false);
        // A server cannot stay one under DHCP, so the choice moves to client and the client rules
        // are applied at once. Going back to a static address enables the server radio but does
        // not select it again.
        if (form.IsChecked(kNetServerRadio)) {
            form.SetChecked(kNetServerRadio, false);
            form.SetChecked(kNetClientRadio, true);
            ApplyNetState(form, NetState::Client);
        }
        break;
    case NetState::StaticIp:
        setEnabled(form, kStaticIds, true);
        break;
    // Both slot-wide boxes are cleared as well as disabled, while the texts of the disabled edits
    // are kept.
    case NetState::NoLink:
        setEnabled(form, kLinkedIds, false);
        for (int id : {kNetPeerGrid, kNetServerIp, kNetServerPort, kNetLocalPort, kNetServerName,
                       kNetEncryptCheck, kNetKeyEdit, kNetDelayEdit, kNetDelaySpin, kNetProtocolList})
            form.Enable(id, false);
        form.SetChecked(kNetSlotWide0, false);
        form.SetChecked(kNetSlotWide1, false);
        break;
    case NetState::Client:
    case NetState::Server: {
        // A client names its server (by address while no name is given); a server listens locally.
        const bool client = state == NetState::Client;
        if (client)
            form.Enable(kNetPeerGrid, true);
        form.Enable(kNetServerPort, client);
        // This depends on the server name's text, so the client state has to be applied again when
        // that text becomes empty or stops being empty.
        form.Enable(kNetServerIp, client && form.Text(kNetServerName).isEmpty());
        form.Enable(kNetLocalPort, !client);
        setEnabled(form, kLinkedIds, true);
        form.Enable(kNetServerName, client);
        linkCommonEnd(form);
        break;
    }
    case NetState::Encryption:
        // The box can be ticked yet disabled while there is no link, so its tick alone does not
        // open the key.
        form.Enable(kNetKeyEdit, form.IsChecked(kNetEncryptCheck) && form.IsEnabled(kNetEncryptCheck));
        break;
    }
}

void ApplyNetStates(CFormModel& form)
{
    // The address state runs first because it may switch the radios from server to client; the
    // link state below then reads the corrected choice.
    ApplyNetState(form, form.IsChecked(kNetDhcpRadio) ? NetState::Dhcp : NetState::StaticIp);
    ApplyNetState(form, form.IsChecked(kNetClientRadio)   ? NetState::Client
                        : form.IsChecked(kNetServerRadio) ? NetState::Server
                                                          : NetState::NoLink);
}

// Protocol entry 1 fixes the slot ids to 0 and 1. This also runs when a client or server state is
// applied, so with entry 1 selected that writes the ids too, unless the form is loading.
void ApplyNetProtocol(CFormModel& form)
{
    const bool fixed = form.CurSel(kNetProtocolList) == 1;
    const bool linked = !form.IsChecked(kNetNoLinkRadio);
    form.Enable(kNetSlotId0, linked && !fixed);
    form.Enable(kNetSlotId1, linked && !fixed);
    if (fixed && !form.IsLoading()) {
        // Only a choice of the user writes the fixed ids; a load shows what is stored.
        if (form.Text(kNetSlotId0) != QLatin1String("0"))
            form.SetText(kNetSlotId0, QStringLiteral("0"));
        if (form.Text(kNetSlotId1) != QLatin1String("1"))
            form.SetText(kNetSlotId1, QStringLiteral("1"));
    }
}

void ApplyNetRegistration(CFormModel& form)
{
    const bool on = form.IsChecked(kNetRegisterCheck);
    for (int id : {kNetAisPassword, kNetAisServerIp, kNetAisServerPort, kNetAisPeriod})
        form.Enable(id, on);
    // The account can be edited whether or not registration is ticked.
    form.Enable(kNetAisAccount, true);
}

// Column 0 is the id, 1 the address and every other column the port. The entry is used as an index
// without a check, so it must lie within the table.
QString PeerText(const REPEATER_PEER_TABLE& table, PeerCell cell)
{
    const REPEATER_PEER& peer = table.peers[size_t(cell.entry)];
    return cell.column == 0 ? peer.id : cell.column == 1 ? peer.ip : peer.port;
}

void SetPeerText(REPEATER_PEER_TABLE& table, PeerCell cell, const QString& text)
{
    REPEATER_PEER& peer = table.peers[size_t(cell.entry)];
    (cell.column == 0 ? peer.id : cell.column == 1 ? peer.ip : peer.port) = text;
}

// With peers in rows 0 and 1, a click on the address in row 4 leads to the id of row 2, the first
// free row. A click on the address in row 1 stays there, since that row has an id.
PeerCell PeerEditCell(const REPEATER_PEER_TABLE& table, PeerCell clicked)
{
    if (clicked.column != 0 && PeerText(table, clicked).isEmpty() &&
        table.peers[size_t(clicked.entry)].id.isEmpty())
        clicked.column = 0;
    for (int i = 0; i < clicked.entry; ++i)
        if (table.peers[size_t(i)].id.isEmpty())
            return {i, 0};
    return clicked;
}

// Returns true only when rows have moved, so row positions the caller holds are then out of date.
// Clearing the id of B in A, B, C drops B's address and port too, moves C up and leaves the last
// row empty.
bool CommitPeerCell(REPEATER_PEER_TABLE& table, PeerCell cell, const QString& typed)
{
    const QString text = typed.trimmed();
    if (cell.column == 0 && text.isEmpty()) {
        std::move(table.peers.begin() + cell.entry + 1, table.peers.end(), table.peers.begin() + cell.entry);
        table.peers.back() = {};
        return true;
    }
    // An id already held by a row above is not stored, and the cell keeps its former text.
    if (cell.column == 0 && std::any_of(table.peers.begin(), table.peers.begin() + cell.entry,
                                        [&](const REPEATER_PEER& p) { return p.id == text; }))
        return false;
    SetPeerText(table, cell, text);
    return false;
}

// Rows keep their order, and a row without an id is dropped even if it has an address or port. The
// unused rows at the end keep their default values.
REPEATER_PEER_TABLE PackedPeers(const REPEATER_PEER_TABLE& table)
{
    REPEATER_PEER_TABLE packed;
    size_t n = 0;
    for (const REPEATER_PEER& peer : table.peers)
        if (!peer.id.isEmpty())
            packed.peers[n++] = peer;
    return packed;
}
