#pragma once
// The Tier III timers and constants: a span row per shown field of the timer block, laid out from
// the field rows of core/digital/tier3timers.h. Every entry is corrected to its field's range and
// step when it lets go; only the fields the user changed are written back, so a hidden or
// out-of-range stored value passes through a visit unchanged.

#include "core/model/records_pdt.h"
#include "gui/pages/formpage.h"

class CSpanEdit;

class CT3TimerView : public CRecordFormPage<TIER3_TIMER_INFO> {
    Q_OBJECT
public:
    explicit CT3TimerView(const PageContext& context);
    CSpanEdit* Edit(int id) const;
    // Steps a field's edit as its up (1) or down (-1) button does.
    void StepField(int id, int direction);

protected:
    std::vector<PageControl<TIER3_TIMER_INFO>> Table() const override;
};
