#pragma once
// The PDT indications page: 20 indication switches, three of which govern others.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CPdtBaseUiFrm : public CRecordFormPage<PDT_PAGE_BLOCKS> {
    Q_OBJECT
public:
    explicit CPdtBaseUiFrm(const PageContext& context);

protected:
    std::vector<PageControl<PDT_PAGE_BLOCKS>> Table() const override;
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
    void RulesAfterLoad() override;
};
