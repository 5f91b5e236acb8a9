// The APN entry dialog.
#include "gui/link/apndlg.h"
#include "gui/controls/controlid.h"

#include "core/app/ufapp.h"
#include "gui/app/ufui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CApnDlg::CApnDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("APN"));
    m_sim1 = new QRadioButton(QStringLiteral("SIM1"), this);
    m_custom = new QRadioButton(theUf.LoadLangString(8077), this);
    m_apn = new QLineEdit(this);
    m_user = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_mcc = new QLineEdit(this);
    m_mnc = new QLineEdit(this);
    WithId(m_sim1, IDC_SIM1);
    WithId(m_custom, IDC_CUSTOM);
    WithId(m_apn, IDC_APN);
    WithId(m_user, IDC_USER);
    WithId(m_password, IDC_PASSWORD);
    WithId(m_mcc, IDC_MCC);
    WithId(m_mnc, IDC_MNC);
    m_sim1->setChecked(true);
    auto* ok = new QPushButton(theUf.LoadLangString(90000), this);
    WithId(ok, IDOK_);
    ok->setDefault(true);
    auto* cancel = new QPushButton(theUf.LoadLangString(90001), this);
    WithId(cancel, IDCANCEL_);

    auto* form = new QFormLayout(this);
    auto* options = new QHBoxLayout;
    options->addWidget(m_sim1);
    options->addWidget(m_custom);
    form->addRow(options);
    form->addRow(QStringLiteral("APN"), m_apn);
    form->addRow(theUf.LoadLangString(8060), m_user);
    form->addRow(theUf.LoadLangString(8061), m_password);
    form->addRow(QStringLiteral("MCC"), m_mcc);
    form->addRow(QStringLiteral("MNC"), m_mnc);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &CApnDlg::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    theUi.ApplyUiFont(this);
}

std::optional<QStringList> CApnDlg::Entry(bool sim1, const QString& apn, const QString& user,
                                          const QString& password, const QString& mcc, const QString& mnc)
{
    QStringList entry{sim1 ? QStringLiteral("SIM1") : QString(), apn.trimmed(), user, password, mcc, mnc};
    if (entry[1].isEmpty())
        return std::nullopt;
    if (!sim1) {
        for (int i = 2; i < 6; ++i) {
            entry[i] = entry[i].trimmed();
            if (entry[i].isEmpty())
                return std::nullopt;
        }
    }
    return entry;
}

void CApnDlg::OnConfirm()
{
    const std::optional<QStringList> entry = Entry(m_sim1->isChecked(), m_apn->text(), m_user->text(),
                                                   m_password->text(), m_mcc->text(), m_mnc->text());
    // A missing text keeps the dialog open; the empty edit is what the user sees.
    if (!entry)
        return;
    m_result = *entry;
    accept();
}
