/*
 * Puts a band table above the channel grid, both working through m_rules. An edit of a band cell
 * does not change the stored bands itself: the rules return a whole new band list, and applyBands
 * asks if channels would be lost, stores the list and redraws. Opening a band editor hides the
 * channel grid's editor, and a click in the channel grid hides the band editor. On a write-back
 * the band editor is committed before the channel grid.
 */
#include "gui/pages/pdt/pdtscanexfixchfrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/records.h"
#include "core/pdt/pdtfixedchannels.h"
#include "core/pdt/pdtscansource.h"
#include "gui/app/askyesno.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/controls/controlid.h"
#include "gui/controls/flexgrid.h"
#include "gui/exchange/tablesheetcommands.h"
#include "gui/pages/gridcolumns.h"
#include "gui/pages/secondgrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTextResetsChannels = 99743;
constexpr int kTextNoFreeChannel = 99744;

} // namespace

using F = CPdtFixedChannels;
using X = CPdtExtFixedChannels;
using namespace PdtScan;

CPdtScanExFixChFrm::CPdtScanExFixChFrm(const PageContext& context)
    : CPdtChannelGridPage(context, SheetKind::PdtExtFixedScan, true), m_rules(context.image)
{
    CMachineData& image = context.image;
    SetRecordSource(std::make_unique<CPdtBlockSource>(
        CPdtBlockSource::Hooks{PDT_FIXED_CHANNELS, [this](int s) { return m_rules.ChannelInUse(s); },
                               [this](int s) { fillFree(m_rules.Channel(s)); },
                               [this](int s) { m_rules.InitChannel(s, m_newChannel); },
                               [&image](CPageSnapshot& p) { p.Add(image.m_pdtExtFixedChannels); }}));

    const auto column = [this](F::Column c, int header, int width, bool editable, int maxLength) {
        GridColumn col = GridCol::Headed({header, width}, editable ? GridEditor::Text : GridEditor::None);
        col.maxLength = maxLength;
        if (c != F::Label)
            col.allowedChars = QStringLiteral("0123456789");
        col.text = [this, c](int s) { return F::Text(m_rules.Channel(s), c); };
        col.commitText = [this, c](int s, const QString& t) { m_rules.CommitChannel(s, int(c), t); };
        return col;
    };
    // The frequency columns have no editor because their values follow from the bands. A width of
    // 0 keeps the Kind column in the list without giving it room.
    SetColumns({column(F::ChannelNo, 4883, 1000, true, 4), column(F::Freq1, 6544, 1400, false, 0),
                column(F::Freq2, 6545, 1400, false, 0), column(F::Code12, 7015, 1400, true, 4),
                column(F::Kind, 6666, 0, false, 0), column(F::Code3, 6664, 1400, true, 3),
                column(F::Label, 6665, 2000, true, 15)});

    // The band table above the channels, with its own Add and Delete.
    auto* page = static_cast<QBoxLayout*>(layout());
    auto* bandBox = new QGroupBox(LangText(7130), this);
    bandBox->setObjectName(QStringLiteral("3577"));
    auto* bandLayout = new QVBoxLayout(bandBox);
    m_bands = new CSecondGrid(kBandGrid, 1048, 1050, bandBox);
    // Twips divided by 15 are pixels at 96 dpi, so this is the height of seven rows and 30 pixels
    // more.
    m_bands->setMinimumHeight(7 * CGridPage::kRowHeightTwips / 15 + 30);
    bandLayout->addWidget(m_bands, 1);
    auto* bandButtons = new QHBoxLayout;
    for (const auto& [id, textNumber] :
         std::initializer_list<std::pair<int, int>>{{kAddBand, 4241}, {kDeleteBand, 4242}}) {
        auto* b = IdButton(id, LangText(textNumber), bandBox);
        bandButtons->addWidget(b);
        const bool add = id == kAddBand;
        connect(b, &QPushButton::clicked, this, [this, add] { add ? OnAddBand() : OnDeleteBand(); });
    }
    bandButtons->addStretch(1);
    bandLayout->addLayout(bandButtons);
    // Positions 0 and 1 push down what the base page has already laid out: the band box comes
    // first, then the channel title, then the base page's own content.
    page->insertWidget(0, bandBox, 1);
    auto* channelTitle = new QLabel(LangText(7131), this);
    channelTitle->setObjectName(QStringLiteral("3576"));
    page->insertWidget(1, channelTitle);

    // The init hook is null because new bands are made by m_rules.AddBand, not through this
    // source.
    m_bands->SetRecordSource(std::make_unique<CPdtBlockSource>(CPdtBlockSource::Hooks{
        kBands, [this](int k) { return m_rules.BandInUse(k); }, [](int) {}, nullptr, [](CPageSnapshot&) {}}));
    const auto bandColumn = [this](X::BandColumn c, int header, int width) {
        GridColumn col = GridCol::Headed({header, width}, GridEditor::None);
        col.text = [this, c](int k) { return m_rules.BandText(k, c); };
        if (c == X::Start1 || c == X::Start2) {
            col.editor = GridEditor::Number;
            col.maxLength = 10;
            // The rules work out the new band list from the typed text, and whether this column's
            // change resets the channels is asked separately. Nothing is stored until applyBands
            // accepts it.
            col.commitText = [this, c](int k, const QString& t) {
                applyBands(m_rules.BandsWithText(k, c, t), m_rules.ResetsChannels(c));
            };
            return col;
        }
        col.editor = GridEditor::Choice;
        col.choicesFor = [this, c](int k) {
            std::vector<GridChoice> choices;
            // The integer is shown in one of three ways: a step through StepText, a Choice as the
            // language text at that index, a first or last channel as plain digits. The integer
            // itself goes along as the choice's value.
            for (int v : m_rules.ChoicesFor(k, c))
                choices.push_back({c == X::Step1 || c == X::Step2 ? StepText(v)
                                   : c == X::Choice               ? LangText(X::kChoiceTexts[v])
                                                                  : QString::number(v),
                                   v});
            return choices;
        };
        col.choiceValue = [this, c](int k) {
            const Band b = ReadBand(m_rules.Block(), k);
            switch (c) {
            case X::First:
                return int(b.first);
            case X::Last:
                return int(b.last);
            case X::Step1:
                return int(b.step1);
            case X::Step2:
                return int(b.step2);
            // Only the Choice column gets here, as the two start columns returned earlier. Any
            // stored value but 0 counts as 1, so a stored 5 is given as 1.
            default:
                return b.choice == 0 ? 0 : 1;
            }
        };
        col.commitChoice = [this, c](int k, int v) {
            applyBands(m_rules.BandsWithChoice(k, c, v), m_rules.ResetsChannels(c));
        };
        return col;
    };
    m_bands->SetColumns({bandColumn(X::First, 7121, 1100), bandColumn(X::Last, 7122, 1100),
                         bandColumn(X::Start1, 6700, 1850), bandColumn(X::Step1, 7124, 1600),
                         bandColumn(X::Choice, 4802, 1200), bandColumn(X::Start2, 6701, 1850),
                         bandColumn(X::Step2, 7127, 1600)});
    connect(m_bands, &CSecondGrid::EditorOpened, this, [this] { HideEditors(); });
    connect(Grid(), &CFlexGrid::Click, m_bands, &CSecondGrid::HideEditors);
}

void CPdtScanExFixChFrm::OnInitialUpdate()
{
    CPdtChannelGridPage::OnInitialUpdate();
    m_bands->SetUp(800);
}

void CPdtScanExFixChFrm::applyBands(const std::optional<std::vector<Band>>& bands, bool resetsChannels)
{
    // Without a band list there is nothing to store, and the user is not asked.
    if (!bands)
        return;
    // The question waits until the band editor has gone.
    if (resetsChannels && !AskYesNo(LangText(kTextResetsChannels))) {
        // After a No the table is drawn again from the stored bands, which the edit has not
        // touched.
        m_bands->Reload();
        return;
    }
    m_rules.StoreBands(*bands);
    if (resetsChannels) {
        m_rules.ResetChannels();
        ReloadGrid();
    }
    m_bands->Reload();
}

void CPdtScanExFixChFrm::WriteBack()
{
    // This commit can reach applyBands, which may replace the channel list and reload the channel
    // grid, so it has to come before the base page writes back.
    m_bands->CommitEditor();
    CPdtChannelGridPage::WriteBack();
}

// The base page is asked first, so its edits are taken even while a band is being typed. With the
// two operands swapped, an open band editor would skip them.
bool CPdtScanExFixChFrm::TakeEditsInMemory()
{
    // The band grid's commit draws its row again: a band being typed is not taken.
    return CPdtChannelGridPage::TakeEditsInMemory() && !m_bands->HoldsEdit();
}

void CPdtScanExFixChFrm::Reload()
{
    CPdtChannelGridPage::Reload();
    m_bands->Reload();
}

// Returns -1 after a message when the slots are full or no channel number is left.
int CPdtScanExFixChFrm::CreateRecord()
{
    if (RecordCount() >= SlotCount()) {
        theUi.ShowMessage(FullMessage());
        return -1;
    }
    const int first = SlotOfRow(1);
    // The search starts from the channel in the first row: if that is 200, NextChannel gets 200.
    // An empty grid has no slot there, and 1 is passed instead.
    const std::optional<int> n = m_rules.NextChannel(first >= 0 ? m_rules.Channel(first).Word2 : 1);
    if (!n) {
        theUi.ShowMessage(kTextNoFreeChannel);
        return -1;
    }
    // The record source's init hook reads this member, so it must be set before Create runs.
    m_newChannel = *n;
    return Records().Create();
}

void CPdtScanExFixChFrm::OnAddBand()
{
    // Committing first lets AddBand work on bands that already include what was being typed.
    m_bands->CommitEditor();
    if (!m_rules.AddBand()) {
        theUi.ShowMessage(LangText(FullText()).arg(kBands));
        return;
    }
    m_bands->Reload();
    const int row = m_bands->Grid()->GetRows() - 1;
    m_bands->SelectRow(row);
    m_bands->Grid()->SetTopRow(row);
}

void CPdtScanExFixChFrm::OnDeleteBand()
{
    m_bands->CommitEditor();
    // Row and slot are read after the commit, because the commit may have redrawn the table.
    const int row = m_bands->Grid()->GetRow();
    const int k = m_bands->SlotOfRow(row);
    if (k < 0)
        return;
    // A deletion passes true, so the user is asked first whenever the rules return a band list.
    applyBands(m_rules.BandsWithout(k), true);
    // Keeps the selection inside the table: with rows 0 to 4 and row 4 deleted, GetRows() is 4 and
    // row 3 is selected. After a No the count is unchanged and the same row stays selected.
    m_bands->SelectRow(std::min(row, m_bands->Grid()->GetRows() - 1));
}
