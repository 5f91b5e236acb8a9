/*
 * Builds the alert page over the whole image rather than one record, and routes three controls to
 * the rules object that works on the page's form.
 */
#include "gui/pages/general/alertsetupfrm.h"

#include "core/model/machinedata.h"

using namespace AlertIds;

CAlertSetUpFrm::CAlertSetUpFrm(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> CMachineTables& { return d; }), m_model(context.model),
      m_rules(Form())
{
}

void CAlertSetUpFrm::SetUpRules()
{
    m_rules.SetUp(m_model);
    On(CloseAll, [this] { m_rules.OnCloseAll(); });
    On(BatteryWarning, [this] { m_rules.UpdateBatteryWarning(); });
    On(NoService, [this] { m_rules.OnNoServiceLeft(); });
}
