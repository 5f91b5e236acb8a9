/*
 * Forwards the page's control events to CGenMiscForm and puts the ranges that form reports onto
 * the power spins. The ranges are applied after a load and after an edit of either power value, in
 * each case once the form's own handler has run.
 */
#include "gui/pages/general/genmiscellaneousfrm.h"

#include "gui/app/ufui.h"

namespace {
int powerLimit(const CMachineData& image)
{
    const ModelState& m = image.Model();
    return MobilePowerLimit(m.General().power, m.freqNo, image.Env().mobile50W, image.Env().mobile45W);
}
} // namespace

// The power limit is computed once, when the page is built, from the model and two settings of the
// image's environment.
CGenMiscellaneousFrm::CGenMiscellaneousFrm(const PageContext& context)
    : CGenFormPage(context),
      m_rules(std::make_unique<CGenMiscForm>(Form(), context.image, context.image.Model(),
                                             powerLimit(context.image),
                                             [](int text) { theUi.ShowMessage(text); }))
{
}

CGenMiscellaneousFrm::~CGenMiscellaneousFrm() = default;

void CGenMiscellaneousFrm::DeclareParts(CPageSnapshot& parts)
{
    CGenFormPage::DeclareParts(parts);
    parts.Add(Image().m_digitalContacts);
    parts.Add(Image().m_dmrStatusMsgs);
    parts.Add(Image().m_dmrStatusNumbers);
}

void CGenMiscellaneousFrm::SetUpRules()
{
    using namespace GenMiscIds;
    m_rules->SetControlTexts();
    On(HighList, [this] { m_rules->OnHighPowerList(); });
    On(LowList, [this] { m_rules->OnLowPowerList(); });
    On(HighEdit, [this] {
        // The handler runs before the ranges are read, so they reflect the new value.
        m_rules->OnHighPowerEdit();
        applyPowerSpins();
    });
    On(LowEdit, [this] {
        m_rules->OnLowPowerEdit();
        applyPowerSpins();
    });
    // Index 0 stands for power-on and 1 for power-off, here and in the status message handlers.
    On(OnMode, [this] { m_rules->OnStatusMode(0); });
    On(OffMode, [this] { m_rules->OnStatusMode(1); });
    On(OnStatus, [this] { m_rules->OnStatusMessage(0); });
    On(OffStatus, [this] { m_rules->OnStatusMessage(1); });
    On(UserType, [this] { m_rules->OnUserType(); });
    On(AutoMode, [this] { m_rules->OnAutoModeSwitch(); });
}

void CGenMiscellaneousFrm::RulesAfterLoad()
{
    m_rules->RulesAfterLoad();
    applyPowerSpins();
}

void CGenMiscellaneousFrm::applyPowerSpins()
{
    for (const CGenMiscForm::Range& r : m_rules->PowerSpinRanges())
        SetSpinRange(r.spin, r.lo, r.hi, 1);
}
