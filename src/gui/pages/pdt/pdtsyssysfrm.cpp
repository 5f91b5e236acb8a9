/*
 * Forwards the page's set-up, its change events and its after-load step to the functions of
 * PdtSys, handing them the form. The model is held by reference and so must outlive the page.
 */
#include "gui/pages/pdt/pdtsyssysfrm.h"

#include "core/pdt/pdtsysparamform.h"

using namespace PdtSysIds;

CPdtSysSysFrm::CPdtSysSysFrm(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> PDT_SYSTEM_PARAM_INFO& { return d.m_pdtSystemParams; }),
      m_model(context.model)
{
}

void CPdtSysSysFrm::SetUpRules()
{
    PdtSys::SetUp(Form(), m_model);
    On(IDC_EXCLUSIVE_A, [this] { PdtSys::OnExclusive(Form(), IDC_EXCLUSIVE_A); });
    On(IDC_EXCLUSIVE_B, [this] { PdtSys::OnExclusive(Form(), IDC_EXCLUSIVE_B); });
    On(IDC_ALIAS_PRIORITY, [this] { PdtSys::OnAliasPriority(Form()); });
    On(IDC_VALUE14, [this] { PdtSys::OnValue14(Form()); });
}

void CPdtSysSysFrm::RulesAfterLoad()
{
    PdtSys::RulesAfterLoad(Form());
}
