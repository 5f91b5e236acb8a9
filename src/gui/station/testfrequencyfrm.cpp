/*
 * Shows eight test points as grid rows 1 to 8, with a receive and a transmit frequency each, and
 * edits them in place. A typed text goes through TestFrequencyEntry, which gets the receive limits
 * of the model; an accepted text lands in the grid, and its point is marked in m_edited. The image
 * changes in WriteBack, which stores the marked points and clears the marks. Grid rows count from
 * 1, points and m_edited from 0.
 */
#include "gui/station/testfrequencyfrm.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "core/station/testfrequency.h"
#include "gui/app/ufui.h"
#include "gui/controls/celleditor.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"

#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

CTestFrequencyFrm::CTestFrequencyFrm(const PageContext& context)
    : CPageView(context.registration), m_image(context.image), m_minRx(context.model.minRxFreq),
      m_maxRx(context.model.maxRxFreq)
{
}

void CTestFrequencyFrm::OnInitialUpdate()
{
    Snapshot().Add(m_image.m_testFreqs);
    auto* page = new QVBoxLayout(this);
    m_grid = new CFlexGrid(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_grid->SetCols(3);
    m_grid->SetRows(9);
    m_grid->SetColWidth(0, 40);
    m_grid->SetColWidth(1, 110);
    m_grid->SetColWidth(2, 110);
    m_grid->SetColAlignment(1, Qt::AlignCenter);
    m_grid->SetColAlignment(2, Qt::AlignCenter);
    m_grid->SetTextMatrix(0, 0, theUf.LoadLangString(90030));
    m_grid->SetTextMatrix(0, 1, theUf.LoadLangString(4806));
    m_grid->SetTextMatrix(0, 2, theUf.LoadLangString(4807));
    for (int k = 1; k <= 8; ++k) {
        m_grid->SetRowHeight(k, 27);
        m_grid->SetTextMatrix(k, 0, QString::number(k));
    }
    m_grid->setMinimumSize(300, 9 * 27 + 8);
    page->addWidget(m_grid, 1);
    m_cells = new CCellEditor(m_grid, {.edit = IDC_EDIT});
    m_cells->SetOpener([this](int row, int col) { openCell(row, col); });
    m_cells->SetCommitter([this](const CCellEditor::Value& value) {
        const TakenValue taken = TestFrequencyEntry(value.text, m_grid->GetTextMatrix(value.row, value.col),
                                                    m_minRx, m_maxRx, theUi.DecimalSep());
        if (taken.text) {
            // The comparison has to come before the cell is overwritten. Retyping the same
            // frequency then leaves the point unmarked, and it is not written back. Row 1 marks
            // point 0.
            if (*taken.text != m_grid->GetTextMatrix(value.row, value.col))
                m_edited.insert(value.row - 1);
            m_grid->SetTextMatrix(value.row, value.col, *taken.text);
        }
        // What was not taken is named; what moved is said.
        if (!taken.note.isEmpty())
            theUi.ShowMessage(taken.note);
        return true;
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(theUf.LoadLangString(90008), this);
    ok->setObjectName(QString::number(IDC_OK));
    auto* cancel = new QPushButton(theUf.LoadLangString(90001), this);
    cancel->setObjectName(QString::number(IDC_CANCEL));
    cancel->hide();
    cancel->setEnabled(false);
    connect(ok, &QPushButton::clicked, this, [this] { ClosePage(); });
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    page->addLayout(buttons);
    // The grid and the cell editor must both exist by now, since load closes the editor and fills
    // the cells.
    load();
    theUi.ApplyUiFont(this);
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->adjustSize();
}

void CTestFrequencyFrm::load()
{
    // Marks go first because the cells are about to match the image again; a mark left over would
    // write its point back without an edit.
    m_edited.clear();
    m_cells->Close();
    for (int k = 1; k <= 8; ++k) {
        const CHANNEL_INFO& t = m_image.m_testFreqs[k - 1];
        m_grid->SetTextMatrix(k, 1, QString::asprintf("%.6f", t.RxFreq));
        m_grid->SetTextMatrix(k, 2, QString::asprintf("%.6f", t.TxFreq));
    }
}

CSubEdit* CTestFrequencyFrm::Editor() const
{
    return m_cells->Edit();
}

void CTestFrequencyFrm::OnGridClick()
{
    m_cells->OnClick();
}

void CTestFrequencyFrm::openCell(int row, int col)
{
    // A point without a first frequency starts there.
    if (m_grid->GetTextMatrix(row, 1).isEmpty())
        col = 1;
    m_cells->OpenEdit(row, col, m_grid->GetTextMatrix(row, col),
                      {.allowedChars = QStringLiteral("0123456789") + theUi.DecimalSep(), .decimal = true});
}

void CTestFrequencyFrm::CommitEditor()
{
    m_cells->Commit();
}

void CTestFrequencyFrm::WriteBack()
{
    // A text still open in the editor is taken first, so that its point can join m_edited before
    // the loop runs.
    CommitEditor();
    for (int point : m_edited) {
        const int k = point + 1;
        // Both frequencies of a marked point are stored, even if one of them was edited. Point 0
        // reads grid row 1.
        StoreTestFrequencyPoint(m_image, point, m_grid->GetTextMatrix(k, 1).toDouble(),
                                m_grid->GetTextMatrix(k, 2).toDouble());
    }
    m_edited.clear();
}

void CTestFrequencyFrm::Reload()
{
    load();
}
