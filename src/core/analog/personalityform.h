#pragma once
// The signalling personality page's rules on its form model: 64 personalities on a strip with
// navigation. In the 5-tone set a personality names encode telegrams and selects 5-tone decode
// definitions; in the MDC set it selects 2-tone or DTMF decode entries by their position. Only
// the fields of the set are stored; the others keep their bytes. Taking a personality out of use
// moves the channels that name it to the highest personality still in use.

#include "core/analog/fivetoneforms.h"
#include "core/model/records_signalling.h"

struct ModelState;

namespace PersonalityIds {
constexpr StripIds kStrip = FiveToneIds::kStrip;
enum : int {
    IDC_PTT = 1068,
    IDC_PTT_LABEL = 1067,
    IDC_LIST2 = 1070,
    IDC_LIST2_LABEL = 1069,
    IDC_PTT_TEL1 = 1072,
    IDC_PTT_TEL1_LABEL = 1071,
    IDC_PTT_TEL2 = 1074,
    IDC_PTT_TEL2_LABEL = 1073,
    IDC_TEL3 = 1097,
    IDC_TEL3_LABEL = 1096,
    IDC_TEL4 = 1099,
    IDC_TEL4_LABEL = 1098,
    IDC_OPTION1 = 1100,
    IDC_LIST3 = 1122,
    IDC_LIST3_LABEL = 1121,
    IDC_OPTION2 = 1120,
    IDC_KIND = 1759,
    IDC_KIND_LABEL = 1758,
    IDC_ROWS_GROUP = 1101,
    IDC_PTT_GROUP = 1102,
    IDC_DECODE_GROUP = 1103,
    IDC_HEADER1 = 1087,
    IDC_HEADER2 = 1089,
};
constexpr int kRows = 6;
// Row r (0-based): its choice, the choice's label and its telegram.
constexpr int RowChoice(int r)
{
    return 1076 + 2 * r;
}
constexpr int RowLabel(int r)
{
    return 1075 + 2 * r;
}
constexpr int RowTelegram(int r)
{
    return 1090 + r;
}
constexpr int kSelections = 16;
constexpr int Selection(int i)
{
    return 1703 + i;
}
} // namespace PersonalityIds

class CPersonalityForm : public CFiveToneStripForm<PERSONALITY_INFO> {
public:
    CPersonalityForm(CFormModel& form, CMachineData& image, bool fiveToneSet, bool dtmfOnly);
    std::vector<StripControl<PERSONALITY_INFO>> Table() const override;
    bool FiveToneSet() const { return m_fiveTone; }

    // The page's caption and help topic for a model.
    static int CaptionText(const ModelState& model);
    static int HelpTopicText(const ModelState& model);

    // The PTT choice's entry 0 takes list 2 and the first PTT telegram away.
    static void PttRule(CFormModel& form);
    // A row's telegram only with the row's choice at its entry 1.
    static void RowRule(CFormModel& form, int row);
    // The selections follow the decode entries in use of the table the set (and in the MDC set
    // the decode kind) names; a disabled selection keeps its mark.
    void UpdateDecodeButtons();
    // Selection i (0-based) clicked: in the 5-tone set a second selection needs the decode
    // definitions in use to share one 5-tone system; otherwise it is cleared again, with text 3427.
    void OnSelectionClicked(int i);
    // True when the decode definitions in use name one 5-tone system (or fewer than two are in use).
    static bool DecodeDefsShareSystem(const CMachineTables& t);

protected:
    PERSONALITY_INFO& RecordAt(int index) override { return m_image.m_personalities[index]; }
    PERSONALITY_INFO NewRecord(int index) const override;
    void ShowDefaults() override;
    void RulesAfterLoad() override;
    void FillLists() override;
    void StoreFixed(int index, PERSONALITY_INFO& r) override;
    void OnRecordFreed(int number) override;

private:
    bool m_fiveTone;
};
