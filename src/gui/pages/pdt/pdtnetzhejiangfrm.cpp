/*
 * Wires the regional network's controls to its rules: a change of the type or of one of the four
 * fields reaches OnPartChanged with that control's id, and the system code stays read-only.
 */
#include "gui/pages/pdt/pdtnetzhejiangfrm.h"

#include <QLineEdit>

using namespace PdtNetIds;

CPdtNetZheJiangFrm::CPdtNetZheJiangFrm(const PageContext& context)
    : CCoreFormPage(context,
                    [](CMachineData& d) -> PDT_REGIONAL_NETWORK_INFO& { return d.m_pdtRegionalNetwork; }),
      m_rules(Form())
{
}

void CPdtNetZheJiangFrm::SetUpRules()
{
    m_rules.SetUp();
    if (auto* code = qobject_cast<QLineEdit*>(ControlWidget(IDC_SYSTEM_CODE)))
        code->setReadOnly(true);
    for (int id : {int(IDC_TYPE), int(IDC_FIELD1), int(IDC_FIELD2), int(IDC_FIELD3), int(IDC_FIELD4)})
        On(id, [this, id] { m_rules.OnPartChanged(id); });
}
