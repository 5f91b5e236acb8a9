#pragma once
// The PDT system parameters page: timers, options, protocol version, base-station optimisation,
// alias options and the dynamic reorganisation hang time.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CPdtSysSysFrm : public CRecordFormPage<PDT_SYSTEM_PARAM_INFO> {
    Q_OBJECT
public:
    explicit CPdtSysSysFrm(const PageContext& context);

protected:
    std::vector<PageControl<PDT_SYSTEM_PARAM_INFO>> Table() const override;
    void SetUpRules() override;
    void RulesAfterLoad() override;

private:
    const ModelState& m_model;
};
