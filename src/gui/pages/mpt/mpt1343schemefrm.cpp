#include "gui/pages/mpt/mpt1343schemefrm.h"

#include "core/app/ufapp.h"
#include "core/model/mptscheme.h"
#include "core/pdt/pdtdialmode.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"

#include <QPushButton>
#include <algorithm>

using namespace Scheme1343;

namespace {

constexpr int kTextIndividual = 7317;
constexpr int kTextGroup = 7318;

QString text(int number)
{
    return theUf.LoadLangString(number);
}

// The scheme's entries as its rows show them: in use by entry number, ordered by it.
class CSchemeSource final : public CRecordSource {
public:
    explicit CSchemeSource(CMachineData& image) : m_image(image) {}
    int SlotCount() const override { return MPT_SCHEME_ENTRIES; }
    bool InUse(int slot) const override
    {
        const uint16_t n = table()[slot].Number;
        return n >= 1 && n <= MPT_SCHEME_ENTRIES;
    }
    std::vector<int> RowSlots() override
    {
        std::vector<uint16_t> order;
        for (const MPT_1343_SCHEME_ENTRY& e : table())
            order.push_back(e.Number);
        return GridOrder::DisplaySlots(order, UsedFlags());
    }
    // Runs are added and deleted by the page's own rules, on the rows.
    int Create() override { return -1; }
    void Delete(int slot) override { Free(slot); }
    void Free(int slot) override { fillFree(table()[slot]); }
    void DeclareParts(CPageSnapshot& parts) const override { parts.Add(table()); }

private:
    Mpt1343Table& table() const { return m_image.m_mptWork.Scheme1343; }
    CMachineData& m_image;
};

} // namespace

CMpt1343SchemeFrm::CMpt1343SchemeFrm(const PageContext& context)
    : CGridPage(QLatin1String(context.registration->pageClass)), m_image(context.image)
{
    SetRecordSource(std::make_unique<CSchemeSource>(m_image));
    const auto entry = [this](int slot) { return m_image.m_mptWork.Scheme1343[slot]; };

    GridColumn fleet;
    fleet.header = 7312;
    fleet.widthTwips = 1600;
    fleet.editor = GridEditor::Number;
    fleet.maxLength = 4;
    fleet.opensEmpty = true;
    fleet.text = [entry](int s) { return QString::number(entry(s).FirstNumber); };
    fleet.commitText = [this](int s, const QString& t) { commitCell(s, kFleetColumn, t); };

    GridColumn first;
    first.header = 7313;
    first.widthTwips = 1600;
    first.text = [this, entry](int s) {
        return QString::number(FirstShortNumber(entry(s).Type, threeDigit()));
    };
    first.readOnly = [](int) { return true; };

    GridColumn count;
    count.header = 7314;
    count.widthTwips = 1600;
    count.editor = GridEditor::Number;
    count.opensEmpty = true;
    count.maxLengthFor = [this](int) { return threeDigit() ? 3 : 2; };
    count.text = [entry](int s) { return QString::number(entry(s).SizeA); };
    count.commitText = [this](int s, const QString& t) { commitCell(s, kCountColumn, t); };

    GridColumn type;
    type.header = 7315;
    type.widthTwips = 1600;
    type.editor = GridEditor::Choice;
    type.text = [entry](int s) { return text(entry(s).Type == kIndividual ? kTextIndividual : kTextGroup); };
    type.choices = [] {
        return std::vector<GridChoice>{{text(kTextIndividual), kIndividual}, {text(kTextGroup), kGroup}};
    };
    type.choiceValue = [entry](int s) { return entry(s).Type == kIndividual ? 0 : 1; };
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

bool CMpt1343SchemeFrm::threeDigit() const
{
    return m_image.Model().mptIdentForm != 0;
}

std::vector<Scheme1343::Block> CMpt1343SchemeFrm::rows() const
{
    return ReadBlocks(m_image.m_mptWork.Scheme1343);
}

void CMpt1343SchemeFrm::store(const std::vector<Scheme1343::Block>& r)
{
    WriteBlocks(m_image.m_mptWork.Scheme1343, r, threeDigit());
}

int CMpt1343SchemeFrm::rowOf(int slot)
{
    const std::vector<int> slots = Records().RowSlots();
    const auto at = std::find(slots.begin(), slots.end(), slot);
    return at == slots.end() ? -1 : int(at - slots.begin());
}

void CMpt1343SchemeFrm::OnInitialUpdate()
{
    CGridPage::OnInitialUpdate();
    // One closing button: every change is in the image already.
    for (int id : {kCancelId})
        if (auto* b = findChild<QPushButton*>(QString::number(id)))
            b->hide();
}

void CMpt1343SchemeFrm::AfterRecordChange()
{
    // A store packs the entries anew: every row is drawn from its new slot.
    const int row = Grid()->GetRow();
    ReloadGrid();
    if (row >= 1 && row < Grid()->GetRows())
        Grid()->SetRow(row);
}

void CMpt1343SchemeFrm::commitCell(int slot, int column, const QString& typed)
{
    std::vector<Scheme1343::Block> r = rows();
    const int index = rowOf(slot);
    if (index < 0)
        return;
    const int value = int(std::min<uint32_t>(PdtDialMode::LeadingNumber(typed), 0xFFFF));
    const std::vector<Scheme1343::Block> before = r;
    if (ValidateCell(r, index, column, value, threeDigit())) {
        Scheme1343::Block& b = r[size_t(index)];
        (column == kFleetColumn ? b.fleet : b.count) = uint16_t(value);
    } else if (r == before) {
        return;
    }
    store(r);
}

void CMpt1343SchemeFrm::selectRow(int row)
{
    if (row < 1 || row >= Grid()->GetRows())
        return;
    Grid()->SetRow(row);
    Grid()->SetCol(0);
    Grid()->SetTopRow(row);
    Grid()->SetColSel(Grid()->GetCols() - 1);
}

void CMpt1343SchemeFrm::OnAdd()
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
    selectRow(int(r.size()));
}

void CMpt1343SchemeFrm::OnDelete()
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
    selectRow(std::min(row, int(r.size())));
}
