#include "gui/pages/mpt/mpttimerfrms.h"

#include "core/mpt/mpttimerforms.h"

namespace {

MPT_SYSTEM_INFO& workingCopy(CMachineData& d)
{
    return d.m_mptWork;
}

} // namespace

CMptSetTimerFrm::CMptSetTimerFrm(const PageContext& context) : CRecordFormPage(context, workingCopy) {}

std::vector<PageControl<MPT_SYSTEM_INFO>> CMptSetTimerFrm::Table() const
{
    return MptTimers::TimerTable();
}

void CMptSetTimerFrm::DeclareParts(CPageSnapshot& parts)
{
    parts.Add(Record().Timers);
}

void CMptSetTimerFrm::SetUpRules()
{
    MptTimers::SetUpTimers(Form());
}

CMptSetCounterFrm::CMptSetCounterFrm(const PageContext& context) : CRecordFormPage(context, workingCopy) {}

std::vector<PageControl<MPT_SYSTEM_INFO>> CMptSetCounterFrm::Table() const
{
    return MptTimers::CounterTable();
}

void CMptSetCounterFrm::DeclareParts(CPageSnapshot& parts)
{
    parts.Add(Record().Counters);
}
