#include "gui/pages/pdt/pdtmonigrouplistfrm.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"

CPdtMoniGroupListFrm::CPdtMoniGroupListFrm(const PageContext& context) : CRecordStripPage(context) {}

std::unique_ptr<CRecordStripForm> CPdtMoniGroupListFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CPdtMonitorListForm>(form, image);
}

std::vector<FormItem> CPdtMoniGroupListFrm::OwnControls() const
{
    return {{.kind = FormItemKind::List,
             .id = MonitorListIds::Kind,
             .text = 3610,
             .label = MonitorListIds::KindLabel}};
}

void CPdtMoniGroupListFrm::SetUpOwn()
{
    Form().SetEntries(MonitorListIds::Kind,
                      {{theUf.LoadLangString(3611), 0}, {theUf.LoadLangString(3612), 1}});
    On(MonitorListIds::Kind, [this] { Act([this] { lists().OnKindChanged(); }); });
}

void CPdtMoniGroupListFrm::DeclareSnapshot(CPageSnapshot& parts)
{
    CRecordStripPage::DeclareSnapshot(parts);
    // The contacts it offers: a contact added, renamed or retyped elsewhere shows when activated.
    parts.Add(Image().m_pdtContacts);
}
