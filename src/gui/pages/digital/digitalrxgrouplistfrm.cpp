#include "gui/pages/digital/digitalrxgrouplistfrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"

namespace {

int regionCaption(int region, int dmrCaption)
{
    switch (region) {
    case CRxTrunkGroupForm::kRegionPdt:
        return 6530;
    case CRxTrunkGroupForm::kRegionMpt:
        return 7172;
    default:
        return dmrCaption;
    }
}

} // namespace

CDigitalRxGroupListFrm::CDigitalRxGroupListFrm(const PageContext& context)
    : CRecordStripPage(context), m_region(context.region == CRxTrunkGroupForm::kRegionPdt ||
                                                  context.region == CRxTrunkGroupForm::kRegionMpt
                                              ? context.region
                                              : 0)
{
}

QString CDigitalRxGroupListFrm::Caption() const
{
    return theUf.LoadLangString(regionCaption(m_region, Registration().captionText));
}

std::unique_ptr<CRecordStripForm> CDigitalRxGroupListFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    if (m_region != 0)
        return std::make_unique<CRxTrunkGroupForm>(form, image, m_region);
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
    On(RxGroupIds::MoveUp,
       [this] { Act([this] { Rules().MoveMember(-1, RxGroupIds::MoveUp, RxGroupIds::MoveDown); }); });
    On(RxGroupIds::MoveDown,
       [this] { Act([this] { Rules().MoveMember(1, RxGroupIds::MoveUp, RxGroupIds::MoveDown); }); });
}

std::pair<int, int> CDigitalRxGroupListFrm::ListTitleTexts() const
{
    // Sub-types 50 and 52 offer individual contacts too: the list titles say so.
    const uint8_t subType = Image().Model().radioSubType;
    if (m_region == CRxTrunkGroupForm::kRegionPdt && (subType == 50 || subType == 52))
        return {4608, 4609};
    return {4606, 4607};
}

void CDigitalRxGroupListFrm::OnMemberSelected()
{
    Rules().UpdateMoveButtons(RxGroupIds::MoveUp, RxGroupIds::MoveDown);
}

void CDigitalRxGroupListFrm::DeclareSnapshot(CPageSnapshot& parts)
{
    CRecordStripPage::DeclareSnapshot(parts);
    // What the trunking layouts offer: contacts (and monitor lists) changed elsewhere show when
    // the page is activated.
    if (m_region == CRxTrunkGroupForm::kRegionPdt) {
        parts.Add(Image().m_pdtContacts);
        parts.Add(Image().m_pdtMonitorGroupLists);
    } else if (m_region == CRxTrunkGroupForm::kRegionMpt) {
        parts.Add(Image().m_mptWork.Contacts);
    }
}
