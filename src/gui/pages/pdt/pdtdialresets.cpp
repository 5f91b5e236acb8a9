#include "gui/pages/pdt/pdtdialresets.h"

#include "core/digital/rxgroupform.h"
#include "core/pdt/pdtchooser.h"
#include "gui/pages/digital/digitalcontactfrm.h"
#include "gui/pages/digital/digitalrxgrouplistfrm.h"
#include "gui/pages/pageclose.h"
#include "gui/pages/pdt/pdtchooserfrms.h"
#include "gui/pages/pdt/pdtcontactfrm.h"
#include "gui/pages/pdt/pdtdialdialmodefrm.h"
#include "gui/pages/pdt/pdtmonigrouplistfrm.h"

using PdtDialMode::Table;

void ClosePagesShowing(Table table)
{
    const auto groupLists = [](int region) {
        CloseOpenPagesOf<CDigitalRxGroupListFrm>(
            [region](CDigitalRxGroupListFrm& page) { return page.Region() == region; });
    };
    switch (table) {
    case Table::PdtContacts:
        CloseOpenPagesOf<CPdtContactFrm>();
        CloseOpenPagesOf<CPdtCommonContactFrm>();
        break;
    case Table::PdtGroupLists:
        groupLists(CRxTrunkGroupForm::kRegionPdt);
        break;
    case Table::MonitorLists:
        CloseOpenPagesOf<CPdtMoniGroupListFrm>();
        break;
    case Table::GroupListSel:
        CloseOpenPagesOf<CPdtContactClusterListFrm>(
            [](CPdtContactClusterListFrm& page) { return page.Kind() != PdtChooser::kGroupListKindMpt; });
        break;
    case Table::DialMode:
        CloseOpenPagesOf<CPdtDialDialModeFrm>();
        break;
    case Table::DmrContacts:
        CloseOpenPagesOf<CDigitalContactPage>();
        break;
    case Table::RxGroupLists:
        groupLists(0);
        break;
    }
}
