#include "gui/pages/pdt/pdtbaseblockfrms.h"

#include "core/pdt/pdtaccessoryform.h"
#include "core/pdt/pdtindicationform.h"
#include "core/pdt/pdtmenuform.h"

#include <QWidget>

std::vector<PageControl<PDT_PAGE_BLOCKS>> CPdtBaseMenuFrm::Table() const
{
    return PdtMenuPage::Table();
}

void CPdtBaseMenuFrm::SetUpRules()
{
    PdtMenuPage::SetUp(Form());
    // Items below the top of their group are indented by their level, as the menu tree nests.
    for (const PdtMenuPage::Item& item : PdtMenuPage::Items())
        if (QWidget* w = ControlWidget(item.id); w != nullptr && item.level > 1)
            w->setStyleSheet(QStringLiteral("margin-left: %1px").arg(18 * (item.level - 1)));
}

std::vector<PageControl<PDT_PAGE_BLOCKS>> CPdtBaseUiFrm::Table() const
{
    return PdtIndication::Table();
}

void CPdtBaseUiFrm::SetUpRules()
{
    using namespace PdtIndication;
    On(IDC_LOCK, [this] { OnLock(Form()); });
    On(IDC_GROUP, [this] { OnGroup(Form()); });
    for (int n = 13; n <= 17; ++n)
        On(kFirstCheck + n, [this] { OnGroupItem(Form()); });
    On(IDC_DEPENDENT_MASTER, [this] { OnDependentMaster(Form()); });
}

void CPdtBaseUiFrm::RulesAfterLoad()
{
    PdtIndication::RulesAfterLoad(Form());
}

std::vector<PageControl<PDT_PAGE_BLOCKS>> CPdtBaseAttachmentsFrm::Table() const
{
    return PdtAccessory::Table();
}

void CPdtBaseAttachmentsFrm::RulesAfterLoad()
{
    PdtAccessory::UpdateEnables(Form());
}
