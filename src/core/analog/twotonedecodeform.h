#pragma once
// The 2-tone decode page's rules on its form model: 16 entries on a tab strip with navigation.
// Each entry holds two tones (or one), a choice, an alert template, a time and five flags; the
// rules that tie the controls together work on the form model alone.

#include "core/channels/stripids.h"
#include "core/model/records_analog.h"
#include "core/pagekit/fieldbinding.h"

namespace TwoToneDecodeIds {
constexpr StripIds kStrip = StripNav::Navigated();
constexpr int GoToLabel = 1406;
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
} // namespace TwoToneDecodeIds

class CTwoToneDecodeForm : public CRecordStripForm {
public:
    CTwoToneDecodeForm(CFormModel& form, CMachineData& image);

    // The entry's rows: their layout and their fields.
    static std::vector<StripControl<TWO_TONE_DECODE_INFO>> Table();
    static const std::vector<FieldBinding<TWO_TONE_DECODE_INFO>>& Bindings();
    std::vector<StripRow> Rows() const override;
    // The second tone only with two tones.
    static void SingleToneRule(CFormModel& form);
    // Flag 4 only with an alert and a choice other than the second entry; otherwise clear.
    static void AlertRule(CFormModel& form);
    // Flag 5 switches flags 1 and 2 and the time; off clears flag 1.
    static void TimeRule(CFormModel& form);
    static void SetDefaults(CFormModel& form);
    // The time list's first entry, and the time a stored value shows.
    static QString TimeOffText();
    static constexpr int kTimeOffText = 90029;
    static QString TimeText(int stored);
    static constexpr int kTimeStep = 50;
    static constexpr double kToneLo = 288.5, kToneHi = 3106.0, kToneStep = 0.1;

    // A new choice reaches the entry shown at once.
    void OnChoiceChange();

protected:
    void LoadOwnFields(int index) override;
    void SetOwnDefaults() override;
    void EnableOwnControls(bool enable) override;
    void StoreRecord(int index, bool inUse, const QString& name,
                     const std::vector<uint16_t>& members) override;
};
