/*
 * Watches the zones beside the general-settings area and leaves the control rules to
 * GenAudioSetUp, fed by the image.
 */
#include "gui/pages/general/genaudiofrm.h"

CGenAudioFrm::CGenAudioFrm(const PageContext& context) : CCoreFormPage(context) {}

void CGenAudioFrm::DeclareParts(CPageSnapshot& parts)
{
    CGenFormPage::DeclareParts(parts);
    parts.Add(Image().m_zones);
}

void CGenAudioFrm::SetUpRules()
{
    GenAudioSetUp(Form(), Image().Model(), Image());
}
