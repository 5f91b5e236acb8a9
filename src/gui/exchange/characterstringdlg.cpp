/*
 * Shows the reference strings in a grid beside editable custom texts, and moves those texts
 * between m_rows and a CSV file. The list m_rows holds the data and the grid mirrors it, with list
 * index i on grid row i + 1. Typed text reaches both through the cell editor's committer. Opening,
 * saving, closing by the button and clicking another cell therefore commit the editor first, so
 * that they work on what the user sees.
 */
#include "gui/exchange/characterstringdlg.h"

#include "core/app/savemessage.h"
#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/exchange/csvtable.h"
#include "gui/app/filedialogs.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/controls/celleditor.h"
#include "gui/controls/controlid.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/app/eightbittiequestion.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTextFileNotOpenAt = 97001; // %1 the path
constexpr int kColumnNumber = 0, kColumnReference = 1, kColumnCustom = 2;

} // namespace

CCharacterStringDlg::CCharacterStringDlg(const QString& startDir, QWidget* parent, FileChooser chooser)
    : QDialog(parent), m_choose(std::move(chooser))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(LangText(90061));
    m_grid = new CFlexGrid(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_cells = new CCellEditor(m_grid, {.edit = IDC_EDITOR});
    // The cell editor opens cells through OpenCell too, so the same column and row limits hold
    // there.
    m_cells->SetOpener([this](int row, int col) { OpenCell(row, col); });
    m_cells->SetCommitter([this](const CCellEditor::Value& value) {
        // Grid rows count from 1 because of the header, list entries from 0: grid row 1 is
        // m_rows[0]. List and cell are written together so that they cannot drift apart.
        if (value.row >= 1 && value.row <= int(m_rows.size())) {
            m_rows[size_t(value.row - 1)].custom = value.text;
            m_grid->SetTextMatrix(value.row, kColumnCustom, value.text);
        }
        return true;
    });
    m_cells->SetScrollCommits(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::pair<int, int> captions[] = {
        {IDC_OPEN, 90059}, {IDC_SAVE, 90015}, {IDC_HELP, 90040}, {IDC_CLOSE, 90036}};
    for (const auto& [id, caption] : captions) {
        auto* b = IdButton(id, LangText(caption), this);
        buttons->addWidget(b);
        // The id is copied into the handler, since the loop variable is gone by the time a button
        // is clicked.
        connect(b, &QPushButton::clicked, this, [this, id = id] {
            switch (id) {
            case IDC_OPEN:
                OnOpen();
                break;
            case IDC_SAVE:
                OnSave();
                break;
            case IDC_HELP:
                theUi.ShowHelpTopic(LangText(92063));
                break;
            default:
                // Committed before the dialog is rejected, so a text still in the editor is found
                // in Rows() afterwards.
                CommitEditor();
                reject();
            }
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    theUi.ApplyUiFont(this);
    resize(520, 560);
    LoadGrid(startDir);
}

// Left open, the editor would commit into this dialog when the focus leaves it as the dialog's
// base hides it (a dialog still shown when the program quits), after the rows are gone.
CCharacterStringDlg::~CCharacterStringDlg()
{
    m_cells->Close();
}

void CCharacterStringDlg::LoadGrid(const QString& startDir)
{
    CsvTable reference;
    const QString path = FindCharacterStringReference(startDir);
    // When no reference list is found or it does not load, m_rows stays empty and the grid shows
    // its header alone, without a message.
    if (!path.isEmpty() && reference.Load(path))
        m_rows = CharacterStringRows(reference);
    m_grid->SetRedraw(false);
    m_grid->SetCols(3);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    // The grid shows exactly the rows of the list: one per string shown, below the header.
    m_grid->SetRows(int(m_rows.size()) + 1);
    m_grid->SetTextMatrix(0, kColumnReference, LangText(90060));
    m_grid->SetTextMatrix(0, kColumnCustom, LangText(90061));
    const int widths[] = {33, 194, 194}; // 500 and 2900 twips
    for (int c = 0; c < 3; ++c) {
        m_grid->SetColWidth(c, widths[c]);
        m_grid->SetColAlignment(c, Qt::AlignCenter);
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int row = int(i) + 1;
        m_grid->SetTextMatrix(row, kColumnNumber, QString::number(row));
        m_grid->SetTextMatrix(row, kColumnReference, m_rows[i].reference);
        m_grid->SetRowHeight(row, 21); // 320 twips
    }
    m_grid->SetRedraw(true);
}

void CCharacterStringDlg::ShowCustomTexts()
{
    // Needed after the list changes as a whole: only the committer writes single cells along with
    // their rows.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_grid->SetTextMatrix(int(i) + 1, kColumnCustom, m_rows[i].custom);
}

QLineEdit* CCharacterStringDlg::Editor() const
{
    return m_cells->Edit();
}

void CCharacterStringDlg::OnGridClick(int row, int col)
{
    // The commit comes first because OpenCell takes its text from m_rows; clicking the cell being
    // edited then reopens it with the text just typed.
    CommitEditor();
    OpenCell(row, col);
}

void CCharacterStringDlg::OpenCell(int row, int col)
{
    // Only custom texts can be edited: with 5 strings, rows 1 to 5 pass, while the header and row
    // 6 are left alone.
    if (col != kColumnCustom || row < 1 || row > int(m_rows.size()))
        return;
    const CharacterStringRow& shown = m_rows[size_t(row - 1)];
    // The length limit is asked of the row itself, so it can differ from string to string.
    m_cells->OpenEdit(row, col, shown.custom, {.maxLength = shown.EditLimit()});
}

void CCharacterStringDlg::CommitEditor()
{
    m_cells->Commit();
}

void CCharacterStringDlg::OnOpen()
{
    CommitEditor();
    const QString filter = LangText(90062) + QStringLiteral(" (*.CSV *.csv)");
    const QString path = m_choose ? m_choose(false, filter) : GetOpenFileName(this, QString(), filter);
    if (path.isEmpty())
        return;
    CsvTable opened;
    // The first attempt reports a tie in the text's encoding instead of settling it. The user's
    // answer then drives a second load of the same path; without an answer the dialog keeps its
    // rows, as the file has so far gone only into a local table.
    bool loaded = opened.Load(path, CSV_TABLE_MAX_BYTES, EightBitTie::Ask);
    // Taken before a second load can change the outcome; the note at the end depends on whether
    // the user was asked.
    const bool asked = opened.TextRead().outcome == TableTextRead::Tie;
    if (asked) {
        const std::optional<EightBitTie> tie =
            AskEightBitTie(this, TableTextQuestion(opened.TextRead(), path));
        if (!tie)
            return;
        loaded = opened.Load(path, CSV_TABLE_MAX_BYTES, *tie);
    }
    if (!loaded) {
        // The refusal that names the reason is preferred; the general message with the path stands
        // in when there is none.
        const QString refusal = TableTextRefusal(opened.TextRead(), path);
        theUi.ShowMessage(refusal.isEmpty() ? LangText(kTextFileNotOpenAt).arg(path) : refusal);
        return;
    }
    // The editor belongs to a text that is about to be replaced, so it is closed before the file's
    // texts go into the rows.
    m_cells->Close();
    ApplyCharacterStringFile(m_rows, opened);
    ShowCustomTexts();
    // A reading taken by a narrow margin is said; one the user chose is not.
    if (const QString note = TableTextNote(opened.TextRead(), path); !asked && !note.isEmpty())
        theUi.ShowMessage(note);
}

void CCharacterStringDlg::OnSave()
{
    // The file is built from m_rows, so a text still being typed must be committed or it would be
    // missing from the file.
    CommitEditor();
    const QString filter = LangText(90062) + QStringLiteral(" (*.CSV *.csv)");
    const QString path = m_choose
                             ? m_choose(true, filter)
                             : GetSaveFileName(this, QString(), filter, QString(), QStringLiteral("CSV"));
    if (path.isEmpty())
        return;
    // Written beside the target and renamed over it: a failed save leaves the old file.
    olvy::SaveError failure;
    if (!olvy::writeFileAtomically(path, CharacterStringFileBytes(m_rows), &failure)) {
        theUi.ShowMessage(SaveFailureMessage(path, failure));
        return;
    }
    theUi.ShowMessage(90031);
}
