#pragma once
// The PDT security settings: the own PDT ID and its mode, the authentication mode with its
// interval and limits, the option switches and, on sub-types 50 and 52, stun/revive with its
// authentication key. The key is a secret: the page shows it masked and writes it only when the
// user typed a new one.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CPdtBaseSafeFrm : public CRecordFormPage<PDT_SECURITY_INFO> {
    Q_OBJECT
public:
    explicit CPdtBaseSafeFrm(const PageContext& context);

protected:
    std::vector<PageControl<PDT_SECURITY_INFO>> Table() const override;
    void SetUpRules() override;
    void RulesAfterLoad() override;
    void SaveRules() override;

private:
    void OnIdentityEdited();
    void OnKeyEdited();
    void ShowStoredIdentity();

    bool m_t3;
};
