/*
 * Shows the quick texts in a grid of one column that reads and writes the image through the
 * QuickText rules. The constructor sets the record source and the column. The filter edits and
 * their caption are hidden later, once the base class has done its own initial update.
 */
#include "gui/pages/digital/digitalquicktextmsgfrm.h"

#include "core/digital/messagerules.h"
#include "core/model/machinedata.h"
#include "gui/controls/gridfind.h"
#include "gui/pages/gridcolumns.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CDigitalQuickTextMsgFrm::CDigitalQuickTextMsgFrm(const PageContext& context)
    : CGridPage(context.registration), m_data(context.image)
{
    SetRecordSource(std::make_unique<QuickText::Source>(m_data));
    GridColumn text = GridCol::Headed({3801, 7000}, GridEditor::Text);
    text.maxLength = QuickText::kTextChars;
    text.opensEmpty = true;
    text.text = [this](int s) { return QuickText::Text(m_data, s); };
    // Trimmed on the way in; the last text left stays when emptied.
    text.commitText = [this](int s, const QString& typed) { QuickText::Commit(m_data, s, typed); };
    SetColumns({text});
}

void CDigitalQuickTextMsgFrm::OnInitialUpdate()
{
    CGridPage::OnInitialUpdate();
    // Ten fixed rows: nothing to filter.
    for (int i = 0; i < Filter()->FilterCount(); ++i)
        Filter()->FilterEdit(i)->hide();
    // The caption can be absent, so it is tested before it is hidden.
    if (Filter()->Caption())
        Filter()->Caption()->hide();
}
