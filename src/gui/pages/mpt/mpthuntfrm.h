#pragma once
// The MPT1327 hunting page: how the radio hunts for a control channel in the current system.

#include "core/mpt/mpthuntform.h"
#include "gui/pages/mpt/mptworkpage.h"

class CMptHuntFrm
    : public CCoreFormPage<CMptWorkPage<&MPT_SYSTEM_INFO::HuntA, &MPT_SYSTEM_INFO::HuntB>, MptHunt::Table> {
    Q_OBJECT
public:
    explicit CMptHuntFrm(const PageContext& context);

protected:
    void SetUpRules() override;
    void RulesAfterLoad() override;

private:
    const ModelState& m_model;
    QString m_lastSignalLevel;
};
