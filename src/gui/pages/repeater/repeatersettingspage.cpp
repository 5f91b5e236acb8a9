/*
 * Holds the storing and reloading shared by the settings pages: the frame's validating store and
 * the page message both end in the derived page's Store.
 */
#include "gui/pages/repeater/repeatersettingspage.h"

#include "core/config/langtexts.h"
#include "gui/pages/pagemessage.h"

#include <QAbstractButton>
#include <QMdiSubWindow>
#include <utility>

CRepeaterSettingsPage::CRepeaterSettingsPage(const RepeaterPageContext& context)
    : CFormPage(context.registration), m_data(context.document)
{
}

bool CRepeaterSettingsPage::ValidatingStore()
{
    if (!IsInitialised())
        return true;
    // Leaving the focused edit stores it; a value refused there stops the save too.
    m_refused = false;
    // Committing the edit can run StoreNow, which has no return value, so a refusal there reaches
    // this method only through m_refused.
    CommitPendingEdit();
    const bool stored = Store(true);
    return stored && !std::exchange(m_refused, false);
}

void CRepeaterSettingsPage::SetCaption(const FormItem& item, const char* key)
{
    if (key == nullptr)
        return;
    const QString text = GetLangTextBuffer(key);
    if (item.label != 0)
        Form().SetText(item.label, text);
    else if (auto* button = qobject_cast<QAbstractButton*>(ControlWidget(item.id)))
        button->setText(text);
    else
        Form().SetText(item.id, text);
}

bool CRepeaterSettingsPage::event(QEvent* event)
{
    if (event->type() == CPageMessageEvent::Type(WM_UPDATE_PAGE_DATA)) {
        const auto* message = static_cast<CPageMessageEvent*>(event);
        auto* result = reinterpret_cast<int*>(message->LParam());
        // The int behind LParam works both ways: -1 on entry asks for a validating store, and 0 is
        // written back only on success, so a refused store leaves it untouched.
        if (message->WParam() == 0)
            Reload();
        else if (Store(result != nullptr && *result == -1) && result != nullptr)
            *result = 0;
        event->accept();
        return true;
    }
    return CFormPage::event(event);
}
