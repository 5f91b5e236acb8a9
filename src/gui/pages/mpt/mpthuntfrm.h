#pragma once
// The MPT1327 hunting page: how the radio hunts for a control channel in the current system.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CMptHuntFrm : public CRecordFormPage<MPT_SYSTEM_INFO> {
    Q_OBJECT
public:
    explicit CMptHuntFrm(const PageContext& context);

protected:
    std::vector<PageControl<MPT_SYSTEM_INFO>> Table() const override;
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
    void RulesAfterLoad() override;

private:
    const ModelState& m_model;
    QString m_lastSignalLevel;
};
