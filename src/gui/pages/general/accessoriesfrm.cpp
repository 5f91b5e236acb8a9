#include "gui/pages/general/accessoriesfrm.h"

#include "core/model/machinedata.h"

CAccessoriesFrm::CAccessoriesFrm(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> ACCESSORY_INFO& { return d.m_accessory; })
{
}

void CAccessoriesFrm::SetUpRules()
{
    // The marker is looked up at each opening: adding or removing it counts from the next one.
    AccessorySetUp(Form(), TelemetryMarkerPresent());
}
