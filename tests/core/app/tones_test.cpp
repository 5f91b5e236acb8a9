/*
 * Checks the conversions between texts a user sees and the codes stored for them: CTCSS and DCS
 * tones, DTMF digits, selective call sequences, packed dial numbers, hex texts and 8-bit strings.
 * Most tests convert a known value and compare exact bytes or text, and several convert back
 * again. The tone routines exist in two forms, one returning its result and one writing through a
 * pointer, and one test holds them to the same answers. Program state is reset before each test.
 */
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/tonecodes.h"

namespace {

// Exact-size heap buffers, so the sanitizer build catches a write past the end.
std::vector<uint8_t> bytesOf(const std::unique_ptr<uint8_t[]>& p, int n)
{
    // The pointer carries no length, so n must not exceed what was allocated.
    return std::vector<uint8_t>(p.get(), p.get() + n);
}

class Tones : public ::testing::Test {
protected:
    void SetUp() override { resetProgramState(); }
};

} // namespace

TEST_F(Tones, CodeWordsAndTextsConvertBothWays)
{
    struct Case {
        uint16_t code;
        const char* text;
    };
    // A CTCSS word counts tenths of a hertz: 670 is 67.0. A DCS word has 0x8000 set, 0x4000 too
    // when inverted, and the three octal digits in its low nine bits: 023 octal is 0x13, which
    // gives 0x8013 and 0xC013. 0xFFFF is no tone and pairs with empty text.
    const Case cases[] = {{0xFFFF, ""},    {0x00FF, "25.5"},  {670, "67.0"},     {1035, "103.5"},
                          {2541, "254.1"}, {0x8013, "D023N"}, {0xC013, "D023I"}, {0xC1EC, "D754I"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToneCodeToText(c.code), QLatin1String(c.text));
        EXPECT_EQ(ToneTextToCode(QLatin1String(c.text)), c.code);
    }
    EXPECT_EQ(ToneTextToCode(QStringLiteral("d023i")), 0xC013);
    // 0xFF00 is no "no tone": an inverted DCS code whose unused bits are set.
    EXPECT_EQ(ToneCodeToText(0xFF00), QStringLiteral("D400I"));
}

TEST_F(Tones, EveryListedToneRoundTrips)
{
    const QStringList items = ToneChoiceList(9, theUf.LoadLangString(90025));
    ASSERT_EQ(items.size(), 1 + 51 + 166);
    QSet<uint16_t> codes;
    // Entry 0 stands before the tones and is skipped. Entries 1 to 51 are CTCSS, 52 to 134 the 83
    // normal DCS codes, and 135 to 217 the same number inverted.
    for (int i = 1; i < items.size(); ++i) {
        const uint16_t code = ToneTextToCode(items[i]);
        EXPECT_EQ(ToneCodeToText(code), items[i]);
        codes.insert(code);
    }
    // A set drops duplicates, so the full count shows that no two entries share a code word.
    EXPECT_EQ(codes.size(), 51 + 166);
    EXPECT_EQ(items[1], QStringLiteral("67.0"));
    EXPECT_EQ(items[51], QStringLiteral("254.1"));
    EXPECT_EQ(items[52], QStringLiteral("D023N"));
    EXPECT_EQ(items[52 + 83], QStringLiteral("D023I"));
    EXPECT_EQ(items.last(), QStringLiteral("D754I"));
}

TEST_F(Tones, ChoiceListsByMode)
{
    EXPECT_EQ(ToneChoiceList(0, theUf.LoadLangString(90025)).size(), 52);
    EXPECT_EQ(ToneChoiceList(1, theUf.LoadLangString(90025)).size(), 167);
    EXPECT_EQ(ToneChoiceList(7, theUf.LoadLangString(90025)).size(), 1);
    // Mode 8 has as many entries as mode 9 but another order: 40 tones come first, and the other
    // 11 CTCSS tones follow at 41 to 51, before the DCS codes.
    const QStringList standardFirst = ToneChoiceList(8, theUf.LoadLangString(90025));
    ASSERT_EQ(standardFirst.size(), 218);
    EXPECT_EQ(standardFirst[40], QStringLiteral("250.3")); // last of the 40 standard tones
    EXPECT_EQ(standardFirst[41], QStringLiteral("159.8"));
    EXPECT_EQ(standardFirst[51], QStringLiteral("254.1"));
    EXPECT_EQ(standardFirst[52], QStringLiteral("D023N"));
}

TEST_F(Tones, CommaSeparatorIsWrittenAndRead)
{
    EXPECT_EQ(ToneCodeToText(885, ','), QStringLiteral("88,5"));
    EXPECT_EQ(ToneTextToCode(QStringLiteral("88,5"), ','), 885);
    EXPECT_EQ(ToneChoiceList(0, QString(), ',').at(9), QStringLiteral("88,5"));
}

TEST_F(Tones, TextsThatAreNoToneGiveNoTone)
{
    for (const char* text : {"D", "D02", "D089N", "DABCN", "XYZ", "99999.9", "."}) {
        SCOPED_TRACE(text);
        // Starts at a value other than 0xFFFF, so the check fails if the call writes nothing.
        // Among the texts, D089N has digits that are not octal, and 99999.9 would need 999999
        // tenths, too many for 16 bits.
        uint16_t code = 0;
        ToneTextToCode(text, &code);
        EXPECT_EQ(code, 0xFFFF);
    }
    // A CTCSS text without its decimal is taken as it stands.
    EXPECT_EQ(ToneTextToCode(QStringLiteral("67")), 67);
}

TEST_F(Tones, EveryCodeWordFitsTheSixByteText)
{
    // Room for five characters and the terminator. Written plainly with one decimal, a word such
    // as 10000 would be "1000.0" and overrun it, so words that are no real tone matter here too.
    auto text = std::make_unique<char[]>(6);
    // The counter is wider than a code word; a 16-bit one would wrap to 0 and the loop would not
    // end.
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        const uint16_t word = uint16_t(code);
        ToneCodeToText(&word, text.get());
        ASSERT_LE(std::strlen(text.get()), 5u) << code;
    }
}

// The byte forms a save and a load use are written apart from the text forms: every code word,
// and every short text over the characters the parsing looks at, converts alike both ways.
TEST_F(Tones, ByteFormsGiveWhatTextFormsGive)
{
    char text[6];
    for (const char sep : {'.', ','}) {
        for (uint32_t code = 0; code <= 0xFFFF; ++code) {
            const uint16_t word = uint16_t(code);
            ToneCodeToText(&word, text, sep);
            ASSERT_EQ(QString::fromLatin1(text), ToneCodeToText(word, sep)) << code << sep;
        }
    }
    const char alphabet[] = " \t0178.,DdIiNnx";
    // Leaves out the terminator that sizeof counts.
    const int letters = int(sizeof alphabet) - 1;
    // Inputs the generated ones do not reach: longer texts, numbers around the 16-bit signed limit
    // and bytes above 0x7F. Some literals are split because a hex escape would otherwise take the
    // digits after it as its own.
    QList<QByteArray> inputs = {"", "12345678", "999999", "32767", "32768", "D7540I", "d\xE4" "023", "67.\xDF",
                                "D02\xDF", "\xA0" "67"};
    for (int length = 1; length <= 4; ++length) {
        int total = 1;
        for (int i = 0; i < length; ++i)
            total *= letters;
        for (int n = 0; n < total; ++n) {
            QByteArray input;
            // Reads n as a number in base letters, lowest digit first, so each text of this length
            // comes up once. With 15 letters and length 2, n = 68 gives 68 % 15 = 8, "D", then 68
            // / 15 = 4, "7": "D7".
            for (int i = 0, v = n; i < length; ++i, v /= letters)
                input.append(alphabet[v % letters]);
            inputs.append(input);
        }
    }
    for (const QByteArray& input : inputs) {
        for (const char sep : {'.', ','}) {
            uint16_t code = 0;
            ToneTextToCode(input.constData(), &code, sep);
            ASSERT_EQ(code, ToneTextToCode(QString::fromLatin1(input), sep)) << input.toHex().constData() << sep;
        }
    }
}

TEST_F(Tones, DtmfDigits)
{
    auto codes = std::make_unique<uint8_t[]>(4);
    ASSERT_TRUE(DigitTextToCodes("12*#", codes.get(), 4));
    // Digits are stored as their value, * as 0xA0 and # as 0xA1.
    EXPECT_EQ(bytesOf(codes, 4), (std::vector<uint8_t>{1, 2, 0xA0, 0xA1}));
    auto text = std::make_unique<char[]>(5);
    // The result is 2 for four codes, so it is not the length of the text.
    EXPECT_EQ(DigitCodesToText(codes.get(), text.get(), 4), 2);
    EXPECT_STREQ(text.get(), "12*#");
    EXPECT_EQ(DigitCodesToText(codes.get(), text.get(), 0), 0);
    EXPECT_STREQ(text.get(), "");

    // Empty text leaves the output alone; a longer text than the field fills only the field;
    // a character that is no DTMF digit stays 0.
    EXPECT_FALSE(DigitTextToCodes("", codes.get(), 4));
    EXPECT_EQ(codes[0], 1);
    ASSERT_TRUE(DigitTextToCodes("9x123456789", codes.get(), 4));
    EXPECT_EQ(bytesOf(codes, 4), (std::vector<uint8_t>{9, 0, 1, 2}));
}

TEST_F(Tones, SelectiveCallSequences)
{
    auto codes = std::make_unique<uint8_t[]>(8);
    // An array and not a literal, since the same parameter is written to in the other direction.
    char text[] = "12(A3)R";
    // The second argument gives the direction, 1 for text to codes and 0 for codes to text, and
    // the third the byte to start at. A bracketed symbol such as (A3) is one code, so the count is
    // 4. Unused places are filled with 0xFF, and the way back ends there.
    EXPECT_EQ(ConvertCallDigits(codes.get(), 1, 2, text, 6), 4);
    EXPECT_EQ(std::vector<uint8_t>(codes.get() + 2, codes.get() + 8),
              (std::vector<uint8_t>{1, 2, 22, 17, 0xFF, 0xFF}));
    // A symbol takes up to four characters, as in "(A3)", plus one byte for the terminator.
    auto back = std::make_unique<char[]>(4 * 6 + 1);
    EXPECT_EQ(ConvertCallDigits(codes.get(), 0, 2, back.get(), 6), 4);
    EXPECT_STREQ(back.get(), "12(A3)R");
}

TEST_F(Tones, WholeCallAlphabetRoundTrips)
{
    // The position in this table is the code expected for the symbol, so the order matters.
    const char* symbols[] = {"0",    "1",    "2",    "3",    "4",    "5",    "6",    "7",
                             "8",    "9",    "A",    "B",    "C",    "D",    "E",    "F",
                             "G",    "R",    "(T1)", "(T2)", "(A1)", "(A2)", "(A3)", "(A4)",
                             "(A5)", "(A6)", "(A7)", "(A8)", "(S1)", "(S2)", "(S3)"};
    std::string all;
    for (const char* s : symbols)
        all += s;
    auto codes = std::make_unique<uint8_t[]>(31);
    EXPECT_EQ(ConvertCallDigits(codes.get(), 1, 0, all.data(), 31), 31);
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(codes[i], i);
    auto text = std::make_unique<char[]>(4 * 31 + 1);
    EXPECT_EQ(ConvertCallDigits(codes.get(), 0, 0, text.get(), 31), 31);
    EXPECT_EQ(std::string(text.get()), all);
}

TEST_F(Tones, SelectiveCallInputOutsideTheRules)
{
    auto codes = std::make_unique<uint8_t[]>(3);
    // More symbols than the field: the field is filled and nothing more.
    char longText[] = "123456789";
    EXPECT_EQ(ConvertCallDigits(codes.get(), 1, 0, longText, 3), 3);
    EXPECT_EQ(bytesOf(codes, 3), (std::vector<uint8_t>{1, 2, 3}));
    // Unknown symbols and a cut-off bracket are dropped.
    char odd[] = "1(Z9)x2(A";
    // Dropped symbols take no place: 2 follows 1 directly, and the count is that of the symbols
    // stored.
    EXPECT_EQ(ConvertCallDigits(codes.get(), 1, 0, odd, 3), 2);
    EXPECT_EQ(bytesOf(codes, 3), (std::vector<uint8_t>{1, 2, 0xFF}));
}

TEST_F(Tones, DialTextsPackIntoBcd)
{
    struct Case {
        const char* text;
        int limit;
        std::vector<uint8_t> bytes;
    };
    // Two digits share a byte, the first in the low half: "12" is 0x21. An odd last digit leaves
    // the high half 0, * is stored as E and # as F, and bytes not reached are 0xFF.
    const Case cases[] = {
        {"1234", 4, {0x21, 0x43}},
        {"123", 4, {0x21, 0x03}},
        {"12*", 8, {0x21, 0x0E, 0xFF, 0xFF}},
        {"12#", 4, {0x21, 0x0F}},
        {"", 4, {0xFF, 0xFF}},
        {"123456789", 4, {0x21, 0x43}}, // cut to the field
        {"123456789", 5, {0x21, 0x43, 0x05}},
        {"1-2", 4, {0xFF, 0xFF}}, // not a dial digit: nothing packed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The limit counts digits, so an odd one rounds up: 5 digits need 3 bytes.
        const int n = (c.limit + 1) / 2;
        auto out = std::make_unique<uint8_t[]>(size_t(n));
        EXPECT_EQ(DialTextToBcd(c.text, out.get(), c.limit), 0);
        EXPECT_EQ(bytesOf(out, n), c.bytes);
    }
    // A refused text must leave the output as it was, even when its first character is valid, as
    // in "1G".
    uint8_t untouched[2] = {0x55, 0x55};
    EXPECT_FALSE(PackBcdLowFirst("", untouched, 4));
    EXPECT_FALSE(PackBcdLowFirst("1G", untouched, 4));
    EXPECT_EQ(untouched[0], 0x55);
}

TEST_F(Tones, HexTexts)
{
    auto out = std::make_unique<uint8_t[]>(4);
    // A missing half byte is filled with F, as are the bytes after it: "ABC" gives AB CF FF FF.
    theUf.HexTextToFilledBytes("ABC", out.get(), 4);
    EXPECT_EQ(bytesOf(out, 4), (std::vector<uint8_t>{0xAB, 0xCF, 0xFF, 0xFF}));
    // The text is cut into pairs, and a character that is no hex digit does not end the
    // conversion: "ZZ" gives 00, "1x" gives 01. Pairs beyond the four bytes are ignored.
    theUf.HexTextToFilledBytes("ZZ1x0102030405", out.get(), 4);
    EXPECT_EQ(bytesOf(out, 4), (std::vector<uint8_t>{0x00, 0x01, 0x01, 0x02}));

    const uint8_t bytes[] = {0x12, 0xAB, 0xFF, 0x01};
    // 0xFF ends the text, so the 0x01 behind it is not shown, and bytes that begin with 0xFF give
    // an empty text.
    EXPECT_EQ(theUf.BytesToHexTextFF(bytes, 4), QStringLiteral("12AB"));
    EXPECT_EQ(theUf.BytesToHexTextFF(bytes + 2, 2), QString());
    EXPECT_EQ(theUf.BytesToHexTextFF(bytes, 1), QStringLiteral("12"));
}

TEST_F(Tones, EightBitCopyForJson)
{
    // The Chinese character becomes its two GBK bytes, not the three of UTF-8. In the next check a
    // zero character ends the text.
    EXPECT_EQ(theUf.ToStdString(QStringLiteral("VR615 \u4e2d")), std::string("VR615 \xd6\xd0"));
    EXPECT_EQ(theUf.ToStdString(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), std::string("ab"));
}
