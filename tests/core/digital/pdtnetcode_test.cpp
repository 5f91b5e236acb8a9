/*
 * Tests how the parts of a network code become a string of binary digits and how that string is
 * packed into bytes. The plain builders take the parts as given and leave out the digits of a part
 * that does not fit, while the checked builders first bring each part into its range and so give
 * 14 digits. The range functions supply those limits, which depend on the type, the split and the
 * variant.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/pdt/pdtnetcode.h"

using namespace PdtNetCode;

namespace {
constexpr Variant kPdt{false};
constexpr Variant kWide{true};
} // namespace

TEST(PdtNetCode, BuildsThePartsAsTheyStand)
{
    // The digits are 2 for the type, then the code, then area fields 1 and 2. PDT stores each part
    // less 1: type 3, code 2, split 5, areas 16 and 16 give 11, 01, 01111, 01111. The wide variant
    // stores the numbers as they are and has no area field 1.
    const struct {
        const char* what;
        int type, code, split, area1, area2;
        Variant v;
        QString expected;
    } cases[] = {
        {"PDT defaults", 3, 2, 5, 16, 16, kPdt, "11010111101111"},
        {"wide defaults", 3, 1, 5, 16, 15, kWide, "11010000001111"},
        {"type 0, top code, split = area bits", 0, 512, 3, 8, 1, kPdt, "00111111111111"},
        {"split 0: area field 2 fills the area", 1, 1, 0, 5, 32, kPdt, "01000000011111"},
        {"wide: the split counts as 0", 2, 15, 6, 1, 255, kWide, "10111111111111"},
        {"PDT code 0 gives no digits", 3, 0, 5, 16, 16, kPdt, "110111101111"},
        {"area field too large gives no digits", 1, 1, 2, 5, 9, kPdt, "010000000"},
        {"type outside 0..3 gives nothing", 4, 1, 1, 1, 1, kPdt, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildSystemCode(c.type, c.code, c.split, c.area1, c.area2, c.v), c.expected) << c.what;
    // The short code of a PDT code 0 on type 3 is 12 digits.
    EXPECT_EQ(BuildSystemCode(3, 0, 5, 16, 16, kPdt).size(), 12);
}

// Every type, split and variant: the lowest parts give the type bits then zeros, the highest
// parts ones; parts out of range are brought in first, so the code is always 14 digits.
TEST(PdtNetCode, CheckedCodeOverEveryTypeSplitAndVariant)
{
    for (const Variant v : {kPdt, kWide}) {
        for (int t = 0; t < kTypes; ++t) {
            const QString typeBits = BinaryPart(t, 2);
            // The last split equals the area bits, which leaves area field 2 no digits; the
            // checked code must still have 14.
            for (int f = 0; f <= TypeOf(t).areaBits; ++f) {
                // Names the combination in a failure message, since the same lines run for all of
                // them.
                SCOPED_TRACE(
                    QStringLiteral("wide %1 type %2 split %3").arg(v.wide).arg(t).arg(f).toStdString());
                const Range code = CodeRange(t, v);
                const Range a1 = Area1Range(t, f);
                const Range a2 = Area2Range(t, f, v);
                EXPECT_EQ(BuildSystemCode(t, code.lo, f, a1.lo, a2.lo, v), typeBits + QString(12, u'0'));
                EXPECT_EQ(BuildSystemCode(t, code.hi, f, a1.hi, a2.hi, v), typeBits + QString(12, u'1'));
                EXPECT_EQ(BuildCheckedSystemCode(t, code.hi + 1, f, a1.hi + 1, a2.hi + 1, v),
                          typeBits + QString(12, u'1'));
                EXPECT_EQ(BuildCheckedSystemCode(t, code.lo - 1, f, a1.lo - 1, a2.lo - 1, v),
                          typeBits + QString(12, u'0'));
            }
        }
    }
    // A split beyond the type's area bits counts as the largest.
    EXPECT_EQ(BuildCheckedSystemCode(0, 1, 9, 8, 1, kPdt), QStringLiteral("00000000000111"));
}

TEST(PdtNetCode, RangesByType)
{
    // A PDT part of n bits runs from 1 to 2^n, a wide one from 0 to 2^n - 1. At split 3 type 1 has
    // 5 - 3 = 2 bits left for area field 2, hence 1 to 4.
    const struct {
        int type;
        Range pdtCode, wideCode, split, area2AtSplit3, wideArea2;
    } cases[] = {
        {0, {1, 512}, {0, 511}, {0, 3}, {1, 1}, {0, 7}},
        {1, {1, 128}, {0, 127}, {0, 5}, {1, 4}, {0, 31}},
        {2, {1, 16}, {0, 15}, {0, 8}, {1, 32}, {0, 255}},
        {3, {1, 4}, {0, 3}, {0, 10}, {1, 128}, {0, 1023}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodeRange(c.type, kPdt), c.pdtCode) << c.type;
        EXPECT_EQ(CodeRange(c.type, kWide), c.wideCode) << c.type;
        EXPECT_EQ(SplitRange(c.type), c.split) << c.type;
        EXPECT_EQ(Area1Range(c.type, 3), (Range{1, 8})) << c.type;
        EXPECT_EQ(Area2Range(c.type, 3, kPdt), c.area2AtSplit3) << c.type;
        EXPECT_EQ(Area2Range(c.type, 3, kWide), c.wideArea2) << c.type;
    }
}

TEST(PdtNetCode, RegionalCode)
{
    // The four parts take 2, 2, 4 and 4 digits and are not reduced by 1: 01, 01, 1110, 1111 after
    // the type.
    const int defaults[4] = {1, 1, 14, 15};
    EXPECT_EQ(BuildRegionalCode(3, defaults), QStringLiteral("11010111101111"));
    // 16 does not fit 4 digits, so the plain builder drops them and 10 remain; the checked one
    // uses 15.
    const int tooLarge[4] = {1, 1, 16, 15};
    EXPECT_EQ(BuildRegionalCode(3, tooLarge).size(), 10);
    EXPECT_EQ(BuildCheckedRegionalCode(3, tooLarge), QStringLiteral("11010111111111"));
    const int negative[4] = {-1, 4, 0, 0};
    EXPECT_EQ(BuildCheckedRegionalCode(7, negative), QStringLiteral("11001100000000"));
}

TEST(PdtNetCode, PackedTwoDigitsPerByte)
{
    uint8_t bytes[kPatternBytes];
    PackCode(QStringLiteral("11010111101111"), bytes);
    // The first digit of a pair goes into the high half of the byte, so "10" becomes 0x10.
    const uint8_t expected[kPatternBytes] = {0x11, 0x01, 0x01, 0x11, 0x10, 0x11, 0x11};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof bytes));
    EXPECT_EQ(UnpackCode(bytes), QStringLiteral("11010111101111"));

    // A 12-digit code fills 6 bytes; the seventh stays 0xFF and the text comes back whole.
    PackCode(QStringLiteral("110111101111"), bytes);
    EXPECT_EQ(bytes[5], 0x11);
    // The buffer still held 0x11 here from the first code, so packing has to overwrite the unused
    // byte as well.
    EXPECT_EQ(bytes[6], 0xFF);
    EXPECT_EQ(UnpackCode(bytes), QStringLiteral("110111101111"));
}
