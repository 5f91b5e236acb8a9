#include "gui/pages/channels/roamlistfrm.h"

#include "core/channels/roamlistform.h"
#include "core/model/machinedata.h"

StripPageDecl RoamListPage(const PageContext&)
{
    using R = ROAM_LIST_INFO;
    // The values have rules of their own when their edit is left.
    const auto checked = [](PageControl<R> row) {
        const int id = row.item.id;
        return Acting<CRoamListForm>(std::move(row), [id](CRoamListForm& f) { f.OnValueFocusLost(id); });
    };
    return {
        .rules = StripRules<CRoamListForm>(),
        .rows =
            [checked](CRecordStripForm&) {
                // The two levels take no spin range.
                return std::vector<StripRow>{
                    checked(OwnEdit<R>(RoamIds::LevelA, 5901, {.label = 3547, .maxLength = 4})),
                    checked(OwnEdit<R>(RoamIds::LevelB, 5902, {.label = 3548, .maxLength = 3})),
                    checked(OwnEdit<R>(
                        RoamIds::ValueC, 5903,
                        {.label = 3545, .spin = 3550, .maxLength = 3, .lo = 10, .hi = 600, .step = 1})),
                };
            },
        .nameLabelText = 5900,
        .nameLabelId = 3544,
        // Clear has no button here: clearing the in-use box does its work.
        .hidden = {RoamIds::kStrip.clear, 1088},
    };
}
