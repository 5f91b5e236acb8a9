/*
 * Edits the radio identity block and, on saving, carries a changed language code into the image's
 * model state.
 */
#include "gui/pages/general/genlanguagefrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/exchange/characterstringdlg.h"

CGenLanguageFrm::CGenLanguageFrm(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> RADIO_IDENT_INFO& { return d.m_radioIdent; })
{
}

void CGenLanguageFrm::SetUpRules()
{
    GenLanguageSetUp(Form(), Image().Model());
    On(GenLanguageIds::Strings, [] {
        CCharacterStringDlg dlg(g_strStartDir);
        dlg.exec();
    });
}

void CGenLanguageFrm::SaveRules()
{
    // Without an edit of the list, or with an equal code, the model state is left alone.
    if (!Form().IsEdited(GenLanguageIds::Languages) || Image().Model().lcdLanguage == Record().LcdLanguage)
        return;
    // Works on a copy, so the other model values go back unchanged.
    ModelState state = Image().Model();
    state.lcdLanguage = Record().LcdLanguage;
    Image().EditModelState(state);
}
