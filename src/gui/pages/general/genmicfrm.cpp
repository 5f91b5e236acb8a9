#include "gui/pages/general/genmicfrm.h"

#include "gui/pages/general/genpageedits.h"

CGenMicFrm::CGenMicFrm(const PageContext& context)
    : CGenFormPage(context, [](CMachineData& d) -> GenRec& { return d.m_generalSettings; })
{
}

void CGenMicFrm::SetUpRules()
{
    GenMicSetUp(Form(), Image().Model().Mobile());
    On(GenMicIds::Agc, [this] { GenMicAgcRule(Form()); });
    // Half steps come from the spin; a point cannot be typed.
    for (int id : GenMicIds::Gain)
        AllowChars(this, id, QStringLiteral("-0123456789"));
}
