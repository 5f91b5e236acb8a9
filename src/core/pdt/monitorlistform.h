#pragma once
// The 32 PDT monitor group lists on the trunking list strip: a list kind (kind 1 keeps members,
// picked from the PDT group contacts in ascending order; kind 0 is in use without members). A
// list that goes free leaves the PDT group lists that hold it, and the selection its freed lists.

#include "core/pdt/trunklistform.h"

namespace MonitorListIds {
constexpr int KindLabel = 3715;
constexpr int Kind = 3714;
constexpr int FilterLabel = 1957;
} // namespace MonitorListIds

const StripParams& MonitorListStrip();

class CPdtMonitorListForm : public CTrunkListForm {
public:
    CPdtMonitorListForm(CFormModel& form, CMachineData& image);

    // The kind box changed: the member controls follow it.
    void OnKindChanged() { ApplyKindRule(); }

protected:
    bool Offered(uint16_t value) const override;
    int ListKind() const override;
    void LoadOwnFields(int index) override;
    void SetOwnDefaults() override { m_form.SetCurSel(MonitorListIds::Kind, 1); }
    void EnableOwnControls(bool enable) override;
    void UpdateOwnButtons() override { ApplyKindRule(); }
    void OnRecordFreed(int number) override;

private:
    void ApplyKindRule();
};
