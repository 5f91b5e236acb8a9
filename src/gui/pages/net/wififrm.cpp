// The Wi-Fi page of the network handheld.
#include "gui/pages/net/wififrm.h"

#include "core/config/globals.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/link/presetwifidlg.h"
#include "gui/link/wifidlg.h"

namespace {
// The buttons that send Wi-Fi commands. IDC_SWITCH is left out, so EnableActions(false) cannot
// lock the user out of switching Wi-Fi on.
constexpr int kActions[] = {CWifiFrm::IDC_CONNECT_NEARBY,  CWifiFrm::IDC_FORGET,
                            CWifiFrm::IDC_CHANGE_PASSWORD, CWifiFrm::IDC_CONNECT_SAVED,
                            CWifiFrm::IDC_PRESET_ADD,      CWifiFrm::IDC_PRESET_DELETE};
} // namespace

CWifiFrm::CWifiFrm(const PageContext& context) : CNetPage(context) {}

std::vector<PageControl<CMachineTables>> CWifiFrm::Rows() const
{
    using R = CMachineTables;
    auto button = [](int id, int caption) { return Item<R>(FormItemKind::Button, id, caption); };
    // Each box's buttons above its list, so the page's own buttons keep a line of their own.
    return {OwnCheck<R>(IDC_SWITCH, 8065),
            Group<R>(IDC_NEARBY_GROUP, 8066),
            button(IDC_CONNECT_NEARBY, 8069),
            button(IDC_FORGET, 8070),
            button(IDC_CHANGE_PASSWORD, 8071),
            Item<R>(FormItemKind::Grid, IDC_NEARBY),
            Column<R>(),
            Group<R>(IDC_SAVED_GROUP, 8067),
            button(IDC_CONNECT_SAVED, 8069),
            Item<R>(FormItemKind::Grid, IDC_SAVED),
            Column<R>(),
            Group<R>(IDC_PRESET_GROUP, 8072),
            button(IDC_PRESET_ADD, 8072),
            button(IDC_PRESET_DELETE, 8074),
            Item<R>(FormItemKind::Grid, IDC_PRESET)};
}

void CWifiFrm::SetUpRules()
{
    m_nearby = qobject_cast<CFlexGrid*>(ControlWidget(IDC_NEARBY));
    m_saved = qobject_cast<CFlexGrid*>(ControlWidget(IDC_SAVED));
    m_preset = qobject_cast<CFlexGrid*>(ControlWidget(IDC_PRESET));
    const QStringList headings{LangText(90030), LangText(8075)};
    // Row number, network name and a hidden last column, which has no heading.
    netpage::SetupGrid(m_nearby, {500, 2000, 0}, headings);
    netpage::SetupGrid(m_saved, {500, 2000, 0}, headings);
    // The preset list has one column more, for the password given with the name, so it needs a
    // third heading.
    netpage::SetupGrid(m_preset, {500, 1500, 1500, 0}, headings + QStringList{LangText(8076)});
    EnableActions(false);
    // The page starts as if Wi-Fi were off, without asking the radio. The switch is cleared before
    // its handler is connected, so this sends nothing.
    Form().SetChecked(IDC_SWITCH, false);
    On(IDC_SWITCH, [this] { OnWifiSwitch(Form().IsChecked(IDC_SWITCH)); });
    On(IDC_CONNECT_NEARBY, [this] { OnConnectNearby(); });
    On(IDC_CONNECT_SAVED, [this] { OnConnectSaved(); });
    On(IDC_FORGET, [this] { OnForgetPassword(); });
    On(IDC_CHANGE_PASSWORD, [this] { OnChangePassword(); });
    On(IDC_PRESET_ADD, [this] { OnPresetWifi(); });
    On(IDC_PRESET_DELETE, [this] { OnDeletePreset(); });
}

void CWifiFrm::EnableActions(bool on)
{
    for (const int id : kActions)
        Form().Enable(id, on);
}

bool CWifiFrm::RunDialog(int dialogId, QString& ssid, QString& password)
{
    // A runner set by a test takes the place of both dialogs and gets the dialog's number to tell
    // them apart.
    if (m_runDialog)
        return m_runDialog(dialogId, ssid, password);
    // This dialog asks for a password alone, so ssid stays as the caller passed it.
    if (dialogId == CWifiDlg::IDD) {
        CWifiDlg dlg(this);
        const bool accepted = dlg.exec() == QDialog::Accepted;
        password = dlg.Password();
        return accepted;
    }
    // Any other number lands here and opens the preset dialog, which gives both texts.
    CPresetWifiDlg dlg(this);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    ssid = dlg.Ssid();
    password = dlg.Password();
    return accepted;
}

bool CWifiFrm::FillList(const char* keyword, const char* answerKeyword, CFlexGrid* grid)
{
    netpage::PageLink link = Link();
    QByteArray answer;
    // A negative result keeps the old rows and still gives true. False is reserved for a list that
    // ran over kMaxRows, the one case in which OnWifiSwitch does not go on to the saved list.
    if (link.Exchange(AndroidLink::BareRequest(keyword), AndroidLink::kAnswerMs, &answer) < 0)
        return true;
    // Cleared only once the exchange has succeeded; an answer that names no networks leaves the
    // list empty.
    netpage::ClearRows(grid);
    for (const QString& name : AndroidLink::ListAfter(answer, answerKeyword))
        if (!netpage::AppendRow(grid, kMaxRows, {name}))
            return false;
    return true;
}

void CWifiFrm::OnWifiSwitch(bool on)
{
    netpage::PageLink link = Link();
    QByteArray answer;
    if (on) {
        // Opening Wi-Fi has its own waiting time, kOpenWifiAnswerMs. If the request is not sent,
        // the buttons and lists stay as they are.
        if (link.Exchange(AndroidLink::BareRequest(g_szCmdOpenWifi), AndroidLink::kOpenWifiAnswerMs,
                          &answer) == AndroidLink::kSendFailed)
            return;
        // Any result but kSendFailed enables the buttons; the content of the answer is not looked
        // at.
        EnableActions(true);
        // An overflowing nearby list has already shown its message, so the saved list is not asked
        // for after it.
        if (!FillList(g_szCmdNearbyWifi, g_szCmdNearbyWifiResp, m_nearby))
            return;
        FillList(g_szCmdSavedWifi, g_szCmdSavedWifiResp, m_saved);
        return;
    }
    if (link.Exchange(AndroidLink::BareRequest(g_szCmdCloseWifi), AndroidLink::kAnswerMs, &answer) ==
        AndroidLink::kSendFailed)
        return;
    // Reached only when the close request went out. The lists are emptied along with the buttons,
    // the preset one included, and switching on again refills just the nearby and saved lists.
    EnableActions(false);
    for (CFlexGrid* grid : {m_nearby, m_saved, m_preset})
        netpage::ClearRows(grid);
}

void CWifiFrm::SendForName(const char* keyword, CFlexGrid* grid, int success, int failure)
{
    QByteArray request;
    // Nothing is sent without a current data row or with a name that Build refuses; in the second
    // case the user has already seen why.
    if (!netpage::BuildForCurrent(keyword, grid, &request))
        return;
    Send(request, success, failure);
}

void CWifiFrm::OnConnectNearby()
{
    // Both connect buttons send the same command and show the same texts; they differ in the list
    // whose current row gives the name.
    SendForName(g_szCmdConnectWifi, m_nearby, 432, 433);
}

void CWifiFrm::OnConnectSaved()
{
    SendForName(g_szCmdConnectWifi, m_saved, 432, 433);
}

void CWifiFrm::OnForgetPassword()
{
    // Takes its network from the nearby list, not from the saved one.
    SendForName(g_szCmdForgetPassword2, m_nearby, 432, 433);
}

void CWifiFrm::OnChangePassword()
{
    // RunDialog needs the argument, but it is not used afterwards: the request carries no network
    // name.
    QString ssid;
    QString password;
    if (!RunDialog(CWifiDlg::IDD, ssid, password))
        return;
    QByteArray request;
    // The new password is the only field. OnForgetPassword uses a different command,
    // g_szCmdForgetPassword2, with a name as its field.
    if (!netpage::Build(g_szCmdForgetPassword, {password}, &request))
        return;
    Send(request, 434, 435);
}

void CWifiFrm::OnPresetWifi()
{
    QString ssid;
    QString password;
    if (!RunDialog(CPresetWifiDlg::IDD, ssid, password))
        return;
    QByteArray request;
    // Refused before the row is added: the list shows only what was offered to the radio.
    if (!netpage::Build(g_szCmdPresetWifi, {ssid, password}, &request))
        return;
    // Comes before sending, so a full list ends the action with its message and the radio gets
    // nothing. Once added, the row stays whichever outcome Send shows.
    if (!netpage::AppendRow(m_preset, kMaxRows, {ssid, password}))
        return;
    Send(request, 436, 437);
}

void CWifiFrm::OnDeletePreset()
{
    QByteArray request;
    if (!netpage::BuildForCurrent(g_szCmdDeleteWifi, m_preset, &request))
        return;
    netpage::PageLink link = Link();
    // Calls Command itself instead of Send, which shows the outcome but does not return it; here
    // the row depends on it.
    const AndroidLink::Outcome outcome = link.Command(request);
    if (outcome == AndroidLink::Outcome::SendFailed) {
        theUi.ShowMessage(427);
    } else if (outcome == AndroidLink::Outcome::Success) {
        // Only a confirmed deletion removes the row. It is still the row the request named,
        // because the page was disabled during the command. Without an answer the row stays and no
        // text is shown.
        netpage::RemoveCurrentRow(m_preset);
        theUi.ShowMessage(438);
    } else if (outcome == AndroidLink::Outcome::Failure) {
        theUi.ShowMessage(439);
    }
}
