/*
 * Holds the fixed facts about each radio model in parallel tables and answers questions about a
 * model by its name. kModels is the master list; the general, page, menu, dialog and navigation
 * tables repeat its order, and compile-time checks compare the names row by row. The order matters
 * because a ModelInfo finds its row in the other tables by its own position in kModels. Look-ups
 * by name go through FindModel, and a name it does not find gets a fallback row or a neutral
 * answer.
 */
#include "core/model/modelcatalog.h"

#include <cstring>
#include <iterator>

namespace {

constexpr RadioKind P = RadioKind::Portable;
constexpr RadioKind M = RadioKind::Mobile;

// Tables of most trunking-capable models.
constexpr uint32_t kStd = TABLE_TWO_TONE | TABLE_MPT;
// Both monitor tables, saved and loaded. VB550(Z) does not use this pair: it sets the loaded flag
// alone.
constexpr uint32_t kMonitor = TABLE_PDT_MONITOR_SAVED | TABLE_PDT_MONITOR_LOADED;
// Common base of the mobile rows; VB550 and VB550(Z) add their monitor flags to it.
constexpr uint32_t kMobile = kStd | TABLE_ACCESSORIES | TABLE_ANALOG_SYSTEMS;

// name, identity name, code, kind, trunking, extended digital, picture, tables; traits; firmware
// clang-format off
constexpr ModelInfo kModels[] = {
    {"VR405", "VR405", 1, P, true, false, 160, 128, kStd,
     {.wideOptD4 = true, .testPoint173975 = true, .encryptType605 = true, .noServiceTone = true, .gpsDisplayFormat = 1},
     {.family = 0}},
    {"VR610", "VR610", 22, P, true, false, 160, 128, kStd,
     {.wideOptD4 = true, .encryptType605 = true, .noServiceTone = true, .gpsDisplayFormat = 1, .mptGroups16 = true},
     {.family = 0}},
    {"VR615Gx", "VR615Gx", 18, P, true, false, 160, 128, kStd | kMonitor,
     {.wideOptD4 = true, .pdtOldFirmware = true, .digiSelfOrganizing = true, .encryptType605 = true,
      .personalTexts = true, .noServiceToneGx = true, .mptGroups16 = true, .monitorGroups16 = true, .trunkGroupsWideOnBand3 = true},
     {.family = 12}},
    {"VR625", "VR625", 15, P, true, true, 160, 128, kStd,
     {.wideOptD4 = true, .fullSubType18And20 = true, .digiTdmaGroup18And20 = true, .phoneSystem = true,
      .singleFreqRepeater = true, .voxWithRepeater = true, .encryptType605 = true, .noServiceTone = true, .gpsDisplayFormat = 1, .gpsDataSave = true},
     {.family = 11, .strict = true}},
    {"VR625Max", "VR625Max", 28, P, true, true, 320, 240, kStd | TABLE_DUAL_TRUNK_DEFAULTS,
     {.wideOptD4 = true, .fullSubType18And20 = true, .digiTdmaGroup18And20 = true, .phoneSystem = true,
      .encryptType605 = true, .noServiceTone = true, .gpsDisplayFormat = 1, .gpsDataSave = true},
     {.family = 3}},
    {"VR445", "VR445", 25, P, true, true, 160, 128, kStd,
     {.wideOptD4 = true, .fullSubType18And20 = true, .digiTdmaGroup18And20 = true, .phoneSystem = true,
      .encryptType605 = true, .noServiceTone = true, .gpsDisplayFormat = 1, .gpsDataSave = true},
     {.family = 11}},
    {"VR415", "VR415", 3, P, true, false, 160, 128, kStd | kMonitor | TABLE_PDT_1343_SCHEME,
     {.wideOptD4 = true, .pdtOldFirmware = true, .linkFw104 = true, .testPoint173975 = true,
      .encryptType605 = true},
     {.family = 1}},
    {"VR615", "VR615", 2, P, true, false, 160, 128, kStd | kMonitor,
     {.wideOptD4 = true, .fullSubType18And20 = true, .pdtOldFirmware = true, .linkFw104 = true,
      .pdtCodeE = true, .zone16 = true, .digiSelfOrganizing = true, .digiTdmaGroup18And20 = true,
      .singleFreqRepeater = true, .voxWithRepeater = true, .encryptType605 = true, .personalTexts = true,
      .gpsDisplayFormat = 2, .pdtGroups16 = true, .mptGroups16 = true, .monitorGroups16 = true},
     {.family = 0, .pdtFamily = 6}},
    {"VR446", "VR446", 27, P, true, false, 160, 128, kStd,
     {.wideOptD4 = true, .fullSubType18And20 = true, .pdtCodeE = true, .zone16 = true,
      .digiTdmaGroup18And20 = true, .encryptType605 = true, .noServiceTone = true, .pdtGroups16 = true, .mdcFewOptions = true},
     {.family = 11}},
    {"QM48", "QM48", 29, P, true, true, 320, 240, kStd | TABLE_DUAL_TRUNK_DEFAULTS,
     {.wideOptD4 = true, .fullSubType18And20 = true, .networkLink = true, .digiTdmaGroup18And20 = true,
      .phoneSystem = true, .encryptType605 = true, .noServiceTone = true, .gpsDisplayFormat = 1, .gpsDataSave = true},
     {}},
    {"VR616", "VR616", 17, P, true, false, 160, 128, kStd | kMonitor,
     {.wideOptD4 = true, .fullSubType18And20 = true, .pdtOldFirmware = true, .linkFw104 = true,
      .digiSelfOrganizing = true, .digiTdmaGroup18And20 = true, .singleFreqRepeater = true,
      .voxWithRepeater = true, .encryptType605 = true, .personalTexts = true, .gpsDisplayFormat = 2},
     {.family = 11}},
    {"VR620", "VR620", 26, P, true, false, 160, 128, kStd | kMonitor,
     {.wideOptD4 = true, .fullSubType18And20 = true, .pdtOldFirmware = true, .zone16 = true,
      .digiSelfOrganizing = true, .digiTdmaGroup18And20 = true, .singleFreqRepeater = true,
      .voxWithRepeater = true, .encryptType605 = true, .personalTexts = true, .pdtGroups16 = true, .mptGroups16 = true, .monitorGroups16 = true},
     {.family = 11}},
    {"QJ205F", "QJ205F", 10, P, true, false, 160, 128, TABLE_ANALOG_EMERGENCY,
     {.pdtOldFirmware = true, .analogOptB3 = true, .mdcSetOnly = true, .pdtCodeE = true,
      .digiNoTdmaGroup = true, .dtmfDecodeOnly = true, .mdcFewOptions = true},
     {.family = 5}},
    {"VR305", "VR305", 24, P, true, false, 160, 128, kStd | kMonitor,
     {.wideOptD4 = true, .pdtOldFirmware = true, .linkFw104 = true, .digiTdmaGroup18And20 = true,
      .encryptType605 = true, .personalTexts = true, .gpsDisplayFormat = 2},
     {.family = 11}},
    {"VB520", "VB520", 4, M, true, false, 160, 128, kMobile,
     {.wideOptD4 = true, .oldHardwareCheck = true, .singleFreqRepeater = true, .encryptType605 = true,
      .noAnalogVox = true, .noServiceTone = true},
     {.family = 2}},
    // The radio knows this model under the other name.
    {"VS300", "VB520", 4, M, true, false, 160, 128, kMobile,
     {.wideOptD4 = true, .oldHardwareCheck = true, .singleFreqRepeater = true, .encryptType605 = true,
      .noAnalogVox = true, .noServiceTone = true},
     {.family = 2}},
    {"WB510", "WB510", 11, M, true, false, 160, 128, kMobile,
     {.wideOptD4 = true, .oldHardwareCheck = true, .singleFreqRepeater = true, .encryptType605 = true,
      .noAnalogVox = true, .noServiceTone = true},
     {.family = 2}},
    {"VB520K", "VB520K", 13, M, true, false, 160, 128, kMobile,
     {.wideOptD4 = true, .singleFreqRepeater = true, .encryptType605 = true, .noAnalogVox = true, .noServiceTone = true},
     {.family = 2}},
    {"WB510K", "WB510K", 12, M, true, false, 160, 128, kMobile,
     {.wideOptD4 = true, .singleFreqRepeater = true, .encryptType605 = true, .noAnalogVox = true, .noServiceTone = true},
     {.family = 2}},
    {"VB550", "VB550", 9, M, true, false, 160, 128, kMobile | kMonitor,
     {.wideOptD4 = true, .pdtOldFirmware = true, .linkFw104 = true, .digiSelfOrganizing = true,
      .digiTdmaGroup18And20 = true, .singleFreqRepeater = true, .encryptType605 = true, .noAnalogVox = true},
     {.family = 4}},
    {"VB550(Z)", "VB550(Z)", 16, M, true, false, 160, 128, kMobile | TABLE_PDT_MONITOR_LOADED,
     {.wideOptD4 = true, .pdtOldFirmware = true, .linkFw104 = true, .digiTdmaGroup18And20 = true,
      .singleFreqRepeater = true, .encryptType605 = true, .noAnalogVox = true},
     {.family = 10}},
    {"VR605", "VR605", 19, P, false, false, 160, 128, TABLE_CHANNEL_EXT | TABLE_PRIORITY_CALL | TABLE_TWO_TONE,
     {.narrowAnalog = true, .linkAnySubType = true, .analogFirstZone = true, .lowTestTones = true,
      .fixedTestFreqs = true, .zone16 = true, .digiCallType = true, .gpsDataSave = true, .twoLanguages = true, .mdcFewOptions = true},
     {.family = 7}},
    {"VR620Gx", "VR620Gx", 21, P, true, false, 160, 128, kStd | kMonitor,
     {.wideOptD4 = true, .pdtOldFirmware = true, .pdtCodeE = true, .zone16 = true,
      .digiSelfOrganizing = true, .encryptType605 = true, .personalTexts = true, .noServiceToneGx = true, .pdtGroups16 = true, .mptGroups16 = true, .monitorGroups16 = true, .mdcFewOptions = true},
     {.family = 12}},
    {"VR630", "VR630", 20, P, true, false, 160, 128, kStd,
     {.wideOptD4 = true, .fullSubType18And20 = true, .pdtCodeE = true, .zone16 = true,
      .digiTdmaGroup18And20 = true, .encryptType605 = true, .noServiceTone = true, .pdtGroups16 = true, .mdcFewOptions = true},
     {.family = 11, .strict = true}},
    {"VR612", "VR612", 23, P, true, false, 160, 128, kStd,
     {.wideOptD4 = true, .pdtCodeE = true, .zone16 = true, .encryptType605 = true, .noServiceTone = true, .pdtGroups16 = true, .mptGroups16 = true, .mdcFewOptions = true},
     {.family = 0}},
};
// clang-format on

using PC = PowerClass;
// Short names for the flag column that ends each kGeneral row; a row without flags, such as VR415,
// has 0 there.
constexpr uint32_t R = GEN_IP_SETTINGS;
constexpr uint32_t M17 = GEN_MENU_M17_SHOWN;

// name, microphone gains, analog gain fallback, audio levels, A1, A2, F2, F4, display option 3,
// power class, flags; in the order of kModels.
constexpr GeneralFacts kGeneral[] = {
    {"VR405", {50, 52, 37, 32}, 60, {54, 57, 51, 57}, 1, 4, 0, 0, 2, PC::Portable, R},
    {"VR610", {50, 52, 37, 32}, 60, {56, 60, 51, 57}, 1, 4, 0, 0, 2, PC::Portable, R},
    {"VR615Gx",
     {50, 52, 37, 32},
     51,
     {56, 60, 51, 57},
     1,
     4,
     0,
     0,
     2,
     PC::Portable,
     M17 | GEN_MENU_M44_HIDDEN},
    {"VR625", {55, 50, 42, 37}, 60, {56, 60, 51, 57}, 1, 4, 0, 0, 2, PC::Portable, R},
    {"VR625Max", {55, 50, 42, 37}, 60, {56, 60, 51, 57}, 1, 4, 0, 0, 2, PC::Portable, R},
    {"VR445", {58, 48, 50, 50}, 60, {57, 62, 45, 45}, 0, 3, 0, 0, 2, PC::Portable, R | GEN_MODEL_OPTION_OFF},
    {"VR415", {50, 52, 37, 32}, 60, {56, 60, 51, 57}, 1, 4, 0, 0, 2, PC::Portable, 0},
    {"VR615", {55, 50, 42, 37}, 51, {56, 60, 51, 57}, 1, 4, 0, 0, 2, PC::Portable, R | M17},
    {"VR446", {58, 48, 50, 50}, 60, {57, 62, 45, 45}, 1, 8, 0, 1, 2, PC::Portable, R | GEN_MODEL_OPTION_OFF},
    {"QM48", {50, 52, 37, 32}, 60, {56, 60, 51, 57}, 1, 4, 0, 0, 2, PC::Portable, R},
    {"VR616", {55, 50, 42, 37}, 51, {56, 60, 51, 57}, 1, 4, 0, 0, 2, PC::Portable, R | M17},
    {"VR620", {55, 50, 42, 37}, 51, {56, 60, 51, 57}, 1, 8, 0, 1, 2, PC::Portable, R | M17},
    {"QJ205F", {50, 52, 37, 32}, 60, {58, 58, 58, 58}, 1, 4, 1, 1, 1, PC::LowPower, GEN_DISPLAY_OPT3_FIXED},
    {"VR305", {50, 52, 37, 32}, 51, {56, 60, 51, 57}, 1, 4, 0, 0, 2, PC::Portable, M17},
    {"VB520", {50, 52, 37, 32}, 70, {58, 58, 51, 57}, 1, 4, 0, 0, 2, PC::Mobile, R | M17},
    {"VS300",
     {50, 52, 37, 32},
     70,
     {58, 58, 51, 57},
     1,
     4,
     0,
     0,
     2,
     PC::Mobile,
     R | M17 | GEN_MISC_FLAG5_VARIANT},
    {"WB510", {50, 52, 37, 32}, 70, {58, 58, 51, 57}, 1, 4, 0, 0, 2, PC::Mobile, R | M17},
    {"VB520K", {50, 52, 37, 32}, 70, {58, 58, 51, 57}, 1, 4, 0, 0, 2, PC::MobileHigh, R | M17},
    {"WB510K", {50, 52, 37, 32}, 70, {58, 58, 51, 57}, 1, 4, 0, 0, 2, PC::MobileHigh, R | M17},
    {"VB550", {60, 60, 60, 60}, 70, {62, 62, 51, 57}, 1, 4, 0, 0, 2, PC::Mobile, R | M17},
    {"VB550(Z)", {60, 60, 60, 60}, 70, {62, 62, 51, 57}, 1, 4, 0, 0, 2, PC::Mobile, R | M17},
    {"VR605", {50, 52, 37, 32}, 60, {56, 60, 51, 57}, 1, 4, 0, 1, 2, PC::Portable, GEN_PRESET_SIDE_KEYS},
    {"VR620Gx",
     {50, 52, 37, 32},
     51,
     {56, 60, 51, 57},
     1,
     8,
     0,
     1,
     2,
     PC::Portable,
     M17 | GEN_MENU_M44_HIDDEN},
    {"VR630", {55, 50, 42, 37}, 60, {56, 60, 51, 57}, 1, 8, 0, 1, 2, PC::Portable, R},
    {"VR612", {50, 52, 37, 32}, 60, {56, 60, 51, 57}, 1, 8, 0, 1, 2, PC::Portable, R},
};
// For models without a catalogue row. It has the same values as the VR415 row. It stands outside
// kGeneral, so the order check does not see its empty name.
constexpr GeneralFacts kOtherGeneral = {"", {50, 52, 37, 32}, 60, {56, 60, 51, 57}, 1, 4, 0, 0,
                                        2,  PC::Portable,     0};

// These are page flags for kGenPages and have nothing to do with the A1 and A2 columns of
// kGeneral, which are plain numbers.
constexpr uint32_t A1 = PAGE_AUDIO_LEVELS34;
constexpr uint32_t A2 = PAGE_AUDIO_AUTO_ADJUST;
constexpr uint32_t A3 = PAGE_AUDIO_OPTION;
constexpr uint32_t A4 = PAGE_AUDIO_SPEAKER;
// VR615, VR616 and VR305 do not use this flag; they carry PAGE_MISC_SHORTCUT_CONV in its place.
constexpr uint32_t SC = PAGE_MISC_SHORTCUT;
constexpr uint32_t KD = PAGE_MISC_KEYBOARD_DIAL;
constexpr uint32_t DSP = PAGE_MISC_DISPATCHER;
constexpr uint32_t NAZ = PAGE_MISC_NO_AZIMUTH;
constexpr uint32_t PH = PAGE_MISC_PHONE_CODES;
constexpr uint32_t ST = PAGE_MISC_STATUS_MESSAGES;
// Rows with this flag also carry NAZ. The reverse does not hold: VR605 has NAZ with
// PAGE_LANGUAGE_TWO instead.
constexpr uint32_t NSTR = PAGE_LANGUAGE_NO_STRINGS;
// name, page flags; in the order of kModels.
constexpr GenPageFacts kGenPages[] = {
    {"VR405", A1 | A2 | A3 | SC | KD | ST},
    {"VR610", A1 | A2 | A3 | SC | KD | ST},
    {"VR615Gx", A1},
    {"VR625", A1 | A2 | A3 | SC | KD | PH | ST},
    {"VR625Max", A1 | A2 | A3 | SC | PH | ST | PAGE_LANGUAGE_THREE},
    {"VR445", A1 | A2 | A3 | SC | KD | PH | ST},
    {"VR415", PAGE_PASSWORD_NO_ACTIVE},
    {"VR615", A3 | PAGE_MISC_SHORTCUT_CONV | ST},
    {"VR446", A1 | A2 | A3 | PAGE_PASSWORD_ACTIVE_AS_RADIO | NAZ | NSTR},
    {"QM48", A1 | A2 | A3 | SC | PH | ST | PAGE_LANGUAGE_THREE},
    {"VR616", A3 | PAGE_MISC_SHORTCUT_CONV | ST},
    {"VR620", A3 | NAZ | NSTR},
    {"QJ205F", A3 | PAGE_AUDIO_RECOGNITION | PAGE_LCD_SINGLE_MODE},
    {"VR305", A3 | PAGE_MISC_SHORTCUT_CONV | ST},
    {"VB520", A2 | A3 | A4 | KD | DSP | ST},
    {"VS300", A2 | A3 | A4 | PAGE_MISC_BACKLOADED | ST},
    {"WB510", A2 | A3 | A4 | KD | DSP | ST},
    {"VB520K", A2 | A3 | A4 | KD | DSP | ST},
    {"WB510K", A2 | A3 | A4 | KD | DSP | ST},
    {"VB550", A4},
    {"VB550(Z)", A4},
    {"VR605", PAGE_AUDIO_BROADCAST_TIME | PAGE_PASSWORD_RW_ONLY | NAZ | PAGE_LANGUAGE_TWO},
    {"VR620Gx", A1 | A3 | NAZ | NSTR},
    {"VR630", A1 | A2 | A3 | PAGE_PASSWORD_ACTIVE_AS_RADIO | NAZ | NSTR},
    {"VR612", A1 | A2 | A3 | PAGE_PASSWORD_ACTIVE_AS_RADIO | NAZ | NSTR},
};
// A model outside the catalogue gets no page flags at all.
constexpr GenPageFacts kOtherGenPages = {"", 0};

constexpr uint32_t VT = MENU_VOICE_TOOL;
constexpr uint32_t MG = MENU_MONITOR_GROUP;
// Two flags in one, so a row with TONE also loses the general channel entry. VR605 needs only the
// second and names MENU_NO_GENERAL_CHANNEL directly.
constexpr uint32_t TONE = MENU_TONE | MENU_NO_GENERAL_CHANNEL;
constexpr uint32_t PHONE = MENU_PHONE_SYSTEM;
// Says nothing about trunking: VR446, VR620 and VR630 add MENU_TRUNK_SMALL_DISPLAY beside it,
// while VR605 and VR612 do not.
constexpr uint32_t SMALL = MENU_SMALL_DISPLAY;

// name, menu flags, PDT menu; in the order of kModels.
constexpr MenuFacts kMenu[] = {
    {"VR405", VT, PdtMenu::Common},
    {"VR610", VT, PdtMenu::Common},
    {"VR615Gx", VT | TONE | MENU_NO_MONITOR_CHANNEL | MG, PdtMenu::Gx},
    {"VR625", VT | PHONE | MG, PdtMenu::Full},
    {"VR625Max", VT | PHONE | MENU_TRUNK_DUAL_CHANNELS | MENU_NO_SHORTCUTS | MG, PdtMenu::Full},
    {"VR445", VT | PHONE | MG, PdtMenu::Full},
    {"VR415", MG, PdtMenu::Lean},
    {"VR615", VT | TONE | MG, PdtMenu::Full},
    {"VR446", VT | SMALL | MENU_TRUNK_SMALL_DISPLAY | MG, PdtMenu::Full},
    {"QM48", VT | PHONE | MENU_TRUNK_DUAL_CHANNELS | MENU_NO_SHORTCUTS | MENU_PUBLIC_NETWORK | MG,
     PdtMenu::Full},
    {"VR616", VT | TONE | MG, PdtMenu::Full},
    {"VR620", VT | TONE | SMALL | MENU_FEW_GENERAL | MENU_TRUNK_SMALL_DISPLAY | MG, PdtMenu::Full},
    {"QJ205F", VT | MENU_REDUCED_PROGRAM | MENU_ANALOG_EMERGENCY | MENU_COMPACT, PdtMenu::Compact},
    {"VR305", VT | TONE | MG, PdtMenu::Full},
    {"VB520", VT, PdtMenu::Common},
    {"VS300", VT, PdtMenu::Common},
    {"WB510", VT, PdtMenu::Common},
    {"VB520K", VT, PdtMenu::Common},
    {"WB510K", VT, PdtMenu::Common},
    {"VB550", MG, PdtMenu::Common},
    {"VB550(Z)", MG, PdtMenu::Common},
    {"VR605",
     VT | MENU_ALERT_TONE_DOWNLOAD | MENU_PRIORITY_CALL | SMALL | MENU_NO_CALL_KEY | MENU_NO_GENERAL_CHANNEL |
         MENU_FIVE_TONE_MDC_CONTACTS,
     PdtMenu::Common},
    {"VR620Gx", VT | TONE | MENU_FEW_GENERAL | MENU_NO_LANGUAGE_PAGE | MG, PdtMenu::Gx},
    {"VR630", VT | SMALL | MENU_TRUNK_SMALL_DISPLAY | MG, PdtMenu::Full},
    {"VR612", VT | SMALL, PdtMenu::Common},
};
// No menu flags and the common PDT menu for models outside the catalogue.
constexpr MenuFacts kOtherMenu = {"", 0, PdtMenu::Common};

constexpr uint32_t BAT = DLG_BATTERY;
constexpr uint32_t CONV = DLG_CONVENTIONAL;
constexpr uint32_t T3 = DLG_T3;
constexpr uint32_t NOPDT = DLG_NO_PDT;
constexpr uint32_t B4 = DLG_BAND4;
// Independent of B4: VR616 and VR620 carry both flags.
constexpr uint32_t B3 = DLG_BAND3_PRESELECT;
constexpr uint32_t DEF = DLG_DEFAULT_BANDS;
constexpr uint32_t P20 = DLG_PDT_PRESELECT;
// The three rows with this flag, VR415, VB550 and VB550(Z), leave out CONV and T3. They also
// remove bands 4, 2, 1 and 0, which leaves band 3, and so their band position is 0.
constexpr uint32_t TONLY = DLG_TRUNKING_ONLY;

// name, list position, entry text number, literal entry, flags, bands removed, band position; in
// the order of kModels.
constexpr DialogFacts kDialog[] = {
    {"VR405", 3, 0, nullptr, CONV | NOPDT | T3 | DEF, {-1}, 1},
    {"VR610", 7, 0, nullptr, BAT | CONV | NOPDT | T3, {4, -1}, 1},
    {"VR615Gx", 0, 0, nullptr, BAT | CONV | NOPDT | T3 | DEF, {-1}, 1},
    {"VR625", 12, 0, nullptr, BAT | CONV | T3 | B4, {-1}, 1},
    {"VR625Max", 13, 0, nullptr, BAT | CONV | T3 | B4, {-1}, 1},
    {"VR445", 5, 0, nullptr, CONV | T3 | B4, {-1}, 3},
    {"VR415", 4, 0, nullptr, TONLY | B3, {4, 2, 1, 0}, 0},
    {"VR615", 9, 677, nullptr, BAT | CONV | T3 | P20 | B3, {-1}, 3},
    {"VR446", 6, 0, nullptr, CONV | T3 | B4, {1, -1}, 3},
    {"QM48", 1, 0, nullptr, BAT | CONV | T3 | B4, {-1}, 1},
    {"VR616", 10, 678, nullptr, BAT | CONV | T3 | P20 | B4 | B3, {-1}, 3},
    {"VR620", 11, 0, nullptr, BAT | CONV | T3 | P20 | B4 | B3, {-1}, 3},
    {"QJ205F", 15, 0, nullptr, DLG_FIXED_SIGNALS | B3, {4, 2, -1}, 2},
    {"VR305", 2, 0, nullptr, BAT | CONV | T3 | P20 | B3, {-1}, 3},
    {"VB520", 1, 0, "VB520N", CONV | T3 | DEF, {-1}, 1},
    {"VS300", 7, 0, nullptr, CONV | NOPDT | T3, {4, -1}, 3},
    {"WB510", 3, 0, "WB510N", CONV | NOPDT | T3 | DEF, {-1}, 1},
    {"VB520K", 2, 0, nullptr, CONV | T3 | DEF, {-1}, 1},
    {"WB510K", 4, 0, nullptr, CONV | NOPDT | T3 | DEF, {-1}, 1},
    {"VB550", 5, 0, nullptr, TONLY | B3, {4, 2, 1, 0}, 0},
    {"VB550(Z)", 6, 0, nullptr, TONLY | B3, {4, 2, 1, 0}, 0},
    {"VR605", 0, 0, nullptr, DEF, {-1}, 1},
    {"VR620Gx", 0, 0, nullptr, BAT | CONV | NOPDT | T3 | DEF, {-1}, 1},
    {"VR630", 14, 0, nullptr, BAT | CONV | T3 | B4, {-1}, 1},
    {"VR612", 8, 0, nullptr, BAT | CONV | NOPDT | T3 | DEF, {-1}, 1},
};
// Fallback for models outside the catalogue: default bands, none removed, band position 1, the
// same choice as the VR605 row.
constexpr DialogFacts kOtherDialog = {"", 0, 0, nullptr, DEF, {-1}, 1};

// A string comparison that can run at compile time, which std::strcmp cannot be relied on to do.
// The loop stops at the first difference or at the end of a, and the last comparison then tells a
// full match from a prefix: "VR615" against "VR615Gx" ends on the terminator against 'G' and gives
// false. Neither pointer may be null.
constexpr bool sameName(const char* a, const char* b)
{
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}
// Does for kGeneral what rowsInCatalogueOrder does for the later tables.
constexpr bool generalRowsInCatalogueOrder()
{
    // The lengths have to be compared first, as the loop indexes kGeneral up to the length of
    // kModels.
    if (std::size(kGeneral) != std::size(kModels))
        return false;
    for (size_t i = 0; i < std::size(kModels); ++i)
        if (!sameName(kGeneral[i].name, kModels[i].name))
            return false;
    return true;
}
// A model added, removed or moved in only one of the two tables stops the build here, before
// General() could hand out another model's row.
static_assert(generalRowsInCatalogueOrder());

// Starting mask of the portable rows. A row first removes entries with & ~ and then adds its own
// with |. The conventional and trunking shortcut entries are not in the base, so each portable
// model that has them adds them itself.
constexpr uint64_t kNavPortable =
    NAV_VIBRATE_VOX | NAV_LANGUAGE | NAV_KEY_LOCK | NAV_BUTTONS | NAV_TONE_SIGNALLING | NAV_CONV_LCD |
    NAV_CONV_TIME | NAV_CONV_CHANNEL_SETTINGS | NAV_CONV_MONITOR | NAV_CONV_MENU | NAV_CONV_MESSAGES |
    NAV_CONV_CALL_KEY | NAV_CONV_MAN_DOWN | NAV_CONV_ROAMING | NAV_CONV_MDC_CONTACTS | NAV_TRUNKING |
    NAV_TRUNK_MENU | NAV_TRUNK_LCD | NAV_TRUNK_TIME | NAV_TRUNK_CHANNEL_SETTINGS | NAV_TRUNK_MONITOR |
    NAV_TRUNK_MESSAGES | NAV_TRUNK_MDC_CONTACTS | NAV_PDT_BASE_KEYS | NAV_PDT_BASE_SHORTCUT |
    NAV_PDT_BASE_MESSAGES | NAV_MPT_STATUS;
// Against the portable mask this lacks vibrate/VOX, key lock and man-down, and has the
// conventional shortcut and the mobile trunking icon. No mobile row removes anything from it; the
// VB550 pair adds the monitor groups.
constexpr uint64_t kNavMobile =
    NAV_LANGUAGE | NAV_BUTTONS | NAV_TONE_SIGNALLING | NAV_CONV_LCD | NAV_CONV_TIME |
    NAV_CONV_CHANNEL_SETTINGS | NAV_CONV_MONITOR | NAV_CONV_MENU | NAV_CONV_MESSAGES | NAV_CONV_CALL_KEY |
    NAV_CONV_SHORTCUT | NAV_CONV_ROAMING | NAV_CONV_MDC_CONTACTS | NAV_TRUNKING | NAV_TRUNK_MENU |
    NAV_TRUNK_LCD | NAV_TRUNK_TIME | NAV_TRUNK_CHANNEL_SETTINGS | NAV_TRUNK_MONITOR | NAV_TRUNK_MESSAGES |
    NAV_TRUNK_MDC_CONTACTS | NAV_TRUNK_MOBILE_ICON | NAV_PDT_BASE_KEYS | NAV_PDT_BASE_SHORTCUT |
    NAV_PDT_BASE_MESSAGES | NAV_MPT_STATUS;
// name, root text number, root label, root icon, facts; in the order of kModels.
constexpr NavFacts kNav[] = {
    {"VR405", 0, nullptr, "one_radio_z.ico", kNavPortable | NAV_CONV_SHORTCUT | NAV_TRUNK_SHORTCUT},
    {"VR610", 0, nullptr, "one_radio_z.ico", kNavPortable | NAV_CONV_SHORTCUT | NAV_TRUNK_SHORTCUT},
    {"VR615Gx", 0, nullptr, "one_radio_l.ico",
     (kNavPortable & ~(NAV_CONV_CHANNEL_SETTINGS | NAV_CONV_MONITOR | NAV_TRUNK_TIME |
                       NAV_TRUNK_CHANNEL_SETTINGS | NAV_TRUNK_MONITOR)) |
         NAV_PERSONAL_IN_SIGNALLING | NAV_CONV_SHORTCUT | NAV_TRUNK_SHORTCUT | NAV_PDT_MONITOR_GROUPS |
         PAGE_HUX_MENU},
    {"VR625", 0, nullptr, "one_radio_l.ico",
     kNavPortable | NAV_PHONE | NAV_CONV_SHORTCUT | NAV_TRUNK_SHORTCUT},
    {"VR625Max", 0, nullptr, "one_radio_l.ico",
     (kNavPortable & ~(NAV_PDT_BASE_SHORTCUT)) | NAV_DUAL_CHANNELS | NAV_PHONE},
    {"VR445", 0, nullptr, "one_radio_l.ico",
     kNavPortable | NAV_PHONE | NAV_CONV_SHORTCUT | NAV_TRUNK_SHORTCUT},
    {"VR415", 0, nullptr, "one_radio_z.ico",
     (kNavPortable & ~(NAV_TRUNK_MONITOR)) | NAV_CONV_SHORTCUT | NAV_PDT_MPT1343_SCHEME |
         NAV_PDT_MONITOR_GROUPS | PAGE_HUX_MENU},
    {"VR615", 677, nullptr, "one_radio_l.ico",
     (kNavPortable & ~(NAV_CONV_CHANNEL_SETTINGS | NAV_TRUNK_CHANNEL_SETTINGS)) | NAV_PERSONAL_IN_SIGNALLING |
         NAV_CONV_SHORTCUT | NAV_TRUNK_SHORTCUT | NAV_PDT_MONITOR_GROUPS | PAGE_HUX_MENU},
    {"VR446", 0, nullptr, "one_radio_n.ico",
     (kNavPortable &
      ~(NAV_KEY_LOCK | NAV_CONV_LCD | NAV_CONV_TIME | NAV_CONV_MENU | NAV_CONV_MDC_CONTACTS | NAV_TRUNK_MENU |
        NAV_TRUNK_LCD | NAV_TRUNK_TIME | NAV_TRUNK_MESSAGES | NAV_PDT_BASE_MESSAGES | NAV_MPT_STATUS))},
    {"QM48", 0, nullptr, "one_radio_l.ico",
     (kNavPortable & ~(NAV_PDT_BASE_SHORTCUT)) | NAV_QM48_ITEMS | NAV_DUAL_CHANNELS | NAV_PHONE},
    {"VR616", 678, nullptr, "one_radio_l.ico",
     kNavPortable | NAV_PERSONAL_IN_SIGNALLING | NAV_CONV_SHORTCUT | NAV_TRUNK_SHORTCUT |
         NAV_PDT_MONITOR_GROUPS | PAGE_HUX_MENU},
    {"VR620", 0, nullptr, "one_radio_l.ico",
     (kNavPortable &
      ~(NAV_KEY_LOCK | NAV_CONV_LCD | NAV_CONV_TIME | NAV_CONV_CHANNEL_SETTINGS | NAV_CONV_MONITOR |
        NAV_CONV_MENU | NAV_CONV_MESSAGES | NAV_CONV_MDC_CONTACTS | NAV_TRUNK_MENU | NAV_TRUNK_LCD |
        NAV_TRUNK_TIME | NAV_TRUNK_CHANNEL_SETTINGS | NAV_TRUNK_MONITOR | NAV_TRUNK_MESSAGES |
        NAV_TRUNK_MDC_CONTACTS | NAV_PDT_BASE_MESSAGES | NAV_MPT_STATUS)) |
         NAV_PERSONAL_IN_SIGNALLING | NAV_PDT_MONITOR_GROUPS},
    {"QJ205F", 0, nullptr, "one_radio_l.ico",
     (kNavPortable &
      ~(NAV_VIBRATE_VOX | NAV_LANGUAGE | NAV_KEY_LOCK | NAV_BUTTONS | NAV_TONE_SIGNALLING | NAV_CONV_TIME |
        NAV_CONV_CHANNEL_SETTINGS | NAV_CONV_MONITOR | NAV_CONV_MENU | NAV_CONV_MESSAGES | NAV_CONV_ROAMING |
        NAV_CONV_MDC_CONTACTS | NAV_TRUNK_MENU | NAV_TRUNK_TIME | NAV_TRUNK_CHANNEL_SETTINGS |
        NAV_TRUNK_MONITOR | NAV_TRUNK_MESSAGES | NAV_TRUNK_MDC_CONTACTS | NAV_PDT_BASE_KEYS |
        NAV_PDT_BASE_SHORTCUT | NAV_PDT_BASE_MESSAGES)) |
         NAV_CONV_GENERAL_EXPANDED | NAV_TRUNK_MOBILE_ICON | PAGE_HUX_MENU},
    {"VR305", 0, nullptr, "one_radio_l.ico",
     kNavPortable | NAV_PERSONAL_IN_SIGNALLING | NAV_CONV_SHORTCUT | NAV_TRUNK_SHORTCUT |
         NAV_PDT_MONITOR_GROUPS | PAGE_HUX_MENU},
    {"VB520", 0, "VB520N", "one_radio_m.ico", kNavMobile},
    {"VS300", 0, nullptr, "one_radio_m.ico", kNavMobile},
    {"WB510", 0, "WB510N", "one_radio_m.ico", kNavMobile},
    {"VB520K", 0, nullptr, "one_radio_m.ico", kNavMobile},
    {"WB510K", 0, nullptr, "one_radio_m.ico", kNavMobile},
    {"VB550", 0, nullptr, "one_radio_m.ico", kNavMobile | NAV_PDT_MONITOR_GROUPS},
    {"VB550(Z)", 0, nullptr, "one_radio_m.ico", kNavMobile | NAV_PDT_MONITOR_GROUPS},
    {"VR605", 0, nullptr, "one_radio_l.ico",
     (kNavPortable &
      ~(NAV_KEY_LOCK | NAV_CONV_LCD | NAV_CONV_TIME | NAV_CONV_CHANNEL_SETTINGS | NAV_CONV_MENU |
        NAV_CONV_CALL_KEY | NAV_CONV_MAN_DOWN | NAV_CONV_MDC_CONTACTS | NAV_TRUNKING)) |
         NAV_CONV_PRIORITY_CALL},
    {"VR620Gx", 0, nullptr, "one_radio_l.ico",
     (kNavPortable &
      ~(NAV_LANGUAGE | NAV_KEY_LOCK | NAV_CONV_LCD | NAV_CONV_TIME | NAV_CONV_CHANNEL_SETTINGS |
        NAV_CONV_MONITOR | NAV_CONV_MENU | NAV_CONV_MESSAGES | NAV_CONV_MDC_CONTACTS | NAV_TRUNK_MENU |
        NAV_TRUNK_LCD | NAV_TRUNK_TIME | NAV_TRUNK_CHANNEL_SETTINGS | NAV_TRUNK_MONITOR | NAV_TRUNK_MESSAGES |
        NAV_TRUNK_MDC_CONTACTS | NAV_PDT_BASE_MESSAGES | NAV_MPT_STATUS)) |
         NAV_PERSONAL_IN_SIGNALLING | NAV_PDT_MONITOR_GROUPS},
    {"VR630", 0, nullptr, "one_radio_n.ico",
     (kNavPortable &
      ~(NAV_KEY_LOCK | NAV_CONV_LCD | NAV_CONV_TIME | NAV_CONV_MENU | NAV_CONV_MDC_CONTACTS | NAV_TRUNK_MENU |
        NAV_TRUNK_LCD | NAV_TRUNK_TIME | NAV_TRUNK_MESSAGES | NAV_PDT_BASE_MESSAGES | NAV_MPT_STATUS))},
    {"VR612", 0, nullptr, "one_radio_n.ico",
     (kNavPortable & ~(NAV_KEY_LOCK | NAV_CONV_LCD | NAV_CONV_TIME | NAV_CONV_MENU | NAV_CONV_MDC_CONTACTS))},
};
// Root label and icon are both null here, so code that uses the icon has to test for null first.
// The 0 gives no navigation entries.
constexpr NavFacts kOtherNav = {"", 0, nullptr, nullptr, 0};

// N is deduced from the array itself, so a table with a row too many or too few is rejected before
// any names are compared. Row can be any type with a name member, which lets one check serve all
// the tables below.
template <typename Row, size_t N> constexpr bool rowsInCatalogueOrder(const Row (&rows)[N])
{
    if (N != std::size(kModels))
        return false;
    for (size_t i = 0; i < N; ++i)
        if (!sameName(rows[i].name, kModels[i].name))
            return false;
    return true;
}
// These four tables are indexed by catalogue position like kGeneral. A further parallel table
// needs its own line here, or a row out of place would go unnoticed.
static_assert(rowsInCatalogueOrder(kNav));
static_assert(rowsInCatalogueOrder(kGenPages));
static_assert(rowsInCatalogueOrder(kMenu));
static_assert(rowsInCatalogueOrder(kDialog));

// Data-file codes of names that have no image layout here.
struct OtherCode {
    // Matched exactly, as FindModel matches catalogue names.
    const char* name;
    int code;
};
// Consulted by ModelCodeOf only after the catalogue has been searched. "A55A" gets code 50 there,
// yet it still has no ModelInfo and IsKnownModel returns false for it.
constexpr OtherCode kOtherCodes[] = {{"A55A", 50}};

// Radio model, current model.
struct LinkTwin {
    const char* radio;
    const char* current;
};
// The pairs have a direction. VB520 with WB510 and VB520K with WB510K are listed both ways, but a
// VB520 radio with VS300 as the current model has no reverse entry.
constexpr LinkTwin kLinkTwins[] = {
    {"VB520", "WB510"}, {"VB520", "VS300"}, {"VB520K", "WB510K"}, {"WB510", "VB520"}, {"WB510K", "VB520K"}};

} // namespace

// Finds the row by the distance of this object from the start of kModels: VR610 is the second
// element, so it reads kGeneral[1]. This works only on an element of kModels itself. Calling it on
// a copy of a ModelInfo would give a meaningless index, so keep rows by reference or pointer.
const GeneralFacts& ModelInfo::General() const
{
    return kGeneral[this - kModels];
}

// Same position arithmetic as General(), so it too has to be called on the catalogue's own
// element; the order of kGenPages is checked above.
const GenPageFacts& ModelInfo::GenPages() const
{
    return kGenPages[this - kModels];
}

// The result refers to a constant table or to the fallback row, so it stays valid for the whole
// run and callers need not copy it.
const GenPageFacts& GenPageFactsOf(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row ? row->GenPages() : kOtherGenPages;
}

// Indexes by position in kModels, with the same ban on copied rows as General().
const NavFacts& ModelInfo::Nav() const
{
    return kNav[this - kModels];
}

// An unknown name gets kOtherNav, whose icon pointer is null, unlike those of the catalogue rows.
const NavFacts& NavFactsOf(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row ? row->Nav() : kOtherNav;
}

// Relies on kMenu following the catalogue order, and on being called for an element of kModels.
const MenuFacts& ModelInfo::Menu() const
{
    return kMenu[this - kModels];
}

// Relies on kDialog following the catalogue order, and on being called for an element of kModels.
const DialogFacts& ModelInfo::Dialog() const
{
    return kDialog[this - kModels];
}

// Gives the fallback row directly to callers that have no model name to look up; MenuFactsOf
// returns the same object for unknown names.
const MenuFacts& OtherModelMenuFacts()
{
    return kOtherMenu;
}

// The same object that DialogFactsOf returns for unknown names.
const DialogFacts& OtherModelDialogFacts()
{
    return kOtherDialog;
}

// Never fails: an unknown or empty name gives the fallback row, so a caller that has to tell the
// two apart should ask IsKnownModel.
const MenuFacts& MenuFactsOf(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row ? row->Menu() : kOtherMenu;
}

// As with MenuFactsOf, an unknown name quietly gets the fallback row.
const DialogFacts& DialogFactsOf(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row ? row->Dialog() : kOtherDialog;
}

// There is no by-name function for the general facts in this file. A caller with a name uses
// FindModel and then either General() or this row.
const GeneralFacts& OtherModelGeneralFacts()
{
    return kOtherGeneral;
}

// Finds another catalogue row that the radio knows under this row's name and that carries the
// flag. For VB520 that is VS300, whose identity name is "VB520"; every other row gives null, VS300
// itself included. The rows are told apart by address, so the argument has to be the catalogue's
// own element.
const ModelInfo* MiscFlag5Variant(const ModelInfo& row)
{
    for (const ModelInfo& other : kModels)
        if (&other != &row && other.General().Is(GEN_MISC_FLAG5_VARIANT) &&
            std::strcmp(other.identityName, row.name) == 0)
            return &other;
    return nullptr;
}

// A view of the table, not a copy. Loop over it with const ModelInfo&, because the row functions
// such as General() do not work on copied elements.
std::span<const ModelInfo> ModelCatalog()
{
    return kModels;
}

// Searches the display names from the top, exactly and with regard to case. The identity name is
// not looked at, so "VS300" and "VB520" each find their own row although both have the identity
// name "VB520". Returns null for an unknown name; the other look-ups in this file build on that.
const ModelInfo* FindModel(const QString& model)
{
    for (const ModelInfo& row : kModels)
        if (model == QLatin1String(row.name))
            return &row;
    return nullptr;
}

// A code does not lead back to a single model, since VB520 and VS300 both have 4. An unknown name
// gives 0, a code that no table entry uses.
int ModelCodeOf(const QString& model)
{
    if (const ModelInfo* row = FindModel(model))
        return row->code;
    for (const OtherCode& other : kOtherCodes)
        if (model == QLatin1String(other.name))
            return other.code;
    return 0;
}

// The repeater has no row in kModels. FindModel returns null for it, and facts asked for by its
// name come from the fallback rows.
QString RepeaterModelName()
{
    return QStringLiteral("RQT6210");
}

// Compares with its own copy of the name, so a change to RepeaterModelName has to be made here as
// well.
bool IsRepeaterModel(const QString& model)
{
    return model == QLatin1String("RQT6210");
}

// Every number gets an answer: zero and below give the portable VR405, 1 the mobile VB520,
// anything above 1 the repeater. That fits RadioKindOfModel, which returns 2 for the repeater's
// name.
QString FallbackModelOfKind(int kind)
{
    if (kind <= 0)
        return QStringLiteral("VR405");
    return kind == 1 ? QStringLiteral("VB520") : RepeaterModelName();
}

// The list is built by the lambda on the first call and kept. C++ runs such an initialiser once
// even when several threads arrive together. The names are in catalogue order, without the
// repeater and "A55A".
const QStringList& KnownModels()
{
    static const QStringList models = [] {
        QStringList names;
        for (const ModelInfo& row : kModels)
            names << row.Name();
        return names;
    }();
    return models;
}

// True only for catalogue rows. The repeater is not known in this sense and has to be asked for
// with IsRepeaterModel.
bool IsKnownModel(const QString& model)
{
    return FindModel(model) != nullptr;
}

// False for an unknown name too, so a false answer does not mean that the model is portable.
bool IsMobileModel(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row && row->kind == RadioKind::Mobile;
}

// Not the opposite of IsMobileModel: for the repeater or an unknown name both return false.
bool IsPortableModel(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row && row->kind == RadioKind::Portable;
}

// Among the catalogue rows only VR605 answers false; unknown names do as well.
bool IsTrunkModel(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row && row->trunking;
}

// True for VR625, VR625Max, VR445 and QM48.
bool IsExtendedDigitalModel(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row && row->extendedDigital;
}

// A name outside the catalogue counts as kind 2, which FallbackModelOfKind turns into the
// repeater. A misspelt model name therefore also looks like a repeater here.
int RadioKindOfModel(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row ? int(row->kind) : 2;
}

// An unknown model has no tables, so code that skips absent tables needs no separate test for it.
bool ModelHas(const QString& model, ModelTable table)
{
    const ModelInfo* row = FindModel(model);
    return row && row->Has(table);
}

// The fallback has every trait at its default value. It is static because a reference to it is
// returned; a local object would be gone by the time the caller read it.
const ModelTraits& ModelTraitsOf(const QString& model)
{
    static constexpr ModelTraits kNone;
    const ModelInfo* row = FindModel(model);
    return row ? row->traits : kNone;
}

// Both pointers are written without a test, so neither may be null. An unknown model gets 160 by
// 128, the size of most rows.
void ModelPictureSize(const QString& model, int* width, int* height)
{
    const ModelInfo* row = FindModel(model);
    *width = row ? row->pictureWidth : 160;
    *height = row ? row->pictureHeight : 128;
}

// True for the two 320 by 240 models, VR625Max and QM48. An unknown name gets the default width of
// 160 and so gives false.
bool IsLargePictureModel(const QString& model)
{
    int width = 0;
    int height = 0;
    ModelPictureSize(model, &width, &height);
    return width > 160;
}

// The order of the arguments matters: a VB520 radio with VS300 as the current model is a twin, a
// VS300 radio with VB520 is not. Two equal names also give false, as no pair lists a model with
// itself, so a caller has to test for equality separately.
bool IsLinkTwin(const QString& radioModel, const QString& currentModel)
{
    for (const LinkTwin& twin : kLinkTwins)
        if (radioModel == QLatin1String(twin.radio) && currentModel == QLatin1String(twin.current))
            return true;
    return false;
}
