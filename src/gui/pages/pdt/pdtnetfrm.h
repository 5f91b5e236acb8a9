#pragma once
// The PDT network page: network type, network code and location area, and the system code built
// from them; sub-types 50 and 52 use their own layout and number rules.

#include "core/model/machinedata.h"
#include "core/pdt/pdtnetform.h"
#include "gui/pages/formpage.h"

class CPdtNetFrm : public CCoreFormPage<CRecordFormPage<PDT_NETWORK_INFO>, CPdtNetForm::Table> {
    Q_OBJECT
public:
    explicit CPdtNetFrm(const PageContext& context);

protected:
    void SetUpRules() override;
    void RulesAfterLoad() override;
    void SaveRules() override { m_rules.Save(Record()); }

private:
    // After a rule changed the type or the split: the spins follow.
    void ruleRan();

    CPdtNetForm m_rules;
};
