/*
 * Offers one choice from a list whose texts come from the language file. Table() declares the list
 * without entries, SetUpRules fills them in, and RulesAfterLoad then picks what to show when
 * nothing is selected.
 */
#include "gui/pages/radio/monitorchannelfrm.h"

#include "core/app/ufapp.h"
#include "gui/app/ufui.h"

using E = GEN_IDENT_EXTRA;

CMonitorChannelFrm::CMonitorChannelFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> E& { return d.m_identExtra; })
{
}

std::vector<PageControl<E>> CMonitorChannelFrm::Table() const
{
    return {List(IDC_MONITOR_CHANNEL, 1106, &E::MonitorChannelSelect, {.label = 1976}, {}),
            CloseButton<E>(1894), HelpButton<E>()};
}

void CMonitorChannelFrm::SetUpRules()
{
    // One language string, 1107, holds all the entries; the split takes the current decimal
    // separator into account.
    const QStringList items = theUi.SplitLangList(theUf.LoadLangString(1107), theUi.DecimalSep());
    Form().SetEntryTexts(IDC_MONITOR_CHANNEL, std::vector<QString>(items.begin(), items.end()));
}

void CMonitorChannelFrm::RulesAfterLoad()
{
    // Shown only: the stored value stays until the user picks an entry.
    if (Form().CurSel(IDC_MONITOR_CHANNEL) < 0)
        Form().SetCurSel(IDC_MONITOR_CHANNEL, 0);
}
