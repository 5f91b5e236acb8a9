/*
 * Edits the user-defined alert templates, one per tab, each a list of tone steps in a grid, and
 * plays the one shown. SetUpForm builds the tabs, grid, cell editor and preview; the shown
 * template is held by m_rules, and the grid is redrawn from m_rules->Shown(). A value still being
 * typed sits in the cell editor, so the handlers commit it before they save, switch or play a
 * template. The preview exists only if a tone output could be made.
 */
#include "gui/pages/radio/userdefinedalertfrm.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/celleditor.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subtabctrl.h"
#include "gui/pages/radio/sinetoneoutput.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace UserAlertIds;

namespace {
// One maker is shared by all pages of this class. It is read in SetUpForm, so setting it later has
// no effect on a page already set up.
CUserDefinedAlertFrm::ToneOutputMaker& toneOutputMaker()
{
    static CUserDefinedAlertFrm::ToneOutputMaker maker;
    return maker;
}
} // namespace

CUserDefinedAlertFrm::CUserDefinedAlertFrm(const PageContext& context)
    : CFormPage(context.registration), m_image(context.image)
{
}

CUserDefinedAlertFrm::~CUserDefinedAlertFrm()
{
    // Nothing may reach the rules while the widgets go: the editor's focus loss, a tab change.
    delete m_cells;
    if (CSubTabCtrl* tabs = Tabs())
        tabs->disconnect(this);
    if (m_grid)
        m_grid->disconnect(this);
    // The preview uses m_output by reference and asks m_rules for the template, so it is dropped
    // while both still exist.
    m_preview.reset();
}

void CUserDefinedAlertFrm::SetToneOutputMaker(ToneOutputMaker maker)
{
    toneOutputMaker() = std::move(maker);
}

CSubTabCtrl* CUserDefinedAlertFrm::Tabs() const
{
    return qobject_cast<CSubTabCtrl*>(ControlWidget(UserAlertIds::Tabs));
}

std::vector<FormItem> CUserDefinedAlertFrm::Controls() const
{
    return {{.kind = FormItemKind::Tabs, .id = UserAlertIds::Tabs},
            {.kind = FormItemKind::Check, .id = InUse, .text = 90041},
            {.kind = FormItemKind::Edit,
             .id = Repeat,
             .text = 2046,
             .label = RepeatLabel,
             .spin = RepeatSpin,
             .maxLength = 3,
             .spinTexts = OffThenNumbers(ContinuousText, 1, 255)},
            {.kind = FormItemKind::Edit,
             .id = Interval,
             .text = 2047,
             .label = IntervalLabel,
             .spin = IntervalSpin,
             .maxLength = 3,
             .lo = 0,
             .hi = 255,
             .step = 1},
            {.kind = FormItemKind::Button, .id = Play, .text = 1018},
            {.kind = FormItemKind::Button, .id = Stop, .text = 1019},
            {.kind = FormItemKind::CloseButton, .id = Close, .text = 90008},
            {.kind = FormItemKind::HelpButton, .id = Help, .text = 90040}};
}

void CUserDefinedAlertFrm::SetUpForm()
{
    Snapshot().Add(m_image.m_alert);
    // The time settings and the decode tables name templates; they are shown again when a switch
    // clears a reference, through their own pages' reload.
    m_rules = std::make_unique<CUserAlertForm>(Form(), m_image, [](int text) { theUi.ShowMessage(text); });

    CSubTabCtrl* tabs = Tabs();
    for (int t = 0; t < ALERT_TEMPLATES; ++t)
        tabs->InsertTab(t, QStringLiteral("Def %1").arg(t + 1), m_rules->TemplateInUse(t));
    // Runs while the old template is still the shown one: the typed cell is committed first so
    // that SaveTemplate includes it, and only then does SelChange show the new tab.
    connect(tabs, &CSubTabCtrl::SelChanging, this, [this](int, int, bool*) {
        commitCell();
        stopPreview();
        m_rules->SaveTemplate();
    });
    connect(tabs, &CSubTabCtrl::SelChange, this, [this](int tab) {
        m_rules->ShowTemplate(tab);
        fillGrid();
    });

    // The steps, between the template's values and the buttons.
    QWidget* body = PageLayout()->parentWidget();
    m_grid = new CFlexGrid(body);
    m_grid->setObjectName(QString::number(UserAlertIds::Grid));
    m_grid->SetCols(3);
    // Row 0 is the heading, so step s stands in row s + 1 here and in the other grid code.
    m_grid->SetRows(ALERT_TEMPLATE_TONES + 1);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->SetTextMatrix(0, 0, theUf.LoadLangString(90030));
    m_grid->SetTextMatrix(0, 1, theUf.LoadLangString(1009));
    m_grid->SetTextMatrix(0, 2, theUf.LoadLangString(1010));
    m_grid->SetColWidth(0, 54);
    m_grid->SetColWidth(1, 107);
    m_grid->SetColWidth(2, 107);
    for (int c = 0; c < 3; ++c)
        m_grid->SetColAlignment(c, Qt::AlignCenter);
    for (int r = 0; r <= ALERT_TEMPLATE_TONES; ++r) {
        m_grid->SetRowHeight(r, 21);
        if (r > 0)
            m_grid->SetTextMatrix(r, 0, QString::number(r));
    }
    // Sized to show every row without scrolling: the columns alone take 54 + 107 + 107 = 268, to
    // which the frame on both sides and 4 more are added.
    int width = m_grid->frameWidth() * 2, height = m_grid->frameWidth() * 2;
    for (int c = 0; c < 3; ++c)
        width += m_grid->GetColWidth(c);
    for (int r = 0; r <= ALERT_TEMPLATE_TONES; ++r)
        height += m_grid->GetRowHeight(r);
    m_grid->setFixedSize(width + 4, height + 4);
    // Finds the row that holds the Play button so that the grid goes in before it; if none is
    // found, the index stays at the count and the grid goes last. The label takes the next place,
    // between grid and buttons.
    int at = PageLayout()->count();
    for (int i = 0; i < PageLayout()->count(); ++i)
        if (QLayout* row = PageLayout()->itemAt(i)->layout(); row && row->indexOf(ControlWidget(Play)) >= 0)
            at = i;
    PageLayout()->insertWidget(at, m_grid, 0, Qt::AlignLeft);
    m_playing = new QLabel(body);
    PageLayout()->insertWidget(at + 1, m_playing, 0, Qt::AlignLeft);
    m_cells = new CCellEditor(m_grid, {.edit = CellEdit});
    m_cells->SetOpener([this](int row, int col) { openCell(row, col); });
    // The editor is closed before the grid is refilled; row - 1 turns the grid row into a step, so
    // row 1 commits step 0.
    m_cells->SetCommitter([this](const CCellEditor::Value& value) {
        m_cells->Close();
        m_rules->CommitCell(value.row - 1, value.col, value.text);
        fillGrid();
        return true;
    });

    // The cell is committed before OnInUseClick can change the template; tabs and grid are redrawn
    // last, from the new state.
    On(InUse, [this] {
        commitCell();
        stopPreview();
        m_rules->OnInUseClick();
        refreshTabs();
        fillGrid();
    });
    On(Play, [this] { startPreview(); });
    On(Stop, [this] { stopPreview(); });

    // An empty maker falls back to the sound module. If no output results, m_preview stays null
    // and the two buttons are hidden.
    const ToneOutputMaker& maker = toneOutputMaker();
    m_output = maker ? maker() : MakeSineToneOutput();
    if (m_output) {
        m_preview = std::make_unique<CAlertPreview>(*m_output, [this] { return m_rules->Shown(); });
        connect(m_preview.get(), &CAlertPreview::Finished, this, [this] {
            // Play comes back only for a template in use, since the switch may have been cleared
            // in the meantime.
            Form().Enable(Play, Form().IsChecked(InUse));
            m_playing->clear();
        });
    } else {
        Form().Show(Play, false);
        Form().Show(Stop, false);
    }
}

void CUserDefinedAlertFrm::LoadFromImage()
{
    // Shows the tab already selected, so a reload keeps the user's place; it must come before
    // fillGrid, which reads m_rules->Shown().
    m_rules->ShowTemplate(m_rules->Tab());
    refreshTabs();
    fillGrid();
}

void CUserDefinedAlertFrm::SaveToImage()
{
    commitCell();
    stopPreview();
    m_rules->SaveTemplate();
}

bool CUserDefinedAlertFrm::TakeEditsInMemory()
{
    // The cell's committer closes the editor and fills the grid again, which moves the focus and
    // measures text: the value being typed goes through the same rule without them, and the preview
    // is left to end with the program.
    Form().SetListener(nullptr);
    // An editor that is open but unchanged is skipped, so the step keeps its value.
    if (const std::optional<CCellEditor::Value> held = m_cells->Held(); held && held->changed)
        m_rules->CommitCell(held->row - 1, held->col, held->text);
    m_rules->SaveTemplate();
    Form().ClearEdits();
    return true;
}

void CUserDefinedAlertFrm::OnActivated(bool active)
{
    if (!active)
        stopPreview();
}

void CUserDefinedAlertFrm::OnHelp()
{
    theUi.ShowHelpTopic(QStringLiteral("edit/Radio Configuration/Alerts/Alert Template.htm"));
}

void CUserDefinedAlertFrm::refreshTabs()
{
    CSubTabCtrl* tabs = Tabs();
    for (int t = 0; t < ALERT_TEMPLATES; ++t)
        tabs->EnableTab(t, m_rules->TemplateInUse(t));
}

CSubEdit* CUserDefinedAlertFrm::CellEditor() const
{
    return m_cells->Edit();
}

void CUserDefinedAlertFrm::fillGrid()
{
    m_cells->Close();
    const AlertTemplate tpl = m_rules->Shown();
    for (int s = 0; s < ALERT_TEMPLATE_TONES; ++s) {
        m_grid->SetTextMatrix(s + 1, 1, tpl.inUse ? QString::number(tpl.steps[s].freqHz) : QString());
        m_grid->SetTextMatrix(s + 1, 2, tpl.inUse ? QString::number(tpl.steps[s].durationMs) : QString());
    }
    m_grid->setEnabled(tpl.inUse);
}

void CUserDefinedAlertFrm::openCell(int row, int col)
{
    if (!Form().IsChecked(InUse))
        return;
    // The rule may choose another cell than the one asked for, so the editor opens at the step and
    // column it returns. Grid row 3 goes in as step 2, and a returned step 2 opens row 3 again.
    const auto [step, column] = UserAlert::CellToEdit(m_rules->Shown(), row - 1, col);
    m_cells->OpenEdit(step + 1, column, m_grid->GetTextMatrix(step + 1, column),
                      {.allowedChars = QStringLiteral("0123456789"), .caseSensitive = true, .maxLength = 4});
}

void CUserDefinedAlertFrm::commitCell()
{
    m_cells->Commit();
}

void CUserDefinedAlertFrm::startPreview()
{
    if (!m_preview || m_preview->IsRunning())
        return;
    // Committed before the start so that the tones include the value just typed.
    commitCell();
    Form().Enable(Play, false);
    m_playing->setText(QStringLiteral("\u266A"));
    m_preview->Start();
}

void CUserDefinedAlertFrm::stopPreview()
{
    if (m_preview)
        m_preview->Stop();
}
