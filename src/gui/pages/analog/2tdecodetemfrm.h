#pragma once
// The 2-tone decode entries: 16 records in a strip with navigation. The rules that tie the
// controls together live in CTwoToneDecodeForm and work on the form model alone.

#include "core/analog/twotonedecodeform.h"
#include "gui/pages/recordstrippage.h"

class C2TDecodeTemFrm : public CRecordStripPage {
    Q_OBJECT
public:
    enum : int {
        IDC_TONE_A = TwoToneDecodeIds::IDC_TONE_A,
        IDC_TONE_B = TwoToneDecodeIds::IDC_TONE_B,
        IDC_SINGLE = TwoToneDecodeIds::IDC_SINGLE,
        IDC_CHOICE = TwoToneDecodeIds::IDC_CHOICE,
        IDC_ALERT = TwoToneDecodeIds::IDC_ALERT,
        IDC_TIME = TwoToneDecodeIds::IDC_TIME,
        IDC_FLAG1 = TwoToneDecodeIds::IDC_FLAG1,
        IDC_FLAG2 = TwoToneDecodeIds::IDC_FLAG2,
        IDC_FLAG3 = TwoToneDecodeIds::IDC_FLAG3,
        IDC_FLAG4 = TwoToneDecodeIds::IDC_FLAG4,
        IDC_FLAG5 = TwoToneDecodeIds::IDC_FLAG5,
    };

    explicit C2TDecodeTemFrm(CMachineData& image, QWidget* parent = nullptr);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    int GoToLength() const override { return 5; }
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
};
