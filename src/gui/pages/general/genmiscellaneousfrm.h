#pragma once
// The miscellaneous settings: transmit power, power-on and power-off status messages, tones, the
// telephone-system codes, the mode switching and single switches. It lists the DMR contacts and
// status messages, so a change of them made elsewhere reloads it on its next activation.

#include "core/general/genpages.h"
#include "gui/pages/general/genformpage.h"

#include <memory>

class CGenMiscellaneousFrm : public CGenFormPage<GenRec> {
    Q_OBJECT
public:
    explicit CGenMiscellaneousFrm(const PageContext& context);
    ~CGenMiscellaneousFrm() override;

protected:
    std::vector<PageControl<GenRec>> Table() const override { return m_rules->Table(); }
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
    void RulesAfterLoad() override;
    void SaveRules() override { m_rules->SaveRules(Record()); }

private:
    void applyPowerSpins();

    std::unique_ptr<CGenMiscForm> m_rules;
};
