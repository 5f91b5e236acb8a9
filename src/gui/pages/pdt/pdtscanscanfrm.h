#pragma once
// The PDT scan parameters: scan kind and channel list, and three switchable groups of levels,
// margins and times. The rules are the core form's; the page binds them.

#include "core/pdt/pdtscanparamform.h"
#include "gui/pages/formpage.h"

#include <memory>

class CPdtScanScanFrm : public CRecordFormPage<PDT_SCAN_PARAM_INFO> {
    Q_OBJECT
public:
    explicit CPdtScanScanFrm(const PageContext& context);
    ~CPdtScanScanFrm() override;

protected:
    std::vector<PageControl<PDT_SCAN_PARAM_INFO>> Table() const override
    {
        return CPdtScanParamForm::Table(m_rules->Wide());
    }
    void SetUpRules() override;
    void RulesAfterLoad() override { m_rules->RulesAfterLoad(); }

private:
    std::unique_ptr<CPdtScanParamForm> m_rules;
};
