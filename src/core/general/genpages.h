#pragma once
// The rules of the general-settings pages for audio, microphone, passwords, miscellaneous options,
// display and the radio's display language, on their form models. Each page is one table of
// control rows over the general settings (or the identity block) plus the rules below; the pages
// only bind them to widgets.
//
// Page fields and the record fields that hold them:
//   audio:  levels L1..L4; select 1 A1, select 2 A2 (shown minus 1), external tone volume A3 (shown
//           minus 1), select 3 A4, auto adjust F1, voice recording A5, voice recognition F2,
//           environment F3; select 4 Misc.AudioOptA7, audio option Misc.AudioFlagF4, zones
//           Misc.AudioValueV1/V2, speaker Misc.AudioOptA8, broadcast time Time.T4.
//   misc:   PEI option MiscOpt1, check MiscFlag1, hidden time MiscValue1, shortcut change MiscFlag2,
//           status modes MiscOpt2/3, contacts ContactRef1/2, status messages StatusRef1/2, phone
//           online/offline/destination MiscValue2/3/4, keyboard dial MiscFlag3, tones MiscOpt4/5,
//           user type MiscOpt6, dispatcher MiscFlag4, back-loaded repeater MiscFlag5, automatic mode
//           switch MiscFlag6, azimuth and distance MiscFlag7, emergency period MiscOpt7,
//           pre-emergency time MiscOpt8, reported ID MiscId, mode detection time MiscValue5.
//   display: first byte Opt1, option 1 Opt2, mode Opt3 (shown minus 1), option 2 Opt4, level Opt5
//           (shown minus 1), time DisplayTime, hidden time Opt6, power-on text WelcomeText, custom
//           screen F1, bitmap F2, option F3, power-on text switch F4, gateway Misc.DigiFlag2; the
//           gateway texts are the image's mobile texts.

#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <functional>
#include <vector>

using GenRec = GENERAL_SETTINGS_INFO;
using GenMessage = std::function<void(int textNumber)>;

// A fixed UTF-16 text of a block: read up to its first 0x0000 or 0xFFFF unit within the field,
// written with its terminator inside the field, never past it.
QString FixedText(const char16_t* field, int units);
void StoreFixedText(char16_t* field, int units, const QString& text);
template <class Block, size_t N>
FieldBinding<GenRec> BindGenText(Block GenRec::*block, char16_t (Block::*field)[N])
{
    return BindText<GenRec>(
        0, [block, field](const GenRec& r) { return FixedText((r.*block).*field, int(N)); },
        [block, field](GenRec& r, const QString& text) { StoreFixedText((r.*block).*field, int(N), text); });
}

// Entries "first" .. "last" in decimal, data = index.
std::vector<QString> DecimalEntries(int first, int last, int step = 1);
// Shows or hides each control.
void ShowControls(CFormModel& form, std::initializer_list<int> ids, bool visible);

// ---- audio ----
namespace GenAudioIds {
constexpr int Level[4] = {3471, 3469, 3473, 3478};
constexpr int LevelSpin[4] = {3472, 3470, 3477, 3479};
constexpr int LevelLabel[4] = {3467, 3468, 3482, 3480};
constexpr int Select1 = 1068, Select2 = 1067, Select3 = 1201, Select4 = 1033, ExtTone = 1070;
constexpr int ExtToneLabel = 1110, Recording = 3774, RecordingLabel = 3773;
constexpr int AutoAdjust = 3699, Broadcast = 3722, Recognition = 3777, Environment = 3794, Option = 3481;
constexpr int SpeakerGroup = 3588, Speaker = 3519, SpeakerLabel = 3520;
constexpr int Zone1 = 3474, Zone1Label = 3475, Zone2 = 1069, Zone2Label = 3476;
constexpr int Box = 1898, Close = 1894, Help = 1043;
} // namespace GenAudioIds

// A level as shown: the stored value minus 42.
constexpr int AudioLevelShown(int stored)
{
    return stored - 42;
}
std::vector<PageControl<GenRec>> GenAudioTable();
// Lists, captions and what the model shows; the zone lists from the zones in use.
void GenAudioSetUp(CFormModel& form, const ModelState& model, const CMachineTables& image);
// The zone lists from the zones in use, the stored zones selected (none when a zone is gone).
void GenAudioFillZones(CFormModel& form, const CMachineTables& image);

// ---- microphone ----
namespace GenMicIds {
constexpr int Gain[4] = {1095, 1098, 1105, 1107};
constexpr int GainSpin[4] = {1096, 1099, 1106, 1108};
constexpr int GainLabel[4] = {1089, 1090, 1109, 1110};
constexpr int InSource = 1093, OutSource = 1094, AnaAutoGain = 1091, DigiAutoGain = 1092;
constexpr int DeNoise = 3897, Agc = 3836, AgcLevel = 3523, AgcLevelLabel = 3524;
constexpr int MicGroup = 3589, Mic = 3521, MicLabel = 3522;
constexpr int Box = 1902, Close = 1894, Help = 1043;
} // namespace GenMicIds

// Portables show gains in whole steps (stored - 42), the mobiles in half steps ((stored - 42) / 2);
// the stored value is kept in integer half steps, never rounded through a fraction.
std::vector<PageControl<GenRec>> GenMicTable(bool mobile);
void GenMicSetUp(CFormModel& form, bool mobile);
// The target level only with the automatic gain control on.
void GenMicAgcRule(CFormModel& form);

// ---- passwords ----
namespace GenPasswordIds {
struct PasswordGroup {
    int box, check, edit, label, confirm, message;
};
// Read/write, radio, active, channel edit: the order on the page.
constexpr PasswordGroup kGroups[4] = {{3575, 1034, 1035, 1115, 1036, 80054},
                                      {3649, 1114, 1028, 1023, 1033, 80056},
                                      {3576, 1037, 1038, 1116, 1039, 80055},
                                      {3577, 1040, 1041, 1117, 1042, 80082}};
constexpr int ReadWrite = 0, Radio = 1, Active = 2, ChannelEdit = 3;
// Said when a group switched on without a password is switched off again.
constexpr int kEmptyPasswordText = 99162;
constexpr int Close = 1894, Help = 1043;
} // namespace GenPasswordIds

// The characters a password takes, in both of its edits.
inline constexpr const char* kPasswordChars =
    "0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM";
QString PasswordCharacters();
struct PasswordEntry {
    bool on = false;
    QString password;
    QString confirmation;
};
// The group that fails the test first, in the order read/write, active, radio, channel edit (the
// order the radio asks them in); -1 when every switched-on group has agreeing entries.
int FirstFailingPasswordGroup(const PasswordEntry (&groups)[4]);

class CGenPasswordForm {
public:
    CGenPasswordForm(CFormModel& form, GenRec& record, GenMessage message = {});
    static std::vector<PageControl<GenRec>> Table();
    // Captions, length limits and the groups the model shows.
    void SetControlTexts(const ModelState& model);
    void LoadFromImage();
    // The test: failed groups show the stored state again, an empty password switches its group
    // off (and says so), and the first failure is reported. False when any group failed.
    bool RunTest();
    // The test, then (only when it passes) the switches changed and the passwords of the groups
    // that passed; on failure nothing at all is written.
    bool SaveToImage();
    void UpdateGroupEnable(int group);

private:
    // Where a group's switch and password live.
    struct Stored {
        uint8_t& on;
        char16_t* text;
    };
    Stored stored(int group);
    void resetGroup(int group);

    CFormModel& m_form;
    GenRec& m_record;
    GenMessage m_message;
};

// ---- miscellaneous ----
namespace GenMiscIds {
constexpr int HighList = 3517, LowList = 3518, HighLabel = 3508, LowLabel = 3511, PowerGroup = 1494;
constexpr int HighEdit = 3510, HighSpin = 3509, LowEdit = 3512, LowSpin = 3513;
// The edits' own labels (the lists' labels name the same powers on the portables).
constexpr int HighEditLabel = 3501, LowEditLabel = 3502;
constexpr int MiscCheck = 3668, MiscGroup = 1495, Shortcut = 3698, KeyboardDial = 3763, Dispatcher = 3775;
constexpr int Backloaded = 3776, Azimuth = 3874, AzimuthGroup = 3873;
constexpr int Tone1 = 3737, Tone2 = 3738, Tone1Label = 1953, Tone2Label = 1954, ToneGroup = 3736;
constexpr int StatusGroup = 1007;
constexpr int OnMode = 3519, OffMode = 3520, OnModeLabel = 3707, OffModeLabel = 3708;
constexpr int OnContact = 3521, OffContact = 3522, OnContactLabel = 3709, OffContactLabel = 3710;
constexpr int OnStatus = 3523, OffStatus = 3524, OnStatusLabel = 3711, OffStatusLabel = 3712;
constexpr int OnPreview = 3713, OffPreview = 3714;
constexpr int ModeGroup = 1852, AutoMode = 3869, DetectTime = 3872, DetectSpin = 3650, DetectLabel = 3870;
constexpr int PhoneGroup = 1008, DestId = 3806, DestSpin = 3807, DestLabel = 3805;
constexpr int Online = 3809, OnlineSpin = 3812, OnlineLabel = 3808;
constexpr int Offline = 3811, OfflineSpin = 3813, OfflineLabel = 3810;
constexpr int Pei = 3516, PeiLabel = 3515, PeiLabel2 = 3514;
constexpr int HiddenTime = 1218, HiddenTimeSpin = 1214, HiddenTimeLabel = 1217;
constexpr int UserType = 3770, UserTypeLabel = 3771;
constexpr int Period = 3782, PeriodSpin = 3783, PeriodLabel = 3781;
constexpr int PreTime = 3785, PreTimeSpin = 3786, PreTimeLabel = 3784;
constexpr int ReportId = 3788, ReportIdSpin = 3789, ReportIdLabel = 3787;
constexpr int Close = 1066, Help = 1043;
} // namespace GenMiscIds

// Transmit power. Portables store a code 4 x watts - 1 from a list (1.0 .. 4.0 W, and up to 5.0 W
// on band 0); the mobiles store whole watts up to their limit.
struct PortablePower {
    const char* text;
    uint8_t code;
    bool band0Only;
};
extern const PortablePower kPortablePowers[9];
// The codes a portable of that band takes.
bool PortablePowerValid(int code, int freqNo);
// The highest power a mobile takes, in whole watts, by its power class, band and the two power
// markers; 0 for a portable.
int MobilePowerLimit(PowerClass power, int freqNo, bool mobile50W, bool mobile45W);
// Whether a radio of an early hardware revision takes that power (whole watts): the read/write
// dialog refuses a transfer otherwise, and the page warns when such a power is chosen.
bool EarlyRevisionTakesPower(int watts);

class CGenMiscForm {
public:
    // powerLimit: the mobiles' upper limit (MobilePowerLimit); 0 on a portable.
    CGenMiscForm(CFormModel& form, const CMachineTables& image, const ModelState& model, int powerLimit,
                 GenMessage message = {});
    std::vector<PageControl<GenRec>> Table() const;
    void SetControlTexts();
    // After the table's fields: power corrections shown (never written until the user changes
    // power), the contact and status lists, enable rules.
    void RulesAfterLoad();
    // The power pair the user changed.
    void SaveRules(GenRec& record);

    void OnHighPowerList();
    void OnLowPowerList();
    void OnHighPowerEdit();
    void OnLowPowerEdit();
    void OnStatusMode(int which); // 0 power-on, 1 power-off
    void OnStatusMessage(int which);
    void OnUserType();
    void OnAutoModeSwitch();
    // The preview of a status message: its text when the number names a message in use, else
    // empty (never an index from an empty list's stored 65535).
    QString StatusMessageText(uint32_t number) const;
    // The spins of the mobile power edits follow each other; the page gives them to its widgets.
    struct Range {
        int spin;
        int lo, hi;
    };
    std::vector<Range> PowerSpinRanges() const;

private:
    bool mobile() const { return m_powerLimit > 0; }
    void fillContactStatusLists();
    // Once per change: an edit left again with the same value (the message itself takes the focus
    // away) says nothing more. last holds the value that edit was last checked or loaded with.
    void warnEarlyRevision(int watts, int& last);

    CFormModel& m_form;
    const CMachineTables& m_image;
    ModelState m_model;
    int m_powerLimit;
    GenMessage m_message;
    int m_checkedHigh = -1;
    int m_checkedLow = -1;
};

// ---- display ----
namespace GenLcdIds {
constexpr int FirstByte = 1063, Option1 = 1029, Mode = 1030, Option2 = 1031, Level = 1032, Time = 1033;
constexpr int HiddenTime = 1034, PowerOnText = 1145, CustomScreen = 1055, Bitmap = 1036, LcdOption = 1869;
constexpr int PowerOnChar = 3793, Gateway = 3854;
constexpr int GatewayEdit[4] = {1146, 1147, 1148, 1149};
constexpr int GatewayLabel[4] = {1056, 1057, 1058, 1059};
constexpr int ModeLabel = 1019, LevelLabel = 1052, TimeLabel = 1050, TextLabel = 1054;
constexpr int FirstByteLabel = 1016, Option1Label = 1049, Option2Label = 1051, HiddenTimeLabel = 1053;
constexpr int Box = 1900, Close = 1894, Help = 1043;
} // namespace GenLcdIds

std::vector<PageControl<GenRec>> GenLcdTable(const ModelState& model);
void GenLcdSetUp(CFormModel& form, const ModelState& model);
// The gateway texts live in a block of their own.
void GenLcdLoadGateway(CFormModel& form, const GEN_MOBILE_TEXT_INFO& texts);
void GenLcdSaveGateway(const CFormModel& form, GEN_MOBILE_TEXT_INFO& texts);
// What the mode, the power-on switch and the gateway switch open.
void GenLcdRules(CFormModel& form);

// ---- radio language ----
namespace GenLanguageIds {
constexpr int Languages = 1333, Label = 1037, Strings = 3566, Box = 1901, Close = 1894, Help = 1043;
}
// The display languages a model's radio offers: text number and language code.
std::vector<std::pair<int, uint8_t>> RadioLanguages(const ModelState& model);
std::vector<PageControl<RADIO_IDENT_INFO>> GenLanguageTable();
void GenLanguageSetUp(CFormModel& form, const ModelState& model);
