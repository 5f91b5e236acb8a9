/*
 * Builds a repeater page from its registration row, and before a save or write makes an open page
 * store itself in the way its type offers.
 */
#include "gui/pages/repeater/repeaterpages.h"

#include "gui/pages/repeater/repeatersettingspage.h"

QWidget* CreateRepeaterPage(const QString& pageClass, RepeaterData& data, CRepeaterChannelHost* host)
{
    const PageRegistration* row = FindPageRegistration(pageClass);
    return row != nullptr && row->makeRepeater != nullptr ? row->makeRepeater({data, *row, host}) : nullptr;
}

bool CommitRepeaterPage(QWidget* page)
{
    if (auto* settings = qobject_cast<CRepeaterSettingsPage*>(page))
        return settings->ValidatingStore();
    if (auto* view = qobject_cast<CPageView*>(page))
        view->SyncWithImage();
    // A null page also ends here, since both casts give null.
    return true;
}
