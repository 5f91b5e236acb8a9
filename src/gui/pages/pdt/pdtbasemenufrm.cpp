#include "gui/pages/pdt/pdtbasemenufrm.h"

#include "core/pdt/pdtmenuform.h"

#include <QWidget>

CPdtBaseMenuFrm::CPdtBaseMenuFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> PDT_PAGE_BLOCKS& { return d.m_pdtPageBlocks; })
{
}

std::vector<PageControl<PDT_PAGE_BLOCKS>> CPdtBaseMenuFrm::Table() const
{
    return PdtMenuPage::Table();
}

void CPdtBaseMenuFrm::DeclareParts(CPageSnapshot& parts)
{
    parts.Add(Record().Menu);
}

void CPdtBaseMenuFrm::SetUpRules()
{
    PdtMenuPage::SetUp(Form());
    // Items below the top of their group are indented by their level, as the menu tree nests.
    for (const PdtMenuPage::Item& item : PdtMenuPage::Items())
        if (QWidget* w = ControlWidget(item.id); w != nullptr && item.level > 1)
            w->setStyleSheet(QStringLiteral("margin-left: %1px").arg(18 * (item.level - 1)));
}
