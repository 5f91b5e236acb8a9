#include "gui/pages/pdt/pdt1343schemefrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/pdt/pdtdialmode.h"
#include "gui/app/askyesno.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/pages/pdt/pdtdialresets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

using namespace Scheme1343;

namespace {

constexpr int kTextIndividual = 7317;
constexpr int kTextGroup = 7318;

QString text(int number)
{
    return theUf.LoadLangString(number);
}

// The scheme's records as its rows show them: in use by record number, ordered by it.
class CSchemeSource final : public CRecordSource {
public:
    explicit CSchemeSource(CMachineData& image) : m_image(image) {}
    int SlotCount() const override { return PDT_1343_SCHEME_ENTRIES; }
    bool InUse(int slot) const override
    {
        const uint16_t n = m_image.m_pdt1343Scheme[slot].Number;
        return n >= 1 && n <= PDT_1343_SCHEME_ENTRIES;
    }
    std::vector<int> RowSlots() override
    {
        std::vector<uint16_t> order;
        for (const PDT_1343_SCHEME_ENTRY& e : m_image.m_pdt1343Scheme)
            order.push_back(e.Number);
        return GridOrder::DisplaySlots(order, UsedFlags());
    }
    // Blocks are added and deleted by the page's own rules, on the rows.
    int Create() override { return -1; }
    void Delete(int slot) override { Free(slot); }
    void Free(int slot) override { fillFree(m_image.m_pdt1343Scheme[slot]); }
    void DeclareParts(CPageSnapshot& parts) const override { parts.Add(m_image.m_pdt1343Scheme); }

private:
    CMachineData& m_image;
};

} // namespace

CPdt1343SchemeFrm::CPdt1343SchemeFrm(const PageContext& context)
    : CGridPage(QLatin1String(context.registration->pageClass)), m_image(context.image)
{
    SetRecordSource(std::make_unique<CSchemeSource>(m_image));
    const auto block = [this](int slot) { return m_image.m_pdt1343Scheme[slot]; };

    GridColumn fleet;
    fleet.header = 7312;
    fleet.widthTwips = 1600;
    fleet.editor = GridEditor::Number;
    fleet.maxLength = 4;
    fleet.opensEmpty = true;
    fleet.text = [block](int s) { return QString::number(block(s).FirstNumber); };
    fleet.commitText = [this](int s, const QString& t) { commitCell(s, kFleetColumn, t); };

    GridColumn first;
    first.header = 7313;
    first.widthTwips = 1600;
    first.text = [this, block](int s) {
        return QString::number(FirstShortNumber(block(s).Type, threeDigit()));
    };
    first.readOnly = [](int) { return true; };

    GridColumn count;
    count.header = 7314;
    count.widthTwips = 1600;
    count.editor = GridEditor::Number;
    count.opensEmpty = true;
    count.maxLengthFor = [this](int) { return threeDigit() ? 3 : 2; };
    count.text = [block](int s) { return QString::number(block(s).SizeA); };
    count.commitText = [this](int s, const QString& t) { commitCell(s, kCountColumn, t); };

    GridColumn type;
    type.header = 7315;
    type.widthTwips = 1600;
    type.editor = GridEditor::Choice;
    type.text = [block](int s) { return text(block(s).Type == kIndividual ? kTextIndividual : kTextGroup); };
    type.choices = [] {
        return std::vector<GridChoice>{{text(kTextIndividual), kIndividual}, {text(kTextGroup), kGroup}};
    };
    type.choiceValue = [block](int s) { return block(s).Type == kIndividual ? 0 : 1; };
    type.commitChoice = [this](int s, int t) {
        std::vector<Scheme1343::Block> r = rows();
        const std::vector<int> slots = Records().RowSlots();
        const auto at = std::find(slots.begin(), slots.end(), s);
        if (at == slots.end())
            return;
        ChangeType(r[size_t(at - slots.begin())], uint8_t(t), threeDigit());
        store(r);
    };
    SetColumns({fleet, first, count, type});

    // The fleet-size form and the fleet group number above the grid.
    auto* top = new QHBoxLayout;
    const auto label = [this, top](int id, int textNumber) {
        auto* l = new QLabel(text(textNumber), this);
        l->setObjectName(QString::number(id));
        top->addWidget(l);
    };
    label(1987, 6681);
    m_fleetSize = new QComboBox(this);
    m_fleetSize->setObjectName(QString::number(kFleetSize));
    m_fleetSize->addItem(text(6596), 0);
    m_fleetSize->addItem(text(6595), 1);
    top->addWidget(m_fleetSize);
    top->addSpacing(16);
    label(3723, 6682);
    m_fleetGroup = new CSubEdit(this);
    m_fleetGroup->setObjectName(QString::number(kFleetGroup));
    m_fleetGroup->SetAllowedChars(QStringLiteral("0123456789"), true);
    m_fleetGroup->setMaxLength(4);
    m_fleetGroup->setMaximumWidth(80);
    top->addWidget(m_fleetGroup);
    top->addStretch(1);
    static_cast<QBoxLayout*>(layout())->insertLayout(0, top);
    connect(m_fleetSize, &QComboBox::activated, this, [this] { OnFleetSizeSelected(); });
    connect(m_fleetGroup, &QLineEdit::editingFinished, this, [this] { commitFleetGroup(); });
}

bool CPdt1343SchemeFrm::threeDigit() const
{
    return PdtDialMode::ThreeDigit(m_image);
}

std::vector<Scheme1343::Block> CPdt1343SchemeFrm::rows() const
{
    return ReadBlocks(m_image.m_pdt1343Scheme);
}

void CPdt1343SchemeFrm::store(const std::vector<Scheme1343::Block>& r)
{
    WriteBlocks(m_image.m_pdt1343Scheme, r, threeDigit());
}

void CPdt1343SchemeFrm::DeclareSnapshot(CPageSnapshot& snapshot)
{
    Records().DeclareParts(snapshot);
    snapshot.Add(m_image.m_pdtDialMode);
}

void CPdt1343SchemeFrm::OnInitialUpdate()
{
    CGridPage::OnInitialUpdate();
    setWindowTitle(QStringLiteral("MPT 1343"));
    // One closing button: every change is in the image already.
    for (int id : {kCancelId, kHelpId})
        if (auto* b = findChild<QPushButton*>(QString::number(id)))
            b->hide();
    showForm();
}

void CPdt1343SchemeFrm::showForm()
{
    const QSignalBlocker blockSize(m_fleetSize);
    m_fleetSize->setCurrentIndex(m_image.m_pdtDialMode.NumberingForm == 1 ? 1 : 0);
    m_fleetGroup->setText(QString::number(m_image.m_pdtDialMode.Word14));
    m_fleetGroup->setModified(false);
}

void CPdt1343SchemeFrm::commitFleetGroup()
{
    if (!m_fleetGroup->isModified())
        return;
    m_fleetGroup->setModified(false);
    m_image.m_pdtDialMode.Word14 = uint16_t(m_fleetGroup->text().toInt());
}

void CPdt1343SchemeFrm::WriteBack()
{
    CGridPage::WriteBack();
    commitFleetGroup();
}

void CPdt1343SchemeFrm::Reload()
{
    CGridPage::Reload();
    showForm();
}

void CPdt1343SchemeFrm::AfterRecordChange()
{
    // A store packs the records anew: every row is drawn from its new slot.
    const int row = Grid()->GetRow();
    ReloadGrid();
    if (row >= 1 && row < Grid()->GetRows())
        Grid()->SetRow(row);
}

void CPdt1343SchemeFrm::commitCell(int slot, int column, const QString& typed)
{
    std::vector<Scheme1343::Block> r = rows();
    const std::vector<int> slots = Records().RowSlots();
    const auto at = std::find(slots.begin(), slots.end(), slot);
    if (at == slots.end())
        return;
    const int index = int(at - slots.begin());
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

void CPdt1343SchemeFrm::selectRow(int row)
{
    if (row < 1 || row >= Grid()->GetRows())
        return;
    Grid()->SetRow(row);
    Grid()->SetCol(0);
    Grid()->SetTopRow(row);
    Grid()->SetColSel(Grid()->GetCols() - 1);
}

void CPdt1343SchemeFrm::OnAdd()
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

void CPdt1343SchemeFrm::OnDelete()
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

void CPdt1343SchemeFrm::OnFleetSizeSelected()
{
    const bool three = m_fleetSize->currentData().toInt() == 1;
    if ((three ? 1 : 0) == m_image.m_pdtDialMode.NumberingForm && three == threeDigit())
        return;
    if (!AskYesNo(text(kTextFleetSizeQuestion))) {
        showForm();
        return;
    }
    WriteBack();
    ChangeFleetSize(m_image, three, ClosePagesShowing);
    g_bPdtNumbering = m_image.Model().pdtNumbering;
    Reload();
    MarkSynced();
}
