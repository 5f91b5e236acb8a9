#include "gui/pages/channels/roamlistfrm.h"

#include "core/channels/roamlistform.h"
#include "core/model/machinedata.h"

StripPageDecl RoamListPage(const PageContext&)
{
    return {
        .rules = StripRules<CRoamListForm>(),
        .nameLabelText = 5900,
        .nameLabelId = 3544,
        // Clear has no button here: clearing the in-use box does its work.
        .hidden = {RoamIds::kStrip.clear, 1088},
    };
}
