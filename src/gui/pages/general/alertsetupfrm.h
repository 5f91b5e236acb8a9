#pragma once
// The alert tone page. Its rows bind the image itself: the alert record's head, the no-service
// interval and the six call-tone switches.

#include "core/general/alertsetupform.h"
#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CAlertSetUpFrm : public CCoreFormPage<CRecordFormPage<CMachineTables>, CAlertSetUpForm::Table> {
    Q_OBJECT
public:
    explicit CAlertSetUpFrm(const PageContext& context);

protected:
    void DeclareParts(CPageSnapshot& parts) override { CAlertSetUpForm::DeclareParts(parts, Image()); }
    void SetUpRules() override;
    void RulesAfterLoad() override { m_rules.RulesAfterLoad(); }
    void SaveRules() override { m_rules.SaveRules(Image()); }

private:
    const ModelState& m_model;
    CAlertSetUpForm m_rules;
};
