/*
 * Tests how dialled digits become a 24-bit PDT address and a kind of call. The lower tests check
 * the parts first: ident codes, short numbers and special idents; the later ones check whole
 * numbers by length, mode and own number. An address of 0 stands for no address, but the kind is
 * reported separately and can be set even then, so both are checked in each case.
 */
#include <gtest/gtest.h>

#include "core/pdt/pdtdialnumber.h"

using namespace PdtDial;

namespace {

// Put into kind before each call. If it is still there afterwards, the function left the output
// alone.
constexpr int kUnset = -1;

uint32_t prefixed(int prefix, uint32_t code)
{
    // The prefix, counted from 296, sits above a 15-bit code: prefix 800 with code 1 gives 504 *
    // 32768 + 1 = 16515073.
    return uint32_t(prefix - 296) * 32768 + code;
}

} // namespace

TEST(PdtDialNumber, IdentCodesAtTheirBounds)
{
    // Codes run on without gaps. Fleets 20 to 41 have 700 individual idents each, so 22 * 700 =
    // 15400 is the last and fleet 42 starts at 15401. From there each has 350, up to 15400 + 48 *
    // 350 = 32200. Groups have 100 per fleet up to fleet 89, which makes 7000, then 1000 per
    // fleet.
    struct Case {
        bool group;
        int fleet, ident;
        uint32_t code;
        int kind;
    } cases[] = {
        {false, 20, 200, 1, kIndividualIdent},
        {false, 41, 899, 15400, kIndividualIdent},
        {false, 42, 200, 15401, kIndividualIdent},
        {false, 89, 549, 32200, kIndividualIdent},
        {false, 42, 550, 0, kUnset},
        {false, 19, 500, 0, kUnset},
        {false, 20, 199, 0, kUnset},
        {true, 20, 900, 1, kGroupIdent},
        {true, 89, 999, 7000, kGroupIdent},
        {true, 90, 0, 7001, kGroupIdent},
        {true, 99, 999, 17000, kGroupIdent},
        {true, 20, 899, 0, kUnset},
        {true, 19, 950, 0, kUnset},
    };
    for (const Case& c : cases) {
        int kind = kUnset;
        const uint32_t code =
            c.group ? GroupIdentCode(c.fleet, c.ident, &kind) : IndividualIdentCode(c.fleet, c.ident, &kind);
        EXPECT_EQ(code, c.code) << c.fleet << "/" << c.ident;
        EXPECT_EQ(kind, c.kind) << c.fleet << "/" << c.ident;
    }
    // The code is the number plus 32452, which puts it above the last individual code, 32200.
    EXPECT_EQ(ShortNumberCode(123), 32575u);
}

TEST(PdtDialNumber, SpecialIdents)
{
    // Idents 2000 to 2999 become groups by adding 0xFFE448, so 2999 ends at 0xFFEFFF. Ident 1940
    // gives address 0 but still has the special kind, while under prefix 327 the kind is not
    // touched.
    struct Case {
        int prefix, ident;
        uint32_t address;
        int kind;
    } cases[] = {
        {800, 2000, 0xFFE448 + 2000, kGroupIdent},
        {800, 2999, 0xFFEFFF, kGroupIdent},
        {800, 1981, 0xFFFFFF, kSpecialIdent},
        {800, 1986, 0, kSpecialIdent},
        {800, 1977, 0xFFFFFE, kSpecialIdent},
        {800, 1978, prefixed(800, 0x7FFF), kSpecialIdent},
        {800, 1963, 0xFFFFFD, kSpecialIdent},
        {800, 1957, 0xFFFFFC, kSpecialIdent},
        {800, 1941, 0xFFFFFB, kSpecialIdent},
        {800, 1940, 0, kSpecialIdent},
        {327, 1981, 0, kUnset},
    };
    for (const Case& c : cases) {
        int kind = kUnset;
        EXPECT_EQ(SpecialIdentAddress(c.prefix, c.ident, &kind), c.address) << c.ident;
        EXPECT_EQ(kind, c.kind) << c.ident;
    }
}

TEST(PdtDialNumber, DialledNumbersByForm)
{
    // The own number matters for the five-digit form in mode 11, which borrows its prefix: 00001
    // works from 57000001 but gives 0 from 80020200. For 9800 the unsigned subtraction wraps, and
    // the mask brings -116 to 32652.
    struct Case {
        const char* digits;
        int count;
        uint8_t mode;
        uint32_t own;
        uint32_t address;
        int kind;
    } cases[] = {
        {"80020200", 8, 0, 0, prefixed(800, 1), kIndividualIdent},
        {"80041899", 8, 0, 0, prefixed(800, 15400), kIndividualIdent},
        {"80042550", 8, 0, 0, 0, kUnset},
        {"80020900", 8, 0, 0, prefixed(800, 1), kGroupIdent},
        {"80090000", 8, 0, 0, prefixed(800, 7001), kGroupIdent},
        // The kind is known before the prefix is found outside 328..806.
        {"32799000", 8, 0, 0, 0, kGroupIdent},
        {"800123", 6, 0, 0, prefixed(800, 123 + 32452), kShortNumber},
        {"3272001", 7, 0, 0, 3272001, kUnset},
        {"9800", 4, 0, 0, (32u << 15) | ((9800u - 9916u) & 0x7FFF), kUnset},
        {"115", 3, 0, 0, 0, kShortNumber},
        {"250", 3, 0, 0, 0, kUnset},
        {"20200", 5, 0, 0, 0, kIndividualIdent},
        {"*1981", 5, 0, 0, 0, kUnset},
        {"57000001", 8, 11, 0, prefixed(570, 1), kUnset},
        {"57090123", 8, 11, 0, prefixed(570, 123 + 7001), kUnset},
        {"57095123", 8, 11, 0, prefixed(570, 123), kUnset},
        {"56900001", 8, 11, 0, 0, kUnset},
        {"00001", 5, 11, 57000001, prefixed(570, 1), kUnset},
        {"30020", 5, 11, 57000001, 0, kUnset},
        {"00001", 5, 11, 80020200, 0, kUnset},
    };
    for (const Case& c : cases) {
        int kind = kUnset;
        EXPECT_EQ(DialNumberToAddress(c.digits, c.count, c.mode, c.own, &kind), c.address) << c.digits;
        EXPECT_EQ(kind, c.kind) << c.digits;
    }
}

TEST(PdtDialNumber, ShortOrNonDigitTextIsNoNumber)
{
    // The count may be larger than the text, as with the empty string and 8, so reading must stop
    // at the end of the text.
    const struct {
        const char* text;
        int count;
    } cases[] = {{"", 8}, {"8002020", 8}, {"8002a200", 8}, {"80020 00", 8}, {"800-23", 6}, {"57a00001", 8}};
    for (const auto& c : cases) {
        int kind = kUnset;
        EXPECT_EQ(DialNumberToAddress(c.text, c.count, 0, 0, &kind), 0u) << c.text;
        // The same kind variable goes through both modes, so the check below covers the two calls
        // together.
        EXPECT_EQ(DialNumberToAddress(c.text, c.count, 11, 57000001, &kind), 0u) << c.text;
        EXPECT_EQ(kind, kUnset) << c.text;
    }
    // Without a kind output the address is still given.
    EXPECT_EQ(DialNumberToAddress("80020200", 8, 0, 0), prefixed(800, 1));
}
