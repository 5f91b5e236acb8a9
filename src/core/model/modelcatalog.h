#pragma once
// The model catalogue: one row per radio model with every fact the program attaches to a model,
// a lookup by name (exact, case-sensitive) and the named groups on top. No other file keeps a model
// list or compares model names.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

enum class RadioKind : uint8_t { Portable = 0, Mobile = 1 };

// Optional tables and blocks an image of the model saves and loads.
enum ModelTable : uint32_t {
    TABLE_CHANNEL_EXT = 1u << 0,         // channel extensions /12/3, with extension-style analog defaults
    TABLE_PRIORITY_CALL = 1u << 1,       // /30
    TABLE_TWO_TONE = 1u << 2,            // 2-tone contacts and tables /5 (with the MDC set)
    TABLE_ANALOG_EMERGENCY = 1u << 3,    // /9/5, and the static-emergency fields of /9/4
    TABLE_ACCESSORIES = 1u << 4,         // /2/3
    TABLE_MPT = 1u << 5,                 // MPT1327 network list and systems (with trunking)
    TABLE_PDT_MONITOR_SAVED = 1u << 6,   // /20/5/6 written (with trunking)
    TABLE_PDT_MONITOR_LOADED = 1u << 7,  // /20/5/6 read (with trunking)
    TABLE_DUAL_TRUNK_DEFAULTS = 1u << 8, // two dual channels and a trunk pair among the defaults
    TABLE_PDT_1343_SCHEME = 1u << 9,     // PDT 1343 dial scheme /20/4/2 on every trunking sub-type
    TABLE_ANALOG_SYSTEMS = 1u << 10,     // /9/5 alone: the analog emergency page of a mobile
};

// What a model does differently, one named column each: channel-record, identity, link and page
// quirks. A row names only the columns it sets.
struct ModelTraits {
    bool wideOptD4 = false;            // digital option D4 two bits wide on trunking sub-types
    bool fullSubType18And20 = false;   // keeps flags D11, D12 and the top D13 on sub-types 18 and 20
    bool pdtOldFirmware = false;       // keeps PDT contacts on firmware before 2.27
    bool oldHardwareCheck = false;     // an old hardware revision is told apart by its identify reply
    bool narrowAnalog = false;         // default analog channels are narrow band in every language
    bool analogOptB3 = false;          // default analog channels set option B3
    bool mdcSetOnly = false;           // runs only the MDC signalling set
    bool linkFw104 = false;            // the radio link needs firmware number 104 or later
    bool linkAnySubType = false;       // a write does not compare the radio's sub-type
    bool networkLink = false;          // read and written over the network link, not over USB
    bool analogFirstZone = false;      // the default zone lists the analog default channels first
    bool lowTestTones = false;         // test signalling tones 114.8 and 186.2 Hz for 151.4 and 254.1 Hz
    bool testPoint173975 = false;      // the last portable test point of band 0 receives on 173.975 MHz
    bool fixedTestFreqs = false;       // test mode: 27 fixed frequencies and the tuning items 25-30
    bool pdtCodeE = false;             // PDT system parameters name the model with code 101 ("e"), not 86
    bool zone16 = false;               // a zone holds at most 16 members (else 128)
    bool digiSelfOrganizing = false;   // digital channel dialog: self-organizing mode (below sub-type 50)
    bool digiCallType = false;         // digital channel dialog: call type and private call type
    bool digiNoTdmaGroup = false;      // digital channel dialog: no TDMA group below the trunking sub-types
    bool digiTdmaGroup18And20 = false; // digital channel dialog: the TDMA group on sub-types 18 and 20
    bool phoneSystem = false;          // channels name a phone system
    bool singleFreqRepeater = false;   // digital channels offer the single-frequency repeater
    bool voxWithRepeater = false;      // digital channels keep VOX beside the single-frequency repeater
    bool encryptType605 = false;       // digital channels offer the encryption type (text 605)
    bool noAnalogVox = false;          // the analog channel dialog hides VOX
    bool personalTexts = false;        // analog channels name personalities with texts 3425/3426
    bool dtmfDecodeOnly = false;       // personalities select DTMF decode entries only, never 2-tone ones
    bool noServiceTone = false;        // the alert page offers the no-service tone interval
    bool noServiceToneGx = false;      // ... only on the sub-types '2' and '4' (0x32, 0x34)
    uint8_t gpsDisplayFormat = 0;      // GPS page offers the coordinate format: 1 always, 2 not on 18/20
    bool gpsDataSave = false;          // GPS page offers the saving of position data
    bool twoLanguages = false;         // the radio holds only the first two display languages
    // Trunking group lists of 16 members (else 512): PDT group lists, MPT1327 group lists, PDT
    // monitor group lists; the band-3 flag gives the MPT1327 and monitor lists 512 on band 3.
    bool pdtGroups16 = false;
    bool mptGroups16 = false;
    bool monitorGroups16 = false;
    bool trunkGroupsWideOnBand3 = false;
    bool mdcFewOptions = false; // the MDC1200 system page hides five options (kept all the same)
};

// The family code of a radio that no firmware family lists.
constexpr uint8_t kNoFirmwareFamily = 238;

// Which firmware files a model's radios take: the family code the file's trailer must name.
struct FirmwareFacts {
    uint8_t family = kNoFirmwareFamily;
    // Set when the PDT sub-types (18, 20) take another family: then only sub-types 2, 4, 50 and 52
    // take family, and any other sub-type none.
    uint8_t pdtFamily = kNoFirmwareFamily;
    bool strict = false; // of the shared family 11, yet takes no file of another family but 13
};

// How a model's two power levels default and what the saver allows.
enum class PowerClass : uint8_t {
    Portable,   // high 19 on band 0, else 15; low 3; neither below 3
    LowPower,   // high 3, low 1 by default; neither below 3 when saved
    Mobile,     // high 25, low 5
    MobileHigh, // high 50 / 45 / 40 by band and power marker, low 25; 0 becomes 1
};

// General-settings facts of a model.
enum GeneralFlag : uint32_t {
    GEN_IP_SETTINGS = 1u << 0,        // /2/1/21 (the IP settings) is written
    GEN_DISPLAY_OPT3_FIXED = 1u << 1, // display option 3 is the default whatever a file holds
    GEN_MODEL_OPTION_OFF = 1u << 2,   // the model option is always 0
    GEN_MISC_FLAG5_VARIANT =
        1u << 3, // a file of the model of its identity name with misc flag 5 set is this model
    GEN_MENU_M17_SHOWN = 1u << 4,   // menu switch M17 is always shown
    GEN_MENU_M44_HIDDEN = 1u << 5,  // menu switch M44 defaults to hidden
    GEN_PRESET_SIDE_KEYS = 1u << 6, // the three side keys have functions by default
};

struct GeneralFacts {
    const char* name;
    uint8_t micGains[4];       // digital internal, digital external, analog internal, analog external
    uint8_t analogMicFallback; // both analog gains when a file holds 0xFF in either
    uint8_t audioLevels[4];    // L1 .. L4
    uint8_t audioA1;
    uint8_t audioA2;
    uint8_t audioF2;
    uint8_t audioF4;
    uint8_t displayOpt3;
    PowerClass power;
    uint32_t flags; // GeneralFlag bits

    bool Is(GeneralFlag f) const { return (flags & f) != 0; }
};

// Which items of the navigation tree a model offers, and the page choices that go by model.
enum NavFact : uint64_t {
    NAV_VIBRATE_VOX = 1ull << 0, // vibration and VOX items (portables)
    NAV_LANGUAGE = 1ull << 1,    // display language item
    NAV_KEY_LOCK = 1ull << 2,    // key lock item
    NAV_BUTTONS = 1ull << 3,     // buttons folder, password and miscellaneous items
    NAV_QM48_ITEMS = 1ull << 4,  // Wi-Fi and APN items and the Poc folder
    NAV_PERSONAL_IN_SIGNALLING = 1ull
                                 << 5, // personal item inside the tone signalling folders, not under the root
    NAV_TONE_SIGNALLING = 1ull << 6,   // 2-tone folder and the DTMF and 2-tone contact items
    NAV_DUAL_CHANNELS = 1ull << 7,     // trunk and dual-mode channel items
    NAV_PHONE = 1ull << 8,             // phone system item
    NAV_CONV_LCD = 1ull << 9,          // conventional layout: display item
    NAV_CONV_TIME = 1ull << 10,        // conventional layout: time item
    NAV_CONV_CHANNEL_SETTINGS = 1ull << 11, // conventional layout: channel settings item
    NAV_CONV_MONITOR = 1ull << 12,          // conventional layout: monitor channel item
    NAV_CONV_GENERAL_EXPANDED =
        1ull << 13,                      // conventional layout: the general settings folder starts expanded
    NAV_CONV_MENU = 1ull << 14,          // conventional layout: menu item
    NAV_CONV_MESSAGES = 1ull << 15,      // conventional layout: messages folder
    NAV_CONV_CALL_KEY = 1ull << 16,      // conventional layout: call key item
    NAV_CONV_SHORTCUT = 1ull << 17,      // conventional layout: shortcut key item
    NAV_CONV_MAN_DOWN = 1ull << 18,      // conventional layout: man down item (portables)
    NAV_CONV_ROAMING = 1ull << 19,       // conventional layout: roaming list item
    NAV_CONV_MDC_CONTACTS = 1ull << 20,  // conventional layout: MDC1200 contact item
    NAV_CONV_PRIORITY_CALL = 1ull << 21, // conventional layout: priority call item
    NAV_TRUNKING = 1ull << 22,           // has the trunking layout on sub-types of 16 and above
    NAV_TRUNK_MENU = 1ull << 23,         // trunking layout: menu item
    NAV_TRUNK_LCD = 1ull << 24,          // trunking layout: display item
    NAV_TRUNK_TIME = 1ull << 25,         // trunking layout: time item
    NAV_TRUNK_CHANNEL_SETTINGS = 1ull << 26, // trunking layout: channel settings item
    NAV_TRUNK_MONITOR = 1ull << 27,          // trunking layout: monitor channel item
    NAV_TRUNK_MESSAGES = 1ull << 28,         // trunking layout: messages folder
    NAV_TRUNK_SHORTCUT = 1ull << 29,         // trunking layout: shortcut key item
    NAV_TRUNK_MDC_CONTACTS = 1ull << 30,     // trunking layout: MDC1200 contact item
    NAV_TRUNK_MOBILE_ICON = 1ull << 31,      // trunking layout: the root takes the mobiles' icon
    NAV_PDT_BASE_KEYS = 1ull << 32,          // PDT base: one-key call and key items, and the MPT1327 folder
    NAV_PDT_BASE_SHORTCUT = 1ull << 33,      // PDT base: shortcut item (PDT sub-types)
    NAV_PDT_BASE_MESSAGES = 1ull << 34,      // PDT base: short text and status message items
    NAV_PDT_MPT1343_SCHEME = 1ull << 35,     // PDT dial folder: the MPT 1343 item on PDT sub-types too
    NAV_PDT_MONITOR_GROUPS = 1ull << 36,     // PDT contacts: monitor group list item
    NAV_MPT_STATUS = 1ull << 37,             // MPT1327 folder: status message item
    PAGE_HUX_MENU = 1ull << 38,              // the menu command opens the other menu page
};

// What the general-settings pages (audio, passwords, miscellaneous, display, language) show by model.
enum GenPageFlag : uint32_t {
    PAGE_AUDIO_LEVELS34 = 1u << 0,           // audio: levels 3 and 4 and the external tone volume
    PAGE_AUDIO_AUTO_ADJUST = 1u << 1,        // audio: automatic audio adjustment
    PAGE_AUDIO_OPTION = 1u << 2,             // audio: the audio option box
    PAGE_AUDIO_SPEAKER = 1u << 3,            // audio: the speaker mode
    PAGE_AUDIO_BROADCAST_TIME = 1u << 4,     // audio: power-on broadcast of the time
    PAGE_AUDIO_RECOGNITION = 1u << 5,        // audio: voice recognition
    PAGE_PASSWORD_RW_ONLY = 1u << 6,         // passwords: the read/write password only
    PAGE_PASSWORD_NO_ACTIVE = 1u << 7,       // passwords: no active and channel-edit passwords
    PAGE_PASSWORD_ACTIVE_AS_RADIO = 1u << 8, // passwords: the active password where the radio's is
    PAGE_MISC_SHORTCUT = 1u << 9,            // miscellaneous: shortcut channel change
    PAGE_MISC_SHORTCUT_CONV = 1u << 10,      // ... only on sub-types other than 18 and 20
    PAGE_MISC_KEYBOARD_DIAL = 1u << 11,      // miscellaneous: keyboard dialling
    PAGE_MISC_DISPATCHER = 1u << 12,         // miscellaneous: dispatcher
    PAGE_MISC_BACKLOADED = 1u << 13,         // miscellaneous: back-loaded repeater (shown, fixed)
    PAGE_MISC_NO_AZIMUTH = 1u << 14,         // miscellaneous: no azimuth and distance
    PAGE_MISC_PHONE_CODES = 1u << 15,        // miscellaneous: telephone-system codes
    PAGE_MISC_STATUS_MESSAGES = 1u << 16,    // miscellaneous: power-on and power-off status messages
    PAGE_LCD_SINGLE_MODE = 1u << 17,         // display: one fixed mode, no level or power-on text
    PAGE_LANGUAGE_THREE = 1u << 18,          // language: three display languages
    PAGE_LANGUAGE_TWO = 1u << 19,            // language: two display languages
    PAGE_LANGUAGE_NO_STRINGS = 1u << 20,     // language: no character-string button
};

struct GenPageFacts {
    const char* name;
    uint32_t flags; // GenPageFlag bits

    bool Is(GenPageFlag f) const { return (flags & f) != 0; }
};

struct NavFacts {
    const char* name;
    int rootText;          // text number of the tree root's label; 0: rootLabel or the model name
    const char* rootLabel; // literal root label; null: the model name
    const char* rootIcon;  // icon of the root (the conventional layout's; see NAV_TRUNK_MOBILE_ICON)
    uint64_t facts;        // NavFact bits

    bool Has(NavFact f) const { return (facts & f) != 0; }
};

// What the menu bar of a model keeps or drops beyond what its kind, trunking and tables decide.
enum MenuFlag : uint32_t {
    MENU_VOICE_TOOL = 1u << 0,          // the voice tool in Program
    MENU_ALERT_TONE_DOWNLOAD = 1u << 1, // the alert-tone download in Program
    MENU_REDUCED_PROGRAM = 1u << 2,     // no language, picture or string download, no import/export
    MENU_TRUNK_DUAL_CHANNELS = 1u << 3, // the trunking and dual-mode channel pages
    MENU_PHONE_SYSTEM = 1u << 4,        // the phone-system page on a portable
    MENU_PRIORITY_CALL = 1u << 5,       // the priority-call page
    MENU_ANALOG_EMERGENCY = 1u << 6,    // the analog emergency page on a portable
    MENU_TONE = 1u << 7,                // the tone models: personal pages in the signalling folders
    MENU_PUBLIC_NETWORK = 1u << 8,      // the public-network pages
    MENU_NO_SHORTCUTS = 1u << 9,        // no shortcut-key page
    MENU_NO_MONITOR_CHANNEL = 1u << 10, // no monitor-channel page (conventional)
    MENU_COMPACT = 1u << 11,            // the small radio with the short menu
    MENU_SMALL_DISPLAY = 1u << 12,      // no display, time, key-lock, menu or shortcut pages; no MDC contacts
    MENU_NO_CALL_KEY = 1u << 13,        // no man-down or call-key page either
    MENU_FEW_GENERAL = 1u << 14,      // no display, time, key-lock, shortcut, menu, monitor or message pages
    MENU_NO_LANGUAGE_PAGE = 1u << 15, // no display-language page
    MENU_MONITOR_GROUP = 1u << 16,    // the PDT monitor-group list
    MENU_TRUNK_SMALL_DISPLAY = 1u << 17,    // the trunking Edit menu without display, key-lock and menu pages
    MENU_NO_GENERAL_CHANNEL = 1u << 18,     // no channel page in the conventional general settings
    MENU_FIVE_TONE_MDC_CONTACTS = 1u << 19, // keeps the MDC contacts with the 5-tone set
};

// Which set of general pages the PDT trunking Edit menu drops.
enum class PdtMenu : uint8_t {
    Common, // tones, VOX, key lock, power save, man down, zones
    Lean,   // monitor channel, accessories, shortcuts, zones
    Full,   // channel page, accessories and personal on 18/20, zones
    Compact,
    Gx,
};

// The model's entry in the model dialog.
enum DialogFlag : uint32_t {
    DLG_BATTERY = 1u << 0,         // the battery-type list is shown
    DLG_CONVENTIONAL = 1u << 1,    // offers the conventional sub-types 2 and 4
    DLG_TRUNKING_ONLY = 1u << 2,   // offers only the trunking sub-types
    DLG_NO_PDT = 1u << 3,          // no PDT sub-types 18 and 20
    DLG_T3 = 1u << 4,              // the second trunking variant (50, 52)
    DLG_PDT_PRESELECT = 1u << 5,   // a change of model preselects sub-type 20 (position 3)
    DLG_FIXED_SIGNALS = 1u << 6,   // the two combined sub-types 4 and 20 only
    DLG_BAND4 = 1u << 7,           // offers band 4 (400 - 480 MHz)
    DLG_BAND3_PRESELECT = 1u << 8, // with the free band range, band position 3 is preselected
    DLG_DEFAULT_BANDS = 1u << 9,   // band 4 and (not for the repeater kind) band 3 removed, position 1
};

struct MenuFacts {
    const char* name;
    uint32_t flags; // MenuFlag bits
    PdtMenu pdt;

    bool Is(MenuFlag f) const { return (flags & f) != 0; }
};

struct DialogFacts {
    const char* name;
    int order;              // position in its kind's model list; 0 when the dialog does not offer it
    int textNo;             // language text of its entry; 0 when the entry is literal
    const char* entry;      // the entry when literal; null for the model name itself
    uint32_t flags;         // DialogFlag bits
    int8_t bandsRemoved[4]; // band numbers removed in order, -1 ends
    int8_t bandPosition;    // position selected after the removals

    bool Is(DialogFlag f) const { return (flags & f) != 0; }
};

struct ModelInfo {
    const char* name;
    const char* identityName; // the name written into the identity block
    int code;                 // data-file model code of the identity routines
    RadioKind kind;
    bool trunking;        // can carry the trunking tables (with a sub-type of 16 or more)
    bool extendedDigital; // carries the phone-interconnect systems
    int pictureWidth;
    int pictureHeight;
    uint32_t tables; // ModelTable bits
    ModelTraits traits;
    FirmwareFacts firmware;

    bool Has(ModelTable t) const { return (tables & t) != 0; }
    QString Name() const { return QString::fromLatin1(name); }
    const GeneralFacts& General() const;
    const GenPageFacts& GenPages() const;
    const NavFacts& Nav() const;
    const MenuFacts& Menu() const;
    const DialogFacts& Dialog() const;
};

// What a model's key and menu pages offer beyond what its kind decides.
enum KeyFact : uint32_t {
    KEY_ACCESSORY = 1u << 0,           // accessory keys P1..P3 with their switch
    KEY_SIX_P = 1u << 1,               // keys P4..P6 too
    KEY_SIDE_KEY3 = 1u << 2,           // the third side key, codes 64..73 with their own texts
    KEY_CODES_62_64 = 1u << 3,         // codes 62..64 on every sub-type
    KEY_CODES_62_64_NO_PDT = 1u << 4,  // codes 62..64 outside the PDT sub-types
    KEY_CODES_73_76 = 1u << 5,         // codes 73..76 on the base keys and P1..P3
    KEY_CODE_80 = 1u << 6,             // code 80 on the T3 sub-types
    KEY_CODE_83 = 1u << 7,             // code 83
    KEY_CODES_88_94 = 1u << 8,         // codes 88 and 94..96 on the base and P keys
    KEY_NO_36_52 = 1u << 9,            // the base keys drop codes 36 and 52
    KEY_NO_6 = 1u << 10,               // every key drops code 6
    KEY_TK_NO_81_82 = 1u << 11,        // TK drops codes 81 and 82
    KEY_SK_SHORT_NO_78_79 = 1u << 12,  // short presses of SK1 and SK2 drop 78 and 79
    KEY_SK_LONG_NO_78_79 = 1u << 13,   // long presses of SK1 and SK2 drop 78 and 79
    KEY_DESIGNATED_CHANNEL = 1u << 14, // SK1 and SK2 long offer the designated channel (code 73)
    KEY_MOBILE_62_63_83 = 1u << 15,    // mobile page: codes 62, 63, 83; P short drops 63
    KEY_MOBILE_NO_78_79 = 1u << 16,    // mobile page: P keys drop 78, 79; the PDT sub-types drop 81, 82
    MENU_BLUETOOTH = 1u << 17,         // menu switch 55
    MENU_PRIORITY_LEVEL = 1u << 18,    // plain menu: switch 47
    MENU_SWITCH_53 = 1u << 19,         // plain menu: switch 53 on its own row
    MENU_GROUPED_NO_27_33 = 1u << 20,  // grouped menu: switches 27 and 33 hidden
    MENU_GROUPED_NO_47_54 = 1u << 21,  // grouped menu: switches 47 and 54 hidden
    KEY_PDT_CODE_7 = 1u << 22,         // PDT portable keys: code 7 on sub-types 50 and 52
    KEY_PDT_TK_NO_29_30 = 1u << 23,    // PDT portable keys: TK drops codes 29 and 30 on sub-types 18 and 20
    KEY_PDT_MOBILE_29_30 = 1u << 24,   // PDT mobile keys: codes 29 and 30
    KEY_PDT_PICTURE = 1u << 25,        // PDT portable keys: the key picture beside the lists
};

struct KeyFacts {
    const char* name;
    uint32_t facts;         // KeyFact bits
    const char* keyPicture; // picture of the portable key page in pic/; null: none

    bool Has(KeyFact f) const { return (facts & f) != 0; }
};
// The key and menu facts of a name; a name that is no catalogue model has none and the common
// portable picture.
const KeyFacts& KeyFactsOf(const QString& model);

// What the digital signalling and emergency pages show per model.
struct DigitalFacts {
    bool killNumber = false;         // the kill-decode ID count
    bool fewSignalFormats = false;   // three signalling formats and no message alert time
    bool noOption2005 = false;       // digital option 2005 hidden
    bool noEmergencyMonitor = false; // digital emergency systems without the monitor option
};
DigitalFacts DigitalFactsOf(const QString& model);

// Every known model, in a fixed order.
std::span<const ModelInfo> ModelCatalog();
// The row of a model name; null for a name the program has no image layout for.
const ModelInfo* FindModel(const QString& model);
// The general-settings facts of a name that is no catalogue model (those of most portables).
const GeneralFacts& OtherModelGeneralFacts();
// The general-settings page facts of a name; a name that is no catalogue model has none.
const GenPageFacts& GenPageFactsOf(const QString& model);
// The navigation facts of a name; a name that is no catalogue model has none.
const NavFacts& NavFactsOf(const QString& model);
// The model that a file of this model stands for when its misc flag 5 is set; null for none.
const ModelInfo* MiscFlag5Variant(const ModelInfo& row);
// The menu and model-dialog facts of a name that is no catalogue model.
const MenuFacts& OtherModelMenuFacts();
const DialogFacts& OtherModelDialogFacts();
// The facts of a name; those of other names for one outside the catalogue.
const MenuFacts& MenuFactsOf(const QString& model);
const DialogFacts& DialogFactsOf(const QString& model);
// The data-file model code of a name (also of names that are not image models); 0 when none.
int ModelCodeOf(const QString& model);

// The repeater's model name: configured through its own document, not through an image.
QString RepeaterModelName();
bool IsRepeaterModel(const QString& model);
// The repeater's variants (RQ410, RQ720, RQ430) are 0, 1 and 2: its signalling set and the sub-type
// system.ini keeps for it.
inline constexpr int kRepeaterVariants = 3;
inline bool IsRepeaterVariant(int value)
{
    return value >= 0 && value < kRepeaterVariants;
}
// The models start-up falls back to for each kind (2: the repeater) when the stored model does
// not fit the stored kind.
QString FallbackModelOfKind(int kind);

// The named groups.
const QStringList& KnownModels();
bool IsKnownModel(const QString& model);
bool IsMobileModel(const QString& model);
bool IsPortableModel(const QString& model); // known and not mobile
bool IsTrunkModel(const QString& model);    // can carry the trunking tables
bool IsExtendedDigitalModel(const QString& model);
// 0 portable, 1 mobile, 2 any other name.
int RadioKindOfModel(const QString& model);
// True when the model's row has the table; false for an unknown name.
bool ModelHas(const QString& model, ModelTable table);
// The traits of a model's row; an unknown name has none.
const ModelTraits& ModelTraitsOf(const QString& model);
// Radio model and current model that a write accepts as the same radio although the names differ.
bool IsLinkTwin(const QString& radioModel, const QString& currentModel);
// The power-on picture size of a model: 320 x 240 on the large-screen models, else 160 x 128.
void ModelPictureSize(const QString& model, int* width, int* height);
bool IsLargePictureModel(const QString& model);
