/*
 * Shows one tone group at a time in a grid and edits a working copy of it, m_group, which is
 * written to the document separately. A cell goes from OpenCell through the cell editor to
 * CommitCell, which changes m_group and redraws the rows; StoreGroup then hands the copy to the
 * document. The tabs, the page buttons and the jump field store the group on screen before
 * ShowGroup loads the next. m_page is the first group on the tab strip and m_index the group
 * shown, so their difference is the selected tab.
 */
#include "gui/pages/repeater/repeatertonefrm.h"

#include "core/app/ufapp.h"
#include "core/config/langtexts.h"
#include "core/repeater/tonelist.h"
#include "core/repeaterpages/repeaterchnlist.h"
#include "core/repeaterpages/repeatertonegroups.h"
#include "gui/app/ufui.h"
#include "gui/controls/celleditor.h"
#include "gui/controls/controlid.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/qtcombox.h"
#include "gui/controls/subtabctrl.h"
#include "gui/pages/pagemessage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kColumnTwips[] = {800, 1600, 2000, 1800};
constexpr int kRowTwips = 320;
constexpr int kTypeCol = 1, kCtcssCol = 2, kDcsCol = 3;

// Integer division drops the remainder: 800 twips give 53 pixels, and a row of 320 gives 21.
int Pixels(int twips)
{
    return twips / 15;
}

// Groups are counted from 0 in the code and from 1 on screen, so index 0 reads as number 1.
QString GroupText(int index)
{
    return GetLangTextBuffer("group") + QStringLiteral(" %1").arg(index + 1);
}

} // namespace

CRepeaterToneFrm::CRepeaterToneFrm(const RepeaterPageContext& context)
    : CPageView(context.registration), m_data(context.document)
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = WithId(new CSubTabCtrl(this), kTabsId);
    layout->addWidget(m_tabs, 0, Qt::AlignLeft);
    m_grid = WithId(new CFlexGrid(this), kGridId);
    layout->addWidget(m_grid, 0, Qt::AlignLeft);

    auto* controls = new QHBoxLayout;
    m_enable = WithId(new QCheckBox(this), kEnableId);
    controls->addWidget(m_enable);
    controls->addStretch(1);
    const std::pair<int, const char*> nav[] = {
        {kFirstPageId, "|<-"}, {kPrevPageId, "<<-"}, {kNextPageId, "->>"}, {kLastPageId, "->|"}};
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = WithId(new QPushButton(QLatin1String(nav[i].second), this), nav[i].first);
        m_nav[i]->setAutoDefault(false);
        controls->addWidget(m_nav[i]);
    }
    controls->addWidget(WithId(new QLabel(this), 1406));
    m_jump = WithId(new QLineEdit(this), kJumpId);
    m_jump->setMaxLength(2);
    m_jump->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), m_jump));
    m_jump->setFixedWidth(m_jump->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    controls->addWidget(m_jump);
    layout->addLayout(controls);

    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    auto* close = WithId(new QPushButton(this), 1048);
    auto* help = WithId(new QPushButton(this), 1043);
    close->setAutoDefault(false);
    help->setAutoDefault(false);
    closing->addWidget(close);
    closing->addWidget(help);
    layout->addLayout(closing);
    layout->addStretch(1);

    m_cells = new CCellEditor(m_grid, {.list = kTypeListId, .tone = kCtcssListId});
    m_cells->SetOpener([this](int row, int col) { OpenCell(row, col); });
    // The data of an unchanged choice is replaced by -1, which CommitCell reads as "type not
    // changed".
    m_cells->SetCommitter([this](const CCellEditor::Value& value) {
        return CommitCell(value.row, value.col, value.text, value.changed ? value.data : -1);
    });
    m_cells->SetFocusScope(this);
    // The filter lets eventFilter see Return and Enter in the jump field before the field does.
    m_jump->installEventFilter(this);

    connect(m_enable, &QCheckBox::clicked, this, &CRepeaterToneFrm::OnEnableClicked);
    // The outgoing group is stored while m_index still names it; SelChange then moves m_index on
    // through ShowGroup.
    connect(m_tabs, &CSubTabCtrl::SelChanging, this, [this](int, int, bool*) { StoreGroup(); });
    connect(m_tabs, &CSubTabCtrl::SelChange, this, [this](int tab) { ShowGroup(m_page + tab); });
    connect(m_nav[0], &QPushButton::clicked, this, [this] { GoToPage(0); });
    connect(m_nav[1], &QPushButton::clicked, this, [this] { GoToPage(m_page - kToneGroupsPerPage); });
    connect(m_nav[2], &QPushButton::clicked, this, [this] { GoToPage(m_page + kToneGroupsPerPage); });
    connect(m_nav[3], &QPushButton::clicked, this,
            [this] { GoToPage(kRepeaterRxCssGroups - kToneGroupsPerPage); });
    connect(close, &QPushButton::clicked, this, &CRepeaterToneFrm::ClosePage);
    // The help topic of the channel pages covers the tone groups too.
    connect(help, &QPushButton::clicked, this, [] { theUi.ShowHelpTopic(theUf.LoadLangString(92202)); });
}

void CRepeaterToneFrm::OnInitialUpdate()
{
    // The constructor keeps no members for these buttons and the label, so they are found by
    // object name, the control id written as text.
    findChild<QPushButton*>(QStringLiteral("1048"))->setText(theUf.LoadLangString(90008));
    findChild<QPushButton*>(QStringLiteral("1043"))->setText(theUf.LoadLangString(90040));
    m_enable->setText(theUf.LoadLangString(90041));
    findChild<QLabel*>(QStringLiteral("1406"))->setText(theUf.LoadLangString(90035));

    // Entry 0 stands for no type and the others follow in type order, so each entry's position
    // equals its data.
    m_types = {{theUf.LoadLangString(4861), 0}};
    for (int type = 1; type <= 3; ++type)
        m_types.push_back({RepeaterData::CssTypeName(type), type});
    const ToneList tones = LoadToneList(DcsCodes::NormalOnly);
    for (const QString& tone : tones.ctcss)
        m_ctcss.push_back({tone});
    for (const QString& code : tones.dcs)
        m_dcs.push_back({code});
    m_cells->Tone()->lineEdit()->setMaxLength(5);

    for (int i = 0; i < kToneGroupsPerPage; ++i)
        m_tabs->InsertTab(i, GroupText(i), true);
    // The strip was laid out empty: it takes the height of its tabs now.
    m_tabs->setMinimumHeight(m_tabs->sizeHint().height());

    // One row more than the entries, because row 0 is the heading; entry n of the group therefore
    // sits in grid row n + 1.
    m_grid->SetRows(kRepeaterRxCssEntries + 1);
    m_grid->SetCols(4);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    int width = 0;
    for (int c = 0; c < 4; ++c) {
        m_grid->SetColWidth(c, Pixels(kColumnTwips[c]));
        m_grid->SetColAlignment(c, Qt::AlignCenter);
        width += Pixels(kColumnTwips[c]);
    }
    for (int r = 0; r <= kRepeaterRxCssEntries; ++r)
        m_grid->SetRowHeight(r, Pixels(kRowTwips));
    m_grid->SetTextMatrix(0, 0, theUf.LoadLangString(90030));
    m_grid->SetTextMatrix(0, kTypeCol, GetLangTextBuffer("csstype"));
    m_grid->SetTextMatrix(0, kCtcssCol, GetLangTextBuffer("ctcssfreq"));
    m_grid->SetTextMatrix(0, kDcsCol, GetLangTextBuffer("cdcsscode"));
    for (int r = 1; r <= kRepeaterRxCssEntries; ++r)
        m_grid->SetTextMatrix(r, 0, QString::number(r));
    // The width adds up the columns after rounding: 53 + 106 + 133 + 120 makes 412 pixels, plus
    // the frame on both sides and 2 spare.
    m_grid->setFixedWidth(width + 2 * m_grid->frameWidth() + 2);
    m_grid->setFixedHeight(Pixels(kRowTwips) * (kRepeaterRxCssEntries + 1) + 8);
    theUi.ApplyUiFont(this);
    m_page = 0;
    ShowGroup(0);
    UpdateNavButtons();
}

// Loads a group from the document into m_group and redraws from it, replacing whatever the copy
// held. Callers that want to keep the current edits must store first. Editors are closed before
// m_index moves, so an open cell is not left over a row of another group.
void CRepeaterToneFrm::ShowGroup(int index)
{
    HideEditors();
    m_index = index;
    m_group = LoadToneGroup(m_data, index);
    m_enabled = m_group.enable != 0;
    // A disabled group is shown from a blank record, so values still held for it do not appear in
    // the grid.
    if (!m_enabled)
        m_group = REPEATER_RXCSS_GROUP_INFO();
    m_enable->setChecked(m_enabled);
    m_grid->setEnabled(m_enabled);
    FillRows();
    RefreshTabStates();
}

void CRepeaterToneFrm::FillRows()
{
    // Both tone columns draw on the same value, and the type decides which one shows it: type 1
    // fills the CTCSS column, types 2 and 3 the DCS column, and no type leaves both empty. With
    // the group disabled the type column is blank too.
    for (int r = 1; r <= kRepeaterRxCssEntries; ++r) {
        const uint32_t type = m_group.type[r - 1];
        const uint32_t value = m_group.value[r - 1];
        m_grid->SetTextMatrix(r, kTypeCol, m_enabled ? RepeaterData::CssTypeName(int(type)) : QString());
        m_grid->SetTextMatrix(r, kCtcssCol,
                              type == 1 ? RepeaterCtcssText(int(value), QStringLiteral(".")) : QString());
        m_grid->SetTextMatrix(r, kDcsCol, type == 2 || type == 3 ? RepeaterCdcssText(int(value)) : QString());
    }
}

void CRepeaterToneFrm::StoreGroup()
{
    HideEditors();
    StoreToneGroup(m_data, m_index, m_group);
    RefreshTabStates();
}

// The open cell is committed first, so its text is already in m_group when StoreGroup writes the
// group out.
void CRepeaterToneFrm::StoreControls()
{
    CommitEditor();
    StoreGroup();
}

bool CRepeaterToneFrm::TakeEditsInMemory()
{
    // The group as committed; a cell being typed commits by drawing the rows again, so it is not
    // taken, and the page says so.
    StoreToneGroup(m_data, m_index, m_group);
    const std::optional<CCellEditor::Value> held = m_cells->Held();
    return !(held && held->changed);
}

void CRepeaterToneFrm::RefreshTabStates()
{
    // The second condition covers a group just ticked on: its entries have no type yet, so the
    // document may not count it as enabled while it is on screen.
    for (int tab = 0; tab < kToneGroupsPerPage; ++tab)
        m_tabs->EnableTab(tab,
                          m_data.IsRxCssGroupEnabled(m_page + tab) || (m_page + tab == m_index && m_enabled));
}

void CRepeaterToneFrm::UpdateNavButtons()
{
    // Whatever is not the first page is treated as the last, so one pair of buttons is enabled at
    // a time. This relies on the groups filling two pages.
    const bool first = m_page == 0;
    m_nav[0]->setEnabled(!first);
    m_nav[1]->setEnabled(!first);
    m_nav[2]->setEnabled(first);
    m_nav[3]->setEnabled(first);
}

void CRepeaterToneFrm::LabelTabs()
{
    for (int tab = 0; tab < kToneGroupsPerPage; ++tab)
        m_tabs->setTabText(tab, GroupText(m_page + tab));
}

void CRepeaterToneFrm::SelectTab(int tab)
{
    // The group was stored already: the switch only shows the new one.
    const QSignalBlocker quiet(m_tabs);
    m_tabs->setCurrentIndex(tab);
}

void CRepeaterToneFrm::GoToPage(int firstGroup)
{
    // The previous and next buttons pass m_page plus or minus a page without checking the ends;
    // the clamp keeps the result between the first and the last page.
    const int page = std::clamp(ToneGroupPageOf(firstGroup), 0, kRepeaterRxCssGroups - kToneGroupsPerPage);
    // Storing has to come before m_page changes, because StoreGroup refreshes the tab states from
    // m_page and m_index, which must still belong together.
    StoreControls();
    m_page = page;
    LabelTabs();
    UpdateNavButtons();
    SelectTab(0);
    ShowGroup(m_page);
}

// Text that gives no group index, which may include an empty field, leaves the page as it is and
// stores nothing. Otherwise the strip moves to the page holding the group, and the tab is the
// group's distance from that page's first group.
void CRepeaterToneFrm::JumpTo(const QString& number)
{
    const std::optional<int> index = ToneGroupJumpIndex(number);
    if (!index)
        return;
    StoreControls();
    m_page = ToneGroupPageOf(*index);
    LabelTabs();
    UpdateNavButtons();
    SelectTab(*index - m_page);
    ShowGroup(*index);
}

void CRepeaterToneFrm::OnEnableClicked(bool checked)
{
    // A pending cell is committed while its group is still in place; after the reset below it
    // would land in the blank record. Ticking and unticking both start from that blank record, so
    // earlier tones do not return when the box is ticked again.
    CommitEditor();
    HideEditors();
    // Checking shows eight entries of no type; the group counts as enabled once one gets a type.
    m_group = REPEATER_RXCSS_GROUP_INFO();
    m_enabled = checked;
    m_grid->setEnabled(checked);
    FillRows();
    StoreGroup();
}

QComboBox* CRepeaterToneFrm::TypeList() const
{
    return m_cells->List();
}

CQtCombox* CRepeaterToneFrm::CtcssList() const
{
    return m_cells->Tone();
}

void CRepeaterToneFrm::HideEditors()
{
    m_cells->Close();
}

void CRepeaterToneFrm::OnGridClick()
{
    m_cells->OnClick();
}

void CRepeaterToneFrm::OpenCell(int row, int col)
{
    HideEditors();
    // Row 0 and column 0 are headings, and a disabled group has nothing to edit.
    if (row < 1 || col < 1 || !m_enabled)
        return;
    const uint32_t type = m_group.type[row - 1];
    // A tone cell opens only if it fits the entry's type. For an entry of type 1 a click in the
    // DCS column moves to the type column instead, where the type can be changed.
    if ((col == kCtcssCol && type != 1) || (col == kDcsCol && type != 2 && type != 3)) {
        m_grid->SetCol(kTypeCol);
        return;
    }
    const QString text = m_grid->GetTextMatrix(row, col);
    if (col == kTypeCol) {
        const auto it = std::find_if(m_types.begin(), m_types.end(),
                                     [type](const CellChoice& c) { return c.data == int(type); });
        // A type missing from the list selects entry 0, no type.
        m_cells->OpenList(row, col, m_types, it == m_types.end() ? 0 : int(it - m_types.begin()));
    } else if (col == kCtcssCol) {
        m_cells->OpenTone(row, col, m_ctcss, text);
    } else {
        m_cells->OpenEditableList(row, col, m_dcs, text, 3);
    }
}

void CRepeaterToneFrm::CommitEditor()
{
    m_cells->Commit();
}

// Takes an edited cell into m_group, with grid row 3 going to array index 2. A new type is stored
// in the document at once, while a tone or code stays in m_group until a later store, such as a
// tab change or the page message. The type argument matters only in the type column.
bool CRepeaterToneFrm::CommitCell(int row, int col, const QString& text, int type)
{
    HideEditors();
    if (col == kTypeCol) {
        // A type chosen again changes nothing; a new one gives its first tone and is stored.
        if (type < 0)
            return true;
        SetToneGroupEntryType(m_group, row - 1, type);
        FillRows();
        StoreGroup();
        return true;
    }
    if (col == kCtcssCol) {
        // Text that does not parse as a CTCSS tone keeps the old value, and FillRows puts that
        // value back in the cell.
        if (const auto tenths = RepeaterCtcssFromText(text))
            m_group.value[row - 1] = *tenths;
    } else {
        m_group.value[row - 1] = ToneGroupDcsFromText(text);
    }
    FillRows();
    return true;
}

bool CRepeaterToneFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_jump && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            JumpTo(m_jump->text());
            // Returning true consumes the key, so neither the field nor a parent handles Enter as
            // well.
            return true;
        }
    }
    return CPageView::eventFilter(watched, event);
}

bool CRepeaterToneFrm::event(QEvent* event)
{
    if (event->type() == CPageMessageEvent::Type(WM_UPDATE_PAGE_DATA)) {
        const auto* message = static_cast<CPageMessageEvent*>(event);
        // Only a WParam of 1 stores; any other value reloads the current group from the document,
        // dropping changes in m_group that were not stored. Storing here has no way to refuse, so
        // the result is set to 0 in both cases when the sender passed a pointer.
        if (message->WParam() == 1)
            StoreControls();
        else
            ShowGroup(m_index);
        if (auto* result = reinterpret_cast<int*>(message->LParam()))
            *result = 0;
        event->accept();
        return true;
    }
    // Escape is swallowed here and does not reach the base class or the parent window.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return true;
    return CPageView::event(event);
}
