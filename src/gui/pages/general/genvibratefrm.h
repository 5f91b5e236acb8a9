#pragma once
// The vibration settings: a master switch and four occasions, which count only with the switch on.

#include "gui/pages/general/genformpage.h"

class CGenVibrateFrm : public CGenFormPage<GEN_VIBRATE_INFO> {
    Q_OBJECT
public:
    enum : int {
        IDC_VIBRATE = 1140,
        IDC_CALL_ALERT = 1342,
        IDC_CALLED_IN = 1857,
        IDC_MSG_RECEIVE = 1858,
        IDC_EMERGENCY_RECEIVE = 1859
    };
    explicit CGenVibrateFrm(const PageContext& context);
    // The occasions only with the switch on; off clears them.
    static void VibrateRule(CFormModel& form);

protected:
    std::vector<PageControl<GEN_VIBRATE_INFO>> Table() const override;
    void SetUpRules() override
    {
        On(IDC_VIBRATE, [this] { VibrateRule(Form()); });
    }
    void RulesAfterLoad() override { VibrateRule(Form()); }
};
