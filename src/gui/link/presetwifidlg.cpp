// The preset-network dialog.
#include "gui/link/presetwifidlg.h"

#include "core/app/ufapp.h"
#include "gui/link/wifidlg.h"

#include <QFormLayout>
#include <QLineEdit>

CPresetWifiDlg::CPresetWifiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(theUf.LoadLangString(8072));
    auto* form = new QFormLayout(this);
    m_ssid = wifidlg::AddField(this, form, IDC_SSID_LABEL, 8075, IDC_SSID);
    m_password = wifidlg::AddField(this, form, IDC_PASSWORD_LABEL, 8076, IDC_PASSWORD);
    wifidlg::AddOkCancel(this, form, IDOK_, IDCANCEL_, [this] { OnConfirm(); });
}

// Ssid() and Password() return copies that only this method fills, so both stay empty until the
// user confirms. Neither field is checked here, and accept() comes last so the copies are ready
// when exec() returns.
void CPresetWifiDlg::OnConfirm()
{
    m_typedSsid = m_ssid->text();
    m_typedPassword = m_password->text();
    accept();
}
