/*
 * Shows the DMR status messages in a grid of two columns, text and code, whose callbacks read and
 * write the image directly by slot. Row order matters as well as slot: a new message is set up
 * with the last row's slot at hand, and a typed code is checked with the slot of the row above.
 * Once a message is deleted, the references to its number are repaired.
 */
#include "gui/pages/digital/digitaldmrstatusmsgfrm.h"

#include "core/app/ufapp.h"
#include "core/digital/messagerules.h"
#include "core/model/machinedata.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/gridcolumns.h"

CDigitalDmrStatusMsgFrm::CDigitalDmrStatusMsgFrm(const PageContext& context)
    : CGridPage(context.registration), m_data(context.image)
{
    Grid()->setObjectName(QString::number(kStatusGridId));
    SetRecordSource(std::make_unique<StatusMsg::Source>(m_data, [this](int slot) {
        StatusMsg::InitNew(m_data, theUf.LoadLangString(StatusMsg::kDefaultTextBase), slot, LastRowSlot());
    }));

    GridColumn text = GridCol::Headed({3901, 7000}, GridEditor::Text);
    text.maxLength = StatusMsg::kTextChars;
    text.text = [this](int s) { return StatusMsg::Text(m_data, s); };
    text.check = [](int, int, const QString& typed) {
        return typed.isEmpty() ? theUf.LoadLangString(StatusMsg::kTextEmpty) : QString();
    };
    text.commitText = [this](int s, const QString& typed) { StatusMsg::SetText(m_data, s, typed); };

    GridColumn code = GridCol::Headed({2051, 1700}, GridEditor::Number);
    code.maxLength = StatusMsg::kCodeChars;
    code.text = [this](int s) { return QString::number(m_data.m_dmrStatusCodes[s]); };
    code.check = [this](int s, int row, const QString& typed) {
        // The first message is in row 1, so it has no row above and passes -1; a code typed in row
        // 3 is checked with the slot of row 2.
        const StatusMsg::CodeCheck check =
            StatusMsg::CheckCode(m_data, s, typed, row > 1 ? SlotOfRow(row - 1) : -1);
        if (check.fault == 0)
            return QString();
        QString message = theUf.LoadLangString(check.fault);
        // The code the page would give instead.
        if (check.proposal > 0)
            message += QStringLiteral(" (%1)").arg(check.proposal);
        return message;
    };
    code.commitText = [this](int s, const QString& typed) {
        m_data.m_dmrStatusCodes[s] = uint16_t(typed.toInt());
    };

    SetColumns({text, code});
}

int CDigitalDmrStatusMsgFrm::LastRowSlot() const
{
    const int rows = Grid()->GetRows();
    // Row 0 holds no message, so a row count of 1 means an empty list and gives -1; with 4 rows
    // the slot of row 3 is returned.
    return rows > 1 ? SlotOfRow(rows - 1) : -1;
}

void CDigitalDmrStatusMsgFrm::OnRecordDeleted(int recordNumber)
{
    // Record numbers count from 1 and slots from 0, so record 5 is slot 4.
    StatusMsg::RemoveReferences(m_data, recordNumber - 1);
}
