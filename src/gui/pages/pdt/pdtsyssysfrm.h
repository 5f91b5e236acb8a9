#pragma once
// The PDT system parameters page: timers, options, protocol version, base-station optimisation,
// alias options and the dynamic reorganisation hang time.

#include "core/model/machinedata.h"
#include "core/pdt/pdtsysparamform.h"
#include "gui/pages/formpage.h"

class CPdtSysSysFrm : public CCoreFormPage<CRecordFormPage<PDT_SYSTEM_PARAM_INFO>, PdtSys::Table> {
    Q_OBJECT
public:
    explicit CPdtSysSysFrm(const PageContext& context);

protected:
    void SetUpRules() override;
    void RulesAfterLoad() override;

private:
    const ModelState& m_model;
};
