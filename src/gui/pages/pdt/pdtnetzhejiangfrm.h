#pragma once
// The regional PDT network page, opened in place of the network page while the marker file
// selects the regional network: four code fields and the system code built from them.

#include "core/model/machinedata.h"
#include "core/pdt/pdtnetform.h"
#include "gui/pages/formpage.h"

class CPdtNetZheJiangFrm
    : public CCoreFormPage<CRecordFormPage<PDT_REGIONAL_NETWORK_INFO>, CPdtRegionalNetForm::Table> {
    Q_OBJECT
public:
    explicit CPdtNetZheJiangFrm(const PageContext& context);

protected:
    void SetUpRules() override;
    void RulesAfterLoad() override { m_rules.Load(Record()); }
    void SaveRules() override { m_rules.Save(Record()); }

private:
    CPdtRegionalNetForm m_rules;
};
