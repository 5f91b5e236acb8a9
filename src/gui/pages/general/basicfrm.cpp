#include "gui/pages/general/basicfrm.h"

#include "core/model/machinedata.h"

#include <QLineEdit>

CBasicFrm::CBasicFrm(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> POC_DEVICE_INFO& { return d.m_pocDevice; })
{
}

void CBasicFrm::SetUpRules()
{
    // The password is shown only while it is typed, not to whoever looks at the screen.
    if (auto* edit = qobject_cast<QLineEdit*>(ControlWidget(PocBasicIds::Password)))
        edit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    // An address shows what it stores once typed: a field above 255 as 255, a blank one as none.
    for (int id : PocBasicIds::Address)
        if (auto* edit = qobject_cast<QLineEdit*>(ControlWidget(id)))
            connect(edit, &QLineEdit::editingFinished, edit, [edit] {
                const QString stored = PocAddressText(PocAddressValue(edit->text()));
                if (stored != edit->text())
                    edit->setText(stored);
            });
}
