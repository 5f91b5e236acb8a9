/*
 * Puts the general-settings area of the global machine data into the page's snapshot, then sets
 * the control texts.
 */
#include "gui/pages/general/genformpage.h"

#include "core/config/globals.h"
#include "core/general/generalarea.h"
#include "core/model/machinedata.h"

GENERAL_SETTINGS_INFO& CGenFormPage::General()
{
    return g_pMachineData->m_generalSettings;
}

void CGenFormPage::DeclareSnapshot()
{
    AddGeneralArea(Snapshot(), General());
}

void CGenFormPage::SetUpForm()
{
    DeclareSnapshot();
    SetControlTexts();
}
