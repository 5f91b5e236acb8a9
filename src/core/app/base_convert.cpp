/*
 * Converts between bits, numbers, hex and binary texts, and fixed-size byte fields, keeping no
 * state between calls. The bit-field routines on texts go through a binary text: hex is expanded
 * to four digits each, the field is cut out or replaced by position, and the result is packed
 * again. One range check guards all field access, and a failed expansion gives an empty text that
 * this check then refuses. Code page work is mostly forwarded, while the byte fields are cut and
 * filled here.
 */
#include "core/app/base.h"
#include "core/base/cnumber.h"
#include "core/base/codepage.h"

namespace {

bool validField(int low, int count, int bits)
{
    // The single limits are tested before the sum, so huge arguments are refused without low +
    // count overflowing. With bits at 0 nothing passes.
    return low >= 0 && count >= 1 && low < bits && count <= bits && low + count <= bits;
}

bool isBinaryText(QStringView s)
{
    for (QChar c : s)
        if (c != u'0' && c != u'1')
            return false;
    return true;
}

// Length of a GBK character starting at data[i] (a lead byte with its trail byte is 2).
int gbkCharLength(const char* data, int size, int i)
{
    const auto lead = static_cast<unsigned char>(data[i]);
    // A lead byte at the very end, or one followed by a byte outside the trail range, counts as a
    // single byte, so a scan always moves on.
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < size) {
        const auto trail = static_cast<unsigned char>(data[i + 1]);
        if (trail >= 0x40 && trail != 0x7F && trail != 0xFF)
            return 2;
    }
    return 1;
}

} // namespace

int CBase::GetBit(uint8_t value, int bit) const
{
    return (bit >= 0 && bit < 8) ? (value >> bit) & 1 : 0;
}

int CBase::GetByteBit(uint8_t value, int bit) const
{
    // The value is widened first, so bits 8 to 31 are accepted and read as 0.
    return (bit >= 0 && bit < 32) ? (static_cast<unsigned>(value) >> bit) & 1 : 0;
}

uint8_t* CBase::SetBit(uint8_t* byte, int bit, int on) const
{
    if (byte && bit >= 0 && bit < 8) {
        if (on)
            *byte = static_cast<uint8_t>(*byte | (1u << bit));
        else
            *byte = static_cast<uint8_t>(*byte & ~(1u << bit));
    }
    return byte;
}

int CBase::GetBits(const uint8_t* byte, int low, int count) const
{
    if (!byte || !validField(low, count, 8))
        return 0;
    // For 0xB4 with low 2 and count 3, the shift gives 101101 in binary and the mask 111 leaves
    // 101, which is 5.
    return (*byte >> low) & ((1u << count) - 1);
}

void CBase::SetBits(uint8_t* byte, int low, int count, int value) const
{
    if (!byte || !validField(low, count, 8))
        return;
    const unsigned mask = ((1u << count) - 1) << low;
    // The value is masked to the field below, so excess bits cannot reach its neighbours. With
    // byte 0xF0, low 2 and count 3, both 5 and 13 give 0xF4.
    const unsigned v = (static_cast<unsigned>(value) & 0xFF) << low;
    *byte = static_cast<uint8_t>((*byte & ~mask) | (v & mask));
}

QString CBase::GetBitsText(uint8_t value, int low, int count) const
{
    if (!validField(low, count, 8))
        return QString();
    return IntToBinText(GetBits(&value, low, count), count);
}

QString CBase::GetBitFieldText(const QString& hex, int low, int count) const
{
    const QString bin = HexTextToBinText(hex);
    const int bits = static_cast<int>(bin.size());
    if (!validField(low, count, bits))
        return QString();
    // Text runs from the highest bit, so positions count back from the end: "A5" is 10100101, and
    // low 4 with count 3 starts at 1 and gives "010".
    return bin.mid(bits - low - count, count);
}

QString CBase::SetBitFieldText(const QString& hex, int low, int count, const QString& bin) const
{
    QString bits = HexTextToBinText(hex);
    const int n = static_cast<int>(bits.size());
    // Invalid hex has become an empty text by now, so n is 0 and the field check refuses it. A bin
    // shorter than the field is refused rather than padded.
    if (!validField(low, count, n) || bin.size() < count || !isBinaryText(bin))
        return QString();
    bits.replace(n - low - count, count, bin.right(count));
    return BinTextToHexText(bits);
}

int CBase::HexCharToValue(QChar c) const
{
    const int d = olvy::digitValue(c.unicode());
    // Callers test for a negative result, so digits beyond F must not come through as 16 or more.
    return d < 16 ? d : -1;
}

uint32_t CBase::HexTextToInt(const QString& text) const
{
    return olvy::cStrToULong(text, 16);
}

uint32_t CBase::BinTextToInt(const QString& text) const
{
    return olvy::cStrToULong(text, 2);
}

QString CBase::IntToHexText(int value) const
{
    return value < 0 ? QString() : QString::number(value, 16).toUpper();
}

QString CBase::IntToHexTextWidth(int value, int bytes) const
{
    const QString digits = QString::number(static_cast<uint32_t>(value), 16).toUpper();
    // A number too wide is refused, not cut: 255 in 2 bytes gives "00FF", while -1 is FFFFFFFF and
    // needs 4.
    if (bytes <= 0 || digits.size() > 2 * bytes)
        return QString();
    return digits.rightJustified(2 * bytes, u'0');
}

QString CBase::IntToBinText(int value, int width) const
{
    if (value < 0)
        return QString();
    const QString digits = QString::number(value, 2);
    // A negative width means no padding: 5 gives "101". Width 8 gives "00000101", and width 2 the
    // empty text, as the digits do not fit.
    if (width < 0)
        return digits;
    if (digits.size() > width)
        return QString();
    return digits.rightJustified(width, u'0');
}

QString CBase::HexTextToBinText(const QString& hex) const
{
    QString out;
    out.reserve(hex.size() * 4);
    for (QChar c : hex) {
        const int v = HexCharToValue(c);
        if (v < 0)
            return QString();
        for (int b = 3; b >= 0; --b)
            out.append((v >> b) & 1 ? u'1' : u'0');
    }
    return out;
}

QString CBase::BinTextToHexText(const QString& bin) const
{
    // Rounds the length up to whole groups of four, with zeros added on the left so the value
    // stays the same: "101101" becomes "00101101" and then "2D".
    const qsizetype padded = (bin.size() + 3) / 4 * 4;
    const QString s = bin.rightJustified(padded, u'0');
    QString out;
    out.reserve(padded / 4);
    for (qsizetype i = 0; i < padded; i += 4) {
        int v = 0;
        for (qsizetype j = i; j < i + 4; ++j) {
            if (s[j] != u'0' && s[j] != u'1')
                return QString();
            v = v * 2 + (s[j] == u'1');
        }
        out.append(QChar(u"0123456789ABCDEF"[v]));
    }
    return out;
}

void CBase::HexTextToBytes(const QString& hex, uint8_t* buffer, int capacity, int* count) const
{
    // Only whole pairs count, so an odd last digit is dropped: "ABC" writes one byte, 0xAB.
    int n = static_cast<int>(std::min<qsizetype>(hex.size() / 2, std::max(capacity, 0)));
    if (!buffer)
        n = 0;
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<uint8_t>(olvy::cStrToULong(QStringView(hex).mid(2 * i, 2), 16));
    if (count)
        *count = n;
}

void CBase::HexTextToBytesAt(uint8_t* buffer, int capacity, int offset, const QString& hex) const
{
    if (!buffer)
        return;
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        // Unlike HexTextToBytes(), an odd last digit is written as a byte of its own: "ABC" gives
        // 0xAB and 0x0C. A negative offset skips the leading pairs.
        const qsizetype at = offset + i / 2;
        if (at >= 0 && at < capacity)
            buffer[at] = static_cast<uint8_t>(olvy::cStrToULong(QStringView(hex).mid(i, 2), 16));
    }
}

QString CBase::BytesToHexText(const uint8_t* bytes, int length) const
{
    if (!bytes || length <= 0)
        return QString();
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), length).toHex().toUpper());
}

bool CBase::IsNumberText(const QString& text) const
{
    return !text.isEmpty() && HasOnlyDigits(text);
}

bool CBase::HasOnlyDigits(const QString& text) const
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString CBase::TrimText(const QString& text) const
{
    return text.trimmed();
}

QString CBase::RepeatText(const QString& unit, int length) const
{
    if (length <= 0 || unit.isEmpty())
        return QString();
    // Rounds the repeats up and cuts the surplus: "abc" to length 5 is repeated twice and cut to
    // "abcab".
    return unit.repeated((length + unit.size() - 1) / unit.size()).left(length);
}

QString CBase::UniqueChars(const QString& text) const
{
    QString out;
    // The first occurrence of each character is kept, so the order of the text survives.
    for (QChar c : text)
        if (!out.contains(c))
            out.append(c);
    return out;
}

QString CBase::GetCsvField(const QString& line, int n) const
{
    if (n < 1)
        return QString();
    // Every comma separates, quoted or not, and empty fields keep their place: in "a,,c" field 2
    // is empty and field 3 is "c".
    const QStringList fields = line.split(u',');
    return n <= fields.size() ? fields[n - 1] : QString();
}

QString CBase::AnsiToWide(const QByteArray& text) const
{
    return olvy::gbkToUnicode(text);
}

QByteArray CBase::WideToAnsi(const QString& text) const
{
    return olvy::unicodeToGbk(text);
}

QString CBase::WideFieldToString(const char16_t* field, int sizeBytes) const
{
    return olvy::wideFieldToString(field, sizeBytes);
}

QByteArray CBase::AnsiFieldToString(const uint8_t* field, int size) const
{
    if (!field || size <= 0)
        return QByteArray();
    int end = 0;
    int high = 0;
    while (end < size && field[end] != 0 && field[end] != 0xFF) {
        if (field[end] > 0x7F)
            ++high;
        ++end;
    }
    if (high % 2 == 1 && end == size)
        --end;
    return QByteArray(reinterpret_cast<const char*>(field), end);
}

void CBase::AnsiToWideBuffer(char16_t* field, int sizeBytes, const QByteArray& text) const
{
    olvy::ansiToWideBuffer(field, sizeBytes, text);
}

void CBase::AnsiToByteBuffer(uint8_t* field, int size, const QByteArray& text) const
{
    if (!field || size <= 0)
        return;
    const int len = static_cast<int>(std::min<qsizetype>(text.size(), INT32_MAX));
    int n = 0;
    while (n < len) {
        const int step = gbkCharLength(text.constData(), len, n);
        // Stops before a character that would be split: with size 5 and three two-byte characters,
        // n ends at 4 and the fifth byte becomes 0xFF.
        if (n + step > size)
            break;
        n += step;
    }
    if (n > 0)
        std::memcpy(field, text.constData(), n);
    std::memset(field + n, 0xFF, size - n);
}

QChar CBase::GetDecimalSeparator() const
{
    return u'.';
}

int CBase::GetOsVersionCode() const
{
    return 0;
}
