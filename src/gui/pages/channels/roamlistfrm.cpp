#include "gui/pages/channels/roamlistfrm.h"

#include "core/config/globals.h"
#include "core/model/machinedata.h"

CRoamListFrm::CRoamListFrm(const PageContext& context) : CRecordStripPage(context) {}

std::unique_ptr<CRecordStripForm> CRoamListFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CRoamListForm>(form, image);
}

std::vector<FormItem> CRoamListFrm::OwnControls() const
{
    using K = FormItemKind;
    return {
        // The two levels have rules of their own when their edit is left; no spin range applies.
        {.kind = K::Edit, .id = RoamIds::LevelA, .text = 5901, .label = 3547, .maxLength = 4},
        {.kind = K::Edit, .id = RoamIds::LevelB, .text = 5902, .label = 3548, .maxLength = 3},
        {.kind = K::Edit, .id = RoamIds::ValueC, .text = 5903, .label = 3545, .spin = 3550, .maxLength = 3},
    };
}

void CRoamListFrm::SetUpOwn()
{
    SetSpinRange(3550, 10, 600, 1);
    // Clear has no button here: clearing the in-use box does its work.
    Form().Show(RoamIds::kStrip.clear, false);
    Form().Show(1088, false);
    for (int id : {RoamIds::LevelA, RoamIds::LevelB, RoamIds::ValueC})
        On(id,
           [this, id] { Act([this, id] { static_cast<CRoamListForm&>(Rules()).OnValueFocusLost(id); }); });
}
