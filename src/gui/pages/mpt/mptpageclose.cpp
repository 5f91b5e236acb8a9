#include "gui/pages/mpt/mptpageclose.h"

#include "core/digital/rxgroupform.h"
#include "core/pdt/pdtchooser.h"
#include "gui/pages/digital/digitalrxgrouplistfrm.h"
#include "gui/pages/pageclose.h"
#include "gui/pages/pdt/pdtchooserfrms.h"

void CloseMptPages(CMachineData&, const CPageView* except)
{
    CloseOpenPages([except](CPageView& page) {
        if (&page == except)
            return false;
        if (page.PageClass().startsWith(QLatin1String("CMpt")))
            return true;
        if (auto* lists = qobject_cast<CDigitalRxGroupListFrm*>(&page))
            return lists->Region() == CRxTrunkGroupForm::kRegionMpt;
        if (auto* selection = qobject_cast<CPdtContactClusterListFrm*>(&page))
            return selection->Kind() == PdtChooser::kGroupListKindMpt;
        return false;
    });
}
