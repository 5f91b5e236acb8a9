#pragma once
// General settings, alerts, keys, menu and accessories of the radio data image.

#include <cstdint>

constexpr int EMBEDDED_MSGS = 6;
constexpr int TIME_ENTRIES = 4;
constexpr int CHANNEL_SELECTIONS = 3;
constexpr int ALERT_TEMPLATES = 8;
constexpr int ALERT_TEMPLATE_TONES = 14;
constexpr int ACCESSORY_ENTRIES = 7;
constexpr int CALL_KEYS = 6;
constexpr int SHORTCUT_KEYS = 9;
constexpr int MENU_SWITCHES = 63; // M0 (a value) and M1..M62
constexpr int PASSWORD_UNITS = 9; // 8 characters and a terminator

struct GEN_LCD_INFO {
    uint8_t Opt1;
    uint8_t Opt2;        // 0..3
    uint8_t Opt3;        // 0..3
    uint8_t Opt4;        // 0..15
    uint8_t Opt5;        // 0..15
    uint8_t DisplayTime; // a multiple of 5
    uint8_t Opt6;
    char16_t WelcomeText[17];
    uint8_t F1;
    uint8_t F2;
    uint8_t F3;
    uint8_t F4; // stored inverted
    uint8_t F5; // stored inverted
    bool operator==(const GEN_LCD_INFO&) const = default;
};

struct GEN_TIME_ENTRY {
    uint8_t Enable; // saved as 0
    uint8_t ByteA;
    uint8_t Flag;
    uint8_t ByteB;
    uint8_t ByteC;
    uint8_t AlertTemplate; // user-defined alert template 1..8
    char16_t Text[17];
    bool operator==(const GEN_TIME_ENTRY&) const = default;
};

struct GEN_TIME_INFO {
    uint8_t bShowTime;
    uint8_t TimeFormat; // 0..1
    uint8_t bShowDate;
    uint8_t DateFormat; // 0..3
    uint8_t T4;         // shown on the audio page
    GEN_TIME_ENTRY Entries[TIME_ENTRIES];
    bool operator==(const GEN_TIME_INFO&) const = default;
};

// IntExtMic, Agc and AGCTargetLevel of the same page live in GEN_MISC_INFO.
struct GEN_MIC_INFO {
    uint8_t InMicSource;  // 0..1
    uint8_t OutMicSource; // 0..1
    uint8_t DigiIntMicGain;
    uint8_t DigiExtMicGain;
    uint8_t AnaIntMicGain;
    uint8_t AnaExtMicGain;
    uint8_t bAnaMicAutoGain;
    uint8_t bDigiMicAutoGain;
    uint8_t bDeNoise; // stored inverted
    bool operator==(const GEN_MIC_INFO&) const = default;
};

// ChannelEditEnable and PasChanEdit of the same page live in GEN_MISC_INFO.
struct GEN_PASSWORD_INFO {
    uint8_t bPasEnableRadio;
    uint8_t bPasEnableRW;
    uint8_t bPasEnableActive;
    char16_t PasRadio[PASSWORD_UNITS];
    char16_t PasRW[PASSWORD_UNITS];
    char16_t PasActive[PASSWORD_UNITS];
    bool operator==(const GEN_PASSWORD_INFO&) const = default;
};

struct GEN_CHAN_SELECTION {
    uint8_t Zone;     // 0-based zone record index, 255 none
    uint16_t Channel; // channel number, 0xFFFF none
    bool operator==(const GEN_CHAN_SELECTION&) const = default;
};

struct GEN_CHAN_INFO {
    uint8_t ChanFlag;
    uint8_t ChanOpt; // 0..3
    uint8_t ChanByte;
    GEN_CHAN_SELECTION Selections[CHANNEL_SELECTIONS]; // the third is stored in its own node
    bool operator==(const GEN_CHAN_INFO&) const = default;
};

struct GEN_DATE_TIME {
    uint16_t Year; // full year; the file keeps year - 2000
    uint8_t Month; // 1..12
    uint8_t Day;
    uint8_t Hour;
    uint8_t Minute;
    bool operator==(const GEN_DATE_TIME&) const = default;
};

struct GEN_DATE_RANGE_INFO {
    uint8_t Flag1;
    uint8_t Flag2;
    GEN_DATE_TIME Start;
    GEN_DATE_TIME End;
    bool operator==(const GEN_DATE_RANGE_INFO&) const = default;
};

struct GEN_RESERVED8_INFO {
    uint8_t R1; // 2-bit values R1..R3
    uint8_t R2;
    uint8_t R3;
    uint8_t R4; // flag
    bool operator==(const GEN_RESERVED8_INFO&) const = default;
};

// L3 and L4 are stored with GEN_MISC_INFO's node, the rest in the audio node.
struct GEN_AUDIO_INFO {
    uint8_t L1; // levels, shown as value - 42
    uint8_t L2;
    uint8_t L3; // at most 62
    uint8_t L4; // at most 62
    uint8_t A1; // 0..9
    uint8_t A2;
    uint8_t A3; // 0..9
    uint8_t A4;
    uint8_t F1; // stored inverted
    uint8_t A5; // 1..3
    uint8_t F2;
    uint8_t F3; // stored inverted
    bool operator==(const GEN_AUDIO_INFO&) const = default;
};

struct GEN_RESERVED11_INFO {
    uint8_t S1;
    uint8_t S2; // flag
    bool operator==(const GEN_RESERVED11_INFO&) const = default;
};

struct GEN_VOX_INFO {
    uint8_t bVox;
    uint8_t bCancel;
    uint8_t bVoxProceedTone;
    uint8_t bNoVoxWhenRx;
    uint8_t VoxGainLevel; // 1 and up
    uint8_t VoxKeepTime;
    bool operator==(const GEN_VOX_INFO&) const = default;
};

struct GEN_VIBRATE_INFO {
    uint8_t bVibrate;
    uint8_t bCallAlert;
    uint8_t bCalledIn;
    uint8_t bMsgReceive;
    uint8_t bEmergencyReceive;
    bool operator==(const GEN_VIBRATE_INFO&) const = default;
};

// GPSMode belongs to the digital signalling settings.
struct GPS_INFO {
    uint8_t GpsOn; // mirrors g_bGpsFlag
    uint8_t bGpsBatterySave;
    uint8_t bGpsReportStatue;
    uint8_t bGpsErrorReport;
    uint8_t bGpsTxIOffReport;
    uint8_t bGpsTxIOnReport;
    uint8_t bGpsLowBatteryReport;
    uint8_t bGpsLossPosReport;
    uint8_t bGpsRegainPosReport;
    uint8_t GpsZone;
    uint8_t GPSBatterySaveIntervalTime;
    uint32_t DestinationID;
    uint32_t GpsCommandID;
    uint8_t GpsDefaultReportType;
    uint8_t GpsDefaultReportInterval;
    uint8_t GpsDefaultReportDis;
    uint8_t AlarmPosRateFac;
    uint16_t MiniReportInterval;
    uint8_t DefaultLipPDUType;
    uint8_t GpsMaxAge;
    uint8_t GpsLossRegainMiniInterval; // not stored in the data file
    uint8_t GpsDispalyFormat;          // 0..1
    uint8_t bGpsDataSave;
    uint16_t GpsDataSaveInterval;
    uint8_t bPTTLooseReport; // stored inverted
    bool operator==(const GPS_INFO&) const = default;
};

// Options that the miscellaneous page and several other pages edit.
struct GEN_MISC_INFO {
    uint8_t AudioOptA7;
    uint8_t FiveToneOpt1;
    uint8_t FiveToneOpt2;
    uint8_t bKeypadAutoLock;
    uint8_t KeypadAutoLockTime; // 0..63
    uint8_t BatterySaveOpt1;    // 0..14
    uint8_t BatterySaveOpt2;    // 0..15
    uint8_t ModelOption;        // 0..1
    uint8_t Agc;                // 0..1
    uint8_t AGCTargetLevel;     // 0..7
    uint8_t AudioFlagF4;
    uint16_t AudioValueV1; // also read by the zone page
    uint16_t AudioValueV2;
    uint8_t TempProtect;
    uint8_t PowerLevelHigh;
    uint8_t PowerLevelLow;
    uint8_t MiscOpt1;
    uint8_t MiscFlag1;
    uint32_t IdValue1;
    uint32_t IdValue2;
    uint8_t AudioOptA8;      // 0..3
    uint8_t IntExtMic;       // 0..2
    uint8_t DigiMirrorFlag1; // 0x5A off, 0xA5 on
    uint8_t DigiMirrorFlag2;
    uint16_t MiscValue1; // 0..3600
    uint8_t MiscFlag2;
    uint8_t DigiOpt3;     // 14..70
    uint8_t MiscOpt2;     // 0..2
    uint8_t MiscOpt3;     // 0..2
    uint16_t ContactRef1; // DMR contact numbers
    uint16_t ContactRef2;
    uint16_t StatusRef1; // DMR status message numbers
    uint16_t StatusRef2;
    uint8_t DigiFlag1;
    uint32_t DigiId;
    uint16_t MiscValue2;
    uint16_t MiscValue3;
    uint16_t MiscValue4;            // 0..1024
    uint16_t NoServiceToneInterval; // 0..3600
    uint8_t DigiOpt4;               // 0..15
    uint8_t MiscFlag3;
    uint8_t MiscOpt4; // 0..3
    uint8_t MiscOpt5; // 0..3
    uint8_t ChannelEditEnable;
    char16_t PasChanEdit[PASSWORD_UNITS];
    uint8_t MiscOpt6;  // 16..18
    uint8_t MiscFlag4; // flags 4..7 stored inverted
    uint8_t MiscFlag5;
    uint8_t MiscFlag6;
    uint8_t MiscFlag7;
    uint8_t MiscOpt7;    // 5..120
    uint8_t MiscOpt8;    // 3..118
    uint32_t MiscId;     // 1..16776415
    uint16_t MiscValue5; // 0..2400
    uint8_t DigiOpt1;    // 0..200
    uint8_t DigiOpt2;    // 0..3
    uint8_t DigiFlag2;
    uint8_t KeypadExtK1; // the keypad extension is stored only with a marker file
    uint8_t KeypadExtK2;
    uint8_t KeypadExtK3;
    uint16_t KeypadExtK4;
    uint16_t KeypadExtK5;
    uint8_t DigiOpt5;  // in memory only
    uint16_t DigiOpt6; // in memory only
    uint8_t BatteryType; // in memory only: the model dialog's battery-type choice, 0xFF for none
    bool operator==(const GEN_MISC_INFO&) const = default;
};

// Audio values V1 and V2 as the pages take them: above 248 (the default 255 among them) they read as 1.
inline uint16_t AudioValueShown(uint16_t stored)
{
    return stored > 248 ? 1 : stored;
}

struct GEN_IP_INFO {
    uint8_t Address[4]; // dotted order
    uint8_t Mask[4];
    uint8_t Gateway[4];
    uint8_t Kept[64]; // stored unchanged
    bool operator==(const GEN_IP_INFO&) const = default;
};

struct GEN_RESERVED22_INFO {
    uint8_t Data[660]; // stored unchanged
    bool operator==(const GEN_RESERVED22_INFO&) const = default;
};

// Display texts of mobile radios.
struct GEN_MOBILE_TEXT_INFO {
    char16_t Text1[21];
    char16_t Text2[17];
    char16_t Text3[17];
    char16_t Text4[2];
    bool operator==(const GEN_MOBILE_TEXT_INFO&) const = default;
};

// One block per general-settings page. The embedded message texts have no node in the data file.
struct GENERAL_SETTINGS_INFO {
    char16_t EmbeddedMsgs[EMBEDDED_MSGS][9];
    GEN_LCD_INFO Lcd;
    GEN_TIME_INFO Time;
    GEN_MIC_INFO Mic;
    GEN_PASSWORD_INFO Password;
    GEN_CHAN_INFO Chan;
    GEN_DATE_RANGE_INFO DateRange;
    GEN_RESERVED8_INFO Reserved8;
    GEN_AUDIO_INFO Audio;
    GEN_RESERVED11_INFO Reserved11;
    GEN_VOX_INFO Vox;
    GPS_INFO Gps;
    GEN_VIBRATE_INFO Vibrate;
    GEN_MISC_INFO Misc;
    GEN_IP_INFO Ip;
    GEN_RESERVED22_INFO Reserved22;
    bool operator==(const GENERAL_SETTINGS_INFO&) const = default;
};

// Alert tones and the eight user-defined alert templates (referred to as 1..8).
struct ALERT_INFO {
    uint8_t bCloseAllTone;
    uint8_t bEscalertTone;
    uint8_t TalkPermitTone; // 0..3
    uint8_t bChanFreeIndiTone;
    uint8_t bBatteryWarningTone;
    uint8_t VolOffset;
    uint8_t RxLowBatteryInterval;
    uint8_t TemplateFree[ALERT_TEMPLATES]; // 0 in use
    uint8_t TemplateA[ALERT_TEMPLATES];
    uint8_t TemplateB[ALERT_TEMPLATES];
    uint8_t TemplateFreq[ALERT_TEMPLATES][ALERT_TEMPLATE_TONES];     // 10 Hz units, 0 pause
    uint8_t TemplateDuration[ALERT_TEMPLATES][ALERT_TEMPLATE_TONES]; // shown x 10
    bool operator==(const ALERT_INFO&) const = default;
};

// Call-tone switches: 0 off, any other value on.
struct ALERT_SETUP_INFO {
    uint8_t Block[128]; // kept whole
    uint8_t CallingTone;
    uint8_t PrivateCallTone;
    uint8_t GroupCallTone;
    uint8_t KeypadTone;
    uint8_t MessageTone;
    uint8_t CallEndTone;
    bool operator==(const ALERT_SETUP_INFO&) const = default;
};

struct ACCESSORY_ENTRY {
    uint8_t Value;
    uint8_t FlagB;
    uint8_t FlagA;
    bool operator==(const ACCESSORY_ENTRY&) const = default;
};

struct ACCESSORY_INFO {
    uint16_t AccValue;
    uint8_t AccByte;
    ACCESSORY_ENTRY Entries[ACCESSORY_ENTRIES];
    uint8_t OptP;
    uint8_t OptQ;
    uint8_t OptR;
    uint8_t OptT;
    uint8_t Hours; // the file keeps the time in seconds
    uint8_t Minutes;
    uint8_t Seconds;
    bool operator==(const ACCESSORY_INFO&) const = default;
};

// Key function codes index the key function table of the key pages.
struct KEY_FUNC_INFO {
    uint8_t LPressDuration;
    uint8_t LPressDurationEmer;
    uint8_t TKShort;
    uint8_t TkLong;
    uint8_t SK1Short;
    uint8_t SK1Long;
    uint8_t SK2Short;
    uint8_t SK2Long;
    uint8_t SK3Short;
    uint8_t SK3Long;
    uint8_t P1Short;
    uint8_t P1Long;
    uint8_t P2Short;
    uint8_t P2Long;
    uint8_t P3Short;
    uint8_t P3Long;
    uint8_t P4Short;
    uint8_t P4Long;
    uint8_t P5Short;
    uint8_t P5Long;
    uint8_t P6Short;
    uint8_t P6Long;
    uint8_t Up;
    uint8_t Down;
    uint8_t Left;
    uint8_t Right;
    uint8_t ACCTKShort;
    uint8_t ACCTkLong;
    uint8_t ACCP1Short; // the four ACCP codes are not stored in the data file
    uint8_t ACCP1Long;
    uint8_t ACCP2Short;
    uint8_t ACCP2Long;
    uint8_t DefaultNumericKey;
    uint8_t EnableAccessory; // 0..1
    uint16_t DesignSk1Chan;  // channel numbers
    uint16_t DesignSk2Chan;
    bool operator==(const KEY_FUNC_INFO&) const = default;
};

// The six one-touch call keys as parallel arrays (JSON keys CallMode1..CallMode6 and so on).
struct CALL_KEY_INFO {
    uint8_t CallMode[CALL_KEYS];
    uint8_t CallType[CALL_KEYS];  // 0..15
    uint16_t TextMsg[CALL_KEYS];  // message number
    uint16_t CallList[CALL_KEYS]; // call-list or contact number
    bool operator==(const CALL_KEY_INFO&) const = default;
};

struct SHORTCUT_KEY_INFO {
    uint8_t CallMode[SHORTCUT_KEYS];
    uint8_t CallType[SHORTCUT_KEYS];
    uint16_t TextMsg[SHORTCUT_KEYS];
    uint16_t CallList[SHORTCUT_KEYS];
    bool operator==(const SHORTCUT_KEY_INFO&) const = default;
};

// M[0] is the menu value, M[1..62] the switches (0 hidden, 1 shown).
struct RADIO_MENU_INFO {
    uint8_t M[MENU_SWITCHES];
    bool operator==(const RADIO_MENU_INFO&) const = default;
};
