#include "gui/pages/general/genvibratefrm.h"

#include "core/config/globals.h"
#include "core/general/generalarea.h"
#include "core/model/machinedata.h"

using V = GEN_VIBRATE_INFO;

CGenVibrateFrm::CGenVibrateFrm(QWidget* parent)
    : CFormPage(QStringLiteral("CGenVibrateFrm"), 806, 92003, parent), m_image(g_pMachineData)
{
}

const std::vector<FieldBinding<V>>& CGenVibrateFrm::Bindings()
{
    static const std::vector<FieldBinding<V>> bindings = {
        BindCheck(IDC_VIBRATE, &V::bVibrate),
        BindCheck(IDC_CALL_ALERT, &V::bCallAlert),
        BindCheck(IDC_CALLED_IN, &V::bCalledIn),
        BindCheck(IDC_MSG_RECEIVE, &V::bMsgReceive),
        BindCheck(IDC_EMERGENCY_RECEIVE, &V::bEmergencyReceive),
    };
    return bindings;
}

std::vector<FormItem> CGenVibrateFrm::Controls() const
{
    using K = FormItemKind;
    return {
        {.kind = K::Group, .id = 1899, .text = 877},
        {.kind = K::Check, .id = IDC_VIBRATE, .text = 1105},
        {.kind = K::Check, .id = IDC_CALL_ALERT, .text = 878},
        {.kind = K::Check, .id = IDC_CALLED_IN, .text = 879},
        {.kind = K::Check, .id = IDC_MSG_RECEIVE, .text = 880},
        {.kind = K::Check, .id = IDC_EMERGENCY_RECEIVE, .text = 990},
        {.kind = K::CloseButton, .id = 1894, .text = 90008},
        {.kind = K::HelpButton, .id = 1043, .text = 90040},
    };
}

void CGenVibrateFrm::SetUpForm()
{
    if (m_image != nullptr) {
        // The whole general-settings area after the preset short texts: a change made there by
        // another page while this one is open counts too.
        AddGeneralArea(Snapshot(), m_image->m_generalSettings);
    }
    On(IDC_VIBRATE, [this] { VibrateRule(Form()); });
}

void CGenVibrateFrm::LoadFromImage()
{
    if (m_image == nullptr)
        return;
    LoadFields<V>(Form(), m_image->m_generalSettings.Vibrate, Bindings());
    VibrateRule(Form());
}

void CGenVibrateFrm::SaveToImage()
{
    if (m_image != nullptr)
        SaveFields<V>(Form(), m_image->m_generalSettings.Vibrate, Bindings());
}

void CGenVibrateFrm::VibrateRule(CFormModel& form)
{
    const bool on = form.IsChecked(IDC_VIBRATE);
    for (int id : {IDC_CALL_ALERT, IDC_CALLED_IN, IDC_MSG_RECEIVE, IDC_EMERGENCY_RECEIVE}) {
        form.Enable(id, on);
        if (!on)
            form.SetChecked(id, false);
    }
}
