/*
 * Converts signalling data between its stored form and text, in both directions. A tone word is
 * 0xFFFF for no tone, a number of tenths of a hertz while bit 15 is clear, or a DCS code with bit
 * 15 set, bit 14 for inverted and the octal digits in the low nine bits. The QString and char
 * forms of a tone conversion have to agree, so a change to one belongs in the other too. The DTMF,
 * call-symbol and BCD converters work apart from the tones; DialTextToBcd builds on
 * PackBcdLowFirst, and that on HexDigitValue.
 */
#include "core/model/tonecodes.h"

#include "core/base/log.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// CTCSS tones in tenths of a hertz, ascending.
constexpr uint16_t kCtcss[51] = {670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000,
                                 1035, 1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567,
                                 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799, 1835, 1862, 1899, 1928, 1966,
                                 1995, 2035, 2065, 2107, 2181, 2236, 2257, 2291, 2336, 2418, 2503, 2541};

// The tones that go last in the standard-first order.
constexpr uint16_t kCtcssNonStandard[11] = {1598, 1655, 1713, 1773, 1835, 1899, 1966, 1995, 2065, 2291, 2541};

// DCS codes as their three octal digits.
constexpr const char* kDcs[83] = {
    "023", "025", "026", "031", "032", "043", "047", "051", "054", "065", "071", "072", "073", "074",
    "114", "115", "116", "125", "131", "132", "134", "143", "152", "155", "156", "162", "165", "172",
    "174", "205", "223", "226", "243", "244", "245", "251", "261", "263", "265", "271", "306", "311",
    "315", "331", "343", "346", "351", "364", "365", "371", "411", "412", "413", "423", "431", "432",
    "445", "464", "465", "466", "503", "506", "516", "532", "546", "565", "606", "612", "624", "627",
    "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};

// Selective-call alphabet: the code is the position.
constexpr const char* kCallSymbols[31] = {"0",    "1",    "2",    "3",    "4",    "5",    "6",    "7",
                                          "8",    "9",    "A",    "B",    "C",    "D",    "E",    "F",
                                          "G",    "R",    "(T1)", "(T2)", "(A1)", "(A2)", "(A3)", "(A4)",
                                          "(A5)", "(A6)", "(A7)", "(A8)", "(S1)", "(S2)", "(S3)"};

} // namespace

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Item positions follow from the table sizes: mode 9 has 67.0 at item 1, D023N at item 52 (after
// 51 tones) and D023I at item 135 (after 83 codes). Mode 8 also has 218 items, but its 11
// non-standard tones start at item 41. An unlisted mode gives noneText alone.
QStringList ToneChoiceList(int mode, const QString& noneText, char sep)
{
    QStringList items;
    items << noneText;
    auto ctcssText = [sep](uint16_t tenths) {
        char text[16];
        std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
        QString item = QString::fromLatin1(text);
        item.replace(QLatin1Char('.'), QLatin1Char(sep));
        return item;
    };
    // The normal codes come before the inverted ones, so a code and its inverted twin lie 83 items
    // apart.
    auto appendDcs = [&items] {
        for (const char* suffix : {"N", "I"})
            for (const char* code : kDcs)
                items << QStringLiteral("D") + QLatin1String(code) + QLatin1String(suffix);
    };
    switch (mode) {
    case 0:
    case 9:
        for (uint16_t tone : kCtcss)
            items << ctcssText(tone);
        if (mode == 9)
            appendDcs();
        break;
    case 8: {
        auto isNonStandard = [](uint16_t tone) {
            for (uint16_t t : kCtcssNonStandard)
                if (t == tone)
                    return true;
            return false;
        };
        // Two passes keep both groups ascending. A non-standard tone has to stand in both tables:
        // the first pass leaves it out of kCtcss, the second adds it from its own table.
        for (uint16_t tone : kCtcss)
            if (!isNonStandard(tone))
                items << ctcssText(tone);
        for (uint16_t tone : kCtcssNonStandard)
            items << ctcssText(tone);
        appendDcs();
        break;
    }
    case 1:
        appendDcs();
        break;
    default:
        break;
    }
    return items;
}

QString ToneCodeToText(uint16_t code, char sep)
{
    if (code == 0xFFFF)
        return QString();
    QString text;
    // 0x8013 holds 0x13, octal 023, in its low nine bits and gives D023N; 0xC013 has bit 14 set as
    // well and gives D023I.
    if (code & 0x8000) {
        const bool inverted = (code & 0x4000) != 0;
        const int v = code & 0x1FF;
        text = QStringLiteral("D%1%2%3%4")
                   .arg((v >> 6) & 7)
                   .arg((v >> 3) & 7)
                   .arg(v & 7)
                   .arg(inverted ? QLatin1Char('I') : QLatin1Char('N'));
    } else {
        // The value is in tenths: 885 becomes 88.5 and 1035 becomes 103.5.
        text = QString::number(code);
        // Before the last digit for three digits, else after the third (appended when shorter).
        const int at = text.size() == 3 ? 2 : std::min<int>(3, text.size());
        text.insert(at, QLatin1Char(sep));
    }
    // A five-digit code makes six characters and loses the last: 12345 becomes 123.45, then 123.4.
    // The char form stops at the same length.
    return text.left(5);
}

// The byte forms give what the text forms give, written in place: a save and a load convert two
// tones of each of a thousand channels.
void ToneCodeToText(const uint16_t* pCode, char* out, char sep)
{
    if (out == nullptr)
        return;
    // Terminated before the next check, so that a null pointer or a no-tone code leaves an empty
    // text and not the buffer's old content.
    out[0] = '\0';
    if (pCode == nullptr || *pCode == 0xFFFF)
        return;
    const uint16_t code = *pCode;
    if (code & 0x8000) {
        const int v = code & 0x1FF;
        const char text[6] = {'D', char('0' + (v >> 6 & 7)), char('0' + (v >> 3 & 7)), char('0' + (v & 7)),
                              code & 0x4000 ? 'I' : 'N', '\0'};
        std::memcpy(out, text, sizeof text);
        return;
    }
    // Bit 15 is clear here, so the value is at most 32767 and five digits are enough.
    char digits[5];
    int length = 0;
    // The digits come out last first. The test for length 0 lets code 0 still produce one digit.
    for (int v = code; length == 0 || v != 0; v /= 10)
        digits[length++] = char('0' + v % 10);
    const int at = length == 3 ? 2 : std::min(3, length);
    int n = 0;
    // One pass can write the separator and a digit, so the limit is tested again between them. For
    // 12345 the separator is the fourth character, the 4 is the fifth, and the 5 is dropped.
    for (int i = 0; i < length && n < 5; ++i) {
        if (i == at)
            out[n++] = sep;
        if (n < 5)
            out[n++] = digits[length - 1 - i];
    }
    // A code of one or two digits has at equal to length, an index the loop does not reach, so 67
    // gets its closing separator here.
    if (at == length && n < 5)
        out[n++] = sep;
    out[n] = '\0';
}

uint16_t ToneTextToCode(const QString& input, char sep)
{
    if (input.isEmpty())
        return 0xFFFF;
    const QString upper = input.toUpper();
    const bool isDcs = upper.contains(QLatin1Char('D'));
    const bool inverted = upper.contains(QLatin1Char('I'));
    QString rest;
    for (QChar c : upper) {
        if (c == QLatin1Char('D') || c == QLatin1Char('N') || c == QLatin1Char('I') ||
            c == QLatin1Char(sep) || c == QLatin1Char('.'))
            continue;
        rest.append(c);
    }
    if (!isDcs) {
        // Leading blanks, then leading digits; no digits or a value beyond 15 bits is no tone.
        int i = 0;
        while (i < rest.size() && rest.at(i).isSpace())
            ++i;
        int value = 0;
        int digits = 0;
        for (; i < rest.size() && rest.at(i) >= QLatin1Char('0') && rest.at(i) <= QLatin1Char('9'); ++i) {
            value = value * 10 + (rest.at(i).unicode() - '0');
            // Tested inside the loop, so that a long run of digits ends before value can overflow.
            // A number above 0x7FFF would also run into the bit that marks DCS.
            if (value > 0x7FFF)
                return 0xFFFF;
            ++digits;
        }
        return digits == 0 ? 0xFFFF : uint16_t(value);
    }
    if (rest.size() < 3)
        return 0xFFFF;
    // The first two characters and the last one count, and those between are passed over: D0234N
    // reads as 024.
    const QChar picks[3] = {rest.at(0), rest.at(1), rest.at(rest.size() - 1)};
    int octal = 0;
    for (QChar c : picks) {
        if (c < QLatin1Char('0') || c > QLatin1Char('7'))
            return 0xFFFF;
        octal = octal * 8 + (c.unicode() - '0');
    }
    return uint16_t(0x8000 | (inverted ? 0x4000 : 0) | octal);
}

void ToneTextToCode(const char* text, uint16_t* pCode, char sep)
{
    if (pCode == nullptr)
        return;
    if (text == nullptr) {
        *pCode = 0xFFFF;
        return;
    }
    // ASCII only: other letters change in more ways when capitalised (one becomes two), which the
    // text form knows.
    bool isDcs = false, inverted = false;
    // The D may come last, so a pass of its own looks for it: the second pass must know from its
    // first character whether it gathers octal digits or a decimal number.
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (uint8_t(c) >= 0x80) {
            *pCode = ToneTextToCode(QString::fromLatin1(text), sep);
            return;
        }
        isDcs = isDcs || c == 'D' || c == 'd';
        inverted = inverted || c == 'I' || c == 'i';
    }
    int kept = 0, value = 0, digits = 0;
    char picks[3] = {};
    bool leading = true;
    for (const char* p = text; *p; ++p) {
        const char c = *p >= 'a' && *p <= 'z' ? char(*p - 'a' + 'A') : *p;
        if (c == 'D' || c == 'N' || c == 'I' || c == sep || c == '.')
            continue;
        if (isDcs) {
            // Characters after the third overwrite the third pick, which leaves the last one
            // there, the same choice as in the QString form.
            picks[std::min(kept, 2)] = c;
            ++kept;
            continue;
        }
        // Leading blanks, then leading digits; no digits or a value beyond 15 bits is no tone.
        if (leading && (c == ' ' || (c >= '\t' && c <= '\r')))
            continue;
        leading = false;
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > 0x7FFF) {
            *pCode = 0xFFFF;
            return;
        }
        ++digits;
    }
    if (!isDcs) {
        *pCode = digits == 0 ? 0xFFFF : uint16_t(value);
        return;
    }
    int octal = 0;
    for (const char c : picks) {
        if (kept < 3 || c < '0' || c > '7') {
            *pCode = 0xFFFF;
            return;
        }
        octal = octal * 8 + (c - '0');
    }
    *pCode = uint16_t(0x8000 | (inverted ? 0x4000 : 0) | octal);
}

bool DigitTextToCodes(const char* text, uint8_t* out, int size)
{
    if (text == nullptr || text[0] == '\0' || out == nullptr)
        return false;
    // Leaves before memset, where a negative size would become a huge length.
    if (size <= 0)
        return true;
    // A text shorter than size leaves zeros behind it: with size 5, 12# becomes 1, 2, 0xA1, 0, 0.
    std::memset(out, 0, size_t(size));
    for (int i = 0; i < size && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            out[i] = uint8_t(c - '0');
        else if (c == '*')
            out[i] = 0xA0;
        else if (c == '#')
            out[i] = 0xA1;
    }
    return true;
}

int DigitCodesToText(const uint8_t* codes, char* out, int count)
{
    if (out == nullptr)
        return 0;
    out[0] = '\0';
    if (count <= 0 || codes == nullptr)
        return 0;
    // n runs apart from i because a code outside the three cases writes nothing: 1, 0xFF, 0xA0
    // gives 1*.
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t code = codes[i];
        if (code <= 9)
            out[n++] = char('0' + code);
        else if (code == 0xA0)
            out[n++] = '*';
        else if (code == 0xA1)
            out[n++] = '#';
    }
    out[n] = '\0';
    return 2;
}

int ConvertCallDigits(uint8_t* buf, int direction, int start, char* text, int count)
{
    if (buf == nullptr || text == nullptr || start < 0 || count <= 0) {
        // For direction 0 text is the output and is emptied on refusal; otherwise it is the
        // caller's input and stays untouched.
        if (text != nullptr && direction == 0)
            text[0] = '\0';
        return 0;
    }
    uint8_t* codes = buf + start;
    if (direction != 0) {
        int k = 0;
        const char* p = text;
        while (*p != '\0' && k < count) {
            // A bracketed symbol has four characters. strnlen stops at the terminator, so an
            // unfinished (T1 has length 3, matches no symbol, and p lands on the end of the text,
            // not beyond it.
            const size_t len = *p == '(' ? strnlen(p, 4) : 1;
            for (int code = 0; code < 31; ++code) {
                if (std::strlen(kCallSymbols[code]) == len && std::strncmp(kCallSymbols[code], p, len) == 0) {
                    // The code is the position in the alphabet: 12(T1) becomes 1, 2, 18.
                    codes[k++] = uint8_t(code);
                    break;
                }
            }
            // A symbol outside the alphabet is dropped.
            p += len;
        }
        for (int i = k; i < count; ++i)
            codes[i] = 0xFF;
        return k;
    }
    int n = 0;
    char* out = text;
    // Ends at the first code above 30, such as the 0xFF fill written by the other direction; the
    // test also keeps the index inside the alphabet. n counts symbols, while out moves on by up to
    // four characters for each.
    for (; n < count && codes[n] <= 30; ++n) {
        const char* symbol = kCallSymbols[codes[n]];
        const size_t len = std::strlen(symbol);
        std::memcpy(out, symbol, len);
        out += len;
    }
    *out = '\0';
    return n;
}

bool PackBcdLowFirst(const char* text, uint8_t* out, int limit)
{
    if (text == nullptr || text[0] == '\0' || out == nullptr)
        return false;
    // strnlen bounds the read when text has no terminator within limit. An odd count is then
    // padded with 0: 123 becomes 1230 and packs as 0x21, 0x03.
    QByteArray digits(text, int(strnlen(text, size_t(std::max(limit, 0)))));
    if (digits.size() % 2 != 0)
        digits.append('0');
    digits = digits.toUpper();
    // Packed aside and copied at the end, so a bad character leaves out as it was.
    QByteArray packed;
    for (int i = 0; i < digits.size(); i += 2) {
        const int low = HexDigitValue(digits.at(i));
        const int high = HexDigitValue(digits.at(i + 1));
        if (low < 0 || high < 0) {
            qCWarning(lcOlvy) << "BCD digits hold a character that is no digit:" << digits;
            return false;
        }
        packed.append(char(low + 16 * high));
    }
    std::memcpy(out, packed.constData(), size_t(packed.size()));
    return true;
}

int DialTextToBcd(const char* text, uint8_t* out, int limit)
{
    if (out == nullptr)
        return 0;
    limit = std::max(limit, 0);
    // Filled before text is looked at, so that an empty text, or one PackBcdLowFirst refuses,
    // leaves bytes of 0xFF.
    std::memset(out, 0xFF, size_t((limit + 1) / 2));
    if (text == nullptr || text[0] == '\0')
        return 0;
    QByteArray dial(text, int(strnlen(text, size_t(limit))));
    // Both replacements keep the length. 12* becomes 12E, is padded to 12E0 and packs as 0x21,
    // 0x0E; bytes after those stay 0xFF.
    dial.replace('*', 'E');
    dial.replace('#', 'F');
    PackBcdLowFirst(dial.constData(), out, int(dial.size()));
    return 0;
}
