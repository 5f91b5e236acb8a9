/*
 * Binds the shared call key engine to two records of the image, each with its own row table and
 * kind flags; the behaviour itself comes from the template.
 */
#include "gui/pages/keys/callkeypage.h"

#include <QLineEdit>

CKeySetCallKeyFrm::CKeySetCallKeyFrm(const PageContext& context)
    : CCallKeyPage(context, [](CMachineData& d) -> CALL_KEY_INFO& { return d.m_callKeys; }, CallKeyRows(),
                   {.fiveToneMode = false, .extraCallTypes = false})
{
}

CKeySetShortCutFrm::CKeySetShortCutFrm(const PageContext& context)
    : CCallKeyPage(context, [](CMachineData& d) -> SHORTCUT_KEY_INFO& { return d.m_shortcutKeys; },
                   ShortcutRows(), {.fiveToneMode = true, .extraCallTypes = true})
{
}
