/*
 * Checks how typed text becomes a value a field can take, through the global theUf object. Most
 * tests run a table of typed texts through one routine and compare the exact text returned, so
 * padding, decimals and separator count as much as the value. The later tests cover the number
 * parsing and scaling helpers, then the sentences that tell the user about a moved or refused
 * value. Those sentences are compared word for word, so rewording one means changing its row here.
 */
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "shippedenglish.h"
#include "testpaths.h"

#include <QScopeGuard>
#include <cmath>
#include <limits>

namespace {

struct ListCase {
    const char* typed;
    int mode;
    const char* expected;
};

// Surrounding spaces and leading zeros do not stop a match: " 10 " and "007" are read as 10 and 7.
// Mode decides what happens when no entry matches. In mode 0 the result here is "Off"; in mode 1
// it is the next larger entry, so 7 gives "10" and 12 gives "15", and 40, above them all, gives
// the last one.
TEST(EditRangeCheck, ListSpinSnapsToAnEntry)
{
    const QStringList entries{QStringLiteral("Off"), QStringLiteral("5"), QStringLiteral("10"),
                              QStringLiteral("15")};
    const ListCase cases[] = {
        {"007", 0, "Off"}, {"007", 1, "10"},  {"12", 1, "15"},   {"40", 1, "15"},    {"10", 0, "10"},
        {"Off", 0, "Off"}, {"Off", 1, "Off"}, {" 10 ", 0, "10"}, {"12abc", 1, "15"}, {"", 1, "5"},
        {"000", 0, "Off"}, {"Foo", 0, "Off"}, {"-3", 1, "Off"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(theUf.CheckListRangeText(QString::fromLatin1(c.typed), entries, c.mode), c.expected)
            << c.typed << " mode " << c.mode;
}

// Mode 2 takes the next smaller entry: 25 lies between 30 and 20 and gives "20". A value beyond
// either end takes the entry at that end, so 5 gives "10" although that is larger.
TEST(EditRangeCheck, ListSpinRoundsDownInADescendingList)
{
    const QStringList entries{QStringLiteral("30"), QStringLiteral("20"), QStringLiteral("10")};
    EXPECT_EQ(theUf.CheckListRangeText(QStringLiteral("25"), entries, 2), "20");
    EXPECT_EQ(theUf.CheckListRangeText(QStringLiteral("5"), entries, 2), "10");
    EXPECT_EQ(theUf.CheckListRangeText(QStringLiteral("99"), entries, 2), "30");
}

TEST(EditRangeCheck, ListSpinWithoutEntriesKeepsTheNormalisedText)
{
    // With no entry to snap to, the text is still trimmed and loses its leading zeros, and a word
    // passes through unchanged.
    EXPECT_EQ(theUf.CheckListRangeText(QStringLiteral(" 007 "), {}, 0), "7");
    EXPECT_EQ(theUf.CheckListRangeText(QStringLiteral("Off"), {}, 1), "Off");
}

struct FloatCase {
    const char* typed;
    double lo, hi, step;
    const char* expected;
};

TEST(EditRangeCheck, NumericSpinClampsAndRoundsToTheStep)
{
    // The value is cut toward zero to a multiple of the step, counted from 0 and not from the
    // minimum, and kept within lo and hi. The step also sets the decimals shown: 0.5 turns 10 into
    // "10.0". In binary 4.35 * 100 falls just below 435, so plain truncation would give 4.34. At
    // five decimals 123456789012345 scales to about 1.2e19, beyond a 64-bit integer, yet must
    // still end at the maximum. Text "nan" counts as 0 and is then raised to the minimum.
    const FloatCase cases[] = {
        {"7", 0, 100, 5, "5"},
        {"-3", 0, 100, 5, "0"},
        {"250", 0, 100, 5, "100"},
        {"abc", 0, 100, 5, "0"},
        {"7", 1, 100, 5, "5"},
        {"3.3", 0.5, 10, 0.5, "3.0"},
        {"0.2", 0.5, 10, 0.5, "0.5"},
        {"10", 0.5, 10, 0.5, "10.0"},
        {"4.35", 0, 10, 0.01, "4.35"},
        {"0.29", 0, 1, 0.01, "0.29"},
        {"3.37", 0, 10, 0.1, "3.3"},
        {"1e12", 0, 100, 1, "100"},
        {"-5", -42, 20, 1, "-5"},
        {"137.25", 136, 174, 0.00625, "137.25000"},
        {"12345678901234567890", 0, 100, 1, "100"},
        {"123456789012345", 136, 174, 0.00625, "174.00000"},
        {"-123456789012345", 136, 174, 0.00625, "136.00000"},
        {"9e99", 0, 100, 5, "100"},
        {"-9e99", 0, 100, 5, "0"},
        {"1e999", 0, 100, 1, "100"},
        {"-1e999", 0, 100, 1, "0"},
        {"inf", 0.5, 10, 0.5, "10.0"},
        {"nan", 1, 100, 1, "1"},
        {"1e-999", 0, 10, 0.1, "0.0"},
        {"1e400", 136, 174, 0.00625, "174.00000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(theUf.CheckFloatRangeText(QString::fromLatin1(c.typed), c.lo, c.hi, c.step), c.expected)
            << c.typed << " in " << c.lo << ".." << c.hi << " step " << c.step;
}

TEST(EditRangeCheck, NumericSpinUsesTheUsersDecimalSeparator)
{
    // Both separators are understood on input, but the result is written with the one passed in.
    EXPECT_EQ(theUf.CheckFloatRangeText(QStringLiteral("2,5"), 0, 10, 0.5, u','), "2,5");
    EXPECT_EQ(theUf.CheckFloatRangeText(QStringLiteral("2.5"), 0, 10, 0.5, u','), "2,5");
}

TEST(EditRangeCheck, IntegerClampStaysInsideTheRangeAfterStepRounding)
{
    // The last row of cases holds the odd inputs: digits are read up to the first other character,
    // a step of 0 must not lead to a division, and a number too large for an int still ends at the
    // maximum.
    struct {
        const char* typed;
        int lo, hi, step;
        const char* expected;
    } cases[] = {
        {"3", 1, 100, 5, "5"},       // rounding toward zero would give 0, below the minimum
        {"7", 1, 100, 5, "5"},       // multiples of the step count from 0
        {"2", 1, 4, 5, "1"},         // no multiple of the step inside the range: the minimum
        {"-13", -20, -12, 5, "-15"}, // rounding toward zero would pass the maximum
        {"12abc", 0, 100, 1, "12"},  {"x", 10, 20, 0, "10"}, {"99999999999", 0, 50, 1, "50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(theUf.ClampValueText(QString::fromLatin1(c.typed), c.lo, c.hi, c.step), c.expected)
            << c.typed;
}

TEST(EditRangeCheck, StepDecimalsAndLeadingNumbers)
{
    // The number of decimals is what the step needs to be written exactly: 0.00625 needs five.
    EXPECT_EQ(theUf.StepDecimals(1), 0);
    EXPECT_EQ(theUf.StepDecimals(0.5), 1);
    EXPECT_EQ(theUf.StepDecimals(0.25), 2);
    EXPECT_EQ(theUf.StepDecimals(0.00625), 5);
    EXPECT_EQ(theUf.LeadingInt(QStringLiteral("  -12x")), -12);
    EXPECT_EQ(theUf.LeadingInt(QStringLiteral("x12")), 0);
    EXPECT_DOUBLE_EQ(theUf.LeadingDouble(QStringLiteral(" 2.5kHz")), 2.5);
    // Truncation must forgive the binary error of a product without rounding real fractions up:
    // 4.35 * 100 gives 435, while 3.37 * 10 is 33.7 and gives 33.
    EXPECT_EQ(theUf.ScaleTruncate(4.35, 100), 435);
    EXPECT_EQ(theUf.ScaleTruncate(-4.35, 100), -435);
    EXPECT_EQ(theUf.ScaleTruncate(3.37, 10), 33);

    // An exponent too large gives infinity with its sign kept, which lets a range check choose the
    // right end; one too small gives 0.
    EXPECT_EQ(theUf.LeadingDouble(QStringLiteral("1e999")), std::numeric_limits<double>::infinity());
    EXPECT_EQ(theUf.LeadingDouble(QStringLiteral("-12e998x")), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(theUf.LeadingDouble(QStringLiteral("1e-999")), 0);
    EXPECT_EQ(theUf.LeadingDouble(QStringLiteral("0.0001e-330")), 0);
    EXPECT_EQ(theUf.LeadingDouble(QStringLiteral("nan")), 0);
    // Converting a double that does not fit to an integer is undefined in C++, so the result stops
    // at the limits of long long. In the next check it is the product, 1e20, that does not fit,
    // not the value itself.
    EXPECT_EQ(theUf.ScaleTruncate(1e20, 1), std::numeric_limits<long long>::max());
    EXPECT_EQ(theUf.ScaleTruncate(1e15, 100000), std::numeric_limits<long long>::max());
    EXPECT_EQ(theUf.ScaleTruncate(-std::numeric_limits<double>::infinity(), 1),
              std::numeric_limits<long long>::min());
    EXPECT_EQ(theUf.ScaleTruncate(std::nan(""), 10), 0);
}

using SaidInEnglish = ShippedEnglishTexts;

// A value the range check moves is said with the value typed, the range or step and the value
// taken; one it only writes another way (007, 5.50) is not.
TEST_F(SaidInEnglish, WhatARangeCheckMovesIsSaid)
{
    // A value outside the range is explained by its limits, one inside it that is off the step by
    // the step. The note stays empty when the number is unchanged, even if its text differs, as
    // "-0" and "0" do.
    const struct {
        const char* typed;
        double lo, hi, step;
        const char* taken;
        const char* said;
    } numeric[] = {
        {"45", 1, 30, 1, "30", "45 is outside 1 to 30, so 30 was taken."},
        {"0", 1, 30, 1, "1", "0 is outside 1 to 30, so 1 was taken."},
        {"-0", 0, 10, 1, "0", ""},
        {"007", 1, 30, 1, "7", ""},
        {"7", 0, 100, 5, "5", "7 is not one of the values the field takes (steps of 5), so 5 was taken."},
        {"3.3", 0.5, 10, 0.5, "3.0",
         "3.3 is not one of the values the field takes (steps of 0.5), so 3.0 was taken."},
        {"5.50", 0.5, 10, 0.5, "5.5", ""},
    };
    for (const auto& c : numeric) {
        const TakenValue t = theUf.TakeIntoRange(QLatin1String(c.typed), c.lo, c.hi, c.step);
        EXPECT_EQ(t.text, QLatin1String(c.taken)) << c.typed;
        EXPECT_EQ(t.note, QLatin1String(c.said)) << c.typed;
    }
    // "010" matches the entry "10" by value, so it is taken without a note.
    const QStringList entries{QStringLiteral("Off"), QStringLiteral("5"), QStringLiteral("10")};
    const struct {
        const char* typed;
        int mode;
        const char* taken;
        const char* said;
    } list[] = {
        {"Off", 0, "Off", ""},
        {"010", 0, "10", ""},
        {"7", 1, "10", "\"7\" is none of the values the field offers, so \"10\" was taken."},
        {"7", 0, "Off", "\"7\" is none of the values the field offers, so \"Off\" was taken."},
    };
    for (const auto& c : list) {
        const TakenValue t = theUf.TakeIntoList(QLatin1String(c.typed), entries, c.mode);
        EXPECT_EQ(t.text, QLatin1String(c.taken)) << c.typed;
        EXPECT_EQ(t.note, QLatin1String(c.said)) << c.typed;
    }
}

// A number field takes a number that fits it; an emptied one, one that is no number and one
// longer than the field are named beside what the field shows again.
TEST_F(SaidInEnglish, WhatANumberFieldRefusesIsNamed)
{
    const struct {
        const char* typed;
        bool fraction;
        // 0 sets no limit: "12a" with 0 is refused for its letter, not for its length.
        int limit;
        // Decides whether an empty text is accepted silently or refused. Spaces alone count as
        // empty.
        bool emptyTaken;
        const char* said;
    } cases[] = {
        {"12", false, 2, false, ""},
        {"", false, 2, true, ""},
        {"", false, 2, false,
         "The field was left empty, so nothing was taken: it shows \"7\" again. Type a value."},
        {"  ", true, 0, false,
         "The field was left empty, so nothing was taken: it shows \"7\" again. Type a value."},
        {"12a", false, 0, false,
         "\"12a\" is not a whole number, so it was not taken: the field shows \"7\" again. Type digits "
         "only."},
        {"1,5", true, 0, false, ""},
        {"123", false, 2, false,
         "\"123\" is longer than the 2 characters the field holds, so it was not taken: it shows \"7\" "
         "again."},
        {"999999999999", true, 10, false,
         "\"999999999999\" is longer than the 10 characters the field holds, so it was not taken: it shows "
         "\"7\" again."},
    };
    // "7" stands for the value the field held before, which each refusal must quote.
    for (const auto& c : cases)
        EXPECT_EQ(theUf.NumberTextRefusal(QLatin1String(c.typed), QStringLiteral("7"), c.fraction, c.limit,
                                          c.emptyTaken),
                  QLatin1String(c.said))
            << c.typed;
}

} // namespace
