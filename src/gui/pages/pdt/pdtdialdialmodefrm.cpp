#include "gui/pages/pdt/pdtdialdialmodefrm.h"

#include "core/app/ufapp.h"
#include "core/digital/signaldigital.h"
#include "gui/app/askyesno.h"
#include "gui/pages/pdt/pdtdialresets.h"

using namespace PdtDialModeIds;

CPdtDialDialModeFrm::CPdtDialDialModeFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> CMachineTables& { return d; }), m_rules(Form(), Image())
{
}

void CPdtDialDialModeFrm::SetUpRules()
{
    m_rules.SetUp();
    On(IDC_MODE, [this] { OnModeSelected(); });
    On(IDC_OWN_NUMBER, [this] { m_rules.OnNumberEdited(); });
}

void CPdtDialDialModeFrm::RulesAfterLoad()
{
    // The mode's length holds what is typed; a longer stored number is shown whole.
    SetTextLimit(IDC_OWN_NUMBER, m_rules.NumberLength());
    m_rules.RulesAfterLoad();
}

void CPdtDialDialModeFrm::OnModeSelected()
{
    if (!m_rules.ModeChosen())
        return;
    if (!AskYesNo(theUf.LoadLangString(CPdtDialModeForm::kTextChangeQuestion))) {
        m_rules.ShowStoredMode();
        return;
    }
    // The page's other edits first; the mode change then starts the own number afresh.
    RunAction([&] {
        PdtDialMode::ChangeDialMode(Image(), uint8_t(m_rules.ChosenMode()), ClosingPagesShowing(Image(), this),
                                    SignalDigital::SwitchProtocol);
    });
}
