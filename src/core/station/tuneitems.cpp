// The tuning items of the radio test mode and their value rules.
#include "core/station/tuneitems.h"

#include "core/base/cnumber.h"
#include "core/model/modelcatalog.h"

#include <algorithm>

namespace {

// clang-format off
constexpr TuneItem kItems[] = {
    // item text  8pts   max     values auto   poll   proc   ratio shown  fixed
    {0,  5201, false, 4095,  true,  true,  false, false, 0,    false, false},
    {1,  5202, true,  4095,  true,  true,  false, false, 0,    false, false},
    {2,  5203, true,  4095,  true,  true,  false, false, 0,    false, false},
    {3,  5204, true,  4095,  true,  true,  false, false, 0,    false, false},
    {4,  5205, false, 65535, true,  true,  false, false, 0,    false, false},
    {5,  5206, true,  65535, true,  true,  false, false, 5000, true,  false},
    {6,  5207, true,  65535, true,  true,  false, false, 5000, true,  false},
    {25, 7585, false, 65535, true,  true,  false, false, 500,  true,  true},
    {26, 7586, false, 65535, true,  true,  false, false, 500,  true,  true},
    {27, 5230, false, 65535, false, true,  false, false, 500,  false, true},
    {28, 5228, false, 65535, false, true,  false, false, 500,  false, true},
    {29, 5231, false, 65535, false, true,  false, false, 500,  false, true},
    {30, 5229, false, 65535, false, true,  false, false, 500,  false, true},
    {8,  5209, false, 65535, false, false, true,  false, 0,    false, false},
    {9,  5210, false, 65535, false, false, true,  false, 0,    false, false},
    {10, 5211, true,  4095,  true,  false, false, false, 0,    false, false},
    {21, 5222, true,  512,   false, false, true,  false, 0,    false, false},
    {22, 5223, true,  512,   false, false, true,  false, 0,    false, false},
    {23, 5224, true,  512,   false, false, true,  false, 0,    false, false},
    {24, 5225, true,  512,   false, false, true,  false, 0,    false, false},
    {12, 5213, true,  512,   false, false, true,  false, 0,    false, false},
    {13, 5214, true,  512,   false, false, true,  false, 0,    false, false},
    {14, 5215, true,  512,   false, false, true,  false, 0,    false, false},
    {15, 5216, true,  512,   false, false, true,  false, 0,    false, false},
    {16, 5217, false, 131071, false, false, true, false, 0,    false, false},
    {17, 5218, false, 131071, false, false, true, false, 0,    false, false},
    {18, 5219, false, 65535, false, false, true,  false, 0,    false, false},
    {19, 5220, false, 65535, false, false, true,  false, 0,    false, false},
    {20, 5221, false, 0,     false, false, false, true,  0,    false, false},
};
// clang-format on

} // namespace

// Copies the table's rows in table order, leaving out what the model lacks. Items 2 and 18 exclude
// each other, so a model gets 28 of the 29 rows, or 22 when it also lacks the six fixed-frequency
// ones. A position in the list is not an item number: item 8 comes after item 30, or after item 6
// where those six are left out.
std::vector<TuneItem> TuneItemsFor(const QString& model)
{
    const bool mobile = IsMobileModel(model);
    const bool fixed = ModelTraitsOf(model).fixedTestFreqs;
    std::vector<TuneItem> items;
    for (const TuneItem& row : kItems) {
        if (row.item == 2 && !mobile)
            continue;
        if (row.item == 18 && mobile)
            continue;
        if (row.fixedFrequency && !fixed)
            continue;
        items.push_back(row);
    }
    return items;
}

// The pointer leads into the constant table, so it stays valid and nobody frees it. Numbers 7 and
// 11 have no row and give null.
const TuneItem* FindTuneItem(int item)
{
    for (const TuneItem& row : kItems)
        if (row.item == item)
            return &row;
    return nullptr;
}

int64_t LeadingNumber(const QString& text)
{
    // The bound of 2^40 lies far above the largest maximum in the table, 131071. INT64_C is needed
    // because shifting a plain 32-bit int by 40 is undefined.
    return olvy::leadingNumber(text, INT64_C(1) << 40);
}

// With maximum 4095, 5000 becomes 4095 and -3 becomes 0. The maximum must not be negative, as
// std::clamp requires ordered bounds; with the procedure item's 0 every value becomes 0.
int64_t ClampTuneValue(int64_t value, int64_t maximum)
{
    return std::clamp<int64_t>(value, 0, maximum);
}

// With maximum 4095, a step up from 4095 gives 0 and a step down from 0 gives 4095. A value
// already past the maximum goes to 0 even with step 0, where ClampTuneValue would give 4095.
int64_t SpinTuneValue(int64_t value, int step, int64_t maximum)
{
    const int64_t next = value + (step == 1 || step == -1 ? step : 0);
    if (next > maximum)
        return 0;
    if (next < 0)
        return maximum;
    return next;
}

bool RatioCorrect(int64_t value, int64_t wanted, int64_t measured, int64_t maximum, int64_t* out)
{
    // Returns before out is written, so the caller's value stays as it was.
    if (measured == 0)
        return false;
    // Values and ratios up to the 17-bit items multiply past 32 bits: held wide, then clamped.
    const __int128 product = __int128(value) * wanted;
    // The division drops the fraction: 1000 × 500 ÷ 480 gives 1041. With 30000 × 5000 ÷ 2000 the
    // quotient is 75000, which a maximum of 65535 cuts to 65535. The limits are applied while the
    // number is still wide, so narrowing it to 64 bits cannot overflow.
    const __int128 quotient = product / measured;
    *out = quotient > maximum ? maximum : quotient < 0 ? 0 : int64_t(quotient);
    return true;
}
