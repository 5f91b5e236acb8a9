#include "gui/pages/general/genaudiofrm.h"

CGenAudioFrm::CGenAudioFrm(const PageContext& context)
    : CGenFormPage(context, [](CMachineData& d) -> GenRec& { return d.m_generalSettings; })
{
}

void CGenAudioFrm::DeclareParts(CPageSnapshot& parts)
{
    CGenFormPage::DeclareParts(parts);
    parts.Add(Image().m_zones);
}

void CGenAudioFrm::SetUpRules()
{
    GenAudioSetUp(Form(), Image().Model(), Image());
}
