/*
 * Shows the status messages in a two-column grid and leaves the decisions on slots, checks and
 * storing to m_rules. The record source and the column callbacks both go through that one object,
 * so the rows and the cells agree. A typed cell passes its check before the commit callback stores
 * it.
 */
#include "gui/pages/mpt/mptstatusmsgfrm.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/gridcolumns.h"

using S = CMptStatusMsgs;

namespace {

// The messages in use, rows in slot order; the row table follows them.
class CStatusSource final : public CRecordSource {
public:
    CStatusSource(CMachineData& image, const CMptStatusMsgs& rules) : m_image(image), m_rules(rules) {}
    int SlotCount() const override { return MPT_STATUS_MSGS; }
    bool InUse(int slot) const override { return m_rules.InUse(slot); }
    std::vector<int> RowSlots() override { return m_rules.RowSlots(); }
    // Add(0) names no particular row; the page's CreateRecord passes the current one instead.
    int Create() override { return m_rules.Add(0); }
    void Delete(int slot) override { m_rules.Delete(slot); }
    void Free(int) override {}
    void DeclareParts(CPageSnapshot& parts) const override { parts.Add(m_image.m_mptWork.StatusMsgs); }

private:
    CMachineData& m_image;
    const CMptStatusMsgs& m_rules;
};

} // namespace

CMptStatusMsgFrm::CMptStatusMsgFrm(const PageContext& context)
    : CGridPage(context.registration), m_rules(context.image)
{
    SetRecordSource(std::make_unique<CStatusSource>(context.image, m_rules));
    const auto column = [this](S::Column c, int header, int width, int maxLength) {
        GridColumn col = GridCol::Headed({header, width}, GridEditor::Text);
        col.maxLength = maxLength;
        // Codes are typed as digits, two at most, so 99 is the largest that fits; Check still has
        // its say.
        col.allowedChars = c == S::Code ? QStringLiteral("0123456789") : QString();
        col.text = [this, c](int s) { return m_rules.CellText(s, c); };
        col.check = [this, c](int s, int, const QString& t) {
            // Check answers 0 for an accepted text, otherwise the number of the text that explains
            // the refusal.
            const int refused = m_rules.Check(s, c, t);
            return refused != 0 ? theUf.LoadLangString(refused) : QString();
        };
        col.commitText = [this, c](int s, const QString& t) { m_rules.Commit(s, c, t); };
        return col;
    };
    SetColumns({column(S::Text, 3901, 7000, MptStatus::kTextUnits), column(S::Code, 2051, 1700, 2)});
}

void CMptStatusMsgFrm::OnRowsReloaded()
{
    m_rules.RebuildRowTable();
}

int CMptStatusMsgFrm::CreateRecord()
{
    // With each slot taken Add is not called at all; a negative slot from Add itself ends in the
    // same message.
    const int slot = RecordCount() >= SlotCount() ? -1 : m_rules.Add(Grid()->GetRow());
    if (slot < 0)
        theUi.ShowMessage(FullText());
    return slot;
}
