#pragma once
// The emergency systems of the four signalling kinds on one strip engine: 32 systems per table,
// eight tabs, an in-use box, and one set of controls for the system shown. A variant is data: its
// table, which fields it shows, its lists, its defaults, whether the table keeps a system in use.
// Fields a variant does not show are no controls: a system keeps them as stored, and a system
// taken into use gets the variant's defaults for them.

#include "core/channels/stripids.h"
#include "core/model/modelstate.h"
#include "core/model/records_emergency.h"
#include "core/pagekit/fieldbinding.h"
#include "core/pagekit/pagecontrol.h"

#include <QStringList>

#include <vector>

enum class EmergencyVariant : uint8_t { Digital, Mdc, FiveTone, Analog };

namespace EmergencyIds {
constexpr StripIds kStrip = StripNav::Navigated();
enum : int {
    IDC_NAME = 1124,
    IDC_NAME_LABEL = 1123,
    IDC_CHANNEL = 1126,
    IDC_CHANNEL_LABEL = 1125,
    IDC_TYPE = 1128,
    IDC_TYPE_LABEL = 1127,
    IDC_MODE = 1131,
    IDC_MODE_LABEL = 1130,
    IDC_CHOICE4008 = 1133,
    IDC_CHOICE4008_LABEL = 1132,
    IDC_COUNT = 1137, // Value4011
    IDC_COUNT_SPIN = 1135,
    IDC_COUNT_LABEL = 1136,
    IDC_REPEAT = 1139, // Value4012, a list spin
    IDC_REPEAT_SPIN = 1140,
    IDC_REPEAT_LABEL = 1138,
    IDC_VALUE4013 = 1142,
    IDC_VALUE4013_SPIN = 1143,
    IDC_VALUE4013_LABEL = 1141,
    IDC_PTT_ID = 1183,
    IDC_PTT_ID_LABEL = 1182,
    IDC_TELEGRAM = 1160,
    IDC_TELEGRAM_LABEL = 1159,
    IDC_OPTION4018 = 1153,
    IDC_OPTION4019 = 1154,
    IDC_MONITOR = 1992, // bOption1711
};
} // namespace EmergencyIds

// The edit, spin and label of a seconds field, and its caption: the variants place them apart.
struct SecondsControls {
    int edit, spin, label, text;
};

struct EmergencyVariantInfo {
    EMERGENCY_SYSTEM_INFO (CMachineTables::*table)[MAX_EMERGENCY_SYSTEMS];
    const char* tabFormat;
    bool keepLastInUse;
    std::vector<uint32_t> typesRemoved = {}; // entries of the type list (by data) the variant does not offer
    int modeText;
    int modes; // entries of the mode list
    std::vector<uint32_t> modesRemoved = {};
    SecondsControls seconds14{}, seconds15{}; // seconds15.edit 0: not shown
};
const EmergencyVariantInfo& VariantInfo(EmergencyVariant v);

class CEmergencySystemForm : public CRecordStripForm {
public:
    CEmergencySystemForm(CFormModel& form, CMachineData& image, const ModelState& model, EmergencyVariant v);

    EmergencyVariant Variant() const { return m_variant; }
    const std::vector<FieldBinding<EMERGENCY_SYSTEM_INFO>>& Fields() const { return m_fields; }
    // The controls of the variant that show a field, with their labels and spins.
    const std::vector<int>& RecordControls() const { return m_controls; }
    // The rows of the variant's fields: their layout and their bindings.
    std::vector<StripRow> Rows() const override;
    // A system of the variant taken into use at index, before the controls' defaults.
    EMERGENCY_SYSTEM_INFO NewSystem(int index) const;

    // User actions.
    void OnTypeSelected();
    void OnModeSelected();
    void OnCountEdited();
    void OnSystemNameFocus();
    // The name checks when the name edit lets go; false when the old name came back.
    bool OnSystemNameFocusLost();
    // The PTT ID edit let go: three hex digits 001..EEE.
    void OnPttIdEdited();

    // The digital channels a digital system may use: in use, not receive-only, a group contact.
    static std::vector<FormEntry> DigitalChannelEntries(const CMachineTables& t, const QString& noneText);
    // An MDC PTT ID as shown: its last three hex digits, upper case.
    static QString PttIdText(uint16_t value);
    // A typed PTT ID: the last three characters read as hex, brought into 0x001..0xEEE.
    static uint16_t PttIdValue(const QString& text);

protected:
    void LoadOwnFields(int index) override;
    void SetOwnDefaults() override;
    void EnableOwnControls(bool enable) override;
    void StoreRecord(int index, bool inUse, const QString&, const std::vector<uint16_t>&) override;
    bool MayTakeIntoUse() override;
    void OnRecordFreed(int number) override { ClearChannelMarks(number); }
    void OnRecordTaken(int number) override { ClearChannelMarks(number); }

private:
    EMERGENCY_SYSTEM_INFO& System(int index) const { return (m_image.*m_info.table)[index]; }
    bool Shows(int id) const;
    void FillLists();
    void FillModeList(bool full);
    void ModeRule(bool correct);
    void TypeRule(bool enable);
    // The mode and type rules after a load (no corrections) or a user's choice.
    void ApplyRules(bool correct);
    void ClearChannelMarks(int number);

    const ModelState& m_model;
    EmergencyVariant m_variant;
    const EmergencyVariantInfo& m_info;
    std::vector<StripControl<EMERGENCY_SYSTEM_INFO>> m_table;
    std::vector<FieldBinding<EMERGENCY_SYSTEM_INFO>> m_fields;
    std::vector<int> m_controls;
    int m_nameRecord = -1;
    QString m_nameBefore;
    uint32_t m_lastType = 2;
};
