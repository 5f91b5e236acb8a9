#pragma once
// The vibration settings: a master switch and four occasions, which count only with the switch on.

#include "core/model/records_general.h"
#include "core/pagekit/fieldbinding.h"
#include "gui/pages/formpage.h"

class CMachineData;

class CGenVibrateFrm : public CFormPage {
    Q_OBJECT
public:
    enum : int {
        IDC_VIBRATE = 1140,
        IDC_CALL_ALERT = 1342,
        IDC_CALLED_IN = 1857,
        IDC_MSG_RECEIVE = 1858,
        IDC_EMERGENCY_RECEIVE = 1859,
    };

    explicit CGenVibrateFrm(QWidget* parent = nullptr);

    static const std::vector<FieldBinding<GEN_VIBRATE_INFO>>& Bindings();
    // The occasions only with the switch on; off clears them.
    static void VibrateRule(CFormModel& form);

protected:
    std::vector<FormItem> Controls() const override;
    void SetUpForm() override;
    void LoadFromImage() override;
    void SaveToImage() override;

private:
    CMachineData* m_image;
};
