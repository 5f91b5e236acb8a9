/*
 * Answers the key page's questions from two constant tables and the key facts found by model name.
 * A press from one table goes into OfferedCodes, which filters the other by press length, model
 * fact and sub-type and keeps its row order. Nothing is stored between calls, so they may come in
 * any order.
 */
#include "core/mpt/mptkeys.h"

#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "core/model/mptkeyfacts.h"

namespace MptKeys {

namespace {

constexpr int kCode7 = 7;
constexpr int kCode29 = 29;
constexpr int kCode30 = 30;

constexpr Function kFunctions[] = {{0, 6259},  {kCode7, 6267},  {15, 6275},     {16, 6276},
                                   {17, 6277}, {kCode29, 6292}, {kCode30, 6293}};

// clang-format off
constexpr Press kPresses[] = {
    {3, 1069, 2026, 6255, 1410, false}, {4, 2017, 2027, 6256, 1411, true},
    {5, 2018, 2028, 6257, 1412, false}, {6, 2019, 2029, 6258, 1413, true},
    {7, 1070, 2033, 6331, 1414, false}, {8, 2030, 2034, 6332, 1415, true},
    {9, 2031, 2035, 6333, 1416, false}, {10, 2032, 2036, 6334, 1417, true},
};
// clang-format on

constexpr const char* kPicture = "Olvy770.jpg";

bool has(const ModelState& m, uint32_t fact)
{
    return (KeyFactsOf(m.modelName).facts & fact) != 0;
}

} // namespace

std::span<const Function> Functions()
{
    return kFunctions;
}

std::span<const Press> Presses()
{
    return kPresses;
}

std::vector<int> OfferedCodes(const Press& press, const ModelState& model)
{
    const uint8_t sub = model.radioSubType;
    // Both model-dependent groups are long-press functions only.
    const bool code7 = press.longPress && has(model, KEY_MPT_CODE_7) && (sub == 50 || sub == 52);
    const bool code2930 = press.longPress && has(model, KEY_MPT_29_30) && (sub == 18 || sub == 20);
    // A long press on a model with KEY_MPT_CODE_7 and sub-type 50 gets 0, 7, 15, 16 and 17; a
    // short press gets 0, 15, 16 and 17 on every model.
    std::vector<int> codes;
    for (const Function& f : kFunctions) {
        if (f.code == kCode7 && !code7)
            continue;
        if ((f.code == kCode29 || f.code == kCode30) && !code2930)
            continue;
        codes.push_back(f.code);
    }
    return codes;
}

bool TwoSideKeys(const ModelState& model)
{
    return has(model, KEY_MPT_TWO_SIDE_KEYS);
}

bool PressShown(const Press& press, const ModelState& model)
{
    // Bytes 3 to 6 are the first four rows of the table; with two side keys the rows for bytes 7
    // to 10 are hidden.
    return !TwoSideKeys(model) || press.byte <= 6;
}

const char* PictureName(const ModelState& model)
{
    return TwoSideKeys(model) ? kPicture : nullptr;
}

} // namespace MptKeys
