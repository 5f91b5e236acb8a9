#include "gui/pages/repeater/repeaterpages.h"

#include "gui/pages/repeater/repeaterchninfo.h"
#include "gui/pages/repeater/repeaterinfo.h"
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
        {"CCommonSet"},
        {"CNetSet"},
        {"CFanCtrl"},
        {"CDialPlan"},
        {"CAccySetting"},
        {"CRepeaterToneFrm", MakeRepeaterPage<CRepeaterToneFrm>},
        {"CRepeaterChnInfo", MakeRepeaterPage<CRepeaterChnInfo>},
        {"CChnFrq"},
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
