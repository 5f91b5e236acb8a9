#include "core/base/codepage.h"
#include "core/base/eightbittext.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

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

// How often users type a character: commonly, less commonly (the second level of GB2312's
// hanzi), seldom, or never (unassigned and private-use code points, controls, a script nobody
// here types). A reading costs what its characters do; the cheaper reading is the plausible one.
enum class Grade { Common, Uncommon, Rare, Never };

constexpr int kNever = -1;

int costOf(Grade grade)
{
    return grade == Grade::Common ? 0 : grade == Grade::Uncommon ? 1 : grade == Grade::Rare ? 3 : kNever;
}

Grade worse(Grade a, Grade b)
{
    return std::max(a, b);
}

bool isLatinLetter(char32_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isIdeograph(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3134F);
}

// The level of GB2312 a hanzi is of: 1 for the common ones, 2 for the less common, 0 for one
// GB2312 lacks.
int gb2312Level(char32_t c)
{
    constexpr char32_t first = 0x4E00, last = 0x9FFF;
    // Built once from the code page itself.
    static const std::vector<char> table = [] {
        std::vector<char> t(last - first + 1);
        for (int lead = 0xB0; lead <= 0xF7; ++lead)
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                qsizetype bad = -1;
                const QString hanzi = gbkToUnicode(pair, 2, &bad);
                if (bad < 0 && hanzi.size() == 1 && hanzi[0].unicode() >= first)
                    t[hanzi[0].unicode() - first] = lead <= 0xD7 ? 1 : 2;
            }
        return t;
    }();
    return c >= first && c <= last ? table[c - first] : 0;
}

Grade hanziGrade(int level)
{
    return level == 1 ? Grade::Common : level == 2 ? Grade::Uncommon : Grade::Rare;
}

// One character of a reading.
struct Character {
    char32_t code = 0;
    Grade grade = Grade::Common;
    bool ideograph = false;
};

// What a reading costs. An ideograph beside a Latin letter is a poor reading of the accented
// letters of a Latin word (Café in UTF-8 is Caf茅 in GBK); one that is itself seldom typed is none
// at all (Zürich in Latin-1 is Z黵ich).
template <typename List> int costOfReading(List& characters)
{
    int cost = 0;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        Character& c = characters[i];
        if (c.ideograph && ((i > 0 && isLatinLetter(characters[i - 1].code)) ||
                            (i + 1 < characters.size() && isLatinLetter(characters[i + 1].code))))
            c.grade = c.grade == Grade::Rare ? Grade::Never : Grade::Rare;
        if (c.grade == Grade::Never)
            return kNever;
        cost += costOf(c.grade);
    }
    return cost;
}

// The GBK reading, character by character with the bytes it came from: GB2312's hanzi by their
// level, its punctuation and full-width forms common; its other symbols (kana, Greek, Cyrillic,
// pinyin, box drawing) and GBK's own hanzi and symbols seldom typed. Bytes that are no GBK
// character never reach here.
int gbkCost(const char* data, const QString& text)
{
    QVarLengthArray<Character, 64> characters;
    qsizetype at = 0;
    for (const QChar ch : text) {
        Character c{ch.unicode()};
        const auto lead = static_cast<unsigned char>(data[at]);
        if (lead < 0x80) {
            ++at;
        } else if (lead == 0x80) { // the euro sign
            c.grade = Grade::Rare;
            ++at;
        } else {
            const auto trail = static_cast<unsigned char>(data[at + 1]);
            at += 2;
            const bool gb2312 = lead >= 0xA1 && trail >= 0xA1;
            c.ideograph = isIdeograph(c.code);
            if (c.ideograph)
                c.grade = hanziGrade(!gb2312 ? 0 : lead <= 0xD7 ? 1 : 2);
            else
                c.grade = gb2312 && (lead == 0xA1 || lead == 0xA3) ? Grade::Common : Grade::Rare;
        }
        characters.append(c);
    }
    return costOfReading(characters);
}

Grade utf8CharacterGrade(char32_t c)
{
    if (c < 0x80)
        return Grade::Common;
    if (c < 0xA0)
        return Grade::Never;
    // Latin letters, and the Latin-1 signs that text is written with.
    if (c >= 0xC0 && c <= 0x17F)
        return c != 0xD7 && c != 0xF7 ? Grade::Common : Grade::Rare;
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
        return Grade::Common;
    default:
        break;
    }
    if (c < 0x100)
        return Grade::Rare;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse ||
        category == QChar::Other_Surrogate || category == QChar::Other_Control)
        return Grade::Never;
    if (isIdeograph(c))
        return hanziGrade(gb2312Level(c));
    if ((c >= 0x1CD && c <= 0x1DC)      // pinyin's letters with a caron
        || (c >= 0x218 && c <= 0x21B)   // Romanian's letters with a comma below
        || c == 0x2BB || c == 0x2BC     // apostrophes that are letters (Ukrainian)
        || (c >= 0x386 && c <= 0x3CE)   // Greek
        || (c >= 0x400 && c <= 0x45F)   // Cyrillic
        || c == 0x490 || c == 0x491     //
        || (c >= 0x1E00 && c <= 0x1EFF) // Latin extended additional
        || (c >= 0x2010 && c <= 0x205E) // general punctuation
        || (c >= 0x20A0 && c <= 0x20CF) // currency signs
        || (c >= 0x2100 && c <= 0x214F) // letter-like symbols
        || (c >= 0x3000 && c <= 0x30FF) // CJK punctuation, kana
        || (c >= 0xFF01 && c <= 0xFFEF) // full-width forms
    )
        return Grade::Common;
    if ((c >= 0x180 && c <= 0x24F)         // other Latin letters
        || (c >= 0x2B0 && c <= 0x36F)      // modifier letters, combining marks (decomposed accents)
        || (c >= 0x370 && c <= 0x52F)      // other Greek and Cyrillic letters
        || (c >= 0x1F00 && c <= 0x1FFF)    // Greek extended
        || (c >= 0x2150 && c <= 0x27BF)    // number forms, arrows, signs, shapes, dingbats
        || (c >= 0x2E80 && c <= 0x2FDF)    // CJK radicals
        || (c >= 0x3100 && c <= 0x33FF)    // bopomofo, enclosed and compatibility CJK
        || (c >= 0xAC00 && c <= 0xD7A3)    // Hangul
        || (c >= 0xFB00 && c <= 0xFB06)    // Latin ligatures
        || (c >= 0xFE30 && c <= 0xFE4F)    // CJK compatibility forms
        || (c >= 0x1F300 && c <= 0x1FAFF)) // emoji
        return Grade::Rare;
    return Grade::Never;
}

// Which alphabet a letter is of, where text mixes them seldom within a word.
enum class Script { None, Latin, Greek, Cyrillic, Hangul };

Script scriptOf(char32_t c)
{
    if (isLatinLetter(c) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
        (c >= 0x1E00 && c <= 0x1EFF))
        return Script::Latin;
    if ((c >= 0x370 && c <= 0x3FF) || (c >= 0x1F00 && c <= 0x1FFF))
        return Script::Greek;
    if (c >= 0x400 && c <= 0x52F)
        return Script::Cyrillic;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return Script::Hangul;
    return Script::None;
}

// The UTF-8 reading: Latin, Greek and Cyrillic letters, CJK of GB2312 and the punctuation text is
// written with are common; other ideographs, Hangul, symbols and emoji seldom; unassigned and
// private-use code points, controls and other scripts never. Letters of two alphabets side by
// side are a poor reading of GBK hanzi (小S reads as СS), a Hangul syllable beside a Latin letter
// none at all (昊玥 reads as 껫h).
int utf8Cost(const QString& text, bool* ideographs)
{
    QVarLengthArray<Character, 64> characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        Character c{text[i].unicode()};
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c.code = QChar::surrogateToUcs4(text[i], text[i + 1]), ++i;
        c.grade = utf8CharacterGrade(c.code);
        c.ideograph = isIdeograph(c.code);
        *ideographs = *ideographs || c.ideograph;
        characters.append(c);
    }
    for (qsizetype i = 1; i < characters.size(); ++i) {
        const Script a = scriptOf(characters[i - 1].code), b = scriptOf(characters[i].code);
        if (a == b || a == Script::None || b == Script::None)
            continue;
        const Grade mixed = a == Script::Hangul || b == Script::Hangul ? Grade::Never : Grade::Rare;
        characters[i - 1].grade = worse(characters[i - 1].grade, mixed);
        characters[i].grade = worse(characters[i].grade, mixed);
    }
    // A letter past ASCII standing alone is a poor reading of a hanzi (谢 reads as л, 螢 as Ξ).
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const bool alone = characters[i].code >= 0x80 && scriptOf(characters[i].code) != Script::None &&
                           (i == 0 || scriptOf(characters[i - 1].code) == Script::None) &&
                           (i + 1 == characters.size() || scriptOf(characters[i + 1].code) == Script::None);
        if (alone)
            characters[i].grade = worse(characters[i].grade, Grade::Rare);
    }
    return costOfReading(characters);
}

// The first line the readings differ on, the first with a byte past ASCII: the bytes of a line end
// read alike both ways and never stand inside a character of either.
void nameLine(EightBitReading& reading, const char* data, qsizetype size)
{
    int number = 1;
    for (qsizetype start = 0; start < size; ++number) {
        const char* end = static_cast<const char*>(std::memchr(data + start, '\n', size - start));
        const qsizetype length = (end ? end - data : size) - start;
        if (!isAscii(data + start, length)) {
            reading.line = number;
            reading.gbkLine = gbkToUnicode(data + start, length).trimmed();
            reading.utf8Line = QString::fromUtf8(data + start, length).trimmed();
            reading.latin1Line = QString::fromLatin1(data + start, length).trimmed();
            return;
        }
        start += length + 1;
    }
}

} // namespace

EightBitReading weighEightBit(const char* data, qsizetype size)
{
    EightBitReading reading;
    if (!data || size <= 0 || isAscii(data, size))
        return reading;
    qsizetype bad = -1;
    const QString gbk = gbkToUnicode(data, size, &bad);
    if (bad >= 0)
        return reading;
    const int gbkReading = gbkCost(data, gbk);
    bool ideographs = false;
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString utf8 = decode(QByteArrayView(data, size));
    const int utf8Reading = decode.hasError() ? kNever : utf8Cost(utf8, &ideographs);
    // A reading is taken when it costs less. Where the UTF-8 reading holds ideographs the GBK one
    // is of hanzi too, and GBK readings of UTF-8 Chinese are made of common hanzi (UTF-8's lead
    // bytes of ideographs are GB2312's second level, the bytes after them often its first) more
    // often than names are of seldom typed ones: GBK is taken there only when it costs less by
    // more than such a hanzi.
    const auto cheaper = [](int a, int b, int by) { return a != kNever && (b == kNever || a + by <= b); };
    reading.verdict = gbkReading == kNever && utf8Reading == kNever ? EightBitVerdict::Neither
                      : cheaper(gbkReading, utf8Reading, ideographs ? costOf(Grade::Rare) + 1 : 1)
                          ? EightBitVerdict::Gbk
                      : cheaper(utf8Reading, gbkReading, 1) ? EightBitVerdict::Utf8
                                                            : EightBitVerdict::Either;
    nameLine(reading, data, size);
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
