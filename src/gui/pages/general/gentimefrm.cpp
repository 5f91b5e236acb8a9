#include "gui/pages/general/gentimefrm.h"

using namespace GenTimeIds;

CGenTimeFrm::CGenTimeFrm(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> GEN_TIME_INFO& { return d.m_generalSettings.Time; })
{
}

void CGenTimeFrm::DeclareParts(CPageSnapshot& parts)
{
    CGenFormPage::DeclareParts(parts);
    // The user-defined alert templates the alert lists offer; the close check is the area's.
    parts.Add(Image().m_alert.TemplateFree);
}

void CGenTimeFrm::SetUpRules()
{
    FillTimerAlertLists(Form(), Record(), Image().m_alert);
    On(ShowTime, [this] { TimeShowRules(Form()); });
    On(ShowDate, [this] { TimeShowRules(Form()); });
    On(TimeFormat, [this] { applyHourRange(); });
    for (int n = 0; n < TIME_ENTRIES; ++n)
        On(Enable[n], [this, n] { EnableTimerControls(Form(), n, Form().IsChecked(Enable[n]), true); });
}

void CGenTimeFrm::RulesAfterLoad()
{
    FillTimerAlertLists(Form(), Record(), Image().m_alert);
    TimeShowRules(Form());
    // A timer that is off keeps its stored values; only switching it off clears them.
    for (int n = 0; n < TIME_ENTRIES; ++n)
        EnableTimerControls(Form(), n, Form().IsChecked(Enable[n]), false);
}

void CGenTimeFrm::OnInitialUpdate()
{
    CGenFormPage::OnInitialUpdate();
    applyHourRange();
}

void CGenTimeFrm::Reload()
{
    CGenFormPage::Reload();
    applyHourRange();
}

void CGenTimeFrm::applyHourRange()
{
    // Outside the load: an hour the 12-hour format cannot show is stored as it is shown.
    const int hi = ApplyHourRange(Form());
    for (int spin : HourSpin)
        SetSpinRange(spin, 0, hi, 1);
}
