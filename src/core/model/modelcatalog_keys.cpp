// The key and menu facts of the catalogue's models.
#include "core/model/modelcatalog.h"
#include "core/model/mptkeyfacts.h"

#include <cstring>

namespace {

// The facts of a row are OR-ed into one word, so two facts sharing a bit would switch each other
// on. KEY_MPT_CODE_7 is bit 26, the lowest of the three MPT1327 bits, so this one comparison
// covers bits 27 and 28 as well.
static_assert(KEY_MPT_CODE_7 > uint32_t(KEY_PDT_PICTURE),
              "the MPT1327 key facts take bits the other key facts leave free");

// For rows that take both the short and the long fact. VR445 and VR446 take the short one alone,
// so they name that bit directly instead of using this mask.
constexpr uint32_t kSkNo7879 = KEY_SK_SHORT_NO_78_79 | KEY_SK_LONG_NO_78_79;
// Shared by the mobile rows and by the fallback entry. VR405 and VR415 spell the same file name
// out as a literal, so a change here does not reach them.
constexpr const char* kCommonPicture = "Olvy770.jpg";

// clang-format off
constexpr KeyFacts kKeys[] = {
    {"VR405", KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_PICTURE | KEY_CODES_62_64 | KEY_CODE_83, "Olvy770.jpg"},
    {"VR610", KEY_MPT_TWO_SIDE_KEYS | KEY_CODES_62_64 | KEY_CODE_83, nullptr},
    {"VR615Gx", KEY_MPT_TWO_SIDE_KEYS | KEY_NO_6 | kSkNo7879 | KEY_DESIGNATED_CHANNEL, nullptr},
    {"VR625", KEY_MPT_29_30 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_TK_NO_29_30 | KEY_ACCESSORY | KEY_CODES_62_64 | KEY_CODE_83 | KEY_CODES_88_94 | KEY_TK_NO_81_82 |
         MENU_BLUETOOTH, nullptr},
    {"VR625Max", KEY_MPT_29_30 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_TK_NO_29_30 | KEY_ACCESSORY | KEY_SIX_P | KEY_CODES_62_64 | KEY_CODE_83 | KEY_CODES_88_94 |
         KEY_TK_NO_81_82 | kSkNo7879 | MENU_BLUETOOTH, nullptr},
    {"VR445", KEY_MPT_29_30 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_TK_NO_29_30 | KEY_ACCESSORY | KEY_CODES_62_64 | KEY_CODE_83 | KEY_CODES_88_94 | KEY_TK_NO_81_82 |
         KEY_SK_SHORT_NO_78_79 | MENU_BLUETOOTH, nullptr},
    {"VR415", KEY_MPT_29_30 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_TK_NO_29_30 | KEY_PDT_PICTURE | KEY_TK_NO_81_82 | kSkNo7879, "Olvy770.jpg"},
    {"VR615", KEY_MPT_29_30 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_TK_NO_29_30 | KEY_CODES_62_64_NO_PDT | KEY_CODES_88_94 | KEY_NO_6 | KEY_TK_NO_81_82 | kSkNo7879 |
         MENU_BLUETOOTH, "VR615.jpg"},
    {"VR446", KEY_MPT_CODE_7 | KEY_MPT_29_30 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_TK_NO_29_30 | KEY_PDT_CODE_7 | KEY_ACCESSORY | KEY_CODES_62_64 | KEY_CODE_80 | KEY_CODES_88_94 | KEY_TK_NO_81_82 |
         KEY_SK_SHORT_NO_78_79, nullptr},
    {"QM48", KEY_MPT_29_30 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_TK_NO_29_30 | KEY_ACCESSORY | KEY_SIX_P | KEY_CODES_62_64 | KEY_CODE_83 | KEY_CODES_88_94 |
         KEY_TK_NO_81_82 | kSkNo7879 | MENU_BLUETOOTH, nullptr},
    {"VR616", KEY_MPT_29_30 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_TK_NO_29_30 | KEY_CODES_62_64_NO_PDT | KEY_CODES_88_94 | KEY_NO_6 | KEY_TK_NO_81_82 | kSkNo7879 |
         MENU_BLUETOOTH, "VR615.jpg"},
    {"VR620", KEY_MPT_CODE_7 | KEY_MPT_29_30 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_TK_NO_29_30 | KEY_PDT_CODE_7 | KEY_CODES_62_64_NO_PDT | KEY_CODE_80 | KEY_NO_6 | KEY_TK_NO_81_82 | kSkNo7879, nullptr},
    {"QJ205F", KEY_MPT_TWO_SIDE_KEYS | kSkNo7879 | MENU_GROUPED_NO_47_54, nullptr},
    {"VR305", KEY_MPT_29_30 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_TK_NO_29_30 | KEY_CODES_62_64_NO_PDT | KEY_CODES_88_94 | KEY_NO_36_52 | KEY_NO_6 | KEY_TK_NO_81_82 |
         kSkNo7879 | MENU_GROUPED_NO_27_33, "VR305.jpg"},
    {"VB520", KEY_MOBILE_62_63_83 | MENU_SWITCH_53, kCommonPicture},
    {"VS300", KEY_MOBILE_62_63_83 | MENU_SWITCH_53, kCommonPicture},
    {"WB510", KEY_MOBILE_62_63_83, kCommonPicture},
    {"VB520K", KEY_MOBILE_62_63_83 | MENU_SWITCH_53, kCommonPicture},
    {"WB510K", KEY_MOBILE_62_63_83, kCommonPicture},
    {"VB550", KEY_PDT_MOBILE_29_30 | KEY_MOBILE_NO_78_79 | MENU_BLUETOOTH | MENU_PRIORITY_LEVEL | MENU_SWITCH_53, kCommonPicture},
    {"VB550(Z)", KEY_PDT_MOBILE_29_30 | KEY_MOBILE_NO_78_79 | MENU_BLUETOOTH | MENU_PRIORITY_LEVEL | MENU_SWITCH_53, kCommonPicture},
    {"VR605", KEY_SIDE_KEY3, "VR605.jpg"},
    {"VR620Gx", KEY_MPT_TWO_SIDE_KEYS | KEY_NO_6 | kSkNo7879 | KEY_DESIGNATED_CHANNEL, nullptr},
    {"VR630", KEY_MPT_CODE_7 | KEY_MPT_29_30 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_TK_NO_29_30 | KEY_PDT_CODE_7 | KEY_ACCESSORY | KEY_CODES_62_64 | KEY_CODES_73_76 | KEY_CODE_80 | KEY_CODES_88_94 |
         KEY_TK_NO_81_82, nullptr},
    {"VR612", KEY_MPT_CODE_7 | KEY_MPT_TWO_SIDE_KEYS | KEY_PDT_CODE_7 | KEY_CODES_62_64 | KEY_CODE_80, nullptr},
};
// clang-format on

constexpr KeyFacts kOtherKeys = {"", 0, kCommonPicture};

} // namespace

// Looks the name up in two steps: FindModel gives the catalogue row, and that row's own name then
// selects the entry in kKeys. For the row named VR605 this ends at the entry with KEY_SIDE_KEY3
// and VR605.jpg. The result refers to a constant of this file, so it stays valid for the whole run
// and the caller does not own it.
const KeyFacts& KeyFactsOf(const QString& model)
{
    const ModelInfo* row = FindModel(model);
    // Must come before the loop, which reads row->name.
    if (!row)
        return kOtherKeys;
    // The names are compared as text, since equal literals in two tables need not share an
    // address. The first match wins, so the order of kKeys does not matter as long as no name
    // appears twice.
    for (const KeyFacts& keys : kKeys)
        if (std::strcmp(keys.name, row->name) == 0)
            return keys;
    // A catalogue model without an entry in kKeys ends up here and gets the same answer as an
    // unknown name: no fact bits and the common picture.
    return kOtherKeys;
}
