/*
 * Runs one display rule both after a load and on a change of the mode, power-on or gateway
 * control.
 */
#include "gui/pages/general/genlcdfrm.h"

CGenLcdFrm::CGenLcdFrm(const PageContext& context) : CGenFormPage(context) {}

void CGenLcdFrm::DeclareParts(CPageSnapshot& parts)
{
    CGenFormPage::DeclareParts(parts);
    parts.Add(Image().m_mobileTexts);
}

void CGenLcdFrm::SetUpRules()
{
    GenLcdSetUp(Form(), Image().Model());
    for (int id : {GenLcdIds::Mode, GenLcdIds::PowerOnChar, GenLcdIds::Gateway})
        On(id, [this] { GenLcdRules(Form()); });
}

void CGenLcdFrm::RulesAfterLoad()
{
    // The gateway texts come first, so the rule sees the filled form.
    GenLcdLoadGateway(Form(), Image().m_mobileTexts);
    GenLcdRules(Form());
}
