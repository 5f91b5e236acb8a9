#pragma once
// The digital channel edit dialog's option rules on its form model: which controls are enabled,
// which check boxes are forced on or off, which entries the scan/roaming list and the 4912 list
// offer, and when the channel leaves the roaming and scan lists. A disabled control keeps its
// value unless the rule clears it (a check box) or sets it to its first entry (a list): what a
// rule clears is what the dialog later stores.

#include "core/model/machinetables.h"
#include "core/model/modelstate.h"
#include "core/pagekit/formmodel.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace DigiEditId {
constexpr int Vox = 1027;
constexpr int ChannelSpacing = 1069;
constexpr int OnlyRx = 1283;
constexpr int Option4815 = 1285;
constexpr int Encrypt = 1339;
constexpr int TalkAround = 1352;
constexpr int Option4897 = 1353;
constexpr int LoneWork = 1357;
constexpr int PowerLevel = 1392;
constexpr int AdmitCriteria = 1393;
constexpr int RxFreq = 1394;
constexpr int TxFreq = 1395;
constexpr int TxTimeOut = 1396;
constexpr int TxTimeOutSpin = 1397;
constexpr int TotPreAlert = 1398;
constexpr int TotPreAlertSpin = 1399;
constexpr int TotReKey = 1400;
constexpr int TotReKeySpin = 1401;
constexpr int TotReset = 1402;
constexpr int TotResetSpin = 1403;
constexpr int TxContact = 1404;
constexpr int RxGroupList = 1405;
constexpr int ColorCode = 1406;
constexpr int EmerSystem = 1407;
constexpr int EmerCallIndi = 1408;
constexpr int EmerAlarmAck = 1409;
constexpr int EmerAlarmIndi = 1410;
constexpr int ScanList = 1411;
constexpr int AutoStartScan = 1412;
constexpr int Offset = 1413;
constexpr int InhibitTalkAround = 1414;
constexpr int Value5906 = 1415;
constexpr int Whisper = 1416;
constexpr int BeatShift = 1417;
constexpr int Value5906Spin = 1418;
constexpr int ColorCodeDown = 1419;
constexpr int EncryptKey = 1420;
constexpr int GpsRevert = 1421;
constexpr int PhoneSystem = 1422;
constexpr int PrivateCallType = 1423;
constexpr int Row = 1437;
constexpr int RowSpin = 1438;
constexpr int Name = 1440;
constexpr int EncryptType = 1458;
constexpr int ColorCodeDownLabel = 1464;
constexpr int TimeSlot = 1474;
constexpr int Option4894 = 1475;
constexpr int Option4909 = 1992;
constexpr int Option4912 = 1993;
constexpr int Option4910 = 1995;
constexpr int RoamEnable = 3556;
constexpr int Option5908 = 3557;
constexpr int CallType = 3572;
constexpr int Option4920 = 3665;
constexpr int TdmaMode = 3666;
constexpr int ExtendedDirectMode = 3668;
constexpr int SingleFreqRepeater = 3728;
constexpr int JobInterruption = 3768;
constexpr int SelfOrganizing = 3857;
} // namespace DigiEditId

constexpr int TEXT_LIST_NONE = 90025;
constexpr int TEXT_OPTION_4912_LIST = 4911;
constexpr int TEXT_TIME_OUT_OFF = 4882;
constexpr uint32_t ROAM_LIST_DATA_BASE = 300; // scan/roaming list entries above it are roaming lists

// What the rules read, from the record or from the controls. Frequencies in whole hertz.
struct DigiChanRuleInputs {
    uint32_t rxHz = 0;
    uint32_t txHz = 0;
    int option4894 = 0;
    bool option4897 = false;
    bool talkAround = false;
    bool onlyRx = false;
    bool singleFreqRepeater = false;
    bool extendedDirectMode = false;
    bool option4909 = false;
    bool option4910 = false;
    uint32_t option4912 = 0;
    bool roamEnable = false;
    bool tdmaMode = false;

    bool Simplex() const { return rxHz == txHz; }
    static DigiChanRuleInputs FromRecord(const CHANNEL_INFO& ch);
    static DigiChanRuleInputs FromControls(const CFormModel& form);
};

class CDigiChanRules {
public:
    using TextSource = std::function<QString(int)>;

    CDigiChanRules(CFormModel& form, CMachineTables& tables, const ModelState& model, TextSource texts);

    // The channel the dialog shows (0-based slot).
    void SetSlot(int slot) { m_slot = slot; }
    int Slot() const { return m_slot; }

    // The whole rule set, reading the record (on load) or the controls (on a user change). Only a
    // user change takes the channel out of the roaming lists: loading never changes the image.
    void UpdateControlStates(bool fromRecord);

    // The single rules.
    void AlarmAckRule();
    void EncryptionAvailabilityRule();
    void EncryptionControlsRule();
    void VoxRule();
    void LoneWorkerRule();
    void EncryptKeyRule();
    void AutoStartScanRule();
    // The time-out edit showing "off" disables the three timer edits and their spins.
    void TimeOutRule();

    // The scan list entries (data = number), with the roaming lists after them (data = 300 +
    // number) when withRoam.
    void FillScanListCombo(bool withRoam);
    // As FillScanListCombo, keeping the selected data (the first entry when it is gone).
    void RefillScanList(bool withRoam);
    // The 4912 list from its language list; restricted: never item 2 (a chosen 2 becomes 1);
    // otherwise item 2 only where the model offers it on its sub-type.
    void FillOption4912(bool restricted);
    void RefillOption4912(bool restricted);

    // The current channel leaves every roaming / scan list; a list it was the last member of is
    // freed and no channel names it any more (which sets OtherChannelsChanged).
    void RemoveFromRoamLists();
    void RemoveFromScanLists();

    // Equal frequencies at the last run.
    bool simplex = false;
    // A frequency changed while simplex: the next duplex run clears talkaround once.
    bool pendingTalkaroundReset = false;
    // Lists were freed and other channels lost their reference to them: the list page reloads.
    bool otherChannelsChanged = false;

private:
    void enable(std::initializer_list<int> ids, bool on);
    void disableAndClear(std::initializer_list<int> ids);
    void disableAndFirst(int id);
    void option4897Rule(const DigiChanRuleInputs& in);
    void userRemoveFromRoamLists(bool fromRecord);

    CFormModel& m_form;
    CMachineTables& m_t;
    const ModelState& m_model;
    TextSource m_texts;
    int m_slot = 0;
};

// A record name as text (up to its terminator).
QString ChannelNameText(const char16_t* name, int units = RECORD_NAME_UNITS);
// None (0), the scan lists in use by slot + 1, then with withRoam the roaming lists in use above
// ROAM_LIST_DATA_BASE: what a digital channel's scan/roaming list offers in its dialog and its grid.
std::vector<FormEntry> DigiScanListEntries(const CMachineTables& t, const QString& none, bool withRoam);
