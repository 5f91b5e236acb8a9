// The Wi-Fi password dialog.
#include "gui/link/wifidlg.h"

#include "core/app/ufapp.h"
#include "gui/app/ufui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wifidlg {

// Both widgets carry their control number as object name, which is how they can be found later.
// The dialog owns them; the returned pointer is only for reading the text.
QLineEdit* AddField(QDialog* dialog, QFormLayout* form, int labelId, int labelText, int editId)
{
    auto* label = new QLabel(theUf.LoadLangString(labelText), dialog);
    label->setObjectName(QString::number(labelId));
    auto* edit = new QLineEdit(dialog);
    edit->setObjectName(QString::number(editId));
    form->addRow(label, edit);
    return edit;
}

void AddOkCancel(QDialog* dialog, QFormLayout* form, int okId, int cancelId,
                 const std::function<void()>& confirm)
{
    auto* ok = new QPushButton(theUf.LoadLangString(90000), dialog);
    ok->setObjectName(QString::number(okId));
    ok->setDefault(true);
    auto* cancel = new QPushButton(theUf.LoadLangString(90001), dialog);
    cancel->setObjectName(QString::number(cancelId));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // Nothing here accepts the dialog: confirm must do that itself, as CWifiDlg::OnConfirm does.
    // The dialog is the connection's context, so the callback ends with it.
    QObject::connect(ok, &QPushButton::clicked, dialog, confirm);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Comes last so that the fields and buttons already exist when the font is applied; callers
    // therefore add their fields before calling this.
    theUi.ApplyUiFont(dialog);
}

} // namespace wifidlg

CWifiDlg::CWifiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("WIFI"));
    auto* form = new QFormLayout(this);
    m_password = wifidlg::AddField(this, form, IDC_PASSWORD_LABEL, 8076, IDC_PASSWORD);
    wifidlg::AddOkCancel(this, form, IDOK_, IDCANCEL_, [this] { OnConfirm(); });
}

void CWifiDlg::OnConfirm()
{
    // Stored before accept(), so Password() is filled when the caller's exec() returns. Cancel
    // leaves it unchanged.
    m_typed = m_password->text();
    accept();
}
