// The preset-network dialog.
#include "gui/link/presetwifidlg.h"

#include "core/app/globals.h"
#include "core/app/ufapp.h"
#include "gui/app/ufui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CPresetWifiDlg::CPresetWifiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(theUf.LoadLangString(8072));
    auto* ssidLabel = new QLabel(theUf.LoadLangString(8075), this);
    ssidLabel->setObjectName(QString::number(IDC_SSID_LABEL));
    m_ssid = new QLineEdit(this);
    m_ssid->setObjectName(QString::number(IDC_SSID));
    auto* passwordLabel = new QLabel(theUf.LoadLangString(8076), this);
    passwordLabel->setObjectName(QString::number(IDC_PASSWORD_LABEL));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QString::number(IDC_PASSWORD));
    auto* ok = new QPushButton(theUf.LoadLangString(90000), this);
    ok->setObjectName(QString::number(IDOK_));
    ok->setDefault(true);
    auto* cancel = new QPushButton(theUf.LoadLangString(90001), this);
    cancel->setObjectName(QString::number(IDCANCEL_));

    auto* form = new QFormLayout(this);
    form->addRow(ssidLabel, m_ssid);
    form->addRow(passwordLabel, m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &CPresetWifiDlg::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    theUi.ApplyUiFont(this);
}

void CPresetWifiDlg::OnConfirm()
{
    g_strWifiSsid = m_ssid->text();
    g_strWifiPassword = m_password->text();
    accept();
}
