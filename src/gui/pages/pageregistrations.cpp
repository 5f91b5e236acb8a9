// The built pages: one row each (class, caption text, help topic text, page commands, maker).
#include "gui/pages/pageregistry.h"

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

// The table is built on the first call and kept until the program ends, so the row references held
// by pages and contexts, and the pointers FindPageRegistration returns, stay valid.
const std::vector<PageRegistration>& PageRegistrations()
{
    // Fields go by position, so a literal caption must follow the maker. CAPNFrm has caption
    // number 0 and takes its caption from "APN"; it and CWifiFrm have help topic 0, which means
    // none. A list such as {32859, 33991} makes two PageCommands, each with region -1. The class
    // text must match exactly what CreatePage is asked for.
    static const std::vector<PageRegistration> rows = {
        {"CGenVibrateFrm", 806, 92003, {32908}, MakePage<CGenVibrateFrm>},
        {"CGenChanFrm", 802, 92011, {32967}, MakePage<CGenChanFrm>},
        {"CWifiFrm", 8023, 0, {34063}, MakePage<CWifiFrm>},
        {"CAPNFrm", 0, 0, {34068}, MakePage<CAPNFrm>, "APN"},
        {"CZoneSettingFrm", 4600, 92038, {32859, 33991}, MakePage<CZoneSettingFrm>},
        {"CScanListFrm", 1618, 92039, {32855}, MakePage<CScanListFrm>},
        {"CRoamListFrm", 5904, 92062, {33989}, MakePage<CRoamListFrm>},
        {"C2TDecodeTemFrm", 2624, 92029, {33022, 32890}, MakePage<C2TDecodeTemFrm>},
        {"C2TContactFrm", 2600, 92033, {33025, 32808}, MakePage<C2TContactFrm>},
        {"CAnaChanInfoFrm", 4868, 92035, {32862, 32871}, MakePage<CAnaChanInfoFrm>},
        {"CDigiChanInfoFrm", 4866, 92036, {32934}, MakePage<CDigiChanInfoFrm>},
        {"CTrunkChanInfoFrm", 4933, 92036, {34055}, MakePage<CTrunkChanInfoFrm>},
        {"CDualChanInfoFrm", 4934, 92036, {34056}, MakePage<CDualChanInfoFrm>},
    };
    return rows;
}
