#pragma once
// The PDT accessories page: the accessory pin's time, function, level and switch.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CPdtBaseAttachmentsFrm : public CRecordFormPage<PDT_PAGE_BLOCKS> {
    Q_OBJECT
public:
    explicit CPdtBaseAttachmentsFrm(const PageContext& context);

protected:
    std::vector<PageControl<PDT_PAGE_BLOCKS>> Table() const override;
    void DeclareParts(CPageSnapshot& parts) override;
    void RulesAfterLoad() override;
};
