/*
 * Edits the repeater's network and AIS settings as one joined record, with the peer table
 * alongside. Most controls are bound to a field by the row table; the radio buttons and the SNMP
 * community are not, so they are set after each load and read back on saving. The peers bypass the
 * record: the page keeps a working copy that is read on load, changed through the grid's cell
 * editor and written by its own store step. Setup must build the grid before the first load fills
 * it.
 */
#include "gui/pages/repeater/repeaternetpage.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/link/repeaterlink.h"
#include "core/repeaterpages/repeaterdevices.h"
#include "gui/app/ufui.h"
#include "gui/controls/celleditor.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace {

using Rec = REPEATER_NETPAGE_INFO;
using Net = REPEATER_NET_INFO;
using Ais = REPEATER_AIS_INFO;
constexpr double kMaxId = 16777215;
constexpr int kPeerGroup = 1190;
constexpr int kDomainEdit = 3604;
constexpr char kDigits[] = "0123456789";
constexpr char kAddressChars[] = ".0123456789";
// Wide enough for the longest dotted address, and used for all three peer columns.
constexpr int kPeerTextLimit = 15;

// The record is made of blocks, so a field is reached in two steps: the block within the record,
// then the field within the block. With a scale of 1000, as for treq, a shown range of 1 to 20 is
// stored as 1000 to 20000. A spin of 0 means no arrows.
template <class Block, class F>
PageControl<Rec> number(int id, int label, Block Rec::*block, F Block::*field, int maxLength, double lo,
                        double hi, int spin = 0, int64_t scale = 1)
{
    return Number<Rec>(id, 0, BindIn(block, field, FieldKind::Number),
                       {.label = label, .spin = spin, .maxLength = maxLength, .allowed = kDigits}, lo, hi, 1,
                       scale);
}
template <class F> PageControl<Rec> port(int id, int label, F Net::*field)
{
    // The range starts at 1024, which leaves out the well-known ports.
    return number(id, label, &Rec::net, field, 5, 1024, 65535);
}
template <class F> PageControl<Rec> aisPort(int id, int label, F Ais::*field)
{
    return number(id, label, &Rec::ais, field, 5, 1024, 65535);
}
template <class Block>
PageControl<Rec> text(int id, int label, Block Rec::*block, QString Block::*field, int maxLength)
{
    // Reading returns the whole stored text, but writing cuts it to the limit. This also covers
    // text put into the edit by code: 40 characters for the domain are stored as the first 31.
    return TextEdit<Rec>(
        id, 0,
        BindText<Rec>(
            id, [block, field](const Rec& r) { return (r.*block).*field; },
            [block, field, maxLength](Rec& r, const QString& t) { (r.*block).*field = t.left(maxLength); }),
        {.label = label, .maxLength = maxLength});
}
// An address edit; a text that is no address keeps the stored one.
template <class Block>
PageControl<Rec> address(int id, int label, Block Rec::*block, uint32_t Block::*field,
                         const char* literal = nullptr)
{
    PageControl<Rec> row = TextEdit<Rec>(
        id, 0,
        BindText<Rec>(
            id, [block, field](const Rec& r) { return IniFormatIPv4((r.*block).*field); },
            [block, field](Rec& r, const QString& t) { ParseDottedQuad(t, &((r.*block).*field)); }),
        {.label = label, .maxLength = 15, .allowed = kAddressChars});
    // Gives fixed text to rows such as DNS, which pass nullptr in place of a text name. Most
    // callers leave it null.
    row.item.literal = literal;
    return row;
}
template <class Block, class F> PageControl<Rec> check(int id, Block Rec::*block, F Block::*field)
{
    return Check<Rec>(id, 0, BindIn(block, field));
}
// A radio button gets no binding, because two or three buttons share one field. RulesAfterLoad()
// ticks them and SaveRules() turns them back into a value.
PageControl<Rec> radio(int id)
{
    return Item<Rec>(FormItemKind::Radio, id);
}
PageControl<Rec> group(int id, const char* literal = nullptr)
{
    PageControl<Rec> row = Group<Rec>(id, 0);
    row.item.literal = literal;
    return row;
}

} // namespace

CNetSet::CNetSet(const RepeaterPageContext& context)
    : CRepeaterRecordPage(context), m_switches(ReadNetSwitches())
{
}

void CNetSet::Read(Rec& rec) const
{
    // The document keeps the two blocks as separate records; they are joined only for this page.
    Data().GetNetSettings(&rec.net);
    Data().GetAisSettings(&rec.ais);
}

void CNetSet::Write(const Rec& rec, const Rec& before) const
{
    // Each block is compared on its own, so an edit to the AIS settings doesn't write the network
    // settings, and the other way round.
    if (!(rec.net == before.net))
        Data().SetNetSettings(rec.net, &before.net);
    if (!(rec.ais == before.ais))
        Data().SetAisSettings(rec.ais, &before.ais);
}

std::vector<RepeaterRow<Rec>> CNetSet::Rows() const
{
    PageControl<Rec> jitter = number(3583, 3549, &Rec::net, &Net::t3_jitter_buf_num, 2, 1, 32, 3584);
    jitter.item.text = 98010;
    // A message delay is stepped in whole units of the repeater's frame timing.
    PageControl<Rec> delay =
        number(kNetDelayEdit, 3548, &Rec::net, &Net::msg_delay, 3, 60, 960, kNetDelaySpin);
    // number() always passes a step of 1, so the step of 60 is set on the item itself, together
    // with the range. The arrows then walk through 60, 120 and so on up to 960.
    delay.item.lo = 60;
    delay.item.hi = 960;
    delay.item.step = 60;
    // The three column breaks make four columns, and OnInitialUpdate() narrows the controls to
    // suit that number. The peer group is left empty here; setUpPeerGrid() puts the grid into it.
    // ais_pt_spt is a data list, so it stores the number attached to the chosen entry and not its
    // position.
    return {
        {radio(kNetDhcpRadio), "dhcp"},
        {radio(kNetStaticRadio), "staticip"},
        {address(kNetLocalIp, 3245, &Rec::net, &Net::local_ip), "local_ip"},
        {address(kNetMask, 3312, &Rec::net, &Net::mask_ip), "mask"},
        {address(kNetGateway, 3249, &Rec::net, &Net::gateway_ip), "gateway"},
        {address(kNetDns, 3313, &Rec::net, &Net::dns, "DNS"), nullptr},
        {text(kDomainEdit, 3603, &Rec::ais, &Ais::domain, 31), "domain"},
        {group(3516), "netcfg"},
        {radio(kNetClientRadio), "asclient"},
        {radio(kNetServerRadio), "asserver"},
        {radio(kNetNoLinkRadio), "none_link"},
        {address(kNetServerIp, 3247, &Rec::net, &Net::server_ip), "server_ip"},
        {port(kNetServerPort, 3248, &Net::server_port), "server_port"},
        {port(kNetLocalPort, 3246, &Net::local_port), "listen_port"},
        {text(kNetServerName, 3528, &Rec::net, &Net::srv_dn, 255), "srv_dn"},
        {List<Rec>(kNetProtocolList, 0, BindIn(&Rec::net, &Net::ipsl_type, FieldKind::ListIndex),
                   {.label = 3765})
             .OnChange(ApplyNetProtocol),
         "Communication_Protocol"},
        {delay, "msg_delay"},
        {number(kNetBeaconDuration, 3543, &Rec::net, &Net::beacon_duration, 5, 200, 60000),
         "beacon_duration"},
        {number(kNetBeaconInterval, 3545, &Rec::net, &Net::beacon_interval, 5, 10, 600), "beacon_interval"},
        {Column<Rec>(), nullptr},
        {group(3531), "slot0"},
        {check(kNetSlotWide0, &Rec::net, &Net::slot_in_wide0), "slot_wide0"},
        {number(kNetSlotId0, 3529, &Rec::net, &Net::slot_id0, 8, 0, kMaxId), "slot_id0"},
        {group(3532), "slot1"},
        {check(kNetSlotWide1, &Rec::net, &Net::slot_in_wide1), "slot_wide1"},
        {number(kNetSlotId1, 3530, &Rec::net, &Net::slot_id1, 8, 0, kMaxId), "slot_id1"},
        {group(3042), nullptr},
        {check(kNetEncryptCheck, &Rec::net, &Net::encrypt_type), "encrypt"},
        {text(kNetKeyEdit, 0, &Rec::net, &Net::encrypt_key, 63), nullptr},
        {group(kPeerGroup), "peer_list"},
        {Column<Rec>(), nullptr},
        {group(3523, "SNMP"), nullptr},
        {address(kNetManagerIp, 3253, &Rec::net, &Net::snmp_manager_address), "snmp_manager_ip"},
        {address(3010, 3254, &Rec::net, &Net::snmp_trap_address), "snmp_trap_ip"},
        {OwnEdit<Rec>(kNetCommunityEdit, 0, {.label = 3546, .maxLength = 64}), "snmp_community"},
        {group(3522), "t3cfg"},
        {address(kNetControllerIp, 3250, &Rec::net, &Net::t3_controller_ip), "ctrlip"},
        {port(3008, 3252, &Net::bsci_rtp_rx_port), "ctrlport"},
        {port(3007, 3251, &Net::t3_ctrl_rtp_rx_port), "localrtpport"},
        {jitter, nullptr},
        {text(kNetControllerName, 3550, &Rec::net, &Net::t3_controller_dn, 255), "ctrl_dn"},
        {group(3589), nullptr},
        {check(kNetRegisterCheck, &Rec::ais, &Ais::en_ais_register).OnChange(ApplyNetRegistration),
         "ais_register"},
        {number(kNetAisAccount, 3594, &Rec::ais, &Ais::ais_account, 8, 0, kMaxId), "ais_account"},
        {text(kNetAisPassword, 3596, &Rec::ais, &Ais::ais_password, 32), "aispassword"},
        {address(kNetAisServerIp, 3597, &Rec::ais, &Ais::ais_server_address), "ais_server_ip"},
        {aisPort(kNetAisServerPort, 3598, &Ais::ais_server_port), "ais_server_port"},
        {number(kNetAisPeriod, 3599, &Rec::ais, &Ais::ais_reregister_period, 3, 1, 255), "ais_reg_period"},
        {Column<Rec>(), nullptr},
        {group(3517, "AIS"), nullptr},
        {aisPort(3534, 3533, &Ais::monitor_port), "monitor_port"},
        {aisPort(1006, 3535, &Ais::rcv_port_bg), "rcv_port_bg"},
        {number(1007, 3536, &Rec::ais, &Ais::treq, 2, 1, 20, 0, 1000), "treq"},
        {number(1008, 3537, &Rec::ais, &Ais::nreq, 1, 1, 7), "nreq"},
        {number(1013, 3542, &Rec::ais, &Ais::theartbeat, 2, 1, 20, 0, 1000), "theartbeat"},
        {number(1009, 3538, &Rec::ais, &Ais::tptt_req, 3, 60, 360), "tptt_req"},
        {number(1010, 3539, &Rec::ais, &Ais::nptt_req, 1, 1, 5), "nptt_req"},
        {number(1011, 3540, &Rec::ais, &Ais::tptt_end, 3, 10, 120), "tptt_end"},
        {number(1012, 3541, &Rec::ais, &Ais::nptt_end, 3, 1, 5), "nptt_end"},
        {number(1015, 3669, &Rec::ais, &Ais::ais_msreg_expires, 4, 0, 3600), "ais_msreg_expires"},
        {List<Rec>(1068, 0, BindIn(&Rec::ais, &Ais::ais_sms_format, FieldKind::ListIndex), {.label = 3671}),
         "ais_sms_format",
         {"def_data1", "def_data2", "ip_data", "comp_ip_data"}},
        {number(1016, 3670, &Rec::ais, &Ais::ais_tot_time, 4, 1, 3600), "ais_tot_time"},
        {number(1017, 3672, &Rec::ais, &Ais::ais_pre_csbk_num, 2, 1, 16), "ais_pre_csbk_num"},
        {number(3602, 3601, &Rec::ais, &Ais::ais_analog_dstid, 8, 1, kMaxId), "ais_analog_dstid"},
        {number(3585, 3552, &Rec::ais, &Ais::ais_pcm_vol, 4, 50, 1000, 3586), "ais_pcm_vol"},
        {DataList<Rec>(3768, 0, BindIn(&Rec::ais, &Ais::ais_pt_spt, FieldKind::ListData), {.label = 3767}),
         "ais_pt_spt"},
    };
}

void CNetSet::OnInitialUpdate()
{
    // The base goes first, because the loops below resize the controls they find on the finished
    // page.
    CRepeaterSettingsPage::OnInitialUpdate();
    // Numbers, ports and addresses take few characters: at an edit's natural width the four
    // columns would not fit a 1280-pixel screen.
    const QFontMetrics metrics(font());
    // A field with spin arrows keeps its column's width: its arrows sit at the column's end.
    QSet<QLineEdit*> spun;
    for (auto* spin : findChildren<CSubSpin*>())
        spun.insert(spin->GetBuddyEdit());
    // Short edits are sized by their length limit. With digits 7 pixels wide, a limit of 8 gives
    // at most 8 * 7 + 12 = 68 pixels and at least 51, so the layout can still squeeze them a
    // little. Longer edits are capped at the width of 16 digits, except the link key, which may
    // grow.
    for (auto* edit : findChildren<QLineEdit*>()) {
        if (spun.contains(edit))
            continue;
        if (edit->maxLength() <= 16) {
            const int width = metrics.horizontalAdvance(QString(edit->maxLength(), u'0')) + 12;
            edit->setMinimumWidth(width * 3 / 4);
            edit->setMaximumWidth(width);
        } else if (edit != ControlWidget(kNetKeyEdit))
            edit->setMaximumWidth(metrics.horizontalAdvance(QString(16, u'0')) + 12);
    }
    // One sample text sets the cap for all lists, so a longer entry may be cut off in the closed
    // list.
    for (auto* list : findChildren<QComboBox*>())
        list->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("Defined Data 2")) + 30);
    // With every group shown the four columns must still fit a 1280-pixel screen in either
    // language: the groups keep narrow side margins.
    for (auto* box : findChildren<QGroupBox*>()) {
        // Only the side margins change; the top and bottom ones are kept as the layout had them.
        if (QLayout* inner = box->layout()) {
            const QMargins m = inner->contentsMargins();
            inner->setContentsMargins(4, m.top(), 4, m.bottom());
        }
    }
    // Done last, so that the window shrinks to the widths set above.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->adjustSize();
}

void CNetSet::SetUpRules()
{
    // The order matters: the position is what gets stored, and SaveRules() treats position 1 as
    // the protocol with fixed slot ids.
    std::vector<QString> protocols = {theUf.LoadLangString(689), theUf.LoadLangString(690)};
    Form().SetEntryTexts(kNetProtocolList, protocols);
    // The numbers are the values stored in ais_pt_spt, so they must stay the same even if the
    // entries are reordered.
    Form().SetEntries(
        3768, {{QStringLiteral("PCMU"), 1}, {QStringLiteral("PCMA"), 2}, {QStringLiteral("PCMU & PCMA"), 3}});
    if (auto* password = qobject_cast<QLineEdit*>(ControlWidget(kNetAisPassword)))
        password->setEchoMode(QLineEdit::Password);
    // Comes before any load, since showPeers() and syncPeerGrid() skip the display when there is
    // no grid.
    setUpPeerGrid();
    ApplyNetSwitches(Form(), m_switches);

    // Each button passes its own id and state, so linkChoice() can tell whether the report came
    // from the button that is now ticked.
    On(kNetDhcpRadio, [this] { linkChoice(kNetDhcpRadio, NetState::Dhcp); });
    On(kNetStaticRadio, [this] { linkChoice(kNetStaticRadio, NetState::StaticIp); });
    On(kNetClientRadio, [this] { linkChoice(kNetClientRadio, NetState::Client); });
    On(kNetServerRadio, [this] { linkChoice(kNetServerRadio, NetState::Server); });
    On(kNetNoLinkRadio, [this] { linkChoice(kNetNoLinkRadio, NetState::NoLink); });
    On(kNetEncryptCheck, [this] {
        ApplyNetState(Form(), NetState::Encryption);
        // The key is put into its normal form only while encryption is on. This happens before the
        // store, so the record gets the normalized text.
        if (Form().IsChecked(kNetEncryptCheck))
            Form().SetText(kNetKeyEdit, NormalizeLinkKey(Form().Text(kNetKeyEdit)));
        StoreNow();
    });
    On(kNetKeyEdit, [this] {
        // A key the user didn't touch is left exactly as it was loaded.
        if (Form().IsEdited(kNetKeyEdit) && Form().IsChecked(kNetEncryptCheck))
            Form().SetText(kNetKeyEdit, NormalizeLinkKey(Form().Text(kNetKeyEdit)));
        StoreNow();
    });
    On(kNetServerName, [this] {
        // A server name takes the place of the address, so the address can be edited only while
        // the name is empty and the repeater acts as a client.
        Form().Enable(kNetServerIp,
                      Form().Text(kNetServerName).isEmpty() && Form().IsChecked(kNetClientRadio));
        StoreNow();
    });
    On(kNetControllerName, [this] {
        // The same rule for the controller, but without a condition on the link mode.
        Form().Enable(kNetControllerIp, Form().Text(kNetControllerName).isEmpty());
        StoreNow();
    });
}

// Acts on a change of a radio button. Going from client to server makes both buttons report: the
// client button is no longer ticked and returns at once, and the server button does the work.
void CNetSet::linkChoice(int radio, NetState state)
{
    // Unticking the other button of the pair reports too; only the ticked one acts.
    if (!Form().IsChecked(radio))
        return;
    ApplyNetState(Form(), state);
    // Has to follow ApplyNetState(), because the grid copies the enabled state the form holds by
    // then.
    syncPeerGrid();
    StoreNow();
}

void CNetSet::RulesAfterLoad(const Rec& rec)
{
    const CFormModel::LoadScope loading(Form());
    // These controls have no binding, so their edit marks are cleared by hand. A mark left from
    // before would make SaveRules() write the field again without a new choice by the user.
    for (int id : {kNetDhcpRadio, kNetStaticRadio, kNetClientRadio, kNetServerRadio, kNetNoLinkRadio,
                   kNetCommunityEdit})
        Form().ClearEdit(id);
    Form().SetChecked(kNetDhcpRadio, rec.net.use_dhcp != 0);
    Form().SetChecked(kNetStaticRadio, rec.net.use_dhcp == 0);
    // In use_as_server 0 means client and 1 server; anything above 1 is shown as no link.
    Form().SetChecked(kNetClientRadio, rec.net.use_as_server == 0);
    Form().SetChecked(kNetServerRadio, rec.net.use_as_server == 1);
    Form().SetChecked(kNetNoLinkRadio, rec.net.use_as_server > 1);
    Form().SetText(kNetCommunityEdit, rec.net.snmp_community);
    // A stored key longer than the typing limit is shown whole.
    SetTextLimit(kNetKeyEdit, kLinkKeyDigits);
    // Set after the limit, so that the edit ends up with the full stored key.
    Form().SetText(kNetKeyEdit, rec.net.encrypt_key);
    ApplyNetStates(Form());
    ApplyNetRegistration(Form());
    // The handler on the controller name applies this rule only when the name changes, so a load
    // has to apply it too.
    Form().Enable(kNetControllerIp, rec.net.t3_controller_dn.isEmpty());
    // Comes after the states above, which decide whether the grid is enabled.
    syncPeerGrid();
    showPeers();
}

bool CNetSet::CheckBeforeStore(bool validating)
{
    // Text still open in a cell is taken into m_peers first, so that the store includes it.
    // Without a peer group there is no cell editor.
    if (validating && m_cells != nullptr)
        m_cells->Commit();
    // Only an edited community is checked, so an unusual one already in the record doesn't block
    // other changes.
    if (Form().IsEdited(kNetCommunityEdit) && !IsSnmpCommunity(Form().Text(kNetCommunityEdit))) {
        theUi.ShowMessage(GetLangTextBuffer("snmp_community_bad"));
        return false;
    }
    return true;
}

void CNetSet::SaveRules(Rec& rec)
{
    // Untouched buttons leave the field alone. A stored use_as_server of 3 is shown as no link and
    // stays 3 until one of the buttons is used; choosing no link then writes 2.
    if (Form().IsEdited(kNetDhcpRadio) || Form().IsEdited(kNetStaticRadio))
        rec.net.use_dhcp = Form().IsChecked(kNetDhcpRadio) ? 1 : 0;
    if (Form().IsEdited(kNetClientRadio) || Form().IsEdited(kNetServerRadio) ||
        Form().IsEdited(kNetNoLinkRadio))
        rec.net.use_as_server = Form().IsChecked(kNetServerRadio)   ? 1
                                : Form().IsChecked(kNetClientRadio) ? 0
                                                                    : 2;
    if (Form().IsEdited(kNetCommunityEdit))
        rec.net.snmp_community = Form().Text(kNetCommunityEdit);
    // The protocol that fixes the slot ids writes them whether or not they were touched.
    if (Form().IsEdited(kNetProtocolList) && Form().CurSel(kNetProtocolList) == 1) {
        // These replace whatever the slot id edits hold, so this must run after their bindings
        // have written to the record.
        rec.net.slot_id0 = 0;
        rec.net.slot_id1 = 1;
    }
}

bool CNetSet::Store(bool validating)
{
    const bool stored = CRepeaterRecordPage::Store(validating);
    // The peers are stored even when the record was refused, for example over a bad community. The
    // returned result speaks for the record only.
    storePeers();
    return stored;
}

void CNetSet::setUpPeerGrid()
{
    // Without the group box neither the grid nor the cell editor is created, which is why the
    // other methods test both pointers.
    auto* box = qobject_cast<QGroupBox*>(ControlWidget(kPeerGroup));
    if (box == nullptr)
        return;
    // The group box is the parent and so owns the grid; the page only keeps a pointer to it.
    m_grid = new CFlexGrid(box);
    m_grid->setObjectName(QString::number(kNetPeerGrid));
    // One header row and one number column are added to the table. Peer entry e is therefore grid
    // row e + 1, and its column c is grid column c + 1.
    m_grid->SetRows(kRepeaterPeers + 1);
    m_grid->SetCols(4);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    const int headers[] = {90030, 3803, 2059, 418};
    const int widths[] = {28, 52, 92, 48};
    for (int c = 0; c < 4; ++c) {
        m_grid->SetTextMatrix(0, c, theUf.LoadLangString(headers[c]));
        m_grid->SetColWidth(c, widths[c]);
        m_grid->SetColAlignment(c, Qt::AlignCenter);
    }
    for (int r = 1; r <= kRepeaterPeers; ++r)
        m_grid->SetTextMatrix(r, 0, QString::number(r));
    // The columns and the vertical scroll bar, no more: the page is four columns wide. A header
    // wider than its column (in Chinese) has widened that column, and the grid with it.
    int width = 2 * m_grid->frameWidth() + m_grid->verticalHeader()->minimumWidth() +
                m_grid->verticalScrollBar()->sizeHint().width();
    // Starts at 1 because the number column is already counted through the vertical header's
    // width.
    for (int c = 1; c < 4; ++c)
        width += m_grid->GetColWidth(c);
    m_grid->setMinimumSize(width, 200);
    box->layout()->addWidget(m_grid);
    m_cells = new CCellEditor(m_grid, {.edit = 1047});
    m_cells->Edit()->setAlignment(Qt::AlignCenter);
    m_cells->SetOpener([this](int row, int col) { startPeerEdit(row, col); });
    // Every commit is reported as accepted. What becomes of an unsuitable text is decided in
    // CommitPeerCell(), and the redraw afterwards shows the result.
    m_cells->SetCommitter([this](const CCellEditor::Value& value) {
        commitPeerEdit(value.text);
        return true;
    });
    // Scrolling ends the edit as leaving it does, so its checks always run.
    m_cells->SetScrollCommits(true);
}

CSubEdit* CNetSet::PeerEditor() const
{
    // Null when no grid could be built.
    return m_cells ? m_cells->Edit() : nullptr;
}

void CNetSet::syncPeerGrid()
{
    // The grid is a plain widget and not one of the rows, so the state the form keeps under its id
    // has to be copied over by hand after each rule that may change it.
    if (m_grid != nullptr)
        m_grid->setEnabled(Form().IsEnabled(kNetPeerGrid));
}

void CNetSet::showPeers()
{
    // Read even when there is no grid: storePeers() compares m_peers with the document, and a copy
    // never loaded would overwrite the stored peers.
    Data().ReadPeers(&m_peers);
    if (m_grid == nullptr)
        return;
    for (int e = 0; e < kRepeaterPeers; ++e)
        for (int c = 0; c < 3; ++c)
            m_grid->SetTextMatrix(e + 1, c + 1, PeerText(m_peers, {e, c}));
}

void CNetSet::storePeers()
{
    REPEATER_PEER_TABLE stored;
    Data().ReadPeers(&stored);
    // Both sides are packed before the comparison, so a stored table that differs only in its
    // packing is not rewritten. m_peers itself stays unpacked, so the rows on screen don't move
    // while the user is still editing.
    const REPEATER_PEER_TABLE packed = PackedPeers(m_peers);
    if (!(PackedPeers(stored) == packed))
        Data().WritePeers(packed);
}

void CNetSet::startPeerEdit(int row, int col)
{
    // Grid row 3, column 2 is entry 2, column 1. PeerEditCell() may pick another cell than the one
    // clicked, so from here on only m_editCell is used, for opening the editor as well as for the
    // commit.
    m_editCell = PeerEditCell(m_peers, {row - 1, col - 1});
    // Column 1 holds the address and also accepts dots; the other two take digits only.
    m_cells->OpenEdit(m_editCell.entry + 1, m_editCell.column + 1, PeerText(m_peers, m_editCell),
                      {.allowedChars = QLatin1String(m_editCell.column == 1 ? kAddressChars : kDigits),
                       .caseSensitive = true,
                       .maxLength = kPeerTextLimit});
}

void CNetSet::commitPeerEdit(const QString& text)
{
    // Works on the cell remembered by startPeerEdit(), so an edit must have been opened before
    // this is called.
    CommitPeerCell(m_peers, m_editCell, text);
    // All three columns are redrawn from the edited entry down to the last, as the commit may have
    // changed more than the one cell. Entries above it are not redrawn.
    for (int c = 0; c < 3; ++c)
        for (int e = m_editCell.entry; e < kRepeaterPeers; ++e)
            m_grid->SetTextMatrix(e + 1, c + 1, PeerText(m_peers, {e, c}));
    // A committed cell goes to the document at once, without waiting for the page to be stored.
    storePeers();
}
