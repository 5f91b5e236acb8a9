/*
 * Shows the image's template paths in a grid, one per row, with a list that picks the selected one
 * and buttons to add and delete. Edits go straight into the image's template record; there is no
 * form model between. After an add or a delete, Changed runs first and LoadFromImage then rebuilds
 * the list, grid and button states from the record, while a new selection needs only Changed.
 */
#include "gui/pages/general/ddatemplatefrm.h"

#include "core/app/ufapp.h"
#include "core/general/ddatemplates.h"
#include "core/model/machinedata.h"
#include "gui/app/filedialogs.h"
#include "gui/app/ufui.h"
#include "gui/controls/celleditor.h"
#include "gui/controls/controlid.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/pageregistry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTemplateHeaderText = 7500;
constexpr int kNoRowText = 7501;
constexpr int kTooShortText = 7503;
constexpr int kUnreadableText = 7504;
constexpr int kRowTwips = 320;

// Converts twips to pixels, cutting off the fraction: a row height of 320 at 14.919355 twips per
// pixel is 21.45, so 21.
int twips(int value, double perPixel)
{
    return int(value / perPixel);
}
} // namespace

CDdaTemplateFrm::CDdaTemplateFrm(const PageContext& context)
    : CPageView(context.registration), m_image(context.image)
{
    auto* layout = new QVBoxLayout(this);
    m_grid = new CFlexGrid(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    layout->addWidget(m_grid, 1);
    auto* select = new QHBoxLayout;
    auto* label = new QLabel(theUf.LoadLangString(7502), this);
    label->setObjectName(QString::number(IDC_SELECT_LABEL));
    m_select = new QComboBox(this);
    m_select->setObjectName(QString::number(IDC_SELECT));
    select->addWidget(label);
    select->addWidget(m_select);
    select->addStretch(1);
    layout->addLayout(select);
    auto* buttons = new QHBoxLayout;
    m_add = IdButton(IDC_ADD, theUf.LoadLangString(4241), this);
    m_delete = IdButton(IDC_DELETE, theUf.LoadLangString(4242), this);
    QPushButton* ok = IdButton(IDC_OK, theUf.LoadLangString(90008), this);
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // Shows a template's path to read or copy; nothing there is stored.
    m_cells = new CCellEditor(m_grid, {.edit = IDC_CELL});
    m_cells->SetOpener([this](int row, int col) {
        m_cells->OpenEdit(row, col, m_grid->GetTextMatrix(row, col), {.readOnly = true});
    });

    connect(m_add, &QPushButton::clicked, this, &CDdaTemplateFrm::OnAdd);
    connect(m_delete, &QPushButton::clicked, this, &CDdaTemplateFrm::OnDelete);
    connect(ok, &QPushButton::clicked, this, &CDdaTemplateFrm::ClosePage);
    connect(m_select, &QComboBox::activated, this, &CDdaTemplateFrm::OnSelectTemplate);
}

void CDdaTemplateFrm::OnInitialUpdate()
{
    // The comparison tells the snapshot when two template records count as equal, hence the
    // negated difference test.
    Snapshot().Add(m_image.m_ddaTemplates, [](const DDA_TEMPLATE_INFO& a, const DDA_TEMPLATE_INFO& b) {
        return !DdaTemplatesDiffer(a, b);
    });
    const double perPixelX = 14.936575, perPixelY = 14.919355;
    m_grid->SetRows(MAX_DDA_TEMPLATES + 1);
    m_grid->SetCols(2);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->SetColWidth(0, twips(500, perPixelX));
    m_grid->SetColWidth(1, twips(6000, perPixelX));
    for (int r = 0; r <= MAX_DDA_TEMPLATES; ++r)
        m_grid->SetRowHeight(r, twips(kRowTwips, perPixelY));
    m_grid->SetColAlignment(0, Qt::AlignCenter);
    m_grid->SetColAlignment(1, Qt::AlignCenter);
    m_grid->SetTextMatrix(0, 0, theUf.LoadLangString(90030));
    m_grid->SetTextMatrix(0, 1, theUf.LoadLangString(kTemplateHeaderText));
    for (int r = 1; r <= MAX_DDA_TEMPLATES; ++r)
        m_grid->SetTextMatrix(r, 0, QString::number(r));
    m_grid->setMinimumWidth(twips(6500, perPixelX) + 40);
    // Height for the heading and every template row at 21 pixels each, plus 8 to spare.
    m_grid->setMinimumHeight(twips(kRowTwips, perPixelY) * (MAX_DDA_TEMPLATES + 1) + 8);
    LoadFromImage();
    theUi.ApplyUiFont(this);
}

void CDdaTemplateFrm::LoadFromImage()
{
    DDA_TEMPLATE_INFO& dda = m_image.m_ddaTemplates;
    const int count = DdaTemplateCount(dda);
    m_add->setEnabled(count < MAX_DDA_TEMPLATES);
    m_delete->setEnabled(count > 0);
    m_select->clear();
    m_select->addItem(theUf.LoadLangString(90025));
    for (int n = 1; n <= count; ++n)
        m_select->addItem(QString::number(n));
    // Runs over all rows, not just count, so a row whose path went with a delete is overwritten
    // too.
    for (int r = 1; r <= MAX_DDA_TEMPLATES; ++r)
        m_grid->SetTextMatrix(r, 1, dda.FilePaths[r - 1]);
    // A selection the list cannot show names no template: none.
    if (ResetDdaSelection(dda))
        Changed();
    // Item 0 is the entry for none and item n is template n, so the stored number serves as the
    // index. Setting it from code does not emit activated, so OnSelectTemplate does not run during
    // a load.
    m_select->setCurrentIndex(dda.SelectedTemplate);
    m_cells->Close();
}

void CDdaTemplateFrm::Changed()
{
    Snapshot().TakeSynced();
}

void CDdaTemplateFrm::OnAdd()
{
    // m_choose, when set, supplies the path in place of the file dialog; an empty path means
    // nothing was chosen and leaves the record alone.
    const QString path =
        m_choose ? m_choose() : GetOpenFileName(this, QString(), QStringLiteral("Template File (*.dda)"));
    if (path.isEmpty())
        return;
    switch (AddDdaTemplate(m_image.m_ddaTemplates, path)) {
    case DdaAddResult::Added:
        break;
    // No message here: LoadFromImage already disables the add button at MAX_DDA_TEMPLATES.
    case DdaAddResult::Full:
        return;
    case DdaAddResult::TooShort:
        theUi.ShowMessage(kTooShortText);
        return;
    case DdaAddResult::Unreadable:
        theUi.ShowMessage(kUnreadableText);
        return;
    }
    Changed();
    LoadFromImage();
}

void CDdaTemplateFrm::OnDelete()
{
    // Row 0 is the heading, so a grid row is the template's number counted from 1; row 3 shows
    // FilePaths[2].
    const int row = m_grid->GetRow();
    // No row, or an empty one past the templates: nothing is there to remove.
    if (!DeleteDdaTemplate(m_image.m_ddaTemplates, row)) {
        theUi.ShowMessage(kNoRowText);
        return;
    }
    Changed();
    LoadFromImage();
}

void CDdaTemplateFrm::OnSelectTemplate()
{
    const int index = m_select->currentIndex();
    // Without a current item the index is -1, which the cast below would turn into 65535.
    if (index < 0)
        return;
    m_image.m_ddaTemplates.SelectedTemplate = uint16_t(index);
    Changed();
}

void CDdaTemplateFrm::OnGridClick()
{
    m_cells->OnClick();
}
