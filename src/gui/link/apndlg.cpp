// The APN entry dialog.
#include "gui/link/apndlg.h"
#include "gui/controls/controlid.h"

#include "core/app/ufapp.h"
#include "gui/link/wifidlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

// Builds the controls with the dialog as their parent, so Qt deletes them together with it and the
// class needs no destructor of its own. The numeric ids from the header are attached here, while
// the texts come partly from literals and partly from the language strings.
CApnDlg::CApnDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("APN"));
    m_sim1 = WithId(new QRadioButton(QStringLiteral("SIM1"), this), IDC_SIM1);
    m_custom = WithId(new QRadioButton(theUf.LoadLangString(8077), this), IDC_CUSTOM);
    m_apn = WithId(new QLineEdit(this), IDC_APN);
    m_user = WithId(new QLineEdit(this), IDC_USER);
    m_password = WithId(new QLineEdit(this), IDC_PASSWORD);
    m_mcc = WithId(new QLineEdit(this), IDC_MCC);
    m_mnc = WithId(new QLineEdit(this), IDC_MNC);
    // Radio buttons with the same parent exclude each other, so checking SIM1 here means that one
    // of the two is chosen from the start. OnConfirm can therefore read SIM1 alone and take "not
    // checked" to mean custom.
    m_sim1->setChecked(true);

    // Passing the dialog installs this layout on it. The row of radio buttons is a layout without
    // a parent until addRow hands it over to the form.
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
    // OK runs OnConfirm instead of closing the dialog directly, so the texts are checked before
    // the dialog can be accepted.
    wifidlg::AddOkCancel(this, form, IDOK_, IDCANCEL_, [this] { OnConfirm(); });
}

// Works on its arguments alone, without a dialog. With SIM1 and the APN " net1 " the result is
// "SIM1", "net1" and the other four texts exactly as typed, which may be empty. With custom the
// first text is empty, and that is what tells the two kinds of entry apart.
std::optional<QStringList> CApnDlg::Entry(bool sim1, const QString& apn, const QString& user,
                                          const QString& password, const QString& mcc, const QString& mnc)
{
    // The order is fixed, since the checks below go by position: 0 SIM, 1 APN, 2 user name, 3
    // password, 4 MCC, 5 MNC.
    QStringList entry{sim1 ? QStringLiteral("SIM1") : QString(), apn.trimmed(), user, password, mcc, mnc};
    // Tested after trimming and before the option is looked at, so an APN made only of blanks is
    // refused for SIM1 and custom alike.
    if (entry[1].isEmpty())
        return std::nullopt;
    // Positions 2 to 5 are required only for custom. Each is trimmed in place before the test, so
    // an MCC of two blanks counts as missing, and an accepted entry carries no blanks at either
    // end of these texts.
    if (!sim1) {
        for (int i = 2; i < 6; ++i) {
            entry[i] = entry[i].trimmed();
            if (entry[i].isEmpty())
                return std::nullopt;
        }
    }
    return entry;
}

// Reads the controls anew at each press of OK. A refused attempt leaves m_result as it was, so
// Result() does not show a half-filled entry.
void CApnDlg::OnConfirm()
{
    const std::optional<QStringList> entry = Entry(m_sim1->isChecked(), m_apn->text(), m_user->text(),
                                                   m_password->text(), m_mcc->text(), m_mnc->text());
    // A missing text keeps the dialog open; the empty edit is what the user sees.
    if (!entry)
        return;
    // Stored before accept(), because accept() closes the dialog and emits its signals; a slot run
    // from there can already read Result().
    m_result = *entry;
    accept();
}
