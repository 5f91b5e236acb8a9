/*
 * Takes a password in a modal box and hands it over through globals. The constructor wipes the
 * previous answer, OnOK stores the text and raises the entered flag, and OnCancel lowers the flag;
 * the close box ends in OnCancel too, by way of reject.
 */
#include "gui/link/pasinputdlg.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "gui/app/ufui.h"
#include "gui/controls/subedit.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString kPasswordChars =
    QStringLiteral("0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM");
}

CPasInputDlg::CPasInputDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("352"));
    // The caption is read once, here, so g_strInputPassword has to be set before construction.
    setWindowTitle(g_strInputPassword);
    setModal(true);

    auto* label = new QLabel(theUf.LoadLangString(1108), this);
    label->setObjectName(QString::number(kLabelId));
    m_edit = new CSubEdit(this);
    m_edit->setObjectName(QString::number(kEditId));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->SetAllowedChars(kPasswordChars, true);
    // Pasted text obeys the same set.
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), m_edit));
    m_edit->setMaxLength(g_nRadioKind == 2 ? 32 : 8);
    m_edit->setMinimumWidth(220);

    auto* ok = new QPushButton(theUf.LoadLangString(90000), this);
    ok->setObjectName(QString::number(kOkId));
    ok->setDefault(true);
    auto* cancel = new QPushButton(theUf.LoadLangString(90001), this);
    cancel->setObjectName(QString::number(kCancelId));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &CPasInputDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CPasInputDlg::OnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    theUi.ApplyUiFont(this);

    g_strRadioPassword.clear();
    g_bPasswordEntered = 0;
    m_edit->setFocus();
}

void CPasInputDlg::OnOK()
{
    g_bPasswordEntered = 1;
    // Empty text is accepted as well, so the flag, not the text, tells OK from Cancel.
    g_strRadioPassword = m_edit->text();
    done(QDialog::Accepted);
}

void CPasInputDlg::OnCancel()
{
    g_bPasswordEntered = 0;
    done(QDialog::Rejected);
}

// OnCancel ends in done(), not in reject(), so this does not call itself.
void CPasInputDlg::reject()
{
    // The window's close box; Escape never gets here.
    OnCancel();
}

void CPasInputDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Swallowed here because QDialog::keyPressEvent would turn Escape into reject() and close the
    // dialog.
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        OnOK();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
