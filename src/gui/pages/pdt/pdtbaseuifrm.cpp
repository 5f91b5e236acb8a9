/*
 * Binds the PDT page blocks of the image to the indication control table and routes switch events
 * and the load to PdtIndication's rules, which get the form passed in.
 */
#include "gui/pages/pdt/pdtbaseuifrm.h"

#include "core/pdt/pdtindicationform.h"

using namespace PdtIndication;

CPdtBaseUiFrm::CPdtBaseUiFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> PDT_PAGE_BLOCKS& { return d.m_pdtPageBlocks; })
{
}

std::vector<PageControl<PDT_PAGE_BLOCKS>> CPdtBaseUiFrm::Table() const
{
    return PdtIndication::Table();
}

void CPdtBaseUiFrm::DeclareParts(CPageSnapshot& parts)
{
    parts.Add(Record().UiIndication);
}

void CPdtBaseUiFrm::SetUpRules()
{
    On(IDC_LOCK, [this] { OnLock(Form()); });
    On(IDC_GROUP, [this] { OnGroup(Form()); });
    // Five switches share one handler, which is not told which one fired.
    for (int n = 13; n <= 17; ++n)
        On(kFirstCheck + n, [this] { OnGroupItem(Form()); });
    On(IDC_DEPENDENT_MASTER, [this] { OnDependentMaster(Form()); });
}

void CPdtBaseUiFrm::RulesAfterLoad()
{
    PdtIndication::RulesAfterLoad(Form());
}
