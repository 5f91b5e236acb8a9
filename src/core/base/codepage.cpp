#include "core/base/codepage.h"
#include "core/base/eightbittext.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <iterator>
#include <memory>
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
// hanzi), seldom, or never (unassigned and private-use code points, controls, a hanzi standing
// inside a Latin word). A reading costs what its characters do; the cheaper reading is the
// plausible one. A character never typed costs much, but no single one makes a reading
// impossible: a table of names with one odd character is still read as its names are.
enum class Grade { Common, Uncommon, Rare, Never };

constexpr int kNever = -1;          // no reading at all: the bytes are not in that form
constexpr int kNeverTypedCost = 12; // what one character nobody types costs

int costOf(Grade grade)
{
    return grade == Grade::Common     ? 0
           : grade == Grade::Uncommon ? 1
           : grade == Grade::Rare     ? 3
                                      : kNeverTypedCost;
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
// reading that wins by those alone is taken by a narrow margin. never counts the characters
// nobody types.
struct Cost {
    int full = kNever;
    int lenient = kNever;
    int never = 0;
};

bool isLowerLatin(char32_t c)
{
    return c >= u'a' && c <= u'z';
}

// What a reading costs: what its characters do. An ideograph beside a Latin letter that is itself
// seldom typed is never typed (Zürich in Latin-1 is Z黵ich), and so is one inside a Latin word
// that runs on in small letters (Assunção in CP1252 is Assun玢o, Müller in UTF-8 M眉ller in GBK);
// between capitals it is a label's (A区B) and seldom typed. One alone before a word of small
// letters stands for its first letter (écoutais in UTF-8 is 茅coutais). One at the edge of a word
// otherwise is graded paired (Café is Caf茅 in GBK, but a user of GBK writes 鲁A12345 and Tom猫).
template <typename List> Cost costOfReading(const List& characters, Grade paired)
{
    // The Latin letter next to i, or one a hyphen or an apostrophe joins to it (Y-锚-men); -1
    // where there is none.
    const auto latinAt = [&characters](qsizetype i, int step) -> qsizetype {
        qsizetype next = i + step;
        if (next >= 0 && next < characters.size() &&
            (characters[next].code == u'-' || characters[next].code == u'\'' ||
             characters[next].code == 0x2019))
            next += step;
        return next >= 0 && next < characters.size() && isLatinLetter(characters[next].code) ? next : -1;
    };
    Cost cost{0, 0, 0};
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const Character& c = characters[i];
        Grade full = worse(c.grade, c.narrowing), lenient = c.grade;
        if (c.ideograph) {
            qsizetype first = i, last = i;
            while (first > 0 && characters[first - 1].ideograph)
                --first;
            while (last + 1 < characters.size() && characters[last + 1].ideograph)
                ++last;
            const qsizetype before = latinAt(first, -1), after = latinAt(last, 1);
            const bool beside = latinAt(i, -1) >= 0 || latinAt(i, 1) >= 0;
            if (beside && c.neverPaired) {
                full = lenient = Grade::Never;
            } else if (before >= 0 && after >= 0) {
                const bool inWord =
                    isLowerLatin(characters[before].code) || isLowerLatin(characters[after].code);
                full = worse(full, inWord ? Grade::Never : Grade::Rare);
                lenient = worse(lenient, inWord ? Grade::Never : Grade::Rare);
            } else if (first == last && before < 0 && after >= 0 && isLowerLatin(characters[after].code) &&
                       after + 1 < characters.size() && isLowerLatin(characters[after + 1].code)) {
                full = worse(full, Grade::Rare);
                lenient = worse(lenient, Grade::Rare);
            } else if (beside) {
                full = worse(full, paired);
            }
        }
        cost.never += full == Grade::Never;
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
            // Big5's hanzi read as GBK are GB2312's hanzi and symbols, GBK's other hanzi or its
            // user-defined areas: the traditional hanzi a user of GBK types are Big5's own, the
            // rest no one's. GBK's own signs (ー, –) are typed in GBK and tell nothing of Big5.
            const bool typed = c.grade != Grade::Never && (gb2312 || !c.ideograph || big5Level(c.code) > 0);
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

// The letters living languages are written with: the standard exemplar characters of every
// locale of the Unicode common locale data, as ICU ships them, both cases. Archaic letters (Ѧ, ѧ),
// phonetic ones and those only of loan words are in none.
bool isExemplarLetter(char32_t c)
{
    static const USet* const letters = [] {
        USet* set = uset_openEmpty();
        for (int32_t i = 0, n = uloc_countAvailable(); i < n; ++i) {
            UErrorCode status = U_ZERO_ERROR;
            ULocaleData* data = ulocdata_open(uloc_getAvailable(i), &status);
            if (U_FAILURE(status))
                continue;
            status = U_ZERO_ERROR;
            USet* exemplars =
                ulocdata_getExemplarSet(data, nullptr, USET_ADD_CASE_MAPPINGS, ULOCDATA_ES_STANDARD, &status);
            if (U_SUCCESS(status))
                uset_addAll(set, exemplars);
            if (exemplars)
                uset_close(exemplars);
            ulocdata_close(data);
        }
        uset_freeze(set);
        return set;
    }();
    return uset_contains(letters, UChar32(c));
}

bool isRegionalIndicator(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_REGIONAL_INDICATOR);
}

bool isPictographic(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_EXTENDED_PICTOGRAPHIC);
}

// A character of the UTF-8 reading by itself, from Unicode's own properties (ICU's tables, newer
// than Qt's): the letters of every living language (Latin, Greek, Cyrillic, Hangul, kana and the
// rest), digits, punctuation, currency signs and emoji are typed; other letters, marks, symbols
// and spaces seldom; controls, private use, surrogates and unassigned code points never, but for
// those Unicode keeps for emoji to come, which a newer keyboard types. What stands beside a
// character (a joiner, a selector, a mark after its letter, the second half of a flag) is weighed
// by utf8Cost.
Grade utf8CharacterGrade(char32_t c)
{
    if (c < 0x80)
        return Grade::Common;
    const auto cp = UChar32(c);
    const int8_t type = u_charType(cp);
    switch (type) {
    case U_CONTROL_CHAR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
        return Grade::Never;
    case U_UNASSIGNED:
        return isPictographic(c) ? Grade::Common : Grade::Never;
    default:
        break;
    }
    // The Latin-1 signs text is written with; the others seldom.
    if (c < 0x100 && !u_isalpha(cp)) {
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
        case 0xB7:
        case 0xBB:
        case 0xBF:
            return Grade::Common;
        default:
            return Grade::Rare;
        }
    }
    if (isIdeograph(c))
        return gb2312Level(c) == 0 && isBig5Common(c) ? Grade::Common : ideographGrade(c);
    if (isPictographic(c) || isRegionalIndicator(c))
        return Grade::Common;
    // What normalization replaces by another character (Greek ; by ;, Ω by Ω) is no keyboard's.
    if (u_getIntPropertyValue(cp, UCHAR_NFC_QUICK_CHECK) == UNORM_NO)
        return Grade::Rare;
    switch (type) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER: {
        // The syllabaries as they are typed, Hangul's letters too (ㅋㅋ); other letters where a
        // living language is written with them, and never where none is (Ѧ, ԇ).
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(cp, &status);
        if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_HANGUL)
            return Grade::Common;
        if (isExemplarLetter(c)) {
            // The right-to-left scripts' letters are what GB2312's second-level hanzi read as
            // (冥冥 as ڤڤ): typed, less commonly than the alphabets around GBK's users.
            const int direction = u_charDirection(cp);
            return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC ? Grade::Uncommon
                                                                                       : Grade::Common;
        }
        // A letter of such a language with marks of its own (Ḩ in a transliteration): typed.
        UErrorCode nfdStatus = U_ZERO_ERROR;
        const UNormalizer2* nfd = unorm2_getNFDInstance(&nfdStatus);
        UChar decomposed[8];
        const int32_t length =
            U_SUCCESS(nfdStatus) ? unorm2_getDecomposition(nfd, cp, decomposed, 8, &nfdStatus) : 0;
        if (U_SUCCESS(nfdStatus) && length > 1) {
            UChar32 base = 0;
            U16_GET(decomposed, 0, 0, length, base);
            if (isExemplarLetter(char32_t(base)))
                return Grade::Common;
        }
        return Grade::Never;
    }
    case U_DECIMAL_DIGIT_NUMBER:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_CONNECTOR_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION: {
        // Digits and punctuation of every script's text; those of one script are seldom typed
        // apart from its letters (GBK 佟 reads as ١ alone).
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(cp, &status);
        return script == USCRIPT_COMMON || script == USCRIPT_INHERITED ? Grade::Common : Grade::Rare;
    }
    case U_CURRENCY_SYMBOL: {
        UErrorCode status = U_ZERO_ERROR;
        return uscript_getScript(cp, &status) == USCRIPT_COMMON ? Grade::Common : Grade::Rare;
    }
    case U_SPACE_SEPARATOR: {
        // The full-width space of CJK text; a no-break space alone is a poor reading of a hanzi.
        const int width = u_getIntPropertyValue(cp, UCHAR_EAST_ASIAN_WIDTH);
        return width == U_EA_FULLWIDTH || width == U_EA_WIDE ? Grade::Common : Grade::Rare;
    }
    case U_OTHER_SYMBOL:
        // Symbols of East Asian width (℃, ㈱, the full-width forms) are typed in CJK text.
        return u_getIntPropertyValue(cp, UCHAR_EAST_ASIAN_WIDTH) == U_EA_FULLWIDTH ||
                       u_getIntPropertyValue(cp, UCHAR_EAST_ASIAN_WIDTH) == U_EA_WIDE
                   ? Grade::Common
                   : Grade::Rare;
    default:
        return Grade::Rare;
    }
}

UScriptCode scriptOf(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(UChar32(c), &status);
    return U_FAILURE(status) ? USCRIPT_INVALID_CODE : script;
}

// An accented letter of a living language's (á, ř, ơ): one that is, with its marks taken off, a
// letter of ASCII.
bool isAccentedAscii(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    UChar decomposed[8];
    const int32_t length =
        U_SUCCESS(status) ? unorm2_getDecomposition(nfd, UChar32(c), decomposed, 8, &status) : 0;
    return U_SUCCESS(status) && length > 1 && decomposed[0] < 0x80 && isExemplarLetter(c);
}

// Which alphabet a letter is of, where text mixes them seldom within a word: none for what is no
// letter, and for the scripts that stand beside any other (hanzi, kana: T恤, Tシャツ).
UScriptCode alphabetOf(char32_t c)
{
    if (c < 0x80)
        return isLatinLetter(c) ? USCRIPT_LATIN : USCRIPT_INVALID_CODE;
    if (!u_isalpha(UChar32(c)) || isIdeograph(c))
        return USCRIPT_INVALID_CODE;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(UChar32(c), &status);
    switch (script) {
    case USCRIPT_COMMON:
    case USCRIPT_INHERITED:
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
        return USCRIPT_INVALID_CODE;
    default:
        return U_FAILURE(status) ? USCRIPT_INVALID_CODE : script;
    }
}

// What stands beside a character in the UTF-8 reading: an emoji's joiners, selectors, skin tones,
// tags and keycaps are typed with the emoji they belong to, a flag is two regional indicators, a
// combining mark is typed after its letter (an accent on its letter, a vowel sign of its script).
// Alone they are seldom typed.
template <typename List> void weighSequences(List& characters)
{
    const auto code = [&characters](qsizetype i) -> char32_t {
        return i >= 0 && i < characters.size() ? characters[i].code : 0;
    };
    const auto has = [](char32_t c, UProperty property) {
        return c && u_hasBinaryProperty(UChar32(c), property);
    };
    const auto isLetter = [](char32_t c) { return c && (u_isalpha(UChar32(c)) || isIdeograph(c)); };
    qsizetype flags = 0; // regional indicators in a row so far
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = code(i), prev = code(i - 1), next = code(i + 1);
        Grade& grade = characters[i].grade;
        flags = isRegionalIndicator(c) ? flags + 1 : 0;
        if (flags && flags % 2 == 1 && !isRegionalIndicator(next))
            grade = worse(grade, Grade::Rare); // half a flag
        if (c == 0x200D || c == 0x200C) {
            // A joiner inside an emoji (👨‍🚒) or between letters of a script that joins them.
            const bool emoji = (isPictographic(prev) || has(prev, UCHAR_VARIATION_SELECTOR) ||
                                has(prev, UCHAR_EMOJI_MODIFIER)) &&
                               isPictographic(next);
            grade = emoji || (isLetter(prev) && isLetter(next)) ? Grade::Common : Grade::Rare;
        } else if (has(c, UCHAR_VARIATION_SELECTOR)) {
            grade =
                prev && prev != u' ' && !has(prev, UCHAR_VARIATION_SELECTOR) ? Grade::Common : Grade::Rare;
        } else if (c == 0x20E3) { // a keycap: 1️⃣, #⃣
            const char32_t base = prev == 0xFE0F ? code(i - 2) : prev;
            grade =
                (base >= u'0' && base <= u'9') || base == u'#' || base == u'*' ? Grade::Common : Grade::Rare;
        } else if (has(c, UCHAR_EMOJI_MODIFIER)) {
            grade = has(prev, UCHAR_EMOJI_MODIFIER_BASE) ? Grade::Common : Grade::Rare;
        } else if (c >= 0xE0020 && c <= 0xE007F) { // the tags of a subdivision's flag
            grade = prev == 0x1F3F4 || (prev >= 0xE0020 && prev <= 0xE007F) ? Grade::Common : Grade::Rare;
        } else if (const int8_t type = u_charType(UChar32(c)); type == U_NON_SPACING_MARK ||
                                                               type == U_COMBINING_SPACING_MARK ||
                                                               type == U_ENCLOSING_MARK) {
            // After its letter: an accent that composes with it (e + ́ is é), or a mark the
            // letter's script is written with.
            UErrorCode status = U_ZERO_ERROR;
            const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
            const bool composes =
                U_SUCCESS(status) && unorm2_composePair(nfc, UChar32(prev), UChar32(c)) >= 0;
            const bool ofScript = isExemplarLetter(c) && alphabetOf(prev) != USCRIPT_INVALID_CODE;
            grade = !isLetter(prev)        ? Grade::Never // no letter to stand on
                    : composes || ofScript ? Grade::Common
                                           : Grade::Rare;
        } else if (c >= 0x80 && !isLetter(c) && scriptOf(c) != USCRIPT_COMMON &&
                   scriptOf(c) != USCRIPT_INHERITED) {
            // A digit or a sign of one script, typed among that script's letters and digits
            // (GBK 車 reads as a Syriac sign alone, 佟 as an Arabic digit).
            const UScriptCode script = scriptOf(c);
            grade = (prev && scriptOf(prev) == script) || (next && scriptOf(next) == script) ? grade
                                                                                             : Grade::Never;
        }
    }
}

// The UTF-8 reading, character by character (utf8CharacterGrade) and beside each other
// (weighSequences). Letters of two alphabets side by side are a poor reading of GBK hanzi (小S
// reads as СS, 昊玥 as 껫h).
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
    weighSequences(characters);
    const auto scriptAt = [&characters](qsizetype i) {
        return i < 0 || i >= characters.size() ? USCRIPT_INVALID_CODE : alphabetOf(characters[i].code);
    };
    for (qsizetype i = 1; i < characters.size(); ++i) {
        const UScriptCode a = scriptAt(i - 1), b = scriptAt(i);
        if (a == b || a == USCRIPT_INVALID_CODE || b == USCRIPT_INVALID_CODE)
            continue;
        characters[i - 1].grade = worse(characters[i - 1].grade, Grade::Rare);
        characters[i].grade = worse(characters[i].grade, Grade::Rare);
    }
    // A capital past ASCII after a small letter of its word is a poor reading too (치타 in CP949
    // reads as ġŸ, Σκωτικά in CP1253 as Уксфйкь in CP1251).
    for (qsizetype i = 1; i < characters.size(); ++i)
        if (characters[i].code >= 0x80 && u_isupper(UChar32(characters[i].code)) &&
            u_islower(UChar32(characters[i - 1].code)))
            characters[i].grade = worse(characters[i].grade, Grade::Rare);
    // A letter past ASCII standing alone is a poor reading of a hanzi (谢 reads as л, 螢 as Ξ); one
    // joined to a word by a hyphen or an apostrophe stands in it (Y-ê-men, Sar-é Pol).
    const auto joined = [&](qsizetype i, int step) {
        const qsizetype next = i + step;
        if (scriptAt(next) != USCRIPT_INVALID_CODE)
            return true;
        if (next < 0 || next >= characters.size())
            return false;
        const char32_t mark = characters[next].code;
        return (mark == u'-' || mark == u'\'' || mark == 0x2019) &&
               scriptAt(next + step) != USCRIPT_INVALID_CODE;
    };
    // An accented Latin letter alone only narrows the margin (ó is a word of Vietnamese, à one of
    // French); Greek and Cyrillic ones alone are mostly GB2312's common hanzi (谢123 reads as л123).
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (characters[i].code >= 0x80 && scriptAt(i) != USCRIPT_INVALID_CODE && !joined(i, -1) &&
            !joined(i, 1)) {
            Grade& grade = scriptAt(i) == USCRIPT_LATIN && isAccentedAscii(characters[i].code)
                               ? characters[i].narrowing
                               : characters[i].grade;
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
        case 0xB7: // · inside a word, and after a plate's letter (云Q·17059)
            usual = letterBefore && (letterAfter || (isDigit(next) && i >= 2 && characters[i - 2].ideograph));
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

// The 8-bit code pages text that is neither GBK nor UTF-8 may be in, in the order a tie between
// their readings is settled: traditional Chinese, Japanese, Korean, Cyrillic, Greek, Western and
// Central European.
struct OtherForm {
    const char* name;
    const char* iconv;
};
constexpr OtherForm kOtherForms[] = {{"Big5", "BIG5"},     {"Shift-JIS", "CP932"}, {"CP949", "CP949"},
                                     {"CP1251", "CP1251"}, {"CP1253", "CP1253"},   {"CP1252", "CP1252"},
                                     {"CP1250", "CP1250"}};
constexpr int kOtherFormCount = int(std::size(kOtherForms));

// The bytes as text of one of those code pages; false where a byte is no character of it.
bool decodeOther(int form, const char* data, qsizetype size, QString* text)
{
    thread_local std::unique_ptr<Converter> converters[kOtherFormCount];
    if (!converters[form])
        converters[form] = std::make_unique<Converter>("UTF-16LE", kOtherForms[form].iconv);
    Converter& c = *converters[form];
    if (!c.valid())
        return false;
    bool whole = true;
    QByteArray utf16;
    utf16.reserve(size * 2);
    c.run(data, static_cast<size_t>(size), utf16, [&whole](const char*, size_t, QByteArray&) {
        whole = false;
        return size_t(1);
    });
    *text = QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
    return whole;
}

// The code page among those whose reading of the bytes is the most plausible, weighed as the
// UTF-8 reading is; -1 where none reads them throughout.
int likeliestOtherForm(const char* data, qsizetype size, QString* text, Cost* cost = nullptr)
{
    int best = -1;
    Cost bestCost;
    for (int form = 0; form < kOtherFormCount; ++form) {
        QString read;
        if (!decodeOther(form, data, size, &read))
            continue;
        bool ideographs = false, sign = false;
        const Cost c = utf8Cost(read, &ideographs, &sign);
        if (best < 0 || c.full < bestCost.full) {
            best = form;
            bestCost = c;
            *text = read;
        }
    }
    if (cost)
        *cost = bestCost;
    return best;
}

// Japanese in Shift-JIS reads in GBK mostly as hanzi GBK added, seldom typed: where its own
// reading is of kana and plainly better, the bytes tell their code page; of kanji alone it reads
// as a traditional name written in GBK does, and cannot be told. Korean in CP949 reads as
// GB2312's common hanzi (홍길동 as 全辨悼), and a Chinese text of as many hanzi reads as Hangul
// in CP949 as often: it cannot be told.
constexpr int kShiftJis = 1;
int toldForm(const char* data, qsizetype size, int gbkCost, QString* text)
{
    QString read;
    if (gbkCost < 2 * costOf(Grade::Rare) || !decodeOther(kShiftJis, data, size, &read))
        return -1;
    // Kana make up Japanese words; a GBK text of traditional hanzi holds a few that read as kana.
    int kana = 0, wide = 0;
    for (const QChar c : read) {
        if (c.unicode() < 0x80)
            continue;
        ++wide;
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(c.unicode(), &status);
        const int8_t type = u_charType(c.unicode());
        kana += (type == U_OTHER_LETTER || type == U_MODIFIER_LETTER) &&
                (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) &&
                !(c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F); // not the half-width single bytes
    }
    if (kana < 3 || 2 * kana < wide)
        return -1;
    bool ideographs = false, sign = false;
    if (utf8Cost(read, &ideographs, &sign).full + 2 * costOf(Grade::Rare) > gbkCost)
        return -1;
    *text = read;
    return kShiftJis;
}

// The line of the bytes from start to its end.
qsizetype lineLength(const char* data, qsizetype size, qsizetype start)
{
    const char* end = static_cast<const char*>(std::memchr(data + start, '\n', size - start));
    return (end ? end - data : size) - start;
}

// What the line may be, where neither reading is text: the code page it reads best in (form, or
// the likeliest), and the line read so.
void nameOtherForm(EightBitReading& reading, const char* line, qsizetype length, int form)
{
    QString text;
    if (form >= 0)
        decodeOther(form, line, length, &text);
    else
        form = likeliestOtherForm(line, length, &text);
    // Latin-1 reads every byte.
    reading.otherForm = form < 0 ? QStringLiteral("Latin-1") : QLatin1String(kOtherForms[form].name);
    reading.otherLine = (form < 0 ? QString::fromLatin1(line, length) : text).trimmed();
}

// The first line the readings differ on, the first with a byte past ASCII: the bytes of a line end
// read alike both ways and never stand inside a character of either.
void nameLine(EightBitReading& reading, const char* data, qsizetype size, int otherForm)
{
    int number = 1;
    for (qsizetype start = 0; start < size; ++number) {
        const qsizetype length = lineLength(data, size, start);
        if (!isAscii(data + start, length)) {
            reading.line = number;
            reading.gbkLine = gbkToUnicode(data + start, length).trimmed();
            reading.utf8Line = QString::fromUtf8(data + start, length).trimmed();
            if (reading.verdict == EightBitVerdict::Neither)
                nameOtherForm(reading, data + start, length, otherForm);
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
    if (bad >= 0) {
        // No GBK: where it is no UTF-8 either, the line that stops reading as GBK may be of
        // another code page.
        if (!isUtf8Text(data, size)) {
            const qsizetype start = bad - (std::find(std::make_reverse_iterator(data + bad),
                                                     std::make_reverse_iterator(data), '\n') -
                                           std::make_reverse_iterator(data + bad));
            const qsizetype length = lineLength(data, size, start);
            reading.line = int(std::count(data, data + start, '\n')) + 1;
            reading.gbkLine = gbkToUnicode(data + start, length).trimmed();
            reading.utf8Line = QString::fromUtf8(data + start, length).trimmed();
            nameOtherForm(reading, data + start, length, -1);
        }
        return reading;
    }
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
    // Text Big5 reads as its common hanzi and GBK with hanzi neither GB2312 nor Big5 has was
    // written in Big5 (張鵬 reads 眎腜): GBK would change it without a word. Two such hanzi tell
    // it in any source. One in a name of two or three tells it in a table; in GBK's own sources
    // it is as often a word of GBK's own (瞓觉), and alone or in a longer text it is in either (a
    // rare hanzi looked up, a variant in an idiom). Big5 that GBK reads as GB2312 alone (趙雅雯
    // as 化懂恫) cannot be told.
    const bool shortName = !own && signs.outsideBig5 == 1 && signs.wide >= 2 && signs.wide <= 3;
    const bool big5 = (signs.outsideBig5 >= 2 || shortName) && isCommonBig5(data, size);
    QString toldText;
    const int told = big5 ? 0 : toldForm(data, size, gbkReading, &toldText);
    const bool gbkRefused = gbkCosts.never > 0 || signs.seldomHanzi || told >= 0;
    // Well-formed UTF-8 is never refused: it is weighed against the GBK reading, each character
    // nobody types costing much, and taken, said where it holds such a character.
    reading.verdict = utf8Reading == kNever ? (gbkRefused ? EightBitVerdict::Neither : EightBitVerdict::Gbk)
                      : cheaper(gbkReading, utf8Reading, gbkBy) ? EightBitVerdict::Gbk
                      : cheaper(utf8Reading, gbkReading, 1)     ? EightBitVerdict::Utf8
                                                                : EightBitVerdict::Either;
    // A sign of Latin-1 pressed against a letter or a digit (³A12345, A¥) is how UTF-8 reads a
    // GBK hanzi beside one: however the rest of a table leans, its GBK reading is asked for.
    if (reading.verdict == EightBitVerdict::Utf8 && signAgainstLetter && gbkCosts.never == 0)
        reading.verdict = EightBitVerdict::Either;
    // A reading taken only for a hanzi at the edge of a Latin word (a table's Tom猫 as Tomè) or
    // for an accented Latin letter standing alone (ó as 贸) is taken, and said: asking there
    // would ask about every such word of either form, and the bytes alone cannot tell them. So is
    // one that holds a character nobody types.
    reading.weak = (reading.verdict == EightBitVerdict::Utf8 &&
                    (utf8Costs.never > 0 || !cheaper(utf8Reading, gbkCosts.lenient, 1))) ||
                   (reading.verdict == EightBitVerdict::Gbk && utf8Reading != kNever &&
                    (gbkCosts.never > 0 || !cheaper(gbkReading, utf8Costs.lenient, gbkBy)));
    nameLine(reading, data, size, told);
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
