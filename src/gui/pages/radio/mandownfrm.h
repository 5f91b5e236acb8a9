#pragma once
// The man-down alarm and, where the radio stores it, the static emergency alarm: the last seven
// fields of the block whose first six belong to the lone-worker settings. Only the fields the user
// changed are written, so a lone-worker change made elsewhere is never overwritten.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CManDownFrm : public CRecordFormPage<MAN_DOWN_INFO> {
    Q_OBJECT
public:
    enum : int {
        IDC_MAN_DOWN = 1879,
        IDC_DELAY = 1170,
        IDC_PRE_ALERT = 1173,
        IDC_PROPORTION = 1952,
        IDC_STATIC = 3524,
        IDC_STATIC_DELAY = 1175,
        IDC_STATIC_PRE_ALERT = 1177,
    };
    explicit CManDownFrm(const PageContext& context);
    // Each switch opens its own times (their values are still saved when it is off).
    static void SwitchRules(CFormModel& form);
    // The static emergency controls, for radios that store them.
    static void ShowStatic(CFormModel& form, bool shown);

protected:
    std::vector<PageControl<MAN_DOWN_INFO>> Table() const override;
    void SetUpRules() override;
    void RulesAfterLoad() override { SwitchRules(Form()); }
};
