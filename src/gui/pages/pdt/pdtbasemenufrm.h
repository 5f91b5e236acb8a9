#pragma once
// The PDT menu page: the items the radio's PDT menu offers, laid out as the menu tree.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CPdtBaseMenuFrm : public CRecordFormPage<PDT_PAGE_BLOCKS> {
    Q_OBJECT
public:
    explicit CPdtBaseMenuFrm(const PageContext& context);

protected:
    std::vector<PageControl<PDT_PAGE_BLOCKS>> Table() const override;
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
};
