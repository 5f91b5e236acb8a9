// The Wi-Fi password dialog.
#include "gui/link/wifidlg.h"

#include "core/app/globals.h"
#include "core/app/ufapp.h"
#include "gui/app/ufui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CWifiDlg::CWifiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("WIFI"));
    auto* label = new QLabel(theUf.LoadLangString(8076), this);
    label->setObjectName(QString::number(IDC_PASSWORD_LABEL));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QString::number(IDC_PASSWORD));
    auto* ok = new QPushButton(theUf.LoadLangString(90000), this);
    ok->setObjectName(QString::number(IDOK_));
    ok->setDefault(true);
    auto* cancel = new QPushButton(theUf.LoadLangString(90001), this);
    cancel->setObjectName(QString::number(IDCANCEL_));

    auto* form = new QFormLayout(this);
    form->addRow(label, m_password);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &CWifiDlg::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    theUi.ApplyUiFont(this);
}

void CWifiDlg::OnConfirm()
{
    g_strWifiPassword = m_password->text();
    accept();
}
