/*
 * Connects the digital signalling form to its rules object, which handles the controls except the
 * protocol list. A new protocol is confirmed first, and only then is the switch made in the image
 * and the page shown again.
 */
#include "gui/pages/digital/signaldigitalfrm.h"

#include "core/app/ufapp.h"
#include "core/model/recordrefs.h"
#include "gui/app/askyesno.h"

using namespace SignalDigitalIds;

namespace {
constexpr int kSwitchQuestion = 99342;
} // namespace

CSignalDigitalFrm::CSignalDigitalFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> CMachineTables& { return d; }),
      m_rules(Form(), context.model)
{
}

void CSignalDigitalFrm::SetUpRules()
{
    m_rules.SetUp();
    On(IDC_PROTOCOL, [this] { OnProtocolSelected(); });
    On(IDC_OPTION2008, [this] { m_rules.OnOption2008(); });
    On(IDC_KILL_DECODE, [this] { m_rules.OnKillDecode(); });
    On(IDC_RADIO_ID, [this] { m_rules.OnIdEdited(IDC_RADIO_ID, Image()); });
    On(IDC_KILL_SOURCE, [this] { m_rules.OnIdEdited(IDC_KILL_SOURCE, Image()); });
}

void CSignalDigitalFrm::OnProtocolSelected()
{
    // Index 0 is DMR and 1 is PDT, and a negative index means nothing is selected. Choosing the
    // stored protocol again asks nothing.
    const int chosen = Form().CurSel(IDC_PROTOCOL);
    const int stored = IsPdtProtocol(Image().m_signalDigital) ? 1 : 0;
    if (chosen < 0 || chosen == stored)
        return;
    if (!AskYesNo(theUf.LoadLangString(kSwitchQuestion))) {
        // After a No the list returns to the stored protocol and its edit is cleared, so the
        // refused choice is not kept as a change to save.
        const CFormModel::LoadScope back(Form());
        Form().SetCurSel(IDC_PROTOCOL, stored);
        Form().ClearEdit(IDC_PROTOCOL);
        return;
    }
    // The page's other edits first, then the switch; the page shows the IDs it set.
    RunAction([&] { SignalDigital::SwitchProtocol(Image(), chosen == 1 ? PROTOCOL_PDT : PROTOCOL_DMR); });
}
