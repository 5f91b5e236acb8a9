#include "gui/pages/mpt/mpttimerfrms.h"

#include "core/mpt/mpttimerforms.h"
#include "gui/controls/subedit.h"

namespace {

MPT_SYSTEM_INFO& workingCopy(CMachineData& d)
{
    return d.m_mptWork;
}

void digitsOnly(CFormPage& page, const std::vector<PageControl<MPT_SYSTEM_INFO>>& table)
{
    for (const auto& row : table)
        if (row.item.kind == FormItemKind::Edit)
            if (auto* edit = qobject_cast<CSubEdit*>(page.ControlWidget(row.item.id)))
                edit->SetAllowedChars(QStringLiteral("0123456789"), false);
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
    digitsOnly(*this, MptTimers::TimerTable());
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

void CMptSetCounterFrm::SetUpRules()
{
    digitsOnly(*this, MptTimers::CounterTable());
}
