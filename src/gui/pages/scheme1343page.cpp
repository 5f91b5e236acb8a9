/*
 * Carries each edit of the block grid through the same cycle: read all blocks into a vector, apply
 * a Scheme1343 rule to it, store the whole vector. Column callbacks receive a table slot, while
 * the rules take a position in the vector, so rowOf translates between them. That holds only while
 * the vector and the source's RowSlots keep the same order.
 */
#include "gui/pages/scheme1343page.h"

#include "core/app/ufapp.h"
#include "core/pdt/pdtdialmode.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/gridcolumns.h"

#include <algorithm>

using namespace Scheme1343;

namespace {

constexpr int kTextIndividual = 7317;
constexpr int kTextGroup = 7318;

} // namespace

void CScheme1343Page::addColumns()
{
    GridColumn fleet = GridCol::Headed({7312, 1600}, GridEditor::Number);
    fleet.maxLength = 4;
    fleet.opensEmpty = true;
    fleet.text = [this](int s) { return QString::number(m_entry(s).fleet); };
    fleet.commitText = [this](int s, const QString& t) { commitCell(s, kFleetColumn, t); };

    // Worked out from the call type and ident form on each draw, so it has no commit callback and
    // stays read-only.
    GridColumn first = GridCol::Headed({7313, 1600}, GridEditor::None);
    first.text = [this](int s) { return QString::number(FirstShortNumber(m_entry(s).type, threeDigit())); };
    first.readOnly = [](int) { return true; };

    GridColumn count = GridCol::Headed({7314, 1600}, GridEditor::Number);
    count.opensEmpty = true;
    // Asked through a callback because the ident form can differ from one edit to the next.
    count.maxLengthFor = [this](int) { return threeDigit() ? 3 : 2; };
    count.text = [this](int s) { return QString::number(m_entry(s).count); };
    count.commitText = [this](int s, const QString& t) { commitCell(s, kCountColumn, t); };

    GridColumn type = GridCol::Headed({7315, 1600}, GridEditor::Choice);
    type.text = [this](int s) {
        return LangText(m_entry(s).type == kIndividual ? kTextIndividual : kTextGroup);
    };
    type.choices = [] {
        return std::vector<GridChoice>{{LangText(kTextIndividual), kIndividual},
                                       {LangText(kTextGroup), kGroup}};
    };
    // As in the text above, a type other than kIndividual counts as group.
    type.choiceValue = [this](int s) { return m_entry(s).type == kIndividual ? 0 : 1; };
    type.commitChoice = [this](int s, int t) {
        std::vector<Scheme1343::Block> r = rows();
        const int at = rowOf(s);
        if (at < 0)
            return;
        ChangeType(r[size_t(at)], uint8_t(t), threeDigit());
        store(r);
    };
    SetColumns({fleet, first, count, type});
}

int CScheme1343Page::rowOf(int slot)
{
    const std::vector<int> slots = Records().RowSlots();
    const auto at = std::find(slots.begin(), slots.end(), slot);
    return at == slots.end() ? -1 : int(at - slots.begin());
}

void CScheme1343Page::AfterRecordChange()
{
    // A store packs the records anew: every row is drawn from its new slot.
    ReloadKeepingRow();
}

void CScheme1343Page::commitCell(int slot, int column, const QString& typed)
{
    std::vector<Scheme1343::Block> r = rows();
    const int index = rowOf(slot);
    if (index < 0)
        return;
    // Capped before the cast to uint16_t: 70000 becomes 65535 instead of wrapping to 4464.
    const int value = int(std::min<uint32_t>(PdtDialMode::LeadingNumber(typed), 0xFFFF));
    // ValidateCell may alter the rows even when it rejects the value; comparing with this copy
    // tells a repair, which is stored, from a plain refusal.
    const std::vector<Scheme1343::Block> before = r;
    if (ValidateCell(r, index, column, value, threeDigit())) {
        Scheme1343::Block& b = r[size_t(index)];
        (column == kFleetColumn ? b.fleet : b.count) = uint16_t(value);
    } else if (r == before) {
        return;
    }
    store(r);
}

void CScheme1343Page::OnAdd()
{
    if (!CommitEditor())
        return;
    HideEditors();
    std::vector<Scheme1343::Block> r = rows();
    if (!AppendBlock(r, threeDigit())) {
        theUi.ShowMessage(kTextFull);
        return;
    }
    store(r);
    ReloadGrid();
    // Row 0 is the header, so the block count is also the last block's row.
    Grid()->SelectRow(int(r.size()), true);
}

void CScheme1343Page::OnDelete()
{
    if (!CommitEditor())
        return;
    const int row = Grid()->GetRow();
    std::vector<Scheme1343::Block> r = rows();
    if (!RemoveBlock(r, row - 1))
        return;
    HideEditors();
    store(r);
    ReloadGrid();
    // Deleting row 5 of 5 selects row 4; deleting row 2 of 5 stays on row 2.
    Grid()->SelectRow(std::min(row, int(r.size())), true);
}
