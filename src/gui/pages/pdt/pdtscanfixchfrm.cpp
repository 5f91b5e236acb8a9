/*
 * Lays out header fields, the main channel grid and a second grid of fixed rows over one m_rules
 * object. Typing in a header field only marks it dirty; losing the focus or a write-back then
 * sends it through commitHeader, which has the field judge the text, shows the result and stores
 * it. TakeEditsInMemory uses storeHeader alone and leaves the display as it is. Storing a base
 * reloads the main grid, whose frequencies depend on it. While m_loading is set, text put in by
 * the page does not count as an edit.
 */
#include "gui/pages/pdt/pdtscanfixchfrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/records.h"
#include "core/pdt/pdtscanrules.h"
#include "core/pdt/pdtscansource.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "gui/exchange/tablesheetcommands.h"
#include "gui/pages/formpage.h"
#include "gui/pages/gridcolumns.h"
#include "gui/pages/secondgrid.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

using F = CPdtFixedChannels;

namespace {
// "%1" cannot be stored as typed, so "%2" was taken.
constexpr int kNotStoredAsTypedText = 97477;
} // namespace

CPdtScanFixChFrm::CPdtScanFixChFrm(const PageContext& context)
    : CPdtChannelGridPage(context, SheetKind::PdtFixedScan, true), m_rules(context.image)
{
    CMachineData& image = context.image;
    SetRecordSource(std::make_unique<CPdtBlockSource>(CPdtBlockSource::Hooks{
        PDT_FIXED_CHANNELS, [this](int s) { return m_rules.MainInUse(s); },
        [this](int s) { fillFree(m_rules.Main().Entries[s]); }, [this](int s) { m_rules.InitMain(s); },
        [&image](CPageSnapshot& p) {
            p.Add(image.m_pdtFixedChannels);
            p.Add(image.m_pdtExtraFixedChannels);
            // The scan range edited here lies in the scan parameters.
            p.Add(image.m_pdtScanParams);
        }}));

    // One builder serves both grids, so their columns stay alike; main selects the record array to
    // read and the method that commits. The flag is captured by value because the column callbacks
    // outlive this constructor.
    const auto columns = [this](bool main) {
        const auto column = [this, main](F::Column c, int header, int width, GridEditor editor,
                                         int maxLength) {
            GridColumn col = GridCol::Headed({header, width}, editor);
            col.maxLength = maxLength;
            if (c == F::ChannelNo || c == F::Code12 || c == F::Code3)
                col.allowedChars = QStringLiteral("0123456789");
            col.opensEmpty = !main && c == F::ChannelNo;
            col.text = [this, main, c](int s) {
                return F::Text(main ? m_rules.Main().Entries[s] : m_rules.Extra().Entries[s], c);
            };
            col.commitText = [this, main, c](int s, const QString& t) {
                main ? m_rules.CommitMain(s, c, t) : m_rules.CommitExtra(s, c, t);
            };
            return col;
        };
        return std::vector<GridColumn>{column(F::ChannelNo, 4883, 1000, GridEditor::Text, 4),
                                       column(F::Freq1, 6544, 1400, GridEditor::None, 0),
                                       column(F::Freq2, 6545, 1400, GridEditor::None, 0),
                                       column(F::Code12, 7015, 1400, GridEditor::Text, 4),
                                       column(F::Kind, 6666, 0, GridEditor::None, 0),
                                       column(F::Code3, 6664, 1400, GridEditor::Text, 3),
                                       column(F::Label, 6665, 2000, GridEditor::Text, 15)};
    };
    SetColumns(columns(true));

    auto* page = static_cast<QBoxLayout*>(layout());
    // The header fields above the main table.
    auto* box = new QGroupBox(this);
    // The layout must exist before the first headerEdit call, which adds to it. The order of the
    // calls is the order on the page, two fields to a row: the bases, then option and version,
    // then the two scan limits.
    m_header = new QGridLayout(box);
    headerEdit(kBase1, 1924, 6549, 10, 0, 0, 0);
    headerEdit(kBase2, 1925, 6550, 10, 0, 0, 0);
    headerEdit(kOption, 1921, 6551, 1, 1923, 0, 1);
    headerEdit(kVersion, 1930, 5910, 3, 1929, 0, 255);
    headerEdit(kScanLow, 1898, 6535, 4, 1900, 1, 3200);
    headerEdit(kScanHigh, 1901, 6536, 4, 1903, 2, 3200);
    page->insertWidget(0, box);
    auto* mainTitle = new QLabel(LangText(6671), this);
    mainTitle->setObjectName(QStringLiteral("3576"));
    page->insertWidget(1, mainTitle);

    // The extra table of ten fixed rows below the main table.
    auto* extraBox = new QGroupBox(LangText(6670), this);
    extraBox->setObjectName(QStringLiteral("3575"));
    auto* extraLayout = new QVBoxLayout(extraBox);
    m_extra = new CSecondGrid(kExtraGrid, 1048, 1050, extraBox);
    // Twips over 15 give pixels at 96 dpi, so all the extra rows get room at once, with 30 pixels
    // added.
    m_extra->setMinimumHeight(PDT_EXTRA_FIXED_CHANNELS * CGridPage::kRowHeightTwips / 15 + 30);
    extraLayout->addWidget(m_extra);
    // Inserting at count() - 1 places the box just before the layout's last item, which therefore
    // stays at the bottom.
    page->insertWidget(page->count() - 1, extraBox);
    // The main grid's source already adds the extra table to the snapshot, so this hook adds
    // nothing. The init hook is null because the rows are fixed and none is created.
    m_extra->SetRecordSource(std::make_unique<CPdtBlockSource>(CPdtBlockSource::Hooks{
        PDT_EXTRA_FIXED_CHANNELS, [this](int s) { return m_rules.ExtraInUse(s); },
        [this](int s) { fillFree(m_rules.Extra().Entries[s]); }, nullptr, [](CPageSnapshot&) {}}));
    m_extra->SetColumns(columns(false));
    m_extra->SetFixedRows(true);
    // One grid's editor at a time.
    connect(m_extra, &CSecondGrid::EditorOpened, this, [this] { HideEditors(); });
    connect(Grid(), &CFlexGrid::Click, m_extra, &CSecondGrid::HideEditors);
    // The names 1930 and 1921 belong to the version and option labels made by headerEdit. The
    // hidden fields stay in m_edits, so loadHeader can fill them without checking the sub-type.
    if (PdtScan::ShiftedBases(m_rules.SubType()))
        for (QWidget* w :
             std::initializer_list<QWidget*>{extraBox, findChild<QWidget*>(QStringLiteral("1930")),
                                             findChild<QWidget*>(QStringLiteral("1921"))})
            w->setVisible(false);
}

// A spin id of 0 marks a base: the edit then accepts a decimal point, may be left empty and gets
// no spin. With any other id the field holds a whole number, stepped by 1 from lo to hi.
CSubEdit* CPdtScanFixChFrm::headerEdit(int id, int label, int textNumber, int maxLength, int spin, double lo,
                                       double hi)
{
    // The number of fields made so far gives the place, with three grid columns for label, edit
    // and spin. The fourth field has index 3 and so lands in row 1, starting at column 3.
    const int index = int(m_edits.size());
    const int row = index / 2;
    const int col = index % 2 * 3;
    auto* l = new QLabel(LangText(textNumber), this);
    l->setObjectName(QString::number(label));
    m_header->addWidget(l, row, col);
    // The bases are frequencies in MHz, nothing in one its band's edge; the other fields whole
    // numbers in their spin's range, which the field brings what is typed into, saying so.
    const FormItem item = EditItem(id, 0,
                                   {.spin = spin,
                                    .maxLength = maxLength,
                                    .allowed = "0123456789",
                                    .decimalPoint = spin == 0,
                                    .lo = lo,
                                    .hi = hi,
                                    .step = spin != 0 ? 1.0 : 0.0});
    CSubEdit* edit = NewItemEdit(item, this);
    edit->SetEmptyTaken(spin == 0);
    // The page's eventFilter sees the edit lose the focus, which is what commits a field the user
    // leaves.
    edit->installEventFilter(this);
    m_header->addWidget(edit, row, col + 1);
    m_edits[id] = edit;
    // In Qt textChanged fires for setText as well as for typing, so m_loading is needed to tell
    // the two apart.
    connect(edit, &QLineEdit::textChanged, this, [this, id] {
        if (!m_loading)
            m_dirty[id] = true;
    });
    if (spin != 0) {
        CSubSpin* s = NewItemSpin(item, this);
        s->SetBuddy(edit);
        edit->SetRangeSpin(s);
        m_header->addWidget(s, row, col + 2);
        // The labels and edits of the shifted sub-types' hidden fields go with them.
        if (id == kOption || id == kVersion)
            for (QWidget* w : std::initializer_list<QWidget*>{l, edit, s})
                w->setVisible(!PdtScan::ShiftedBases(m_rules.SubType()));
    }
    return edit;
}

void CPdtScanFixChFrm::OnInitialUpdate()
{
    CPdtChannelGridPage::OnInitialUpdate();
    m_extra->SetUp(1000);
    loadHeader();
}

void CPdtScanFixChFrm::loadHeader()
{
    m_loading = true;
    const PDT_FIXED_CHANNELS_INFO& main = m_rules.Main();
    m_edits[kBase1]->setText(m_rules.BaseText(1));
    m_edits[kBase2]->setText(m_rules.BaseText(2));
    m_edits[kOption]->setText(QString::number(main.Byte8));
    m_edits[kVersion]->setText(QString::number(main.Byte9));
    m_edits[kScanLow]->setText(QString::number(m_rules.ScanParams().Word2));
    m_edits[kScanHigh]->setText(QString::number(m_rules.ScanParams().Word4));
    m_loading = false;
    // This forgets header edits that were not committed, so a caller that wants to keep them must
    // commit before loading.
    m_dirty.clear();
}

void CPdtScanFixChFrm::commitHeader(int id, Qt::FocusReason reason)
{
    // For a field that was never changed the map yields false, so it is neither judged nor stored.
    if (!m_dirty[id])
        return;
    CSubEdit* edit = m_edits[id];
    // The field judges what was typed first: what it does not take is named, what its range moves
    // said.
    edit->TakeTypedNumber(reason);
    // The flag is cleared after the field's judgement, because a text corrected there fires
    // textChanged and sets it again.
    m_dirty[id] = false;
    const std::optional<QString> text = edit->StorableText();
    if (!text)
        return;
    // No return may be added between here and the end, or m_loading would stay set and later
    // typing would go unmarked.
    m_loading = true;
    // The field shows what it stores; a base beyond its band moves to the band's edge, said.
    QString shown = *text;
    if (id == kBase1 || id == kBase2) {
        shown = m_rules.ClampBase(*text);
        // The two are compared as numbers, so 410.5 and 410.50 count as equal and bring no
        // message. There is none either when one of them does not read as a number.
        const std::optional<double> typed = theUf.TypedNumber(*text, theUi.DecimalSep());
        const std::optional<double> taken = theUf.TypedNumber(shown, theUi.DecimalSep());
        if (typed && taken && *typed != *taken)
            theUi.ShowMessage(theUf.LoadLangString(kNotStoredAsTypedText).arg(text->trimmed(), shown));
    }
    // The text is set before storeHeader runs, because storeHeader reads the field again: a
    // clamped base is stored as clamped, not as typed.
    edit->setText(shown);
    storeHeader(id);
    if (id == kBase1 || id == kBase2)
        ReloadGrid();
    m_loading = false;
}

// commitHeader calls this after putting the final text into the field. TakeEditsInMemory calls it
// directly, so a base then reaches CommitBase as the field holds it, without the ClampBase step.
bool CPdtScanFixChFrm::storeHeader(int id)
{
    const std::optional<QString> text = m_edits.at(id)->StorableText();
    if (!text)
        return false;
    switch (id) {
    case kBase1:
    case kBase2:
        m_rules.CommitBase(id == kBase1 ? 1 : 2, *text);
        break;
    case kOption:
        m_rules.CommitOption(*text);
        break;
    // The version and both scan limits are whole numbers. For a limit, the flag passed on is true
    // for the high end and false for the low one.
    default: {
        const int value = theUf.LeadingInt(*text);
        if (id == kVersion)
            m_rules.CommitVersion(value);
        else
            m_rules.CommitScanRange(id == kScanHigh, value);
        break;
    }
    }
    return true;
}

bool CPdtScanFixChFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        for (const auto& [id, edit] : m_edits)
            if (watched == edit)
                commitHeader(id, static_cast<QFocusEvent*>(event)->reason());
    // The focus loss is not consumed here: the event still goes on to the base page's filter.
    return CPdtChannelGridPage::eventFilter(watched, event);
}

void CPdtScanFixChFrm::WriteBack()
{
    // A save can come while the cursor is still in a header field, with no focus loss to commit
    // it, so each field is tried here and unchanged ones return at once. The header goes first,
    // since a new base reloads the main grid.
    for (const auto& entry : m_edits)
        commitHeader(entry.first, Qt::OtherFocusReason);
    m_extra->CommitEditor();
    CPdtChannelGridPage::WriteBack();
}

bool CPdtScanFixChFrm::TakeEditsInMemory()
{
    // The header fields by the write-back's rule, without showing them again or the grid the
    // bases fill. The extra grid commits by drawing its row again: a cell being typed there is
    // not taken, and the page says so.
    bool taken = true;
    // Each flag is cleared as it is read. storeHeader stands before "&& taken" so that one field
    // that cannot be stored does not keep the later ones from being tried.
    for (auto& [id, dirty] : m_dirty)
        if (std::exchange(dirty, false))
            taken = storeHeader(id) && taken;
    // The base page comes first in the chain, so its edits are taken even if the extra grid holds
    // one or a header field failed.
    return CPdtChannelGridPage::TakeEditsInMemory() && !m_extra->HoldsEdit() && taken;
}

void CPdtScanFixChFrm::Reload()
{
    CPdtChannelGridPage::Reload();
    m_extra->Reload();
    loadHeader();
}

// The slot is not needed, because the row alone tells which line to select and bring into view.
void CPdtScanFixChFrm::ShowMovedRow(int row, int)
{
    Grid()->SelectRow(row);
    Grid()->ShowCell(row, 0);
}
