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

// 8-bit text through the converter to UTF-16, each byte that is no character of its code page a
// '?'; firstBad (when given) gets the first such byte's offset, else -1.
QString decodeWith(Converter& c, const char* data, qsizetype size, qsizetype* firstBad)
{
    if (firstBad)
        *firstBad = -1;
    if (!data || size <= 0)
        return QString();
    if (isAscii(data, size) || !c.valid())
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

} // namespace

QString gbkToUnicode(const char* data, qsizetype size)
{
    return gbkToUnicode(data, size, nullptr);
}

QString gbkToUnicode(const char* data, qsizetype size, qsizetype* firstBad)
{
    return decodeWith(decoder(), data, size, firstBad);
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

// A hanzi's level in Big5, the code page of traditional Chinese: 1 for its first (張, 閻, 鵬, most
// of which GB2312 lacks), 2 for its second, 0 for one Big5 lacks.
int big5Level(char32_t c)
{
    constexpr char32_t first = 0x4E00, last = 0x9FFF;
    static const std::vector<unsigned char> table = [] {
        std::vector<unsigned char> t(last - first + 1);
        iconv_t cd = iconv_open("UTF-16LE", "BIG5");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return t;
        for (int lead = 0xA4; lead <= 0xF9; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail > 0x7E && trail < 0xA1)
                    continue;
                char pair[2] = {char(lead), char(trail)};
                char16_t out[2] = {};
                char* in = pair;
                auto* dst = reinterpret_cast<char*>(out);
                size_t inLeft = 2, outLeft = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1) && outLeft == 2 &&
                    out[0] >= first && out[0] <= last && !t[out[0] - first])
                    t[out[0] - first] = (lead << 8 | trail) <= 0xC67E ? 1 : 2;
            }
        iconv_close(cd);
        return t;
    }();
    return c >= first && c <= last ? table[c - first] : 0;
}

// Big5 text as it reads, for a message that names what it may be.
QString big5ToUnicode(const char* data, qsizetype size)
{
    thread_local Converter big5("UTF-16LE", "BIG5");
    return decodeWith(big5, data, size, nullptr);
}

bool isBig5Common(char32_t c)
{
    return big5Level(c) == 1;
}

// Whether 8-bit text is Big5 throughout, of its punctuation and its first level's hanzi, the
// ones names and words are written with.
bool isCommonBig5(const char* data, qsizetype size)
{
    for (qsizetype at = 0; at < size;) {
        const auto lead = static_cast<unsigned char>(data[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if (at + 1 >= size)
            return false;
        const auto trail = static_cast<unsigned char>(data[at + 1]);
        const int code = lead << 8 | trail;
        if ((trail < 0x40 || (trail > 0x7E && trail < 0xA1) || trail == 0xFF) || code < 0xA140 ||
            (code > 0xA3BF && code < 0xA440) || code > 0xC67E)
            return false;
        at += 2;
    }
    return true;
}

// A hanzi's grade in either reading: GB2312's by its level, one GB2312 lacks less common where
// traditional Chinese writes it commonly.
Grade ideographGrade(char32_t c)
{
    const int level = gb2312Level(c);
    if (level == 0 && isBig5Common(c))
        return Grade::Uncommon;
    return hanziGrade(level);
}

// One character of a reading.
struct Character {
    char32_t code = 0;
    Grade grade = Grade::Common;
    // A grade for a trait that only narrows a reading's margin (an accented Latin letter
    // standing alone): counted in its cost, not in its lenient cost.
    Grade narrowing = Grade::Common;
    bool ideograph = false;
    bool neverPaired = false; // no reading beside a Latin letter
};

// What a reading costs, and what it would cost with the traits that only narrow a margin
// forgiven: a hanzi at the edge of a Latin word, an accented Latin letter standing alone. A
// reading that wins by those alone is taken by a narrow margin.
struct Cost {
    int full = kNever;
    int lenient = kNever;
};

// What a reading costs: what its characters do. An ideograph beside a Latin letter that is itself
// seldom typed is no reading at all (Zürich in Latin-1 is Z黵ich); one inside a Latin word is a
// poor reading of an accented letter (Müller in UTF-8 is M眉ller in GBK); one at its edge is
// graded paired (Café is Caf茅 in GBK, but a user of GBK writes 鲁A12345 and Tom猫 as well).
template <typename List> Cost costOfReading(const List& characters, Grade paired)
{
    // A Latin letter next to i, or one a hyphen or an apostrophe joins to it (Y-锚-men).
    const auto latinAt = [&characters](qsizetype i, int step) {
        qsizetype next = i + step;
        if (next >= 0 && next < characters.size() &&
            (characters[next].code == u'-' || characters[next].code == u'\'' ||
             characters[next].code == 0x2019))
            next += step;
        return next >= 0 && next < characters.size() && isLatinLetter(characters[next].code);
    };
    // Whether the ideographs around i stand between Latin letters (H瓢啤ng is Hương in UTF-8).
    const auto insideLatinWord = [&](qsizetype i) {
        qsizetype first = i, last = i;
        while (first > 0 && characters[first - 1].ideograph)
            --first;
        while (last + 1 < characters.size() && characters[last + 1].ideograph)
            ++last;
        return latinAt(first, -1) && latinAt(last, 1);
    };
    Cost cost{0, 0};
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const Character& c = characters[i];
        Grade full = worse(c.grade, c.narrowing), lenient = c.grade;
        if (c.ideograph && (latinAt(i, -1) || latinAt(i, 1))) {
            if (c.neverPaired)
                return {};
            if (insideLatinWord(i)) {
                full = worse(full, Grade::Rare);
                lenient = worse(lenient, Grade::Rare);
            } else {
                full = worse(full, paired);
            }
        }
        // Only a character's own grade is ever Never: where the full cost has none, neither has
        // the lenient one.
        if (full == Grade::Never)
            return {};
        cost.full += costOf(full);
        cost.lenient += costOf(lenient);
    }
    return cost;
}

// The GBK reading, character by character with the bytes it came from: GB2312's hanzi by their
// level and Big5's common ones GB2312 lacks as less common, its punctuation and full-width forms
// common; its other symbols (kana, Greek, Cyrillic, pinyin, box drawing) and GBK's other hanzi
// and symbols seldom typed; the user-defined areas never. Bytes that are no GBK character never
// reach here.
struct GbkSigns {
    bool seldomHanzi = false; // mostly of GB2312's second level: Cyrillic or Greek of their code pages
    int wide = 0;             // characters of two bytes
    int outsideBig5 = 0;      // of them, ones GB2312 lacks that are no Big5 hanzi either
};
Cost gbkCost(const char* data, const QString& text, bool own, GbkSigns* signs)
{
    QVarLengthArray<Character, 64> characters;
    int hanzi = 0, seldom = 0;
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
            // GBK's own hanzi are what Latin-1's accented letters read as (Zürich is Z黵ich).
            c.neverPaired = c.ideograph && !gb2312;
            if (c.ideograph) {
                c.grade = gb2312 ? hanziGrade(lead <= 0xD7 ? 1 : 2)
                          : own  ? ideographGrade(c.code)
                                 : Grade::Rare;
                ++hanzi;
                seldom += gb2312 && lead > 0xD7;
            } else if (ch.unicode() >= 0xE000 && ch.unicode() <= 0xF8FF)
                c.grade = Grade::Never;
            else
                c.grade = gb2312 && (lead == 0xA1 || lead == 0xA3) ? Grade::Common : Grade::Rare;
            // Big5's hanzi read as GBK are GB2312's hanzi and symbols, or GBK's others: the
            // traditional hanzi a user of GBK types are Big5's own, the rest no one's.
            const bool typed = c.grade != Grade::Never && (gb2312 || (c.ideograph && big5Level(c.code) > 0));
            ++signs->wide;
            signs->outsideBig5 += !typed;
        }
        characters.append(c);
    }
    // Cyrillic and Greek of their Windows code pages read as GBK are mostly GB2312's second level
    // (the lower-case letters are its lead bytes); Chinese, even names of its seldom typed hanzi
    // (颍川, 甬江), mostly its first.
    signs->seldomHanzi = hanzi >= 5 && 3 * seldom >= 2 * hanzi;
    return costOfReading(characters, own ? Grade::Common : Grade::Rare);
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
        return gb2312Level(c) == 0 && isBig5Common(c) ? Grade::Common : ideographGrade(c);
    if ((c >= 0x1CD && c <= 0x1DC)                              // pinyin's letters with a caron
        || c == 0x1A0 || c == 0x1A1 || c == 0x1AF || c == 0x1B0 // Vietnamese's horned letters
        || (c >= 0x218 && c <= 0x21B)                           // Romanian's letters with a comma below
        || c == 0x2BB || c == 0x2BC                             // apostrophes that are letters (Ukrainian)
        || (c >= 0x386 && c <= 0x3CE)                           // Greek
        || (c >= 0x400 && c <= 0x45F)                           // Cyrillic
        || c == 0x490 || c == 0x491                             //
        || (c >= 0x1E00 && c <= 0x1EFF)                         // Latin extended additional
        || (c >= 0x2010 && c <= 0x205E)                         // general punctuation
        || (c >= 0x20A0 && c <= 0x20CF)                         // currency signs
        || (c >= 0x2100 && c <= 0x214F)                         // letter-like symbols
        || (c >= 0x3000 && c <= 0x30FF)                         // CJK punctuation, kana
        || (c >= 0xFF01 && c <= 0xFFEF)                         // full-width forms
    )
        return Grade::Common;
    if ((c >= 0x180 && c <= 0x24F)         // other Latin letters
        || (c >= 0x2B0 && c <= 0x36F)      // modifier letters, combining marks (decomposed accents)
        || (c >= 0x370 && c <= 0x4FF)      // other Greek and Cyrillic letters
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
Cost utf8Cost(const QString& text, bool* ideographs, bool* signAgainstLetter)
{
    QVarLengthArray<Character, 64> characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        Character c{text[i].unicode()};
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c.code = QChar::surrogateToUcs4(text[i], text[i + 1]), ++i;
        c.grade = utf8CharacterGrade(c.code);
        c.ideograph = isIdeograph(c.code);
        c.neverPaired = c.ideograph && c.grade == Grade::Rare;
        *ideographs = *ideographs || c.ideograph;
        characters.append(c);
    }
    const auto scriptAt = [&characters](qsizetype i) {
        return i < 0 || i >= characters.size() ? Script::None : scriptOf(characters[i].code);
    };
    for (qsizetype i = 1; i < characters.size(); ++i) {
        const Script a = scriptAt(i - 1), b = scriptAt(i);
        if (a == b || a == Script::None || b == Script::None)
            continue;
        const Grade mixed = a == Script::Hangul || b == Script::Hangul ? Grade::Never : Grade::Rare;
        characters[i - 1].grade = worse(characters[i - 1].grade, mixed);
        characters[i].grade = worse(characters[i].grade, mixed);
    }
    // A letter past ASCII standing alone is a poor reading of a hanzi (谢 reads as л, 螢 as Ξ); one
    // joined to a word by a hyphen or an apostrophe stands in it (Y-ê-men, Sar-é Pol).
    const auto joined = [&](qsizetype i, int step) {
        const qsizetype next = i + step;
        if (scriptAt(next) != Script::None)
            return true;
        if (next < 0 || next >= characters.size())
            return false;
        const char32_t mark = characters[next].code;
        return (mark == u'-' || mark == u'\'' || mark == 0x2019) && scriptAt(next + step) != Script::None;
    };
    // An accented Latin letter alone only narrows the margin (ó is a word of Vietnamese, à one of
    // French); Greek and Cyrillic ones alone are mostly GB2312's common hanzi (谢123 reads as л123).
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (characters[i].code >= 0x80 && scriptAt(i) != Script::None && !joined(i, -1) && !joined(i, 1)) {
            Grade& grade = scriptAt(i) == Script::Latin ? characters[i].narrowing : characters[i].grade;
            grade = worse(grade, Grade::Rare);
        }
    }
    // A sign of Latin-1 against a Latin letter or a digit is a poor reading of a hanzi beside one
    // (鲁A12345 reads as ³A12345, A楼 as A¥, 1楼 as 1¥), but for the signs that stand so in text:
    // ¿ and ¡ before a word, « and » around one, ® and © after a name, ° and the superscripts
    // and fractions after a letter or a number (N°, m², 2½), the middle dot inside a word
    // (Col·legi), ±, currency signs and § before a number, × and ÷ between numbers.
    const auto isDigit = [](char32_t c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i].code;
        const bool sign =
            (c >= 0xA0 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA) || c == 0xD7 || c == 0xF7;
        if (!sign)
            continue;
        const char32_t prev = i > 0 ? characters[i - 1].code : 0;
        const char32_t next = i + 1 < characters.size() ? characters[i + 1].code : 0;
        const bool letterBefore = isLatinLetter(prev), letterAfter = isLatinLetter(next);
        const bool before = letterBefore || isDigit(prev), after = letterAfter || isDigit(next);
        if (!before && !after)
            continue;
        bool usual = false;
        switch (c) {
        case 0xAB: // « »
        case 0xBB:
            usual = true;
            break;
        case 0xA1: // ¡ ¿
        case 0xBF:
            usual = !before;
            break;
        case 0xA9: // © ®
        case 0xAE:
        case 0xB0: // ° ¹ ² ³ ¼ ½ ¾
        case 0xB9:
        case 0xB2:
        case 0xB3:
        case 0xBC:
        case 0xBD:
        case 0xBE:
            usual = !after;
            break;
        case 0xB7: // ·
            usual = letterBefore && letterAfter;
            break;
        case 0xA2: // ¢ £ ¥ § ±
        case 0xA3:
        case 0xA5:
        case 0xA7:
        case 0xB1:
            usual = !before && isDigit(next);
            break;
        case 0xD7: // × ÷
        case 0xF7:
            usual = isDigit(prev) && isDigit(next);
            break;
        default:
            break;
        }
        if (!usual) {
            characters[i].grade = worse(characters[i].grade, Grade::Rare);
            *signAgainstLetter = true;
        }
    }
    return costOfReading(characters, Grade::Common);
}

// The first line the readings differ on, the first with a byte past ASCII: the bytes of a line end
// read alike both ways and never stand inside a character of either.
void nameLine(EightBitReading& reading, const char* data, qsizetype size, bool big5)
{
    reading.otherForm = big5 ? QStringLiteral("Big5") : QStringLiteral("Latin-1");
    int number = 1;
    for (qsizetype start = 0; start < size; ++number) {
        const char* end = static_cast<const char*>(std::memchr(data + start, '\n', size - start));
        const qsizetype length = (end ? end - data : size) - start;
        if (!isAscii(data + start, length)) {
            reading.line = number;
            reading.gbkLine = gbkToUnicode(data + start, length).trimmed();
            reading.utf8Line = QString::fromUtf8(data + start, length).trimmed();
            reading.otherLine =
                (big5 ? big5ToUnicode(data + start, length) : QString::fromLatin1(data + start, length))
                    .trimmed();
            return;
        }
        start += length + 1;
    }
}

} // namespace

EightBitReading weighEightBit(const char* data, qsizetype size, EightBitSource source)
{
    EightBitReading reading;
    if (!data || size <= 0 || isAscii(data, size))
        return reading;
    qsizetype bad = -1;
    const QString gbk = gbkToUnicode(data, size, &bad);
    if (bad >= 0)
        return reading;
    const bool own = source == EightBitSource::Gbk;
    GbkSigns signs;
    const Cost gbkCosts = gbkCost(data, gbk, own, &signs);
    const int gbkReading = gbkCosts.full;
    bool ideographs = false, signAgainstLetter = false;
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString utf8 = decode(QByteArrayView(data, size));
    const Cost utf8Costs = decode.hasError() ? Cost{} : utf8Cost(utf8, &ideographs, &signAgainstLetter);
    const int utf8Reading = utf8Costs.full;
    // A reading is taken when it costs less. Where the UTF-8 reading holds ideographs the GBK one
    // is of hanzi too, and GBK readings of UTF-8 Chinese are made of common hanzi (UTF-8's lead
    // bytes of ideographs are GB2312's second level, the bytes after them often its first) more
    // often than names are of seldom typed ones: GBK is taken there only when it costs less by
    // more than such a hanzi. The sources differ in what a hanzi at the edge of a Latin word
    // costs: nothing in GBK's own ones, where the UTF-8 reading of an accented letter there is
    // therefore a question at most, and as much as a seldom typed one in a table.
    const auto cheaper = [](int a, int b, int by) { return a != kNever && (b == kNever || a + by <= b); };
    const int gbkBy = ideographs ? costOf(Grade::Rare) + 1 : 1;
    // Text Big5 reads as its common hanzi and GBK with characters neither GB2312 nor Big5 has was
    // written in Big5 (張鵬 reads 眎腜): GBK would change it without a word. Two such characters
    // tell it in any source. One in a name of two or three tells it in a table; in GBK's own
    // sources it is as often a word of GBK's own (瞓觉), and alone or in a longer text it is in
    // either (a rare hanzi looked up, a variant in an idiom). Big5 that GBK reads as GB2312 alone
    // (趙雅雯 as 化懂恫) cannot be told.
    const bool shortName = !own && signs.outsideBig5 == 1 && signs.wide >= 2 && signs.wide <= 3;
    const bool big5 = (signs.outsideBig5 >= 2 || shortName) && isCommonBig5(data, size);
    reading.verdict = (gbkReading == kNever || signs.seldomHanzi || big5) && utf8Reading == kNever
                          ? EightBitVerdict::Neither
                      : cheaper(gbkReading, utf8Reading, gbkBy) ? EightBitVerdict::Gbk
                      : cheaper(utf8Reading, gbkReading, 1)     ? EightBitVerdict::Utf8
                                                                : EightBitVerdict::Either;
    // A sign of Latin-1 pressed against a letter or a digit (³A12345, A¥) is how UTF-8 reads a
    // GBK hanzi beside one: however the rest of a table leans, its GBK reading is asked for.
    if (reading.verdict == EightBitVerdict::Utf8 && signAgainstLetter && gbkReading != kNever)
        reading.verdict = EightBitVerdict::Either;
    // A reading taken only for a hanzi at the edge of a Latin word (a table's Tom猫 as Tomè) or
    // for an accented Latin letter standing alone (ó as 贸) is taken, and said: asking there
    // would ask about every such word of either form, and the bytes alone cannot tell them.
    reading.weak =
        (reading.verdict == EightBitVerdict::Utf8 && !cheaper(utf8Reading, gbkCosts.lenient, 1)) ||
        (reading.verdict == EightBitVerdict::Gbk && !cheaper(gbkReading, utf8Costs.lenient, gbkBy));
    nameLine(reading, data, size, big5);
    return reading;
}

EightBitChoice chooseEightBit(const EightBitReading& reading, const char* data, qsizetype size,
                              EightBitTie tie)
{
    EightBitChoice choice;
    switch (reading.verdict) {
    case EightBitVerdict::One:
        // ASCII reads alike both ways; other bytes that are not GBK throughout are read as UTF-8
        // only where they are UTF-8 throughout: no character is made up for one.
        choice.take = !data || size <= 0 || isAscii(data, size) || isUtf8Text(data, size)
                          ? EightBitChoice::Utf8
                          : EightBitChoice::Refuse;
        break;
    case EightBitVerdict::Gbk:
        choice.take = EightBitChoice::Gbk;
        choice.said = reading.weak;
        break;
    case EightBitVerdict::Utf8:
        choice.take = EightBitChoice::Utf8;
        choice.said = reading.weak;
        break;
    case EightBitVerdict::Either:
        choice.take = tie == EightBitTie::Ask    ? EightBitChoice::Ask
                      : tie == EightBitTie::Utf8 ? EightBitChoice::Utf8
                                                 : EightBitChoice::Gbk;
        choice.said = tie == EightBitTie::Gbk;
        break;
    case EightBitVerdict::Neither:
        choice.take = EightBitChoice::Refuse;
        break;
    }
    return choice;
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
