/*
 * Declares the zone page as data for the shared strip page: the rules object, the rows of controls
 * and the hooks. CZoneForm supplies the behaviour, and selecting a member only updates the move
 * buttons.
 */
#include "gui/pages/channels/zonesettingfrm.h"

#include "core/channels/zoneform.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"

StripPageDecl ZoneSettingPage(const PageContext&)
{
    using R = ZONE_INFO;
    using K = FormItemKind;
    return {
        .rules = [](CFormModel& form, CMachineData& image) -> std::unique_ptr<CRecordStripForm> {
            return std::make_unique<CZoneForm>(form, image, image.Model().modelName);
        },
        .rows =
            [](CRecordStripForm&) {
                std::vector<StripRow> rows = MoveMemberRows(ZoneIds::kStrip);
                rows.push_back(Item<R>(K::Label, 1767, 1657));
                rows.push_back(Item<R>(K::Label, 1768, 1656));
                return rows;
            },
        .nameLabelText = 4601,
        .nameLabelId = 1389,
        .memberSelected = &CRecordStripForm::UpdateMoveButtons,
        .setUp =
            [](CRecordStripPage& page) {
                // The kind marks' legends.
                page.Form().SetText(1767, u"(A):"_qs + page.Form().Text(1767));
                // The mark goes in front of the text the label already has, so running the set-up
                // twice would double it.
                page.Form().SetText(1768, u"(D):"_qs + page.Form().Text(1768));
            },
    };
}
