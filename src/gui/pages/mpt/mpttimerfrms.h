#pragma once
// The MPT1327 timers and counters pages: twin form pages over one 16-byte block each.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CMptSetTimerFrm : public CRecordFormPage<MPT_SYSTEM_INFO> {
    Q_OBJECT
public:
    explicit CMptSetTimerFrm(const PageContext& context);

protected:
    std::vector<PageControl<MPT_SYSTEM_INFO>> Table() const override;
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
};

class CMptSetCounterFrm : public CRecordFormPage<MPT_SYSTEM_INFO> {
    Q_OBJECT
public:
    explicit CMptSetCounterFrm(const PageContext& context);

protected:
    std::vector<PageControl<MPT_SYSTEM_INFO>> Table() const override;
    void DeclareParts(CPageSnapshot& parts) override;
};
