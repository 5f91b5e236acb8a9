/*
 * Connects the network controls to CPdtNetForm, which loads from and saves to the record. The spin
 * ranges depend on type and split, so they are set again after a load and after either changes.
 */
#include "gui/pages/pdt/pdtnetfrm.h"

#include "core/model/trunkband.h"
#include <QLineEdit>

using namespace PdtNetIds;

CPdtNetFrm::CPdtNetFrm(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> PDT_NETWORK_INFO& { return d.m_pdtNetwork; }),
      m_rules(Form(), {PdtWideSubType(context.model)})
{
}

void CPdtNetFrm::SetUpRules()
{
    m_rules.SetUp();
    // The rules fill in this code, so the user cannot type into it.
    if (auto* code = qobject_cast<QLineEdit*>(ControlWidget(IDC_SYSTEM_CODE)))
        code->setReadOnly(true);
    On(IDC_TYPE, [this] {
        m_rules.OnTypeChanged();
        ruleRan();
    });
    On(IDC_SPLIT, [this] {
        m_rules.OnSplitChanged();
        ruleRan();
    });
    for (int id : {int(IDC_CODE), int(IDC_AREA1), int(IDC_AREA2)})
        On(id, [this, id] { m_rules.OnPartChanged(id); });
}

void CPdtNetFrm::RulesAfterLoad()
{
    m_rules.Load(Record());
    ruleRan();
}

void CPdtNetFrm::ruleRan()
{
    SetSpinRanges(m_rules.SpinRanges());
}
