#pragma once
// The page style of the PDT page blocks: a form page over the blocks record whose parts are the
// one block it edits, so a change elsewhere in the record never reloads it.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

template <auto Block> class CPdtBlockPage : public CRecordFormPage<PDT_PAGE_BLOCKS> {
public:
    explicit CPdtBlockPage(const PageContext& context)
        : CRecordFormPage(context, [](CMachineData& d) -> PDT_PAGE_BLOCKS& { return d.m_pdtPageBlocks; })
    {
    }

protected:
    void DeclareParts(CPageSnapshot& parts) override { parts.Add(Record().*Block); }
};
