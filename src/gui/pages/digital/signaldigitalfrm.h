#pragma once
// The digital signalling page: IDs, timers, GPS mode and options over the signalling block and
// its mirrors, and the switch between DMR and PDT numbering, which asks first because it replaces
// the contacts and RX group lists.

#include "core/digital/signaldigital.h"
#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CSignalDigitalFrm : public CRecordFormPage<CMachineTables> {
    Q_OBJECT
public:
    explicit CSignalDigitalFrm(const PageContext& context);
    // The protocol list's choice: switched after a Yes, the list set back after a No.
    void OnProtocolSelected();

protected:
    std::vector<PageControl<CMachineTables>> Table() const override { return m_rules.Table(); }
    void DeclareParts(CPageSnapshot& parts) override { CSignalDigitalForm::DeclareParts(parts, Image()); }
    void SetUpRules() override;
    void RulesAfterLoad() override { m_rules.RulesAfterLoad(Image()); }
    void SaveRules() override { m_rules.SaveRules(Image()); }

private:
    CSignalDigitalForm m_rules;
};
