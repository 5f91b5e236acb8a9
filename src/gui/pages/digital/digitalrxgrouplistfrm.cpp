#include "gui/pages/digital/digitalrxgrouplistfrm.h"

#include "core/digital/rxgroupform.h"
#include "core/model/machinedata.h"

StripPageDecl DigitalRxGroupListPage(const PageContext& context)
{
    using T = CRxTrunkGroupForm;
    const int region =
        context.region == T::kRegionPdt || context.region == T::kRegionMpt ? context.region : 0;
    // Sub-types 50 and 52 offer individual contacts too: the list titles say so.
    const uint8_t subType = context.model.radioSubType;
    return {
        .rules = [region](CFormModel& form, CMachineData& image) -> std::unique_ptr<CRecordStripForm> {
            if (region != 0)
                return std::make_unique<T>(form, image, region);
            return std::make_unique<CRxGroupListForm>(form, image);
        },
        .rows = [](CRecordStripForm&) { return MoveMemberRows(RxGroupIds::kStrip); },
        .nameLabelText = 3810,
        .nameLabelId = 1477,
        .listTitles = region == T::kRegionPdt && (subType == 50 || subType == 52) ? std::pair{4608, 4609}
                                                                                  : std::pair{4606, 4607},
        // The list filter and the Clear button are not part of this page: the in-use box clears.
        .hidden = {RxGroupIds::kStrip.filter, 1957, RxGroupIds::kStrip.clear, 1088},
        // The caption names the region's lists.
        .captionText = region == T::kRegionPdt   ? 6530
                       : region == T::kRegionMpt ? 7172
                                                 : 0,
        .memberSelected = &CRecordStripForm::UpdateMoveButtons,
    };
}
