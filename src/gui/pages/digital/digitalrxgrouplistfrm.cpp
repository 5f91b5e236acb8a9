#include "gui/pages/digital/digitalrxgrouplistfrm.h"

#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/pages/placeholderpage.h"

CDigitalRxGroupListFrm::CDigitalRxGroupListFrm(const PageContext& context)
    : CRecordStripPage(QLatin1String(context.registration->pageClass), context.registration->captionText,
                       context.registration->helpTopicText, context.image)
{
}

QWidget* CDigitalRxGroupListFrm::Make(const PageContext& context)
{
    if (g_nRxGroupRegion == 0)
        return new CDigitalRxGroupListFrm(context);
    return new CPlaceholderPage(QLatin1String(context.registration->pageClass),
                                RegisteredCaption(*context.registration));
}

std::unique_ptr<CRecordStripForm> CDigitalRxGroupListFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CRxGroupListForm>(form, image);
}

std::vector<FormItem> CDigitalRxGroupListFrm::OwnControls() const
{
    using K = FormItemKind;
    return {
        {.kind = K::Button, .id = RxGroupIds::MoveUp, .text = 4602},
        {.kind = K::Button, .id = RxGroupIds::MoveDown, .text = 4603},
    };
}

void CDigitalRxGroupListFrm::SetUpOwn()
{
    // The list filter and the Clear button are not part of this page: the in-use box clears.
    Form().Show(RxGroupIds::kStrip.filter, false);
    Form().Show(1957, false);
    Form().Show(RxGroupIds::kStrip.clear, false);
    Form().Show(1088, false);
    On(RxGroupIds::MoveUp, [this] { Act([this] { groups().OnMoveUp(); }); });
    On(RxGroupIds::MoveDown, [this] { Act([this] { groups().OnMoveDown(); }); });
}

void CDigitalRxGroupListFrm::OnMemberSelected()
{
    groups().UpdateMoveButtons();
}
