#include "core/base/codepage.h"
#include "core/base/eightbittext.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace olvy {

namespace {

// One descriptor per thread and direction: an iconv_t must not be shared between threads, and
// opening one per call costs more than most conversions.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts in to the output, handing each unconvertible input unit to onBad, which appends
    // the replacement and returns how many input bytes to skip.
    template <typename OnBad> void run(const char* in, size_t inLeft, QByteArray& out, OnBad onBad)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[4096];
        auto* src = const_cast<char*>(in);
        while (inLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
            const int err = errno;
            out.append(buffer, dst - buffer);
            if (rc != static_cast<size_t>(-1))
                break;
            if (err == E2BIG)
                continue;
            // EILSEQ or EINVAL (incomplete at the end): replace and go on after the bad unit.
            const size_t skip = std::min(inLeft, onBad(src, inLeft, out));
            src += skip;
            inLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
    }

private:
    iconv_t m_cd;
};

Converter& decoder()
{
    thread_local Converter c("UTF-16LE", "CP936");
    return c;
}

Converter& encoder()
{
    thread_local Converter c("CP936", "UTF-16LE");
    return c;
}

bool isAscii(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

QString gbkToUnicode(const char* data, qsizetype size)
{
    return gbkToUnicode(data, size, nullptr);
}

QString gbkToUnicode(const char* data, qsizetype size, qsizetype* firstBad)
{
    if (firstBad)
        *firstBad = -1;
    if (!data || size <= 0)
        return QString();
    if (isAscii(data, size))
        return QString::fromLatin1(data, size);
    Converter& c = decoder();
    if (!c.valid())
        return QString::fromLatin1(data, size);
    QByteArray utf16;
    utf16.reserve(size * 2);
    c.run(data, static_cast<size_t>(size), utf16, [data, firstBad](const char* at, size_t, QByteArray& out) {
        if (firstBad && *firstBad < 0)
            *firstBad = at - data;
        out.append("?\0", 2);
        return size_t(1);
    });
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

bool isUtf8Text(const char* data, qsizetype size)
{
    if (!data || size <= 0 || isAscii(data, size))
        return false;
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(QByteArrayView(data, size));
    return !decode.hasError();
}

namespace {

// Every double-byte character a common hanzi (GB2312 level 1) or the punctuation and full-width
// forms that Chinese text is written with; never so for UTF-8 read as GBK, whose lead bytes of
// CJK ideographs are E0-EF.
bool plausibleGbk(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto lead = static_cast<unsigned char>(data[i]);
        if (lead < 0x80)
            continue;
        if (i + 1 >= size)
            return false;
        const auto trail = static_cast<unsigned char>(data[++i]);
        const bool hanzi = lead >= 0xB0 && lead <= 0xD7 && trail >= 0xA1 && trail <= 0xFE;
        const bool punctuation = (lead == 0xA1 || lead == 0xA3) && trail >= 0xA1 && trail <= 0xFE;
        if (!hanzi && !punctuation)
            return false;
    }
    return true;
}

bool plausibleUtf8Character(char32_t c)
{
    if (c < 0x80)
        return true;
    // Latin letters, and the Latin-1 signs that text is written with (not ¬, ¦, ¨, ¯, ´, ¸, ¤).
    if (c >= 0xC0 && c <= 0x24F)
        return c != 0xD7 && c != 0xF7;
    switch (c) {
    case 0xA0:
    case 0xA1:
    case 0xA3:
    case 0xA5:
    case 0xA7:
    case 0xA9:
    case 0xAB:
    case 0xAE:
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xB3:
    case 0xB5:
    case 0xB7:
    case 0xBB:
    case 0xBF:
        return true;
    default:
        break;
    }
    return (c >= 0x1E00 && c <= 0x1EFF)    // Latin extended additional
           || (c >= 0x2010 && c <= 0x205E) // general punctuation
           || (c >= 0x20A0 && c <= 0x20CF) // currency signs
           || (c >= 0x2100 && c <= 0x214F) // letter-like symbols
           || (c >= 0x3000 && c <= 0x30FF) // CJK punctuation, kana
           || (c >= 0x3400 && c <= 0x4DBF) // CJK ideographs
           || (c >= 0x4E00 && c <= 0x9FFF) //
           || (c >= 0xAC00 && c <= 0xD7A3) // Hangul
           || (c >= 0xF900 && c <= 0xFAFF) // CJK compatibility ideographs
           || (c >= 0xFF00 && c <= 0xFFEF) // full-width forms
           || c >= 0x10000;                // ideographs and emoji beyond the first plane
}

bool plausibleUtf8(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    return std::all_of(characters.begin(), characters.end(),
                       [](uint c) { return plausibleUtf8Character(char32_t(c)); });
}

} // namespace

EightBitReading weighEightBit(const char* data, qsizetype size)
{
    EightBitReading reading;
    if (!isUtf8Text(data, size))
        return reading;
    qsizetype bad = -1;
    const QString gbk = gbkToUnicode(data, size, &bad);
    if (bad >= 0)
        return reading;
    const QString utf8 = QString::fromUtf8(data, size);
    const bool gbkPlausible = plausibleGbk(data, size), utf8Plausible = plausibleUtf8(utf8);
    reading.verdict = gbkPlausible == utf8Plausible ? EightBitVerdict::Either
                      : gbkPlausible                ? EightBitVerdict::Gbk
                                                    : EightBitVerdict::Utf8;
    // Lines end in the same bytes either way: the readings hold them line for line.
    const QStringList gbkLines = gbk.split(u'\n'), utf8Lines = utf8.split(u'\n');
    for (qsizetype i = 0; i < std::min(gbkLines.size(), utf8Lines.size()); ++i)
        if (gbkLines[i] != utf8Lines[i]) {
            reading.line = int(i) + 1;
            reading.gbkLine = gbkLines[i].trimmed();
            reading.utf8Line = utf8Lines[i].trimmed();
            break;
        }
    return reading;
}

QString gbkToUnicode(const QByteArray& bytes)
{
    return gbkToUnicode(bytes.constData(), bytes.size());
}

QByteArray unicodeToGbk(QStringView text)
{
    if (text.isEmpty())
        return QByteArray();
    bool ascii = true;
    for (QChar ch : text)
        if (ch.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    Converter& c = encoder();
    QByteArray out;
    if (!c.valid()) {
        for (QChar ch : text)
            out.append(ch.unicode() < 0x80 ? char(ch.unicode()) : '?');
        return out;
    }
    out.reserve(text.size() * 2);
    c.run(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2, out,
          [](const char* at, size_t left, QByteArray& o) {
              o.append('?');
              // A surrogate pair is one character: one '?' for both units.
              const auto unit = static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[1]) << 8;
              const bool pair = left >= 4 && (unit & 0xFC00) == 0xD800;
              return size_t(pair ? 4 : 2);
          });
    return out;
}

QString wideFieldToString(const char16_t* field, int sizeBytes)
{
    if (!field || sizeBytes <= 1)
        return QString();
    return RecordNameText(field, sizeBytes / 2);
}

QString le16Text(const uint8_t* bytes, size_t units, bool fillEnds)
{
    QString text;
    for (size_t i = 0; i < units; ++i) {
        const char16_t unit = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (unit == 0 || (fillEnds && unit == 0xFFFF))
            break;
        text.append(QChar(unit));
    }
    return text;
}

void ansiToWideBuffer(char16_t* field, int sizeBytes, const QByteArray& text)
{
    if (!field || sizeBytes <= 0)
        return;
    std::memset(field, 0xFF, sizeBytes);
    const QString wide = gbkToUnicode(text);
    const int units = sizeBytes / 2;
    qsizetype n = std::min<qsizetype>(wide.size(), units);
    if (n < wide.size() && n > 0 && wide[n - 1].isHighSurrogate())
        --n;
    if (n > 0)
        std::memcpy(field, wide.utf16(), n * sizeof(char16_t));
    if (n < units)
        field[n] = 0;
}

} // namespace olvy

QString RecordNameText(const char16_t* field, int units)
{
    int n = 0;
    while (n < units && field[n] != 0 && field[n] != 0xFFFF)
        ++n;
    return QString::fromUtf16(field, n);
}
