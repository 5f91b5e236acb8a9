/*
 * Lists the flexible hunt entries in the order the rules give, with cell texts, choices and
 * commits all going through one CMptFlexHunt object that the page shares with its record source.
 * As the first channel of a row depends on the rows before it, an edit can affect more than its
 * own cell. A deletion therefore reloads the grid, and a record change refills the rows.
 */
#include "gui/pages/mpt/mpthuntflexchfrm.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "core/model/records.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/gridcolumns.h"

#include <algorithm>

using F = CMptFlexHunt;

namespace {

// The entries in use, rows by entry number.
class CFlexHuntSource final : public CRecordSource {
public:
    // Both are kept as references: the rules object is the page's own member, so source and page
    // work by the same rules.
    CFlexHuntSource(CMachineData& image, const CMptFlexHunt& rules) : m_image(image), m_rules(rules) {}
    int SlotCount() const override { return MPT_FLEX_HUNT_CHANNELS; }
    bool InUse(int slot) const override { return m_rules.InUse(slot); }
    // The row order comes from the rules, so a row number says nothing about the slot; SlotOfRow
    // has to translate.
    std::vector<int> RowSlots() override { return m_rules.RowSlots(); }
    int Create() override { return m_rules.Add(); }
    void Delete(int slot) override { m_rules.Delete(slot); }
    void Free(int slot) override { fillFree(m_image.m_mptWork.FlexHunt[slot]); }
    void DeclareParts(CPageSnapshot& parts) const override { parts.Add(m_image.m_mptWork.FlexHunt); }

private:
    CMachineData& m_image;
    const CMptFlexHunt& m_rules;
};

std::vector<GridChoice> stepChoices()
{
    std::vector<GridChoice> out;
    // The loop index is both the step code to store and the key to its text.
    for (int code = 0; code < MptFlex::kStepCodes; ++code)
        out.push_back({MptFlex::StepText(code), code});
    return out;
}

std::vector<GridChoice> optionChoices()
{
    return {{theUf.LoadLangString(MptFlex::kOptionTexts[0]), 0},
            {theUf.LoadLangString(MptFlex::kOptionTexts[1]), 1}};
}

} // namespace

CMptHuntFlexChFrm::CMptHuntFlexChFrm(const PageContext& context)
    : CGridPage(context.registration), m_rules(context.image)
{
    SetRecordSource(std::make_unique<CFlexHuntSource>(context.image, m_rules));

    // Each column gets the same four callbacks, with its column id captured by value because they
    // outlive this call. The rules object tells the columns apart by that id.
    const auto base = [this](F::Column c, int header, int width, GridEditor editor) {
        GridColumn column = GridCol::Headed({header, width}, editor);
        column.text = [this, c](int s) { return m_rules.Text(s, c); };
        column.choiceValue = [this, c](int s) { return m_rules.ChoiceValue(s, c); };
        column.commitChoice = [this, c](int s, int v) { m_rules.CommitChoice(s, c, v); };
        column.commitText = [this, c](int s, const QString& t) { m_rules.CommitText(s, c, t); };
        return column;
    };
    // This helper and the next capture base by reference, so they are usable only inside the
    // constructor; the callbacks they install hold copies.
    const auto freq = [&](F::Column c, int header) {
        GridColumn column = base(c, header, 1400, GridEditor::Number);
        column.maxLength = 10;
        column.clamp = [this, c](const QString& t) { return m_rules.ClampFreqText(c, t); };
        return column;
    };
    const auto choice = [&](F::Column c, int header, int width, std::vector<GridChoice> (*list)()) {
        GridColumn column = base(c, header, width, GridEditor::Choice);
        column.choices = list;
        return column;
    };

    // The first channel is derived from the row before, so it has no editor and is read-only in
    // each row.
    GridColumn first = base(F::First, 7121, 1100, GridEditor::None);
    first.readOnly = [](int) { return true; };
    GridColumn last = base(F::Last, 7122, 1100, GridEditor::Choice);
    last.choicesFor = [this](int slot) {
        // The choices depend on the place of the entry among the ranges, so the slot is turned
        // into its row index, counted from 0: with row slots 4, 0, 2, slot 2 is row 2. The list is
        // built at each call because earlier edits can change what is allowed.
        const std::vector<int> rows = m_rules.RowSlots();
        const int row = int(std::find(rows.begin(), rows.end(), slot) - rows.begin());
        std::vector<GridChoice> out;
        for (int n : MptFlex::LastChannelChoices(m_rules.Ranges(), row))
            out.push_back({QString::number(n), n});
        return out;
    };
    GridColumn tone = base(F::Tone, 7129, 1400, GridEditor::Tone);
    tone.choices = [] { return GridCol::ToneChoices(0); };
    SetColumns({first, last, freq(F::Freq1, 7123), choice(F::Step1, 7124, 1600, stepChoices),
                choice(F::Option1, 7125, 1200, optionChoices), freq(F::Freq2, 7126),
                choice(F::Step2, 7127, 1600, stepChoices), choice(F::Option2, 7128, 1200, optionChoices),
                tone});
}

QString CMptHuntFlexChFrm::FullMessage() const
{
    return theUf.LoadLangString(FullText()).arg(SlotCount());
}

void CMptHuntFlexChFrm::DeleteRecord(int slot)
{
    // The table is rewritten in row order: the rows name other slots now.
    const int row = Grid()->GetRow();
    // The row number was read before the delete and is selected again after the reload. Deleting
    // row 3 of 5 leaves row 3 selected, now holding what was row 4.
    Records().Delete(slot);
    ReloadGrid();
    Grid()->SelectRow(row);
}

// Refills the rows in place, starting at row 1, and passes over a row that has no slot.
void CMptHuntFlexChFrm::AfterRecordChange()
{
    // A last channel chosen moves the rows after it.
    for (int row = 1; row < Grid()->GetRows(); ++row)
        if (const int slot = SlotOfRow(row); slot >= 0)
            FillGridRow(slot, row);
}
