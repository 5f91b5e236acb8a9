/*
 * Passes the MptTimers tables to the two pages; the timers page also has rules to set up.
 */
#include "gui/pages/mpt/mpttimerfrms.h"

#include "core/mpt/mpttimerforms.h"

std::vector<PageControl<MPT_SYSTEM_INFO>> CMptSetTimerFrm::Table() const
{
    return MptTimers::TimerTable();
}

void CMptSetTimerFrm::SetUpRules()
{
    MptTimers::SetUpTimers(Form());
}

std::vector<PageControl<MPT_SYSTEM_INFO>> CMptSetCounterFrm::Table() const
{
    return MptTimers::CounterTable();
}
