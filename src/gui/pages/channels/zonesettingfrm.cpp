#include "gui/pages/channels/zonesettingfrm.h"

#include "core/config/globals.h"
#include "core/model/machinedata.h"

CZoneSettingFrm::CZoneSettingFrm(const PageContext& context) : CRecordStripPage(context) {}

std::unique_ptr<CRecordStripForm> CZoneSettingFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CZoneForm>(form, image, image.Model().modelName);
}

std::vector<FormItem> CZoneSettingFrm::OwnControls() const
{
    using K = FormItemKind;
    return {
        {.kind = K::Button, .id = ZoneIds::MoveUp, .text = 4602},
        {.kind = K::Button, .id = ZoneIds::MoveDown, .text = 4603},
        {.kind = K::Label, .id = 1767, .text = 1657},
        {.kind = K::Label, .id = 1768, .text = 1656},
    };
}

void CZoneSettingFrm::SetUpOwn()
{
    // The kind marks' legends.
    Form().SetText(1767, u"(A):"_qs + Form().Text(1767));
    Form().SetText(1768, u"(D):"_qs + Form().Text(1768));
    On(ZoneIds::MoveUp, [this] { Act([this] { zone().OnMoveUp(); }); });
    On(ZoneIds::MoveDown, [this] { Act([this] { zone().OnMoveDown(); }); });
}

void CZoneSettingFrm::OnMemberSelected()
{
    zone().UpdateMoveButtons();
}
