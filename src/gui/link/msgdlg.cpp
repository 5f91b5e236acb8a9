#include "gui/link/msgdlg.h"

#include "core/app/ufapp.h"
#include "gui/app/ufui.h"
#include "gui/controls/xlabel.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

CMsgDlg::CMsgDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("467"));
    // The background label covers the box; the message and the button sit on it.
    m_background = new CXLabel(this);
    m_background->setObjectName(QString::number(kBackgroundId));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_background);

    m_message = new CXLabel(m_background);
    m_message->setObjectName(QString::number(kMessageId));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setMinimumSize(280, 60);
    auto* ok = new QPushButton(m_background);
    ok->setObjectName(QString::number(kOkId));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* inner = new QVBoxLayout(m_background);
    // A label sizes itself by its own text, not by a layout on it: the layout sets its least size.
    inner->setSizeConstraint(QLayout::SetMinimumSize);
    inner->setContentsMargins(16, 16, 16, 12);
    inner->addWidget(m_message, 1);
    inner->addWidget(ok, 0, Qt::AlignHCenter);
}

void CMsgDlg::OnInitDialog()
{
    m_bInitDone = true;
    m_message->SetTransparent(true);
    if (m_byStyle == kErrorStyle)
        m_background->SetBkColor(QColor(255, 0, 0));
    setWindowTitle(QCoreApplication::applicationName());
    if (auto* ok = findChild<QPushButton*>(QString::number(kOkId)))
        ok->setText(theUf.LoadLangString(90056));
    m_message->SetText(m_strMessage);
    theUi.ApplyUiFont(this);
    // Sized to its message before it is shown, so it opens centred on its owner.
    m_background->layout()->activate();
    adjustSize();
}

int CMsgDlg::exec()
{
    if (!m_bInitDone)
        OnInitDialog();
    return QDialog::exec();
}

void CMsgDlg::showEvent(QShowEvent* event)
{
    if (!m_bInitDone)
        OnInitDialog();
    QDialog::showEvent(event);
}
