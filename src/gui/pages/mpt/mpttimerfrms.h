#pragma once
// The MPT1327 timers and counters pages: twin form pages over one 16-byte block each.

#include "gui/pages/mpt/mptworkpage.h"

class CMptSetTimerFrm : public CMptWorkPage<&MPT_SYSTEM_INFO::Timers> {
    Q_OBJECT
public:
    using CMptWorkPage::CMptWorkPage;

protected:
    std::vector<PageControl<MPT_SYSTEM_INFO>> Table() const override;
    void SetUpRules() override;
};

class CMptSetCounterFrm : public CMptWorkPage<&MPT_SYSTEM_INFO::Counters> {
    Q_OBJECT
public:
    using CMptWorkPage::CMptWorkPage;

protected:
    std::vector<PageControl<MPT_SYSTEM_INFO>> Table() const override;
};
