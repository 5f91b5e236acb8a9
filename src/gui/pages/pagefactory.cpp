#include "gui/pages/pagefactory.h"

#include "gui/pages/analog/2tcontactfrm.h"
#include "gui/pages/analog/2tdecodetemfrm.h"
#include "gui/pages/channels/analogchaninfofrm.h"
#include "gui/pages/channels/digichaninfofrm.h"
#include "gui/pages/channels/dualchaninfofrm.h"
#include "gui/pages/channels/roamlistfrm.h"
#include "gui/pages/channels/scanlistfrm.h"
#include "gui/pages/channels/trunkchaninfofrm.h"
#include "gui/pages/channels/zonesettingfrm.h"
#include "gui/pages/general/genchanfrm.h"
#include "gui/pages/general/genvibratefrm.h"
#include "gui/pages/net/apnfrm.h"
#include "gui/pages/net/wififrm.h"
#include "gui/pages/placeholderpage.h"

#include "core/config/globals.h"
#include "core/model/machinedata.h"

#include <QHash>
#include <functional>

namespace {
using PageMaker = std::function<QWidget*()>;

// One line a page: the class name and how to make one.
const QHash<QString, PageMaker>& pageMakers()
{
    static const QHash<QString, PageMaker> makers = {
        {u"CZoneSettingFrm"_qs,
         [] { return g_pMachineData ? new CZoneSettingFrm(*g_pMachineData) : nullptr; }},
        {u"CScanListFrm"_qs, [] { return g_pMachineData ? new CScanListFrm(*g_pMachineData) : nullptr; }},
        {u"CRoamListFrm"_qs, [] { return g_pMachineData ? new CRoamListFrm(*g_pMachineData) : nullptr; }},
        {QStringLiteral("CGenChanFrm"), [] { return new CGenChanFrm; }},
        {QStringLiteral("CAPNFrm"), [] { return new CAPNFrm; }},
        {QStringLiteral("CWifiFrm"), [] { return new CWifiFrm; }},
        {u"C2TDecodeTemFrm"_qs,
         [] { return g_pMachineData ? new C2TDecodeTemFrm(*g_pMachineData) : nullptr; }},
        {QStringLiteral("CGenVibrateFrm"), [] { return new CGenVibrateFrm; }},
        // A page over the image opens only when there is one.
        {u"C2TContactFrm"_qs, [] { return g_pMachineData ? new C2TContactFrm(*g_pMachineData) : nullptr; }},
        {u"CDigiChanInfoFrm"_qs,
         [] { return g_pMachineData ? new CDigiChanInfoFrm(*g_pMachineData) : nullptr; }},
        {u"CTrunkChanInfoFrm"_qs,
         [] { return g_pMachineData ? new CTrunkChanInfoFrm(*g_pMachineData) : nullptr; }},
        {u"CDualChanInfoFrm"_qs,
         [] { return g_pMachineData ? new CDualChanInfoFrm(*g_pMachineData) : nullptr; }},
        {u"CAnaChanInfoFrm"_qs,
         [] { return g_pMachineData ? new CAnaChanInfoFrm(*g_pMachineData) : nullptr; }},
    };
    return makers;
}
} // namespace

QWidget* CreatePage(const QString& pageClass)
{
    const auto it = pageMakers().find(pageClass);
    return it == pageMakers().end() ? nullptr : (*it)();
}

QWidget* CreatePageOrPlaceholder(const QString& pageClass, const QString& caption)
{
    if (QWidget* page = CreatePage(pageClass))
        return page;
    return new CPlaceholderPage(pageClass, caption);
}
