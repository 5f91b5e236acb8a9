// The Wi-Fi page of the network handheld.
#include "gui/pages/net/wififrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/link/presetwifidlg.h"
#include "gui/link/wifidlg.h"
#include "gui/pages/net/netpagekit.h"
#include "gui/pages/pageregistry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(int number)
{
    return theUf.LoadLangString(number);
}

} // namespace

CWifiFrm::CWifiFrm(const PageContext& context) : CPageView(context.registration)
{
    m_switch = new QCheckBox(text(8065), this);
    m_switch->setObjectName(QString::number(IDC_SWITCH));
    QGroupBox* nearby = netpage::GridGroup(this, IDC_NEARBY_GROUP, 8066, IDC_NEARBY, &m_nearby);
    QGroupBox* saved = netpage::GridGroup(this, IDC_SAVED_GROUP, 8067, IDC_SAVED, &m_saved);
    QGroupBox* preset = netpage::GridGroup(this, IDC_PRESET_GROUP, 8072, IDC_PRESET, &m_preset);
    auto button = [this](int id, int caption) { return netpage::Button(this, id, caption); };
    QPushButton* connectNearby = button(IDC_CONNECT_NEARBY, 8069);
    QPushButton* forget = button(IDC_FORGET, 8070);
    QPushButton* changePassword = button(IDC_CHANGE_PASSWORD, 8071);
    QPushButton* connectSaved = button(IDC_CONNECT_SAVED, 8069);
    QPushButton* presetAdd = button(IDC_PRESET_ADD, 8072);
    QPushButton* presetDelete = button(IDC_PRESET_DELETE, 8074);
    QPushButton* close = button(IDC_CLOSE, 90008);
    QPushButton* help = button(IDC_HELP, 90040);
    m_actions = {connectNearby, forget, changePassword, connectSaved, presetAdd, presetDelete};

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_switch, 0, 0);
    layout->addWidget(nearby, 1, 0);
    layout->addWidget(saved, 1, 1);
    layout->addWidget(preset, 1, 2);
    auto* nearbyButtons = new QHBoxLayout;
    nearbyButtons->addWidget(connectNearby);
    nearbyButtons->addWidget(forget);
    nearbyButtons->addWidget(changePassword);
    layout->addLayout(nearbyButtons, 2, 0);
    layout->addWidget(connectSaved, 2, 1);
    auto* presetButtons = new QHBoxLayout;
    presetButtons->addWidget(presetAdd);
    presetButtons->addWidget(presetDelete);
    layout->addLayout(presetButtons, 2, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(help);
    bottom->addWidget(close);
    layout->addLayout(bottom, 3, 0, 1, 3);

    const QStringList headings{text(90030), text(8075)};
    netpage::SetupGrid(m_nearby, {500, 2000, 0}, headings);
    netpage::SetupGrid(m_saved, {500, 2000, 0}, headings);
    netpage::SetupGrid(m_preset, {500, 1500, 1500, 0}, headings + QStringList{text(8076)});
    EnableActions(false);
    m_switch->setChecked(false);

    connect(m_switch, &QCheckBox::clicked, this, &CWifiFrm::OnWifiSwitch);
    connect(connectNearby, &QPushButton::clicked, this, &CWifiFrm::OnConnectNearby);
    connect(connectSaved, &QPushButton::clicked, this, &CWifiFrm::OnConnectSaved);
    connect(forget, &QPushButton::clicked, this, &CWifiFrm::OnForgetPassword);
    connect(changePassword, &QPushButton::clicked, this, &CWifiFrm::OnChangePassword);
    connect(presetAdd, &QPushButton::clicked, this, &CWifiFrm::OnPresetWifi);
    connect(presetDelete, &QPushButton::clicked, this, &CWifiFrm::OnDeletePreset);
    // Closes this page only.
    connect(close, &QPushButton::clicked, this, [this] { ClosePage(); });
    theUi.ApplyUiFont(this);
}

void CWifiFrm::EnableActions(bool on)
{
    for (QPushButton* button : m_actions)
        button->setEnabled(on);
}

bool CWifiFrm::RunDialog(int dialogId, QString& ssid, QString& password)
{
    if (m_runDialog)
        return m_runDialog(dialogId, ssid, password);
    if (dialogId == CWifiDlg::IDD) {
        CWifiDlg dlg(this);
        const bool accepted = dlg.exec() == QDialog::Accepted;
        password = dlg.Password();
        return accepted;
    }
    CPresetWifiDlg dlg(this);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    ssid = dlg.Ssid();
    password = dlg.Password();
    return accepted;
}

bool CWifiFrm::FillList(const char* keyword, const char* answerKeyword, CFlexGrid* grid)
{
    netpage::PageLink link(this, m_sock);
    QByteArray answer;
    if (link.Exchange(AndroidLink::BareRequest(keyword), AndroidLink::kAnswerMs, &answer) < 0)
        return true;
    netpage::ClearRows(grid);
    for (const QString& name : AndroidLink::ListAfter(answer, answerKeyword))
        if (!netpage::AppendRow(grid, kMaxRows, {name}))
            return false;
    return true;
}

void CWifiFrm::OnWifiSwitch(bool on)
{
    netpage::PageLink link(this, m_sock);
    QByteArray answer;
    if (on) {
        if (link.Exchange(AndroidLink::BareRequest(g_szCmdOpenWifi), AndroidLink::kOpenWifiAnswerMs,
                          &answer) == AndroidLink::kSendFailed)
            return;
        EnableActions(true);
        if (!FillList(g_szCmdNearbyWifi, g_szCmdNearbyWifiResp, m_nearby))
            return;
        FillList(g_szCmdSavedWifi, g_szCmdSavedWifiResp, m_saved);
        return;
    }
    if (link.Exchange(AndroidLink::BareRequest(g_szCmdCloseWifi), AndroidLink::kAnswerMs, &answer) ==
        AndroidLink::kSendFailed)
        return;
    EnableActions(false);
    for (CFlexGrid* grid : {m_nearby, m_saved, m_preset})
        netpage::ClearRows(grid);
}

void CWifiFrm::SendForName(const char* keyword, CFlexGrid* grid, int success, int failure)
{
    int row = 0;
    const QString name = netpage::CurrentName(grid, &row);
    if (row < 1)
        return;
    QByteArray request;
    if (!netpage::Build(keyword, {name}, &request))
        return;
    netpage::PageLink link(this, m_sock);
    netpage::ShowOutcome(link.Command(request), success, failure);
}

void CWifiFrm::OnConnectNearby()
{
    SendForName(g_szCmdConnectWifi, m_nearby, 432, 433);
}

void CWifiFrm::OnConnectSaved()
{
    SendForName(g_szCmdConnectWifi, m_saved, 432, 433);
}

void CWifiFrm::OnForgetPassword()
{
    SendForName(g_szCmdForgetPassword2, m_nearby, 432, 433);
}

void CWifiFrm::OnChangePassword()
{
    QString ssid;
    QString password;
    if (!RunDialog(CWifiDlg::IDD, ssid, password))
        return;
    QByteArray request;
    if (!netpage::Build(g_szCmdForgetPassword, {password}, &request))
        return;
    netpage::PageLink link(this, m_sock);
    netpage::ShowOutcome(link.Command(request), 434, 435);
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
    if (!netpage::AppendRow(m_preset, kMaxRows, {ssid, password}))
        return;
    netpage::PageLink link(this, m_sock);
    netpage::ShowOutcome(link.Command(request), 436, 437);
}

void CWifiFrm::OnDeletePreset()
{
    int row = 0;
    const QString name = netpage::CurrentName(m_preset, &row);
    if (row < 1)
        return;
    QByteArray request;
    if (!netpage::Build(g_szCmdDeleteWifi, {name}, &request))
        return;
    netpage::PageLink link(this, m_sock);
    const AndroidLink::Outcome outcome = link.Command(request);
    if (outcome == AndroidLink::Outcome::SendFailed) {
        theUi.ShowMessage(427);
    } else if (outcome == AndroidLink::Outcome::Success) {
        netpage::RemoveCurrentRow(m_preset);
        theUi.ShowMessage(438);
    } else if (outcome == AndroidLink::Outcome::Failure) {
        theUi.ShowMessage(439);
    }
}
