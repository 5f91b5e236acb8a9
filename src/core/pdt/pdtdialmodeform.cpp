/*
 * Connects the dial-mode page to the image. The prefixes are bound straight to their fields, while
 * the mode, own number and ID rows are filled and read by the rules here. SetUp fixes the layout
 * for the sub-type, and RulesAfterLoad then fills the rows and clears their edit marks. A typed
 * number is committed when its edit is left or at saving; a chosen mode is only reported, and
 * ShowStoredMode can take the list back.
 */
#include "core/pdt/pdtdialmodeform.h"

#include "core/pdt/pdtdialmode.h"

using namespace PdtDialModeIds;

namespace {
using I = CMachineTables;

// The member pointer lets one binding serve both prefixes. It is captured by value because the
// lambdas outlive this call.
FieldBinding<I> prefix(uint16_t PDT_DIAL_MODE_INFO::*field)
{
    return BindWith<I>(
        0, FieldKind::Number, [field](const I& t) { return int64_t(t.m_pdtDialMode.*field); },
        [field](I& t, int64_t v) { t.m_pdtDialMode.*field = uint16_t(v); });
}
} // namespace

std::vector<PageControl<I>> CPdtDialModeForm::Table() const
{
    // Ten characters is the longest own number of any mode; NumberLength gives the limit for the
    // stored one.
    return {
        Group<I>(IDC_GROUP, 6521),
        OwnList<I>(IDC_MODE, 6558, {.label = IDC_MODE_LABEL}),
        OwnEdit<I>(IDC_OWN_NUMBER, 6557, {.label = IDC_OWN_NUMBER_LABEL, .maxLength = 10}),
        Number(IDC_PREFIX1, 6673, prefix(&PDT_DIAL_MODE_INFO::Prefix1),
               {.label = IDC_PREFIX1_LABEL, .spin = IDC_PREFIX1_SPIN, .maxLength = 5}, 328, 806),
        Number(IDC_PREFIX2, 6674, prefix(&PDT_DIAL_MODE_INFO::Prefix2),
               {.label = IDC_PREFIX2_LABEL, .spin = IDC_PREFIX2_SPIN, .maxLength = 5}, 328, 806),
        OwnEdit<I>(IDC_ID, 6672, {.label = IDC_ID_LABEL}),
        CloseButton<I>(IDC_CLOSE),
    };
}

void CPdtDialModeForm::DeclareParts(CPageSnapshot& parts) const
{
    // The radio ID and protocol belong to another record but are declared too, since committing
    // the own number reads the protocol and may write the ID.
    parts.Add(m_image.m_pdtDialMode);
    parts.Add(m_image.m_signalDigital.radioId);
    parts.Add(m_image.m_signalDigital.protocol);
}

void CPdtDialModeForm::SetUp()
{
    const bool dmrNumbering = PdtDialMode::DmrNumberingSubType(m_image.Model().radioSubType);
    m_form.SetEntries(IDC_MODE, PdtDialMode::ModeEntries(m_image.Model().radioSubType));
    for (int id :
         {IDC_PREFIX1, IDC_PREFIX1_SPIN, IDC_PREFIX1_LABEL, IDC_PREFIX2, IDC_PREFIX2_SPIN, IDC_PREFIX2_LABEL})
        m_form.Show(id, !dmrNumbering);
    for (int id : {IDC_ID, IDC_ID_LABEL})
        m_form.Show(id, dmrNumbering);
    // The ID is shown, never typed.
    m_form.Enable(IDC_ID, false);
}

int CPdtDialModeForm::NumberLength() const
{
    return PdtDialMode::NumberLength(m_image.m_pdtDialMode.DialMode, PdtDialMode::ThreeDigit(m_image));
}

void CPdtDialModeForm::RulesAfterLoad()
{
    const CFormModel::LoadScope loading(m_form);
    const PDT_DIAL_MODE_INFO& d = m_image.m_pdtDialMode;
    // A mode without an entry shows the first entry; it is stored only when the user chooses one.
    m_form.SelectByData(IDC_MODE, d.DialMode);
    // Read back from the list, not from the image, because the two can differ: stored mode 11 has
    // no entry on sub-type 50.
    m_shownMode = m_form.SelData(IDC_MODE);
    m_form.SetText(IDC_OWN_NUMBER, PdtDialMode::NumberText(d.DialMode, d.BaseId));
    m_form.SetText(IDC_ID, PdtDialMode::IdLabelText(m_image, m_form.Text(IDC_OWN_NUMBER)));
    // Without this, SaveRules could take the number just loaded for a typed one.
    m_form.ClearEdit(IDC_MODE);
    m_form.ClearEdit(IDC_OWN_NUMBER);
}

void CPdtDialModeForm::OnNumberEdited()
{
    // Leaving the edit reports it too; only a changed number is committed (and moves the radio ID).
    if (!m_form.IsEdited(IDC_OWN_NUMBER))
        return;
    const QString typed = m_form.Text(IDC_OWN_NUMBER);
    const QString shown = PdtDialMode::CommitOwnNumber(m_image, typed);
    {
        const CFormModel::LoadScope loading(m_form);
        if (shown != typed)
            m_form.SetText(IDC_OWN_NUMBER, shown);
        m_form.SetText(IDC_ID, PdtDialMode::IdLabelText(m_image, typed));
    }
    // Clearing the mark keeps SaveRules from committing the same number again.
    m_form.ClearEdit(IDC_OWN_NUMBER);
}

void CPdtDialModeForm::SaveRules()
{
    if (m_form.IsEdited(IDC_OWN_NUMBER))
        OnNumberEdited();
}

uint32_t CPdtDialModeForm::ChosenMode() const
{
    return m_form.SelData(IDC_MODE);
}

bool CPdtDialModeForm::ModeChosen() const
{
    const uint32_t chosen = ChosenMode();
    // The entry shown after load does not count as a choice even when it differs from the stored
    // mode. With mode 11 stored on sub-type 50 the list shows mode 0, which is ignored until
    // another entry is picked.
    return chosen != kNoSelection && chosen != m_shownMode && chosen != m_image.m_pdtDialMode.DialMode;
}

void CPdtDialModeForm::ShowStoredMode()
{
    const CFormModel::LoadScope loading(m_form);
    m_form.SelectByData(IDC_MODE, m_image.m_pdtDialMode.DialMode);
    m_shownMode = m_form.SelData(IDC_MODE);
    m_form.ClearEdit(IDC_MODE);
}
