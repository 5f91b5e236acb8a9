/*
 * Shows the Accessories block of the PDT page blocks as a form; its table and enable rule come
 * from PdtAccessory, and the page binds them to the machine data.
 */
#include "gui/pages/pdt/pdtbaseattachmentsfrm.h"

#include "core/pdt/pdtaccessoryform.h"

using namespace PdtAccessory;

CPdtBaseAttachmentsFrm::CPdtBaseAttachmentsFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> PDT_PAGE_BLOCKS& { return d.m_pdtPageBlocks; })
{
}

std::vector<PageControl<PDT_PAGE_BLOCKS>> CPdtBaseAttachmentsFrm::Table() const
{
    return PdtAccessory::Table();
}

void CPdtBaseAttachmentsFrm::DeclareParts(CPageSnapshot& parts)
{
    parts.Add(Record().Accessories);
}

void CPdtBaseAttachmentsFrm::RulesAfterLoad()
{
    UpdateEnables(Form());
}
