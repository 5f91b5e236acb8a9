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
template <class Page> QWidget* MakeRepeaterPage(const RepeaterPageContext& context)
{
    return new Page(context);
}
} // namespace

const std::vector<PageRegistration>& RepeaterPageRegistrations()
{
    // clang-format off
    static const std::vector<PageRegistration> rows = {
        {.pageClass = "CRepeaterInfo", .captionText = 0, .helpTopicText = 0, .captionKey = "repinfo", .makeRepeater = MakeRepeaterPage<CRepeaterInfo>},
        {.pageClass = "CCommonSet", .captionText = 0, .helpTopicText = 92200, .captionKey = "genset", .makeRepeater = MakeRepeaterPage<CCommonSet>},
        {.pageClass = "CNetSet", .captionText = 0, .helpTopicText = 92201, .captionKey = "netset", .makeRepeater = MakeRepeaterPage<CNetSet>},
        {.pageClass = "CFanCtrl", .captionText = 0, .helpTopicText = 92210, .captionKey = "fanctrl", .makeRepeater = MakeRepeaterPage<CFanCtrl>},
        {.pageClass = "CDialPlan", .captionText = 0, .helpTopicText = 92211, .captionKey = "dial_plan", .makeRepeater = MakeRepeaterPage<CDialPlan>},
        {.pageClass = "CAccySetting", .captionText = 0, .helpTopicText = 92212, .captionKey = "accy_set", .makeRepeater = MakeRepeaterPage<CAccySetting>},
        {.pageClass = "CRepeaterToneFrm", .captionText = 4922, .helpTopicText = 0, .makeRepeater = MakeRepeaterPage<CRepeaterToneFrm>},
        {.pageClass = "CRepeaterChnInfo", .captionText = 0, .helpTopicText = 92202, .captionKey = "chnset", .makeRepeater = MakeRepeaterPage<CRepeaterChnInfo>},
        {.pageClass = "CChnFrq", .captionText = 0, .helpTopicText = 0, .captionKey = "chnset", .makeRepeater = MakeRepeaterPage<CChnFrq>},
    };
    // clang-format on
    return rows;
}

QWidget* CreateRepeaterPage(const QString& pageClass, RepeaterData& data, CRepeaterChannelHost* host)
{
    for (const PageRegistration& row : RepeaterPageRegistrations())
        if (pageClass == QLatin1String(row.pageClass))
            return row.makeRepeater ? row.makeRepeater({data, row, host}) : nullptr;
    return nullptr;
}

bool CommitRepeaterPage(QWidget* page)
{
    if (auto* settings = qobject_cast<CRepeaterSettingsPage*>(page))
        return settings->ValidatingStore();
    if (auto* channel = qobject_cast<CChnFrq*>(page))
        return channel->ValidatingStore();
    if (auto* view = qobject_cast<CPageView*>(page))
        view->WriteBackNow();
    return true;
}
