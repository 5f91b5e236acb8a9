/*
 * Sets up two grid pages that edit message tables directly in the image: the quick texts and the
 * status messages. Their columns read the image for each cell and write it on commit. The status
 * columns also have a check, which returns an empty string to accept the typed text or the message
 * to show. New status messages come from the record source, which calls back into the page to fill
 * the fresh slot.
 */
#include "gui/pages/pdt/pdtbasetextfrms.h"

#include "core/app/ufapp.h"
#include "core/model/modelstate.h"
#include "core/model/trunkband.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/gridcolumns.h"

#include <QPushButton>

CPdtBaseShortTxtFrm::CPdtBaseShortTxtFrm(const PageContext& context)
    : CGridPage(context.registration), m_data(context.image), m_layout(PdtQuickText::LayoutOf(context.image))
{
    SetRecordSource(std::make_unique<PdtQuickText::Source>(m_data, m_layout));
    GridColumn text = GridCol::Headed({3801, 8500}, GridEditor::Text);
    text.maxLength = PdtQuickText::TextLimit(m_layout);
    text.opensEmpty = true;
    text.text = [this](int s) { return PdtQuickText::Text(m_data, m_layout, s); };
    // The last text left stays when emptied: the cell shows it again.
    text.commitText = [this](int s, const QString& typed) {
        PdtQuickText::Commit(m_data, m_layout, s, typed);
    };
    SetColumns({text});
}

CPdtBaseStatusMsgFrm::CPdtBaseStatusMsgFrm(const PageContext& context)
    : CGridPage(context.registration), m_data(context.image), m_t3(PdtWideSubType(context.model))
{
    // The default text is looked up when a slot is created, not when the page is built.
    SetRecordSource(std::make_unique<PdtStatusMsg::Source>(m_data, [this](int slot) {
        PdtStatusMsg::InitNew(m_data, m_t3, slot, theUf.LoadLangString(PdtStatusMsg::kDefaultText));
    }));

    GridColumn code = GridCol::Headed({2051, 1600}, GridEditor::Number);
    code.maxLength = PdtStatusMsg::kCodeChars;
    code.text = [this](int s) { return QString::number(m_data.m_pdtStatusMsgs[s].code); };
    code.check = [this](int s, int, const QString& typed) {
        const PdtStatusMsg::Check check = PdtStatusMsg::CheckCode(m_data, m_t3, s, typed);
        if (check.fault == 0)
            return QString();
        // The fault is itself the number of a language text. A proposal of 12 adds (12) to it; a
        // negative one adds nothing.
        QString message = theUf.LoadLangString(check.fault);
        // The code the page would give instead.
        if (check.proposal >= 0)
            message += QStringLiteral(" (%1)").arg(check.proposal);
        return message;
    };
    code.commitText = [this](int s, const QString& typed) {
        // Relies on the check above: the cast keeps only eight bits, so 300 would be stored as 44.
        m_data.m_pdtStatusMsgs[s].code = uint8_t(typed.toInt());
    };

    // The same language text heads the column and fills new messages.
    GridColumn text = GridCol::Headed({PdtStatusMsg::kDefaultText, 3260}, GridEditor::Text);
    text.maxLength = PdtStatusMsg::kTextChars;
    text.text = [this](int s) { return PdtStatusMsg::Text(m_data, s); };
    text.check = [](int, int, const QString& typed) {
        const int fault = PdtStatusMsg::CheckText(typed).fault;
        return fault != 0 ? theUf.LoadLangString(fault) : QString();
    };
    text.commitText = [this](int s, const QString& typed) { PdtStatusMsg::SetText(m_data, s, typed); };

    SetColumns({code, text});
}

// The count is tested first, so a full table is never asked for a slot. Either way a negative
// result brings up the message and tells the caller that no record was made.
int CPdtBaseStatusMsgFrm::CreateRecord()
{
    const int slot = Records().UsedCount() >= kCapacity ? -1 : Records().Create();
    if (slot < 0)
        theUi.ShowMessage(theUf.LoadLangString(PdtStatusMsg::kTextFull).arg(kCapacity));
    return slot;
}
