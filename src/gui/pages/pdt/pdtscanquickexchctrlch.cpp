/*
 * Sets up a grid over a table of fixed size in which each cell is read and committed through
 * m_rules. The constructor supplies the record source and the columns; OnInitialUpdate then adds a
 * line of text once the base page has built its layout.
 */
#include "gui/pages/pdt/pdtscanquickexchctrlch.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "core/pdt/pdtscansource.h"
#include "gui/pages/gridcolumns.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kTextNotStored = 99742;
}

using Q = CPdtQuickExch;

CPdtScanQuickExchCtrlCh::CPdtScanQuickExchCtrlCh(const PageContext& context)
    : CGridPage(context.registration), m_rules(context.image)
{
    CMachineData& image = context.image;
    // Every slot counts as in use, freeing does nothing and there is no initialiser, so the grid
    // keeps Q::kEntries rows.
    SetRecordSource(std::make_unique<CPdtBlockSource>(CPdtBlockSource::Hooks{
        Q::kEntries, [](int) { return true; }, [](int) {}, nullptr,
        [&image](CPageSnapshot& p) { p.Add(image.m_pdtPageBlocks.QuickExchCtrlChannels); }}));
    const auto column = [this](Q::Column c, int header, int width, int maxLength) {
        GridColumn col = GridCol::Headed({header, width}, GridEditor::Text);
        col.allowedChars = c == Q::Label ? QString() : QStringLiteral("0123456789");
        col.maxLength = maxLength;
        col.opensEmpty = c == Q::ChannelNo;
        col.text = [this, c](int s) { return m_rules.Text(s, c); };
        col.commitText = [this, c](int s, const QString& t) { m_rules.Commit(s, c, t); };
        return col;
    };
    SetColumns({column(Q::ChannelNo, 6974, 1800, 4), column(Q::SiteNo, 6973, 1800, 4),
                column(Q::Code, 99745, 1200, 4), column(Q::Label, 4800, 1800, 5)});
}

void CPdtScanQuickExchCtrlCh::OnInitialUpdate()
{
    CGridPage::OnInitialUpdate();
    auto* note = new QLabel(theUf.LoadLangString(kTextNotStored), this);
    note->setObjectName(QString::number(kNoteId));
    note->setWordWrap(true);
    // The cast relies on the base page having installed a box layout, which is why the base call
    // comes first; index 1 puts the note after the layout's first item.
    static_cast<QBoxLayout*>(layout())->insertWidget(1, note);
}
