#pragma once
// The MPT1327 hunting page: how the radio hunts for a control channel in the current system.

#include "gui/pages/mpt/mptworkpage.h"

class CMptHuntFrm : public CMptWorkPage<&MPT_SYSTEM_INFO::HuntA, &MPT_SYSTEM_INFO::HuntB> {
    Q_OBJECT
public:
    explicit CMptHuntFrm(const PageContext& context);

protected:
    std::vector<PageControl<MPT_SYSTEM_INFO>> Table() const override;
    void SetUpRules() override;
    void RulesAfterLoad() override;

private:
    const ModelState& m_model;
    QString m_lastSignalLevel;
};
