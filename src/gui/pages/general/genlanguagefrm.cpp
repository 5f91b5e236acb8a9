#include "gui/pages/general/genlanguagefrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"

CGenLanguageFrm::CGenLanguageFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> RADIO_IDENT_INFO& { return d.m_radioIdent; })
{
}

void CGenLanguageFrm::SetUpRules()
{
    GenLanguageSetUp(Form(), Image().Model());
    // The character-string table is edited by the table exchange, which this version lacks.
    On(GenLanguageIds::Strings,
       [] { theUi.ShowMessage(theUf.LoadLangString(99110).arg(theUf.LoadLangString(90061))); });
}

void CGenLanguageFrm::SaveRules()
{
    if (!Form().IsEdited(GenLanguageIds::Languages) || Image().Model().lcdLanguage == Record().LcdLanguage)
        return;
    ModelState state = Image().Model();
    state.lcdLanguage = Record().LcdLanguage;
    Image().UseModelState(state);
    g_byLcdLanguage = state.lcdLanguage;
}
