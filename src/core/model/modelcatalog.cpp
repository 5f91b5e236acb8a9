#include "core/model/modelcatalog.h"

#include <cstring>
#include <iterator>

namespace {

constexpr RadioKind P = RadioKind::Portable;
constexpr RadioKind M = RadioKind::Mobile;

// Tables of most trunking-capable models.
constexpr uint32_t kStd = TABLE_TWO_TONE | TABLE_MPT;
constexpr uint32_t kMonitor = TABLE_PDT_MONITOR_SAVED | TABLE_PDT_MONITOR_LOADED;
constexpr uint32_t kMobile = kStd | TABLE_ACCESSORIES;

constexpr uint32_t W = TRAIT_WIDE_OPT_D4;
constexpr uint32_t F = TRAIT_FULL_SUBTYPE_18_20;
constexpr uint32_t O = TRAIT_PDT_OLD_FIRMWARE;
constexpr uint32_t H = TRAIT_OLD_HARDWARE_CHECK;
constexpr uint32_t L = TRAIT_LINK_FW_104;
constexpr uint32_t E = TRAIT_PDT_CODE_E;
constexpr uint32_t RD = TRAIT_RELAY_DUAL_LISTS;

// name, identity name, code, kind, trunking, extended digital, picture, tables, traits
constexpr ModelInfo kModels[] = {
    {"VR405", "VR405", 1, P, true, false, 160, 128, kStd, W | TRAIT_TEST_POINT_173975},
    {"VR610", "VR610", 22, P, true, false, 160, 128, kStd, W},
    {"VR615Gx", "VR615Gx", 18, P, true, false, 160, 128, kStd | kMonitor, W | O},
    {"VR625", "VR625", 15, P, true, true, 160, 128, kStd, W | F},
    {"VR625Max", "VR625Max", 28, P, true, true, 320, 240, kStd | TABLE_DUAL_TRUNK_DEFAULTS, W | F | RD},
    {"VR445", "VR445", 25, P, true, true, 160, 128, kStd, W | F},
    {"VR415", "VR415", 3, P, true, false, 160, 128, kStd | kMonitor | TABLE_PDT_1343_SCHEME,
     W | O | L | TRAIT_TEST_POINT_173975},
    {"VR615", "VR615", 2, P, true, false, 160, 128, kStd | kMonitor, W | F | O | L | E},
    {"VR446", "VR446", 27, P, true, false, 160, 128, kStd, W | F | E},
    {"QM48", "QM48", 29, P, true, true, 320, 240, kStd | TABLE_DUAL_TRUNK_DEFAULTS, W | F | RD},
    {"VR616", "VR616", 17, P, true, false, 160, 128, kStd | kMonitor, W | F | O | L},
    {"VR620", "VR620", 26, P, true, false, 160, 128, kStd | kMonitor, W | F | O},
    {"QJ205F", "QJ205F", 10, P, true, false, 160, 128, TABLE_ANALOG_EMERGENCY,
     O | E | TRAIT_ANALOG_OPT_B3 | TRAIT_MDC_SET_ONLY},
    {"VR305", "VR305", 24, P, true, false, 160, 128, kStd | kMonitor, W | O | L},
    {"VB520", "VB520", 4, M, true, false, 160, 128, kMobile, W | H},
    // The radio knows this model under the other name.
    {"VS300", "VB520", 4, M, true, false, 160, 128, kMobile, W | H},
    {"WB510", "WB510", 11, M, true, false, 160, 128, kMobile, W | H},
    {"VB520K", "VB520K", 13, M, true, false, 160, 128, kMobile, W},
    {"WB510K", "WB510K", 12, M, true, false, 160, 128, kMobile, W},
    {"VB550", "VB550", 9, M, true, false, 160, 128, kMobile | kMonitor, W | O | L},
    {"VB550(Z)", "VB550(Z)", 16, M, true, false, 160, 128, kMobile | TABLE_PDT_MONITOR_LOADED, W | O | L},
    {"VR605", "VR605", 19, P, false, false, 160, 128,
     TABLE_CHANNEL_EXT | TABLE_PRIORITY_CALL | TABLE_TWO_TONE,
     TRAIT_NARROW_ANALOG | TRAIT_LINK_ANY_SUBTYPE | TRAIT_ANALOG_FIRST_ZONE | TRAIT_LOW_TEST_TONES},
    {"VR620Gx", "VR620Gx", 21, P, true, false, 160, 128, kStd | kMonitor, W | O | E},
    {"VR630", "VR630", 20, P, true, false, 160, 128, kStd, W | F | E},
    {"VR612", "VR612", 23, P, true, false, 160, 128, kStd, W | E},
};

using PC = PowerClass;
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
constexpr GeneralFacts kOtherGeneral = {"", {50, 52, 37, 32}, 60, {56, 60, 51, 57}, 1, 4, 0, 0,
                                        2,  PC::Portable,     0};

constexpr bool sameName(const char* a, const char* b)
{
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}
constexpr bool generalRowsInCatalogueOrder()
{
    if (std::size(kGeneral) != std::size(kModels))
        return false;
    for (size_t i = 0; i < std::size(kModels); ++i)
        if (!sameName(kGeneral[i].name, kModels[i].name))
            return false;
    return true;
}
static_assert(generalRowsInCatalogueOrder());

constexpr uint64_t kNavPortable =
    NAV_VIBRATE_VOX | NAV_LANGUAGE | NAV_KEY_LOCK | NAV_BUTTONS | NAV_TONE_SIGNALLING | NAV_CONV_LCD |
    NAV_CONV_TIME | NAV_CONV_CHANNEL_SETTINGS | NAV_CONV_MONITOR | NAV_CONV_MENU | NAV_CONV_MESSAGES |
    NAV_CONV_CALL_KEY | NAV_CONV_MAN_DOWN | NAV_CONV_ROAMING | NAV_CONV_MDC_CONTACTS | NAV_TRUNKING |
    NAV_TRUNK_MENU | NAV_TRUNK_LCD | NAV_TRUNK_TIME | NAV_TRUNK_CHANNEL_SETTINGS | NAV_TRUNK_MONITOR |
    NAV_TRUNK_MESSAGES | NAV_TRUNK_MDC_CONTACTS | NAV_PDT_BASE_KEYS | NAV_PDT_BASE_SHORTCUT |
    NAV_PDT_BASE_MESSAGES | NAV_MPT_STATUS;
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
constexpr NavFacts kOtherNav = {"", 0, nullptr, nullptr, 0};

constexpr bool navRowsInCatalogueOrder()
{
    if (std::size(kNav) != std::size(kModels))
        return false;
    for (size_t i = 0; i < std::size(kModels); ++i)
        if (!sameName(kNav[i].name, kModels[i].name))
            return false;
    return true;
}
static_assert(navRowsInCatalogueOrder());

// Data-file codes of names that have no image layout here.
struct OtherCode {
    const char* name;
    int code;
};
constexpr OtherCode kOtherCodes[] = {{"A55A", 50}};

// Radio model, current model.
struct LinkTwin {
    const char* radio;
    const char* current;
};
constexpr LinkTwin kLinkTwins[] = {
    {"VB520", "WB510"}, {"VB520", "VS300"}, {"VB520K", "WB510K"}, {"WB510", "VB520"}, {"WB510K", "VB520K"}};

} // namespace

const GeneralFacts& ModelInfo::General() const
{
    return kGeneral[this - kModels];
}

const NavFacts& ModelInfo::Nav() const
{
    return kNav[this - kModels];
}

const NavFacts& NavFactsOf(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row ? row->Nav() : kOtherNav;
}

const GeneralFacts& OtherModelGeneralFacts()
{
    return kOtherGeneral;
}

const ModelInfo* MiscFlag5Variant(const ModelInfo& row)
{
    for (const ModelInfo& other : kModels)
        if (&other != &row && other.General().Is(GEN_MISC_FLAG5_VARIANT) &&
            std::strcmp(other.identityName, row.name) == 0)
            return &other;
    return nullptr;
}

std::span<const ModelInfo> ModelCatalog()
{
    return kModels;
}

const ModelInfo* FindModel(const QString& model)
{
    for (const ModelInfo& row : kModels)
        if (model == QLatin1String(row.name))
            return &row;
    return nullptr;
}

int ModelCodeOf(const QString& model)
{
    if (const ModelInfo* row = FindModel(model))
        return row->code;
    for (const OtherCode& other : kOtherCodes)
        if (model == QLatin1String(other.name))
            return other.code;
    return 0;
}

QString RepeaterModelName()
{
    return QStringLiteral("RQT6210");
}

bool IsRepeaterModel(const QString& model)
{
    return model == QLatin1String("RQT6210");
}

QString FallbackModelOfKind(int kind)
{
    if (kind <= 0)
        return QStringLiteral("VR405");
    return kind == 1 ? QStringLiteral("VB520") : RepeaterModelName();
}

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

bool IsKnownModel(const QString& model)
{
    return FindModel(model) != nullptr;
}

bool IsMobileModel(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row && row->kind == RadioKind::Mobile;
}

bool IsPortableModel(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row && row->kind == RadioKind::Portable;
}

bool IsTrunkModel(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row && row->trunking;
}

bool IsExtendedDigitalModel(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row && row->extendedDigital;
}

int RadioKindOfModel(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    return row ? int(row->kind) : 2;
}

bool ModelHas(const QString& model, ModelTable table)
{
    const ModelInfo* row = FindModel(model);
    return row && row->Has(table);
}

bool ModelIs(const QString& model, ModelTrait trait)
{
    const ModelInfo* row = FindModel(model);
    return row && row->Is(trait);
}

void ModelPictureSize(const QString& model, int* width, int* height)
{
    const ModelInfo* row = FindModel(model);
    *width = row ? row->pictureWidth : 160;
    *height = row ? row->pictureHeight : 128;
}

bool IsLinkTwin(const QString& radioModel, const QString& currentModel)
{
    for (const LinkTwin& twin : kLinkTwins)
        if (radioModel == QLatin1String(twin.radio) && currentModel == QLatin1String(twin.current))
            return true;
    return false;
}
