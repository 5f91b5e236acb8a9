/*
 * Pins down the conversion helpers of CBase and its file readers and writers, plus the decoding of
 * little-endian 16-bit text. The tests share one constant object and pass their own buffers, so
 * none depends on the order they run in. Much of the checking is at the edges: ranges outside a
 * byte, fields too small for their text, characters cut in half, and files that cannot be opened
 * or fully written. Failure shows as an empty text, a zero, a -1 or an untouched buffer, depending
 * on the helper.
 */
#include "core/app/base.h"
#include "core/base/codepage.h"
#include "filesizelimit.h"

namespace {

// Being const, it lets the tests call only helpers that do not change the object.
const CBase b;

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(BaseBits, FieldsReadAndWriteOnlyTheirBits)
{
    uint8_t v = 0xFF;
    // The arguments are lowest bit, bit count and value: 0xFF with its low three bits set to 010
    // becomes 0xFA.
    b.SetBits(&v, 0, 3, 2);
    EXPECT_EQ(v, 0xFA);
    EXPECT_EQ(b.GetBits(&v, 0, 3), 2);
    EXPECT_EQ(b.GetBits(&v, 3, 5), 31);
    b.SetBits(&v, 4, 4, 0x1F5); // value taken as a byte, then its low 4 bits
    EXPECT_EQ(v, 0x5A);
    EXPECT_EQ(b.GetBitsText(0xFA, 0, 3), "010");

    // Outside the byte: 0 / the empty text, and nothing written.
    EXPECT_EQ(b.GetBits(&v, 6, 3), 0);
    EXPECT_EQ(b.GetBits(&v, -1, 2), 0);
    b.SetBits(&v, 7, 2, 3);
    EXPECT_EQ(v, 0x5A);
    EXPECT_EQ(b.GetBitsText(0xFA, 0, 9), "");

    uint8_t c = 0x10;
    // Any value but 0 sets the bit, as 7 does here, and 0 clears it. Bit 8 lies outside the byte,
    // so the last call leaves 0x01 as it was.
    EXPECT_EQ(*b.SetBit(&c, 0, 7), 0x11);
    EXPECT_EQ(*b.SetBit(&c, 4, 0), 0x01);
    EXPECT_EQ(*b.SetBit(&c, 8, 1), 0x01);
    EXPECT_EQ(b.GetBit(0x80, 7), 1);
    EXPECT_EQ(b.GetByteBit(0x80, 6), 0);
}

TEST(BaseBits, BitFieldsOfHexTexts)
{
    EXPECT_EQ(b.GetBitFieldText("A5", 0, 4), "0101");
    EXPECT_EQ(b.GetBitFieldText("A5", 4, 4), "1010");
    EXPECT_EQ(b.SetBitFieldText("A5", 4, 4, "110011"), "35"); // last 4 digits go in
    EXPECT_EQ(b.SetBitFieldText("00A5", 8, 2, "11"), "03A5"); // keeps its width
    // The field must have at least one bit and lie within the eight of "A5": 6 and 3 fail because
    // they would reach a ninth.
    for (auto [low, count] : {std::pair{-1, 1}, {8, 1}, {0, 0}, {0, 9}, {6, 3}}) {
        EXPECT_EQ(b.GetBitFieldText("A5", low, count), "") << low << "," << count;
        EXPECT_EQ(b.SetBitFieldText("A5", low, count, "111111111"), "") << low << "," << count;
    }
    EXPECT_EQ(b.SetBitFieldText("A5", 0, 4, "11"), ""); // too few digits
    EXPECT_EQ(b.SetBitFieldText("A5", 0, 2, "12"), ""); // not binary
    EXPECT_EQ(b.GetBitFieldText("G5", 0, 4), "");       // not hex
}

TEST(BaseConvert, NumberTexts)
{
    // A value too large for its width gives the empty text, not a cut one: 256 needs two bytes.
    // Negative numbers come out in two's complement here, whereas IntToHexText refuses them.
    struct {
        int value, bytes;
        const char* text;
    } const widths[] = {{255, 1, "FF"}, {256, 1, ""}, {10, 2, "000A"}, {-1, 4, "FFFFFFFF"}, {1, 0, ""}};
    for (const auto& c : widths)
        EXPECT_EQ(b.IntToHexTextWidth(c.value, c.bytes), c.text) << c.value << "/" << c.bytes;
    EXPECT_EQ(b.IntToBinText(5, 8), "00000101");
    EXPECT_EQ(b.IntToBinText(5, 2), "");
    // A width of -1 means no padding, so 5 gives just its three digits.
    EXPECT_EQ(b.IntToBinText(5, -1), "101");
    EXPECT_EQ(b.IntToBinText(-5, 8), "");
    EXPECT_EQ(b.IntToHexText(0xBEEF), "BEEF");
    EXPECT_EQ(b.IntToHexText(-1), "");

    EXPECT_EQ(b.BinTextToHexText("101"), "5");
    EXPECT_EQ(b.BinTextToHexText("100000000"), "100");
    EXPECT_EQ(b.BinTextToHexText("1021"), "");
    EXPECT_EQ(b.HexTextToBinText("aF"), "10101111");
    EXPECT_EQ(b.HexTextToBinText("a-"), "");

    // strtoul rules with 32 bits: blanks, sign, prefix, stop at a foreign character, saturate.
    struct {
        // Each text is parsed twice, as hexadecimal and as binary. " 1F" gives 0x1F in the first
        // and 1 in the second, which stops at the F; "0x1g" gives 1 and 0, as only the hexadecimal
        // parser takes the prefix.
        const char* text;
        uint32_t hex, bin;
    } const parsed[] = {
        {"", 0, 0},
        {"zz", 0, 0},
        {" 1F", 0x1F, 1},
        {"0x1g", 1, 0},
        {"-1", 0xFFFFFFFF, 0xFFFFFFFF},
        {"1FFFFFFFF", 0xFFFFFFFF, 1},
        {"101", 0x101, 5},
    };
    for (const auto& p : parsed) {
        EXPECT_EQ(b.HexTextToInt(p.text), p.hex) << p.text;
        EXPECT_EQ(b.BinTextToInt(p.text), p.bin) << p.text;
    }
    EXPECT_EQ(b.HexCharToValue(u'f'), 15);
    EXPECT_EQ(b.HexCharToValue(u'G'), -1);
}

TEST(BaseConvert, HexBytes)
{
    uint8_t buf[4] = {9, 9, 9, 9};
    int count = -1;
    b.HexTextToBytes("01ABzz7", buf, 4, &count); // odd digit ignored; a non-hex pair gives 0
    EXPECT_EQ(count, 3);
    // The fourth byte still holds its 9: the helper does not clear what it has no digits for.
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), 4), QByteArray("\x01\xAB\x00\x09", 4));

    b.HexTextToBytes("0102030405", buf, 2, &count); // never past the capacity
    EXPECT_EQ(count, 2);
    // This is the 0 that the "zz" pair left above; a write past the capacity of 2 would have made
    // it 3.
    EXPECT_EQ(buf[2], 0x00);

    uint8_t at[4] = {0, 0, 0, 0};
    b.HexTextToBytesAt(at, 4, 2, "A1B"); // odd last digit converted alone
    EXPECT_EQ(at[2], 0xA1);
    EXPECT_EQ(at[3], 0x0B);
    // From offset 3 only one byte of room is left, so FF is stored and the other two pairs are
    // dropped.
    b.HexTextToBytesAt(at, 4, 3, "FFEEDD");
    EXPECT_EQ(at[3], 0xFF);
    EXPECT_EQ(b.BytesToHexText(at, 4), "0000A1FF");
}

TEST(BaseConvert, Texts)
{
    EXPECT_TRUE(b.IsNumberText("0123"));
    EXPECT_FALSE(b.IsNumberText(""));
    EXPECT_FALSE(b.IsNumberText("12a"));
    // Unlike IsNumberText, this accepts the empty text, so it does not prove that there is a
    // number to read.
    EXPECT_TRUE(b.HasOnlyDigits(""));
    EXPECT_FALSE(b.HasOnlyDigits(QString(QChar(0x0663)))); // an Arabic-Indic digit is not '0'-'9'
    EXPECT_EQ(b.TrimText(" \t a b \r\n"), "a b");
    EXPECT_EQ(b.RepeatText("0", 3), "000");
    // The number is the length of the result in characters, not the count of repetitions.
    EXPECT_EQ(b.RepeatText("ab", 3), "aba");
    EXPECT_EQ(b.RepeatText("ab", 0), "");
    EXPECT_EQ(b.UniqueChars("abcabd"), "abcd");

    const QString line = "a,b,,c";
    // Fields count from 1. Number 0 and numbers past the end give the same empty text as the truly
    // empty third field, so a caller cannot tell them apart.
    const char* fields[] = {"", "a", "b", "", "c", ""};
    for (int n = 0; n <= 5; ++n)
        EXPECT_EQ(b.GetCsvField(line, n), fields[n]) << n;
}

TEST(BaseConvert, CodePageAndFixedFields)
{
    const QString han = QString::fromUtf8("中文abc");
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, "abc"
    // would become part of the last escape.
    const QByteArray gbk("\xD6\xD0\xCE\xC4"
                         "abc");
    EXPECT_EQ(b.WideToAnsi(han), gbk);
    EXPECT_EQ(b.AnsiToWide(gbk), han);
    EXPECT_EQ(b.WideToAnsi(QString::fromUtf8("a\u0E01\U0001F600b")), "a??b"); // one '?' per character
    // Both the 0xFF and the lone first half 0xD6 at the end become '?', and the letters around
    // them are kept.
    EXPECT_EQ(b.AnsiToWide(QByteArray("a\xFF"
                                      "b\xD6")),
              "a?b?");

    char16_t wide[16];
    std::memset(wide, 0, sizeof wide);
    wide[0] = u'x';
    wide[1] = u'y';
    wide[2] = u'z';
    // 0xFFFF is the fill of an unused field and ends the text, so the q behind it must not appear.
    wide[3] = 0xFFFF;
    wide[4] = u'q';
    EXPECT_EQ(b.WideFieldToString(wide, 32), "xyz");
    EXPECT_EQ(b.WideFieldToString(wide, 5), "xy"); // at most size / 2 units

    // Sixteenth byte is the first half of a double-byte character: dropped.
    QByteArray full = QByteArray("abcdefghijklmn") + "\xD6\xD0";
    full.chop(1);
    // Fourteen letters and the half character make 15 bytes; the extra '0' moves that half to the
    // last place of a full 16-byte field.
    full.prepend('0');
    ASSERT_EQ(full.size(), 16);
    EXPECT_EQ(b.AnsiFieldToString(full.constData(), 16), full.left(15));
    const QByteArray two("\xD6\xD0"
                         "abc\xFFzz");
    EXPECT_EQ(b.AnsiFieldToString(two.constData(), two.size()), "\xD6\xD0"
                                                                "abc");

    uint8_t bytes[5];
    // The unused rest is filled with 0xFF, not zeros.
    b.AnsiToByteBuffer(bytes, 5, "abc");
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(bytes), 5), QByteArray("abc\xFF\xFF"));
    // The input has six bytes for a field of five, so the second double-byte character is left out
    // whole and its place gets the fill.
    b.AnsiToByteBuffer(bytes, 5, gbk.mid(0, 2) + "ab" + gbk.mid(2, 2)); // cut before a split character
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(bytes), 5), QByteArray("\xD6\xD0"
                                                                        "ab\xFF"));

    char16_t field[4];
    // The size is in bytes: 8 bytes hold four units, so the fifth character of the text is
    // dropped.
    b.AnsiToWideBuffer(field, 8, gbk); // fills the field, no terminator
    EXPECT_EQ(QString::fromUtf16(field, 4), han.left(4));
    // A text shorter than the field does get a terminator, and 0xFFFF fills what follows it.
    b.AnsiToWideBuffer(field, 8, "a");
    EXPECT_EQ(field[1], 0);
    EXPECT_EQ(field[2], 0xFFFF);
    EXPECT_EQ(b.GetDecimalSeparator(), u'.');
}

TEST(BaseConvert, Le16TextEndsAtZeroFillOrUnitCount)
{
    // "ab", U+4E2D, fill 0xFFFF, "c", 0, "d"
    const uint8_t bytes[] = {'a', 0, 'b', 0, 0x2D, 0x4E, 0xFF, 0xFF, 'c', 0, 0, 0, 'd', 0};
    struct Case {
        size_t units;
        bool fillEnds;
        QString text;
    };
    // The count is in 16-bit units, not bytes. With fillEnds off, 0xFFFF is kept as a character
    // and reading goes on to the zero, so "c" appears but "d" does not.
    const Case cases[] = {
        {7, true, QString::fromUtf8("ab中")},
        {7, false, QString::fromUtf8("ab中") + QChar(0xFFFF) + u'c'},
        {2, false, QStringLiteral("ab")},
        {0, false, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(olvy::le16Text(bytes, c.units, c.fillEnds), c.text) << c.units << ' ' << c.fillEnds;
}

TEST(BaseFiles, ReadersStopAtTheirCapacity)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bin");
    QByteArray data(10000, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    ASSERT_EQ(b.WriteBinaryFile(path, data.constData(), data.size()), 10000);

    // The filler byte shows an overrun: the file's own byte at 9000 is 0x18, so a read past the
    // capacity would replace the 0x5A.
    std::vector<char> buf(20000, '\x5A');
    EXPECT_EQ(b.ReadBinaryFile(path, buf.data(), 9000), 9000);
    EXPECT_EQ(buf[9000], '\x5A');
    EXPECT_EQ(b.ReadBinaryFile(path, buf.data(), 20000), 10000);
    EXPECT_EQ(QByteArray(buf.data(), 10000), data);

    QString hex;
    EXPECT_EQ(b.ReadFileAsHexText(path, hex), 10000);
    EXPECT_EQ(hex.size(), 20000);
    EXPECT_EQ(hex.left(6), "00070E");

    // Missing files and folders cannot be opened.
    for (const QString& bad : {dir.filePath("none"), dir.path()}) {
        EXPECT_EQ(b.ReadBinaryFile(bad, buf.data(), 10), -1);
        // Starts with content, so the check below proves that a failed read empties the text.
        hex = "x";
        EXPECT_EQ(b.ReadFileAsHexText(bad, hex), -1);
        EXPECT_TRUE(hex.isEmpty());
    }
    EXPECT_EQ(b.WriteBinaryFile(dir.filePath("no/such/dir/f"), "a", 1), -1);
}

TEST(BaseFiles, UnicodeTextFileReplacesTheWholeContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.txt");
    ASSERT_TRUE(b.WriteUnicodeTextFile(path, "a much longer first content"));
    // The second text is shorter than the first, so leftovers of the old content would show at the
    // end.
    ASSERT_TRUE(b.WriteUnicodeTextFile(path, QString::fromUtf8("A中")));
    // The bytes are the little-endian mark, then 41 00 and 2D 4E. The length 6 is given because
    // the zero byte would otherwise end the literal early.
    EXPECT_EQ(fileBytes(path), QByteArray("\xFF\xFE"
                                          "A\x00\x2D\x4E",
                                          6));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.txt"}); // no temporary left

    // A write that fails part way keeps the old file.
    const QByteArray big(4096, 'x');
    int result = 0;
    {
        // The limit object lives only in this block, so the result is carried out and checked
        // after it is gone.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.ok());
        result = b.WriteBinaryFile(path, big.constData(), big.size());
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(fileBytes(path), QByteArray("\xFF\xFE"
                                          "A\x00\x2D\x4E",
                                          6));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.txt"});
}
