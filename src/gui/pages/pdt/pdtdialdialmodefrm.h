#pragma once
// The PDT dial mode: how the trunking radio's own number is dialled, the own number and two
// prefixes. A new dial mode asks first, because it resets the PDT contacts and the lists built on
// them (and, for MPT 1343 under the PDT protocol, switches the radio to DMR).

#include "core/pdt/pdtdialmodeform.h"
#include "gui/pages/formpage.h"

class CPdtDialDialModeFrm : public CRecordFormPage<CMachineTables> {
    Q_OBJECT
public:
    explicit CPdtDialDialModeFrm(const PageContext& context);
    // The list's choice: the mode changed after a Yes, the list set back after a No.
    void OnModeSelected();

protected:
    std::vector<PageControl<CMachineTables>> Table() const override { return m_rules.Table(); }
    void DeclareParts(CPageSnapshot& parts) override { m_rules.DeclareParts(parts); }
    void SetUpRules() override;
    void RulesAfterLoad() override;
    void SaveRules() override { m_rules.SaveRules(); }
    void OnHelp() override {}

private:
    CPdtDialModeForm m_rules;
};
