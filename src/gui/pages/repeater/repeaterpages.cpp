#include "gui/pages/repeater/repeaterpages.h"

#include "gui/pages/repeater/chnfrq.h"
#include "gui/pages/repeater/repeaterchninfo.h"
#include "gui/pages/repeater/repeatercommonpage.h"
#include "gui/pages/repeater/repeaterdialaccypages.h"
#include "gui/pages/repeater/repeaterfanpage.h"
#include "gui/pages/repeater/repeaterinfo.h"
#include "gui/pages/repeater/repeaternetpage.h"
#include "gui/pages/repeater/repeatersettingspage.h"
#include "gui/pages/repeater/repeatertonefrm.h"

namespace {
template <class Page> QWidget* MakeRepeaterPage(RepeaterData& data)
{
    return new Page(data);
}
} // namespace

const std::vector<RepeaterPageRegistration>& RepeaterPageRegistrations()
{
    static const std::vector<RepeaterPageRegistration> rows = {
        {"CRepeaterInfo", MakeRepeaterPage<CRepeaterInfo>},
        {"CCommonSet", MakeRepeaterPage<CCommonSet>},
        {"CNetSet", MakeRepeaterPage<CNetSet>},
        {"CFanCtrl", MakeRepeaterPage<CFanCtrl>},
        {"CDialPlan", MakeRepeaterPage<CDialPlan>},
        {"CAccySetting", MakeRepeaterPage<CAccySetting>},
        {"CRepeaterToneFrm", MakeRepeaterPage<CRepeaterToneFrm>},
        {"CRepeaterChnInfo", MakeRepeaterPage<CRepeaterChnInfo>},
        {"CChnFrq", MakeRepeaterPage<CChnFrq>},
    };
    return rows;
}

QWidget* CreateRepeaterPage(const QString& pageClass, RepeaterData& data)
{
    for (const RepeaterPageRegistration& row : RepeaterPageRegistrations())
        if (pageClass == QLatin1String(row.pageClass))
            return row.make ? row.make(data) : nullptr;
    return nullptr;
}

bool CommitRepeaterPage(QWidget* page)
{
    if (auto* settings = qobject_cast<CRepeaterSettingsPage*>(page))
        return settings->ValidatingStore();
    if (auto* channel = qobject_cast<CChnFrq*>(page))
        return channel->ValidatingStore();
    if (auto* view = qobject_cast<CPageView*>(page))
        view->SyncWithImage();
    return true;
}
