#pragma once
// The 2-tone decode entries: 16 records in a strip with navigation. Each entry holds two tones
// (or one), a choice, an alert template, a time and five flags; the rules that tie the controls
// together work on the form model alone.

#include "core/model/records_analog.h"
#include "core/pagekit/fieldbinding.h"
#include "gui/pages/recordstrippage.h"

class CMachineData;

class C2TDecodeTemFrm : public CRecordStripPage {
    Q_OBJECT
public:
    enum : int {
        IDC_TONE_A = 1602,
        IDC_TONE_A_LABEL = 1600,
        IDC_TONE_A_SPIN = 1601,
        IDC_TONE_B = 1386,
        IDC_TONE_B_LABEL = 1603,
        IDC_TONE_B_SPIN = 1604,
        IDC_SINGLE = 1607,
        IDC_SINGLE_LABEL = 1606,
        IDC_CHOICE = 1614,
        IDC_CHOICE_LABEL = 1605,
        IDC_ALERT = 1069,
        IDC_ALERT_LABEL = 1608,
        IDC_TIME = 1612,
        IDC_TIME_LABEL = 1611,
        IDC_TIME_SPIN = 1613,
        IDC_FLAG1 = 1283,
        IDC_FLAG2 = 1284,
        IDC_FLAG3 = 1285,
        IDC_FLAG4 = 1609,
        IDC_FLAG5 = 1610,
    };

    explicit C2TDecodeTemFrm(QWidget* parent = nullptr);

    // The alert list offers the user alert templates in use; the shown entry's alert is selected
    // again (the first entry when its template is not offered).
    void FillAlertTemplateCombo();

    static const std::vector<FieldBinding<TWO_TONE_DECODE_INFO>>& Bindings();
    // The second tone only with two tones.
    static void SingleToneRule(CFormModel& form);
    // Flag 4 only with an alert and a choice other than the second entry; otherwise clear.
    static void AlertRule(CFormModel& form);
    // Flag 5 switches flags 1 and 2 and the time; off clears flag 1.
    static void TimeRule(CFormModel& form);
    static void SetDefaults(CFormModel& form);

protected:
    std::vector<FormItem> RecordControls() const override;
    void SetUpRecords() override;
    bool IsRecordUsed(int n) const override;
    void LoadRecordFields(int n) override;
    void SaveRecordFields(int n) override;
    void FreeRecord(int n) override;
    void SetRecordDefaults() override;
    void OnRecordLoaded() override;

private:
    TWO_TONE_DECODE_INFO& record(int n) const;
    CMachineData* m_image;
};
