// The one rule for 8-bit text that may be GBK or UTF-8: named cases, and the rule measured over
// lists of real names.

#include "core/base/codepage.h"
#include "core/base/eightbittext.h"
#include "testpaths.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

using V = olvy::EightBitVerdict;
using Source = olvy::EightBitSource;

olvy::EightBitReading Weigh(const QByteArray& bytes, Source source = Source::Table)
{
    return olvy::weighEightBit(bytes.constData(), bytes.size(), source);
}

QByteArray Gbk(QStringView text)
{
    return olvy::unicodeToGbk(text);
}

// The names of a fixture file, one a line after its line saying where they came from.
QStringList FixtureNames(const QString& name)
{
    QFile file(TestFixturesDir() + QStringLiteral("/names/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (!names.isEmpty() && names.front().startsWith(u'#'))
        names.removeFirst();
    return names;
}

// How often each verdict was given over a list.
struct Tally {
    int count[5] = {};
    int total = 0;
    void Add(V verdict)
    {
        ++count[int(verdict)];
        ++total;
    }
    int Of(V verdict) const { return count[int(verdict)]; }
    std::string Text() const
    {
        char line[160];
        std::snprintf(line, sizeof line, "%d: one %d, GBK %d, UTF-8 %d, asked %d, refused %d", total,
                      Of(V::One), Of(V::Gbk), Of(V::Utf8), Of(V::Either), Of(V::Neither));
        return line;
    }
};

} // namespace

// What each reading of the bytes is taken for, from a table of no form of its own and from a
// source whose own form is GBK.
TEST(EightBitText, NamesAreReadAsTheyWereTyped)
{
    const QByteArray latin1Zurich = QByteArrayLiteral("Z\xfcrich");
    const auto utf8 = [](const char16_t* text) { return QString::fromUtf16(text).toUtf8(); };
    const struct {
        const char* what;
        QByteArray bytes;
        V table; // from a table
        V own;   // from a source whose form is GBK
    } cases[] = {
        // GBK whose bytes are also UTF-8, of unassigned planes, Hangul beside a letter, ideographs
        // beside one: GBK, silently.
        {"GBK 颍川", Gbk(u"颍川"), V::Gbk, V::Gbk},
        {"GBK 甬江", Gbk(u"甬江"), V::Gbk, V::Gbk},
        {"GBK 颍东", Gbk(u"颍东"), V::Gbk, V::Gbk},
        {"GBK 甬江1", Gbk(u"甬江1"), V::Gbk, V::Gbk},
        {"GBK 翊华", Gbk(u"翊华"), V::Gbk, V::Gbk},
        {"GBK 颢华", Gbk(u"颢华"), V::Gbk, V::Gbk},
        {"GBK 昊玥", Gbk(u"昊玥"), V::Gbk, V::Gbk},
        {"GBK 婧琇", Gbk(u"婧琇"), V::Gbk, V::Gbk},
        {"GBK 穹顶", Gbk(u"穹顶"), V::Gbk, V::Gbk},
        {"GBK 蟾宫", Gbk(u"蟾宫"), V::Gbk, V::Gbk},
        {"GBK 台站", Gbk(u"台站"), V::Gbk, V::Gbk},
        {"GBK 一", Gbk(u"一"), V::Gbk, V::Gbk},
        {"GBK 元帅", Gbk(u"元帅"), V::Gbk, V::Gbk},
        {"GBK 石狮 that is no UTF-8", Gbk(u"石狮"), V::Gbk, V::Gbk},
        {"GBK of a level-2 hanzi that is no UTF-8", Gbk(u"亍"), V::Gbk, V::Gbk},
        {"GBK T恤, a letter beside a hanzi", Gbk(u"T恤"), V::Gbk, V::Gbk},
        {"GBK 谢, no lone letter л", Gbk(u"谢"), V::Gbk, V::Gbk},
        {"GBK 谢123", Gbk(u"谢123"), V::Gbk, V::Gbk},
        {"GBK 螢, no lone Ξ", Gbk(u"螢"), V::Gbk, V::Gbk},
        {"GBK 聽, no lone no-break space", Gbk(u"聽"), V::Gbk, V::Gbk},
        // A hanzi beside a Latin letter whose UTF-8 reading is a sign beside it (³A12345, A¥,
        // 1¥): GBK in its own sources, from a table GBK or asked.
        {"GBK 鲁A12345", Gbk(u"鲁A12345"), V::Either, V::Gbk},
        {"GBK A楼", Gbk(u"A楼"), V::Either, V::Gbk},
        {"GBK A路", Gbk(u"A路"), V::Either, V::Gbk},
        {"GBK 1楼", Gbk(u"1楼"), V::Gbk, V::Gbk},
        {"GBK 3号楼", Gbk(u"3号楼"), V::Gbk, V::Gbk},
        // One whose UTF-8 reading is a letter ending the word (Tomè, CHũ, Zoneľ), as Café's GBK
        // reading is a hanzi there: asked in GBK's own sources; from a table the accented word.
        {"GBK Tom猫", Gbk(u"Tom猫"), V::Utf8, V::Either},
        {"GBK CH农", Gbk(u"CH农"), V::Utf8, V::Either},
        {"GBK Zone木", Gbk(u"Zone木"), V::Utf8, V::Either},
        {"UTF-8 Café", utf8(u"Café"), V::Utf8, V::Either},
        // Traditional hanzi in either form; 閻曉嘯's UTF-8 reading holds a letter of Komi.
        {"GBK 閻曉嘯", Gbk(u"閻曉嘯"), V::Either, V::Either},
        {"UTF-8 張鵬", utf8(u"張鵬"), V::Utf8, V::Utf8},
        {"UTF-8 廣島", utf8(u"廣島"), V::Utf8, V::Utf8},
        {"UTF-8 鹿兒島縣", utf8(u"鹿兒島縣"), V::Utf8, V::Utf8},
        {"UTF-8 臺灣", utf8(u"臺灣"), V::Utf8, V::Utf8},
        {"UTF-8 東京", utf8(u"東京"), V::Utf8, V::Utf8},
        // UTF-8 of letters that GBK reads as hanzi inside or beside Latin letters, or as seldom
        // typed ones: UTF-8; a letter a hyphen joins to a word stands in it.
        {"UTF-8 Müller", utf8(u"Müller"), V::Utf8, V::Utf8},
        {"UTF-8 Gómez", utf8(u"Gómez"), V::Utf8, V::Utf8},
        {"UTF-8 Dvořák", utf8(u"Dvořák"), V::Utf8, V::Utf8},
        {"UTF-8 Łukasz", utf8(u"Łukasz"), V::Utf8, V::Utf8},
        {"UTF-8 Анна", utf8(u"Анна"), V::Utf8, V::Utf8},
        {"UTF-8 Света", utf8(u"Света"), V::Utf8, V::Utf8},
        {"UTF-8 Ελένη", utf8(u"Ελένη"), V::Utf8, V::Utf8},
        {"UTF-8 台站", utf8(u"台站"), V::Utf8, V::Utf8},
        {"UTF-8 Y-ê-men", utf8(u"Y-ê-men"), V::Utf8, V::Utf8},
        {"UTF-8 Ê-ti-ô-pi-a", utf8(u"Ê-ti-ô-pi-a"), V::Utf8, V::Utf8},
        {"UTF-8 Xim-ba-bu-ê", utf8(u"Xim-ba-bu-ê"), V::Utf8, V::Either},
        {"UTF-8 Sar-é Pol", utf8(u"Sar-é Pol"), V::Utf8, V::Either},
        {"UTF-8 ương", utf8(u"ương"), V::Utf8, V::Either},
        {"UTF-8 Trương", utf8(u"Trương"), V::Utf8, V::Utf8},
        {"UTF-8 Dương", utf8(u"Dương"), V::Utf8, V::Utf8},
        {"UTF-8 Sơn", utf8(u"Sơn"), V::Utf8, V::Utf8},
        // Cyrillic and Greek whose every letter GBK reads as a common hanzi: a true tie.
        {"UTF-8 Том", utf8(u"Том"), V::Either, V::Either},
        {"UTF-8 Яна", utf8(u"Яна"), V::Either, V::Either},
        {"UTF-8 Соколов", utf8(u"Соколов"), V::Either, V::Either},
        {"UTF-8 Χιλή", utf8(u"Χιλή"), V::Either, V::Either},
        {"GBK 谢谢, лл", Gbk(u"谢谢"), V::Either, V::Either},
        // Latin-1: GBK throughout, but hanzi GBK added standing in Latin words: refused.
        {"Latin-1 Zürich", latin1Zurich, V::Neither, V::Neither},
        {"Latin-1 Müller", QByteArrayLiteral("M\xfcller"), V::Neither, V::Neither},
        {"Latin-1 Gómez", QByteArrayLiteral("G\xf3mez"), V::Neither, V::Neither},
        {"Latin-1 Ångström", QByteArrayLiteral("\xc5ngstr\xf6m"), V::Neither, V::Neither},
        {"Latin-1 François", QByteArrayLiteral("Fran\xe7ois"), V::Neither, V::Neither},
        // Cyrillic of its Windows code page: hanzi of GB2312's second level, mostly.
        {"CP1251 Анатолий Иванов",
         QByteArrayLiteral("\xc0\xed\xe0\xf2\xee\xeb\xe8\xe9 \xc8\xe2\xe0\xed\xee\xe2"), V::Neither,
         V::Neither},
        // Nothing to weigh: ASCII, or bytes that are no GBK.
        {"ASCII", QByteArrayLiteral("alias=Repeater"), V::One, V::One},
        {"Latin-1 Café, no GBK", QByteArrayLiteral("Caf\xe9"), V::One, V::One},
        {"UTF-8 emoji, hanzi GBK added in GBK", QStringLiteral("Team \U0001F525").toUtf8(), V::Utf8, V::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(int(Weigh(c.bytes, Source::Table).verdict), int(c.table));
        EXPECT_EQ(int(Weigh(c.bytes, Source::Gbk).verdict), int(c.own));
    }
}

// What a reader does with each verdict: one mapping for every reader.
TEST(EightBitText, EveryReaderTakesAVerdictOneWay)
{
    using C = olvy::EightBitChoice;
    const QByteArray tie = QStringLiteral("Том").toUtf8(), latin1 = QByteArrayLiteral("Z\xfcrich");
    const QByteArray notEither = QByteArrayLiteral("Caf\xe9"), utf8 = QStringLiteral("Анна").toUtf8();
    const struct {
        const char* what;
        QByteArray bytes;
        EightBitTie tie;
        C::Take take;
        bool said;
    } cases[] = {
        {"a tie, asked", tie, EightBitTie::Ask, C::Ask, false},
        {"a tie, nobody asked", tie, EightBitTie::Gbk, C::Gbk, true},
        {"a tie, answered UTF-8", tie, EightBitTie::Utf8, C::Utf8, false},
        {"UTF-8", utf8, EightBitTie::Ask, C::Utf8, false},
        {"GBK", Gbk(u"台站"), EightBitTie::Ask, C::Gbk, false},
        {"neither reading", latin1, EightBitTie::Gbk, C::Refuse, false},
        {"neither form", notEither, EightBitTie::Gbk, C::Refuse, false},
        {"UTF-8 that is no GBK", QStringLiteral("a€").toUtf8(), EightBitTie::Gbk, C::Utf8, false},
        {"ASCII", QByteArrayLiteral("abc"), EightBitTie::Ask, C::Utf8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Source source : {Source::Table, Source::Gbk}) {
            const olvy::EightBitReading reading = Weigh(c.bytes, source);
            const C choice = olvy::chooseEightBit(reading, c.bytes.constData(), c.bytes.size(), c.tie);
            EXPECT_EQ(choice.take, c.take);
            EXPECT_EQ(choice.said, c.said);
        }
    }
}

// The line named is the first whose readings differ; with text neither reading fits, the first
// with a byte past ASCII, shown also as Latin-1.
TEST(EightBitText, TheFirstLineThatReadsDifferentlyIsNamed)
{
    const QByteArray tie = "[SECTION_COMMON]\nalias=" + QStringLiteral("Том").toUtf8() +
                           "\nname=" + QStringLiteral("Яна").toUtf8() + '\n';
    olvy::EightBitReading reading = Weigh(tie);
    EXPECT_EQ(reading.verdict, V::Either);
    EXPECT_EQ(reading.line, 2);
    EXPECT_EQ(reading.utf8Line, QStringLiteral("alias=Том"));
    EXPECT_EQ(reading.gbkLine, QStringLiteral("alias=孝芯屑"));

    reading = Weigh(QByteArrayLiteral("[A]\nx=1\nalias=Z\xfcrich\nname=M\xfcller\n"));
    EXPECT_EQ(reading.verdict, V::Neither);
    EXPECT_EQ(reading.line, 3);
    EXPECT_EQ(reading.latin1Line, QStringLiteral("alias=Zürich"));
    EXPECT_EQ(reading.gbkLine, olvy::gbkToUnicode(QByteArrayLiteral("alias=Z\xfcrich")));

    // A line that reads alike both ways is passed over.
    reading = Weigh("a=" + Gbk(u"中文") + "\nb=" + Gbk(u"颍川") + '\n');
    EXPECT_EQ(reading.verdict, V::Gbk);
    EXPECT_EQ(reading.line, 1); // 中文 in GBK is no UTF-8: the line differs
    reading = Weigh("a=x\nb=" + Gbk(u"颍川") + '\n');
    EXPECT_EQ(reading.line, 2);
    EXPECT_EQ(reading.gbkLine, QStringLiteral("b=颍川"));
}

// Over lists of real names nobody here wrote: the names of the dictionary of Debian's
// python3-jieba (349k words; its person names, places and organisations, and every eighth other
// word) in GBK and in UTF-8,
// and European names with accents and Cyrillic and Greek ones from a fixture. No GBK name is
// refused or changed, no UTF-8 name is taken for GBK, and Latin-1 names are refused; ties are
// counted and printed.
TEST(EightBitText, RealNamesAreNeitherRefusedNorChanged)
{
    QElapsedTimer clock;
    clock.start();
    const QStringList latin = FixtureNames(QStringLiteral("latin-accented.txt"));
    const QStringList cyrillic = FixtureNames(QStringLiteral("cyrillic-greek.txt"));
    ASSERT_GT(latin.size(), 1000);
    ASSERT_GT(cyrillic.size(), 1000);

    Tally utf8Latin, latin1, utf8Cyrillic;
    QStringList takenAsGbk;
    for (const QString& name : latin) {
        const olvy::EightBitReading reading = Weigh(name.toUtf8());
        utf8Latin.Add(reading.verdict);
        EXPECT_TRUE(reading.verdict != V::Gbk && reading.verdict != V::Neither) << name.toStdString();
        const bool inLatin1 =
            std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x100; });
        if (!inLatin1)
            continue;
        const olvy::EightBitVerdict verdict = Weigh(name.toLatin1()).verdict;
        latin1.Add(verdict);
        // Refused, or no GBK at all, which the readers refuse by their own rule. Two accented
        // letters in a row are a hanzi of GB2312 in GBK, and a word of accented letters each
        // before a plain one a word of hanzi GBK added: read as GBK, as a few real names are.
        EXPECT_NE(verdict, V::Utf8) << name.toStdString();
        EXPECT_NE(verdict, V::Either) << name.toStdString();
        if (verdict == V::Gbk)
            takenAsGbk << name;
    }
    EXPECT_GE(latin1.Of(V::Neither) + latin1.Of(V::One), latin1.total * 98 / 100)
        << takenAsGbk.join(u' ').toStdString();
    for (const QString& name : cyrillic) {
        const olvy::EightBitVerdict verdict = Weigh(name.toUtf8()).verdict;
        utf8Cyrillic.Add(verdict);
        EXPECT_TRUE(verdict != V::Gbk && verdict != V::Neither) << name.toStdString();
    }
    std::printf("UTF-8 Latin names %s\nLatin-1 names %s (as GBK: %s)\nUTF-8 Cyrillic and Greek names %s\n",
                utf8Latin.Text().c_str(), latin1.Text().c_str(), takenAsGbk.join(u' ').toUtf8().constData(),
                utf8Cyrillic.Text().c_str());

    QFile dictionary(QStringLiteral("/usr/lib/python3/dist-packages/jieba/dict.txt"));
    if (!dictionary.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "python3-jieba is not installed (scripts/setup.sh installs it)";
    Tally gbkNames, gbkWords, utf8Names, utf8Words;
    int lines = 0, others = 0;
    for (const QByteArray& line : dictionary.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        ++lines;
        const QString word = QString::fromUtf8(fields[0]);
        const QByteArray gbk = Gbk(word);
        if (gbk.contains('?') && !word.contains(u'?'))
            continue; // GBK cannot hold it
        // Person names, places and organisations, and every eighth other word: the whole
        // dictionary takes too long under the sanitizers.
        const bool name = fields[2] == "nr" || fields[2] == "ns" || fields[2] == "nt";
        if (!name && ++others % 8 != 0)
            continue;
        const olvy::EightBitVerdict asGbk = Weigh(gbk).verdict;
        (name ? gbkNames : gbkWords).Add(asGbk);
        if (name) {
            EXPECT_TRUE(asGbk == V::Gbk || asGbk == V::Either) << word.toStdString();
        }
        const olvy::EightBitVerdict asUtf8 = Weigh(word.toUtf8()).verdict;
        (name ? utf8Names : utf8Words).Add(asUtf8);
        if (name) {
            EXPECT_TRUE(asUtf8 != V::Gbk && asUtf8 != V::Neither) << word.toStdString();
        }
    }
    EXPECT_GT(lines, 300000);
    // The rule before asked for 84 of the names in GBK and took 4 for UTF-8; a later one asked for
    // 36 of them in UTF-8, and for 243 of the Cyrillic and Greek names.
    EXPECT_LE(gbkNames.Of(V::Either), 84);
    EXPECT_LE(utf8Names.Of(V::Either), 40);
    EXPECT_LE(utf8Cyrillic.Of(V::Either), 243);
    std::printf("jieba names in GBK %s\njieba other words in GBK %s\njieba names in UTF-8 %s\n"
                "jieba other words in UTF-8 %s\n(%lld ms)\n",
                gbkNames.Text().c_str(), gbkWords.Text().c_str(), utf8Names.Text().c_str(),
                utf8Words.Text().c_str(), static_cast<long long>(clock.elapsed()));
}
