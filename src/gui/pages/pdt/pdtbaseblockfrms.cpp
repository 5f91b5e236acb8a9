#include "gui/pages/pdt/pdtbaseblockfrms.h"

#include <QWidget>

void CPdtBaseMenuFrm::SetUpRules()
{
    PdtMenuPage::SetUp(Form());
    // Items below the top of their group are indented by their level, as the menu tree nests.
    for (const PdtMenuPage::Item& item : PdtMenuPage::Items())
        if (QWidget* w = ControlWidget(item.id); w != nullptr && item.level > 1)
            w->setStyleSheet(QStringLiteral("margin-left: %1px").arg(18 * (item.level - 1)));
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
