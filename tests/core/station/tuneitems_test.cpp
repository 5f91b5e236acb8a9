// The tuning items per model and the value rules.
#include "core/station/tuneitems.h"

#include <gtest/gtest.h>

namespace {

// Checks which tuning items a model is offered and how values are limited, stepped and corrected.
// itemsOf reduces the result of TuneItemsFor to item numbers in the order offered, and has
// searches such a list; the value rules are tested by direct calls.
std::vector<int> itemsOf(const char* model)
{
    std::vector<int> out;
    for (const TuneItem& item : TuneItemsFor(QString::fromLatin1(model)))
        out.push_back(item.item);
    return out;
}

bool has(const std::vector<int>& items, int item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

} // namespace

TEST(TuneItems, OfferedPerModel)
{
    const auto portable = itemsOf("VR615");
    const auto mobile = itemsOf("VB520");
    const auto fixed = itemsOf("VR605");
    for (const auto* list : {&portable, &mobile, &fixed}) {
        EXPECT_FALSE(has(*list, 7));
        EXPECT_FALSE(has(*list, 11));
    }
    EXPECT_FALSE(has(portable, 2));
    EXPECT_TRUE(has(mobile, 2));
    EXPECT_TRUE(has(portable, 18));
    EXPECT_FALSE(has(mobile, 18));
    for (int item = 25; item <= 30; ++item) {
        EXPECT_FALSE(has(portable, item));
        EXPECT_TRUE(has(fixed, item));
    }
    EXPECT_EQ(portable.front(), 0);
    EXPECT_EQ(portable.back(), 20);
    // Without 2, 7 and 11 the range 0 to 20 holds only 18 numbers, so the 22 entries are not
    // simply that range, even though the list begins with 0 and ends with 20.
    EXPECT_EQ(portable.size(), 22u);
}

TEST(TuneItems, ValueRules)
{
    struct Case {
        int64_t value, max, clamped;
    } cases[] = {{70000, 65535, 65535}, {-3, 4095, 0}, {4095, 4095, 4095}, {200000, 131071, 131071}};
    for (const Case& c : cases)
        EXPECT_EQ(ClampTuneValue(c.value, c.max), c.clamped) << c.value;

    // Stepping wraps round at both ends, where ClampTuneValue would stop at the limit.
    EXPECT_EQ(SpinTuneValue(65535, 1, 65535), 0);
    EXPECT_EQ(SpinTuneValue(0, -1, 65535), 65535);
    EXPECT_EQ(SpinTuneValue(10, 5, 65535), 10) << "another step counts as 0";

    EXPECT_EQ(LeadingNumber(QStringLiteral(" -12abc")), -12);
    EXPECT_EQ(LeadingNumber(QStringLiteral("abc")), 0);
    // Twenty digits do not fit in 64 bits; the result is held at 2^40.
    EXPECT_EQ(LeadingNumber(QStringLiteral("99999999999999999999")), INT64_C(1) << 40);
}

TEST(TuneItems, RatioCorrection)
{
    int64_t out = -1;
    ASSERT_TRUE(RatioCorrect(1000, 5000, 4000, 65535, &out));
    // 1000 × 5000 / 4000 = 1250. A zero divisor is refused.
    EXPECT_EQ(out, 1250);
    EXPECT_FALSE(RatioCorrect(1000, 5000, 0, 65535, &out));
    // 65535 × 70000 passes 32 bits; computed wide, the result is clamped, not wrapped.
    ASSERT_TRUE(RatioCorrect(65535, 70000, 2, 65535, &out));
    EXPECT_EQ(out, 65535);
    ASSERT_TRUE(RatioCorrect(65535, 70000, 80000, 65535, &out));
    // 65535 × 70000 / 80000 = 57343.125, and the fraction is dropped.
    EXPECT_EQ(out, 57343);
}
