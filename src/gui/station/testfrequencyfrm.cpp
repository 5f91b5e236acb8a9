#include "gui/station/testfrequencyfrm.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "core/station/testfrequency.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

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
    m_edit = new CSubEdit(m_grid);
    m_edit->setObjectName(QString::number(IDC_EDIT));
    m_edit->SetAllowedChars(QStringLiteral("0123456789."), false);
    m_edit->hide();
    m_edit->installEventFilter(this);
    connect(m_grid, &CFlexGrid::Click, this, &CTestFrequencyFrm::OnGridClick);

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
    load();
    theUi.ApplyUiFont(this);
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->adjustSize();
}

void CTestFrequencyFrm::load()
{
    m_edited.clear();
    m_edit->hide();
    for (int k = 1; k <= 8; ++k) {
        const CHANNEL_INFO& t = m_image.m_testFreqs[k - 1];
        m_grid->SetTextMatrix(k, 1, QString::asprintf("%.6f", t.RxFreq));
        m_grid->SetTextMatrix(k, 2, QString::asprintf("%.6f", t.TxFreq));
    }
}

void CTestFrequencyFrm::OnGridClick()
{
    const int row = m_grid->GetRow();
    int col = m_grid->GetCol();
    if (row <= 0 || col <= 0) {
        m_edit->hide();
        return;
    }
    if (m_grid->GetTextMatrix(row, 1).isEmpty()) {
        m_grid->SetCol(1);
        col = 1;
    }
    m_edit->setGeometry(m_grid->GetCellRect().adjusted(0, 2, -2, -2));
    m_edit->setText(m_grid->GetTextMatrix(row, col));
    m_edit->selectAll();
    m_edit->show();
    m_edit->setFocus();
    m_row = row;
    m_col = col;
}

void CTestFrequencyFrm::CommitEditor()
{
    if (m_row < 1 || m_edit->isHidden())
        return;
    const double v = TestFrequencyEntry(m_edit->text(), m_minRx, m_maxRx);
    const QString shown = QString::asprintf("%.6f", v);
    if (shown != m_grid->GetTextMatrix(m_row, m_col))
        m_edited.insert(m_row - 1);
    m_grid->SetTextMatrix(m_row, m_col, shown);
    m_edit->hide();
    m_row = -1;
}

void CTestFrequencyFrm::WriteBack()
{
    CommitEditor();
    for (int point : m_edited) {
        const int k = point + 1;
        StoreTestFrequencyPoint(m_image, point, m_grid->GetTextMatrix(k, 1).toDouble(),
                                m_grid->GetTextMatrix(k, 2).toDouble());
    }
    m_edited.clear();
}

void CTestFrequencyFrm::Reload()
{
    load();
}

bool CTestFrequencyFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        const bool enter =
            event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                  static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        if (event->type() == QEvent::FocusOut || enter) {
            CommitEditor();
            if (enter)
                return true;
        }
    }
    return CPageView::eventFilter(watched, event);
}
