#include "gui/pages/general/gensmallfrms.h"

namespace {
GEN_MISC_INFO& misc(CMachineData& d)
{
    return d.m_generalSettings.Misc;
}
} // namespace

CGenKeyLockFrm::CGenKeyLockFrm(const PageContext& context) : CCoreFormPage(context, misc) {}

CGenSaveFrm::CGenSaveFrm(const PageContext& context) : CCoreFormPage(context, misc) {}

CGenTemperatureProtectionFrm::CGenTemperatureProtectionFrm(const PageContext& context)
    : CCoreFormPage(context, misc)
{
}

CGenLoneWorkFrm::CGenLoneWorkFrm(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> MAN_DOWN_INFO& { return d.m_manDown; })
{
}

void CGenLoneWorkFrm::DeclareParts(CPageSnapshot& parts)
{
    CCoreFormPage::DeclareParts(parts);
    parts.Add(Record());
}

CGenVoxFrm::CGenVoxFrm(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> GEN_VOX_INFO& { return d.m_generalSettings.Vox; })
{
}

void CGenVoxFrm::SetUpRules()
{
    VoxSetUp(Form());
    On(VoxIds::Vox, [this] {
        VoxRule(Form(), true);
        m_switchedOff = !Form().IsChecked(VoxIds::Vox);
    });
}

void CGenVoxFrm::SaveRules()
{
    // Only the user's switching off clears the channels: a visit that leaves the switch as it was
    // never changes what the radio gets.
    if (m_switchedOff && Record().bVox == 0)
        ClearChannelVox(Image());
    m_switchedOff = false;
}
