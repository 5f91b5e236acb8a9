/*
 * Connects four password groups to CGenPasswordForm, whose test decides both whether the page may
 * close and whether it writes back.
 */
#include "gui/pages/general/genpasswordfrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "gui/app/ufui.h"

#include <QLineEdit>

CGenPasswordFrm::CGenPasswordFrm(const PageContext& context)
    : CCoreFormPage(context),
      m_rules(std::make_unique<CGenPasswordForm>(Form(), Record(), [](int text) { theUi.ShowMessage(text); }))
{
}

CGenPasswordFrm::~CGenPasswordFrm() = default;

void CGenPasswordFrm::SetUpRules()
{
    m_rules->SetControlTexts(Image().Model());
    // Looked up once during setup: with this file in the start directory both entries of a group
    // show their text, otherwise they are masked.
    const bool plain = theUf.FileExists(g_strStartDir + QStringLiteral("/HUXShowPassword.txt"));
    for (int g = 0; g < 4; ++g) {
        const GenPasswordIds::PasswordGroup& c = GenPasswordIds::kGroups[g];
        On(c.check, [this, g] { m_rules->UpdateGroupEnable(g); });
        for (int id : {c.edit, c.confirm})
            if (auto* edit = qobject_cast<QLineEdit*>(ControlWidget(id)))
                edit->setEchoMode(plain ? QLineEdit::Normal : QLineEdit::Password);
    }
}

void CGenPasswordFrm::WriteBack()
{
    // On a failed test the base write-back is not called at all.
    if (m_rules->RunTest())
        CGenFormPage::WriteBack();
}
