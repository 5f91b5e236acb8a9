/*
 * Describes the vibration controls as a table of field bindings and makes the four occasions
 * follow the master switch.
 */
#include "gui/pages/general/genvibratefrm.h"

#include "core/config/globals.h"
#include "core/general/generalarea.h"
#include "core/model/machinedata.h"
using V = GEN_VIBRATE_INFO;

CGenVibrateFrm::CGenVibrateFrm(const PageContext& context)
    : CGenFormPage(context, [](CMachineData& d) -> V& { return d.m_generalSettings.Vibrate; })
{
}

std::vector<PageControl<V>> CGenVibrateFrm::Table() const
{
    return {Group<V>(1899, 877),
            Check(IDC_VIBRATE, 1105, &V::bVibrate),
            Check(IDC_CALL_ALERT, 878, &V::bCallAlert),
            Check(IDC_CALLED_IN, 879, &V::bCalledIn),
            Check(IDC_MSG_RECEIVE, 880, &V::bMsgReceive),
            Check(IDC_EMERGENCY_RECEIVE, 990, &V::bEmergencyReceive),
            CloseButton<V>(1894),
            HelpButton<V>()};
}

void CGenVibrateFrm::VibrateRule(CFormModel& form)
{
    // With the switch off and the call alert ticked, the loop disables the call alert and unticks
    // it. Switching on again enables it but leaves it unticked, as the earlier ticks are not kept
    // anywhere.
    const bool on = form.IsChecked(IDC_VIBRATE);
    for (int id : {IDC_CALL_ALERT, IDC_CALLED_IN, IDC_MSG_RECEIVE, IDC_EMERGENCY_RECEIVE}) {
        form.Enable(id, on);
        if (!on)
            form.SetChecked(id, false);
        // Switched by the user: the occasions are stored as shown.
        form.Touch(id);
    }
}
