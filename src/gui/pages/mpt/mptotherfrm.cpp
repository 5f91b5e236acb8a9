/*
 * Ties the system parameters form to the field rules in MptOther and adds what depends on the
 * numbering itself: text lengths and spin ranges. Loading hands m_state to the rules, and the
 * later handlers work on that same state. Choosing another numbering or ident form asks first,
 * writes the typed values back, changes the image while the other pages on the working copy close,
 * and then shows the form anew.
 */
#include "gui/pages/mpt/mptotherfrm.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "core/mpt/mptnumbering.h"
#include "gui/app/askyesno.h"
#include "gui/pages/mpt/mptpageclose.h"

using namespace MptOtherIds;

CMptOtherFrm::CMptOtherFrm(const PageContext& context) : CCoreFormPage(context), m_model(context.model) {}

void CMptOtherFrm::SetUpRules()
{
    MptOther::SetUp(Form(), m_model);
    On(IDC_NUMBERING, [this] { onNumbering(); });
    On(IDC_IDENT_FORM, [this] { onIdentForm(); });
    On(IDC_PREFIX, [this] { MptOther::OnPrefix(Form(), m_state); });
    On(IDC_FLEET, [this] { MptOther::OnFleet(Form(), Record(), m_state); });
    On(IDC_GROUP_BLOCK, [this] { MptOther::OnGroupBlock(Form(), m_state); });
    On(IDC_IDENT, [this] { MptOther::OnIdent(Form(), m_state); });
    On(IDC_VALUE, [this] { MptOther::OnValue(Form()); });
    On(IDC_SPECIAL, [this] { MptOther::OnSpecial(Form(), m_state); });
    On(IDC_SPECIAL_OFF, [this] { MptOther::OnSpecialOff(Form()); });
}

void CMptOtherFrm::RulesAfterLoad()
{
    // The lengths the numbering types; a longer stored identity is shown whole.
    applyLengths();
    // Must come before applySpinRanges, which reads rangeS and rangeG from m_state.
    MptOther::Load(Form(), Record(), m_state);
    applySpinRanges();
}

void CMptOtherFrm::SaveRules()
{
    MptOther::Save(Form(), Record());
}

void CMptOtherFrm::applyLengths()
{
    const bool mpt1343 = MptNumbering::Is1343(Record().System);
    // The short ident exists only under MPT1343 with IdentForm 0: there the fleet takes 4 digits
    // and the ident 2. With any other numbering the fleet takes 2 and the ident 3.
    const bool threeDigit = !mpt1343 || Record().System.IdentForm != 0;
    SetTextLimit(IDC_FLEET, mpt1343 ? 4 : 2);
    SetTextLimit(IDC_IDENT, threeDigit ? 3 : 2);
    SetTextLimit(IDC_SPECIAL, mpt1343 ? 10 : 8);
}

void CMptOtherFrm::applySpinRanges()
{
    // The spins also bound what their edits take when the focus leaves them.
    if (MptNumbering::Is1343(Record().System)) {
        SetSpinRange(IDC_FLEET_SPIN, MptNumbering::kFleetLo, MptNumbering::kFleetHi, 1);
    } else if (!m_state.rangeS.empty() && !m_state.rangeG.empty()) {
        // front() and back() need a filled vector, hence the test above; with either range empty
        // the spins keep the bounds they had.
        SetSpinRange(IDC_FLEET_SPIN, m_state.rangeS.front(), m_state.rangeS.back(), 1);
        SetSpinRange(IDC_GROUP_BLOCK_SPIN, m_state.rangeG.front(), m_state.rangeG.back(), 1);
    }
}

void CMptOtherFrm::showNewNumbering(bool newNumbering)
{
    Reload();
    MarkSynced();
    MptOther::ShowNumbering(Form(), Record(), m_state, true, newNumbering);
    // The identity as the new numbering shows it (a load may have fitted it already) is stored.
    for (int id : {int(IDC_PREFIX), int(IDC_FLEET), int(IDC_GROUP_BLOCK), int(IDC_IDENT), int(IDC_SPECIAL)})
        Form().Touch(id);
    // Last, because ShowNumbering also gets m_state, from which the ranges are taken.
    applySpinRanges();
}

void CMptOtherFrm::onNumbering()
{
    const uint32_t chosen = Form().SelData(IDC_NUMBERING);
    // Entry 1 stands for MPT1343 and 0 for the other numbering. Picking the present one again ends
    // here, without a question.
    if (chosen == kNoSelection || chosen == (MptNumbering::Is1343(Record().System) ? 1u : 0u))
        return;
    if (!AskYesNo(theUf.LoadLangString(kTextNumberingQuestion))) {
        // A refusal only sets the box back to the stored numbering; the record has not been
        // touched yet.
        const CFormModel::LoadScope loading(Form());
        Form().SetCurSel(IDC_NUMBERING, MptNumbering::Is1343(Record().System) ? 1 : 0);
        return;
    }
    // The own identity typed so far belongs to the old numbering.
    WriteBack();
    // This page is the exception in the callback: it stays open to show the result.
    MptNumbering::ChangeNumbering(Image(), uint8_t(chosen),
                                  [this](MptNumbering::Table) { CloseMptPages(Image(), this); });
    showNewNumbering(true);
}

void CMptOtherFrm::onIdentForm()
{
    const uint32_t chosen = Form().SelData(IDC_IDENT_FORM);
    if (chosen == kNoSelection || chosen == Record().System.IdentForm)
        return;
    if (!AskYesNo(theUf.LoadLangString(kTextIdentFormQuestion))) {
        const CFormModel::LoadScope loading(Form());
        Form().SelectByData(IDC_IDENT_FORM, Record().System.IdentForm);
        return;
    }
    // Stores the typed values while the old ident form still applies to them.
    WriteBack();
    MptNumbering::ChangeIdentForm(Image(), uint8_t(chosen),
                                  [this](MptNumbering::Table) { CloseMptPages(Image(), this); });
    showNewNumbering(false);
}
