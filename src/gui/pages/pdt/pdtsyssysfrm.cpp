#include "gui/pages/pdt/pdtsyssysfrm.h"

#include "core/pdt/pdtsysparamform.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"

using namespace PdtSysIds;

CPdtSysSysFrm::CPdtSysSysFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> PDT_SYSTEM_PARAM_INFO& { return d.m_pdtSystemParams; }),
      m_model(context.model)
{
}

std::vector<PageControl<PDT_SYSTEM_PARAM_INFO>> CPdtSysSysFrm::Table() const
{
    return PdtSys::Table();
}

void CPdtSysSysFrm::SetUpRules()
{
    PdtSys::SetUp(Form(), m_model);
    const auto fill = [this](int spinId, const QStringList& list) {
        if (CSubSpin* spin = Spin(spinId))
            for (const QString& text : list)
                spin->AddString(text);
    };
    fill(IDC_TIMER1_SPIN, PdtSys::TimerList());
    fill(IDC_TIMER2_SPIN, PdtSys::TimerList());
    fill(IDC_HANG_TIME_SPIN, PdtSys::HangTimeList());
    for (int id : {int(IDC_TIMER1), int(IDC_TIMER2), int(IDC_TIMER3), int(IDC_TIMER4), int(IDC_VALUE11),
                   int(IDC_VALUE21), int(IDC_HANG_TIME), int(IDC_TIMER16)})
        if (auto* edit = qobject_cast<CSubEdit*>(ControlWidget(id)))
            edit->SetAllowedChars(QStringLiteral("0123456789"), false);
    On(IDC_EXCLUSIVE_A, [this] { PdtSys::OnExclusive(Form(), IDC_EXCLUSIVE_A); });
    On(IDC_EXCLUSIVE_B, [this] { PdtSys::OnExclusive(Form(), IDC_EXCLUSIVE_B); });
    On(IDC_ALIAS_PRIORITY, [this] { PdtSys::OnAliasPriority(Form()); });
    On(IDC_VALUE14, [this] { PdtSys::OnValue14(Form()); });
}

void CPdtSysSysFrm::RulesAfterLoad()
{
    PdtSys::RulesAfterLoad(Form());
}
