/*
 * Declares the page as data: the rules come from CPdtMonitorListForm, and the single row, the
 * kind's list with two entries, is tied to that form's OnKindChanged.
 */
#include "gui/pages/pdt/pdtmonigrouplistfrm.h"

#include "core/model/machinedata.h"
#include "core/pdt/monitorlistform.h"

StripPageDecl PdtMoniGroupListPage(const PageContext&)
{
    using F = CPdtMonitorListForm;
    return {
        .rules = StripRules<F>(),
        .rows =
            [](CRecordStripForm&) {
                using R = TRUNK_GROUP_LIST_INFO;
                return std::vector<StripRow>{Acting<F>(
                    WithEntries(OwnList<R>(MonitorListIds::Kind, 3610, {.label = MonitorListIds::KindLabel}),
                                {3611, 3612}),
                    &F::OnKindChanged)};
            },
        .nameLabelText = 3810,
        .nameLabelId = 1477,
        .listTitles = {4606, 4607},
    };
}
