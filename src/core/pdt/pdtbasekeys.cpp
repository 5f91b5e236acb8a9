/*
 * Works out which functions a key press may be given on a page for a model. OfferedCodes walks the
 * function table, whose two Offer columns hold each page's condition, and leaves out the codes
 * that the press or the sub-type rules out. Presses and PressShown settle which presses a page
 * has, and PictureName which picture goes with it. No state is kept: the answers come from the
 * arguments, the constant tables and the key facts looked up by model name.
 */
#include "core/pdt/pdtbasekeys.h"

#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"

#include <algorithm>
#include <iterator>

namespace PdtKeys {

namespace {

using O = Offer;

// clang-format off
constexpr Function kFunctions[] = {
    {0, 6259, O::Always, O::Always},
    {1, 6260, O::Always, O::Always},
    {2, 6261, O::Always, O::Always},
    {3, 6262, O::Always, O::Always},
    {4, 6263, O::Always, O::Always},
    {5, 6265, O::Always, O::Always},
    {6, 6266, O::Always, O::Always},
    {7, 6267, O::Code7Models, O::Always},
    {8, 6268, O::Always, O::Always},
    {9, 6269, O::Always, O::Always},
    {10, 6270, O::Always, O::Always},
    {11, 6271, O::Always, O::Always},
    {12, 6272, O::Always, O::Always},
    {13, 6273, O::Always, O::Always},
    {14, 6274, O::Always, O::Always},
    {15, 6275, O::Always, O::Always},
    {16, 6276, O::Always, O::Always},
    {17, 6277, O::Always, O::Always},
    {18, 6278, O::Never, O::Never},
    {19, 6279, O::Always, O::Always},
    {20, 6280, O::Always, O::Always},
    {21, 6281, O::Always, O::Always},
    {22, 6282, O::Always, O::Always},
    {23, 6283, O::Always, O::Always},
    {24, 6284, O::Always, O::Always},
    {25, 6285, O::Always, O::Always},
    {26, 6286, O::Always, O::Always},
    {27, 6287, O::Always, O::Always},
    {28, 99750, O::Always, O::Never},
    {29, 6290, O::SubType18_20, O::Mobile2930},
    {30, 6291, O::SubType18_20, O::Mobile2930},
    {31, 1473, O::SubType50_52, O::Never},
    {32, 1626, O::SubType50_52, O::SubType50_52},
    {33, 6295, O::SubType50_52, O::Never},
    {34, 6296, O::SubType50_52, O::Never},
    {35, 1560, O::Always, O::Never},
    {36, 1572, O::SixPModels, O::Never},
    {37, 1573, O::SixPModels, O::Never},
};

// The first number isn't the array position: it jumps from 6 to 11 here, and 7 to 10 occur only in
// the mobile table.
constexpr Press kPortable[] = {
    {1, 2024, 2023, 6253}, {2, 2016, 2025, 6254}, {3, 1069, 2026, 6255}, {4, 2017, 2027, 6256},
    {5, 2018, 2028, 6257}, {6, 2019, 2029, 6258}, {11, 1249, 1271, 1565}, {12, 1250, 1276, 1566},
    {13, 1251, 1272, 1567}, {14, 1252, 1277, 1568}, {15, 1253, 1273, 1569}, {16, 1254, 1278, 1570},
};
constexpr Press kMobile[] = {
    {1, 2024, 2023, 1525}, {2, 2016, 2025, 1524}, {3, 1069, 2026, 1410}, {4, 2017, 2027, 1411},
    {5, 2018, 2028, 1412}, {6, 2019, 2029, 1413}, {7, 1070, 2033, 1414}, {8, 2030, 2034, 1415},
    {9, 2031, 2035, 1416}, {10, 2032, 2036, 1417},
};
// clang-format on

// Taken out of every list on sub-types 50 and 52 (28 on the portable page only).
constexpr int kDroppedOnT3[] = {9, 10, 17, 16, 5, 15, 19, 25};

bool t3(const ModelState& m)
{
    return m.radioSubType == 50 || m.radioSubType == 52;
}
bool pdt18(const ModelState& m)
{
    return m.radioSubType == 18 || m.radioSubType == 20;
}
bool has(const ModelState& m, KeyFact f)
{
    return KeyFactsOf(m.modelName).Has(f);
}

bool offered(Offer o, const ModelState& m)
{
    switch (o) {
    case O::Always:
        return true;
    case O::Never:
        return false;
    case O::Code7Models:
        // Both must hold: the model's key fact and sub-type 50 or 52.
        return has(m, KEY_PDT_CODE_7) && t3(m);
    case O::SubType18_20:
        return pdt18(m);
    case O::SubType50_52:
        return t3(m);
    case O::SixPModels:
        return has(m, KEY_SIX_P);
    case O::Mobile2930:
        return has(m, KEY_PDT_MOBILE_29_30);
    }
    // Reached only by a value that no case names; such a function isn't offered.
    return false;
}

} // namespace

std::span<const Function> Functions()
{
    return kFunctions;
}

std::span<const Press> Presses(Page page)
{
    if (page == Page::Mobile)
        return kMobile;
    return kPortable;
}

// On the portable page the presses above 6 depend on the model's KEY_SIX_P fact, the same one that
// offers functions 36 and 37 there.
bool PressShown(Page page, int slot, const ModelState& model)
{
    return page == Page::Mobile || slot <= 6 || has(model, KEY_SIX_P);
}

std::vector<int> OfferedCodes(Page page, int slot, const ModelState& model)
{
    // Codes to leave out are gathered first and only searched later, so a code entered twice does
    // no harm.
    std::vector<int> drop;
    if (t3(model)) {
        drop.assign(std::begin(kDroppedOnT3), std::end(kDroppedOnT3));
        // The mobile column already holds Never for 28, so only the portable page has to drop it.
        if (page == Page::Portable)
            drop.push_back(28);
    }
    // Code 7 not on the first press of the side keys and P keys (nor on TK on the portable page);
    // 29 and 30 not on TK where the model says so.
    const bool sideFirst = slot >= 3 && slot % 2 == 1;
    // Slots 3, 5 and 7 lose code 7, while 4 and 6 keep it where the model offers it.
    if (sideFirst || (page == Page::Portable && slot <= 2))
        drop.push_back(7);
    const bool tk = slot == 1 || slot == 2;
    // On the mobile page this is the same fact that lets 29 and 30 in at all, so slots 1 and 2
    // never list them there. The portable page asks for its own fact and sub-type 18 or 20.
    if (tk && (page == Page::Mobile ? has(model, KEY_PDT_MOBILE_29_30)
                                    : has(model, KEY_PDT_TK_NO_29_30) && pdt18(model))) {
        drop.push_back(29);
        drop.push_back(30);
    }
    // Codes come out in function table order.
    std::vector<int> codes;
    for (const Function& f : kFunctions) {
        if (!offered(page == Page::Portable ? f.portable : f.mobile, model))
            continue;
        if (std::find(drop.begin(), drop.end(), f.code) != drop.end())
            continue;
        // The limit itself is still allowed; only codes above it are left out for these four
        // slots.
        if (page == Page::Mobile && slot >= 7 && slot <= 10 && f.code > kMobileExtraMaxCode)
            continue;
        codes.push_back(f.code);
    }
    return codes;
}

const char* PictureName(Page page, const ModelState& model)
{
    // Null means there is no picture to show, so callers must test for it. A mobile model on the
    // mobile page gets null even if its facts name a picture.
    if (page == Page::Mobile && IsMobileModel(model.modelName))
        return nullptr;
    return has(model, KEY_PDT_PICTURE) ? KeyFactsOf(model.modelName).keyPicture : nullptr;
}

} // namespace PdtKeys
