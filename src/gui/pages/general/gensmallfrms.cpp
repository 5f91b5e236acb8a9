#include "gui/pages/general/gensmallfrms.h"

namespace {
GEN_MISC_INFO& misc(CMachineData& d)
{
    return d.m_generalSettings.Misc;
}
} // namespace

CGenKeyLockFrm::CGenKeyLockFrm(const PageContext& context) : CGenFormPage(context, misc) {}

void CGenKeyLockFrm::SetUpRules()
{
    KeyLockSetUp(Form());
}

CGenSaveFrm::CGenSaveFrm(const PageContext& context) : CGenFormPage(context, misc) {}

void CGenSaveFrm::SetUpRules()
{
    BatterySaveSetUp(Form());
}

CGenTemperatureProtectionFrm::CGenTemperatureProtectionFrm(const PageContext& context)
    : CGenFormPage(context, misc)
{
}

CGenLoneWorkFrm::CGenLoneWorkFrm(const PageContext& context)
    : CGenFormPage(context, [](CMachineData& d) -> MAN_DOWN_INFO& { return d.m_manDown; })
{
}

void CGenLoneWorkFrm::DeclareParts(CPageSnapshot& parts)
{
    CGenFormPage::DeclareParts(parts);
    parts.Add(Record());
}

void CGenLoneWorkFrm::SetUpRules()
{
    LoneWorkerSetUp(Form());
}

CGenVoxFrm::CGenVoxFrm(const PageContext& context)
    : CGenFormPage(context, [](CMachineData& d) -> GEN_VOX_INFO& { return d.m_generalSettings.Vox; })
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
