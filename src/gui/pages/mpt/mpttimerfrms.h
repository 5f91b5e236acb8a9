#pragma once
// The MPT1327 timers and counters pages: twin form pages over one 16-byte block each, their tables
// and rules in core.

#include "core/mpt/mpttimerforms.h"
#include "gui/pages/mpt/mptworkpage.h"

class CMptSetTimerFrm : public CCoreFormPage<CMptWorkPage<&MPT_SYSTEM_INFO::Timers>, MptTimers::TimerTable,
                                             MptTimers::SetUpTimers> {
    Q_OBJECT
public:
    using CCoreFormPage::CCoreFormPage;
};

class CMptSetCounterFrm
    : public CCoreFormPage<CMptWorkPage<&MPT_SYSTEM_INFO::Counters>, MptTimers::CounterTable> {
    Q_OBJECT
public:
    using CCoreFormPage::CCoreFormPage;
};
