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

olvy::EightBitReading Weigh(const QByteArray& bytes)
{
    return olvy::weighEightBit(bytes.constData(), bytes.size());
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

// What each reading of the bytes is taken for, and the line named.
TEST(EightBitText, NamesAreReadAsTheyWereTyped)
{
    const QByteArray latin1Zurich = QByteArrayLiteral("Z\xfcrich");
    const struct {
        const char* what;
        QByteArray bytes;
        V verdict;
    } cases[] = {
        // GBK whose bytes are also UTF-8, of unassigned planes, Hangul beside a letter, ideographs
        // beside one: GBK, silently.
        {"GBK 颍川", Gbk(u"颍川"), V::Gbk},
        {"GBK 甬江", Gbk(u"甬江"), V::Gbk},
        {"GBK 颍东", Gbk(u"颍东"), V::Gbk},
        {"GBK 甬江1", Gbk(u"甬江1"), V::Gbk},
        {"GBK 翊华", Gbk(u"翊华"), V::Gbk},
        {"GBK 颢华", Gbk(u"颢华"), V::Gbk},
        {"GBK 昊玥", Gbk(u"昊玥"), V::Gbk},
        {"GBK 婧琇", Gbk(u"婧琇"), V::Gbk},
        {"GBK 穹顶", Gbk(u"穹顶"), V::Gbk},
        {"GBK 蟾宫", Gbk(u"蟾宫"), V::Gbk},
        {"GBK 台站", Gbk(u"台站"), V::Gbk},
        {"GBK 一", Gbk(u"一"), V::Gbk},
        {"GBK 元帅", Gbk(u"元帅"), V::Gbk},
        {"GBK 石狮 that is no UTF-8", Gbk(u"石狮"), V::Gbk},
        {"GBK of a level-2 hanzi that is no UTF-8", Gbk(u"亍"), V::Gbk},
        {"GBK T恤, a letter beside a hanzi", Gbk(u"T恤"), V::Gbk},
        {"GBK 谢, no lone letter л", Gbk(u"谢"), V::Gbk},
        {"GBK 谢123", Gbk(u"谢123"), V::Gbk},
        // UTF-8 of letters that GBK reads as hanzi inside or beside Latin letters, or as seldom
        // typed ones: UTF-8.
        {"UTF-8 Müller", QStringLiteral("Müller").toUtf8(), V::Utf8},
        {"UTF-8 Café", QStringLiteral("Café").toUtf8(), V::Utf8},
        {"UTF-8 Gómez", QStringLiteral("Gómez").toUtf8(), V::Utf8},
        {"UTF-8 Dvořák", QStringLiteral("Dvořák").toUtf8(), V::Utf8},
        {"UTF-8 Łukasz", QStringLiteral("Łukasz").toUtf8(), V::Utf8},
        {"UTF-8 Анна", QStringLiteral("Анна").toUtf8(), V::Utf8},
        {"UTF-8 Света", QStringLiteral("Света").toUtf8(), V::Utf8},
        {"UTF-8 Ελένη", QStringLiteral("Ελένη").toUtf8(), V::Utf8},
        {"UTF-8 台站", QStringLiteral("台站").toUtf8(), V::Utf8},
        // Cyrillic whose every letter GBK reads as a common hanzi: a true tie.
        {"UTF-8 Том", QStringLiteral("Том").toUtf8(), V::Either},
        {"UTF-8 Яна", QStringLiteral("Яна").toUtf8(), V::Either},
        {"GBK 谢谢, лл", Gbk(u"谢谢"), V::Either},
        {"GBK 螢, a lone Ξ", Gbk(u"螢"), V::Either},
        // Latin-1: GBK throughout, but hanzi GBK added standing in Latin words: refused.
        {"Latin-1 Zürich", latin1Zurich, V::Neither},
        {"Latin-1 Müller", QByteArrayLiteral("M\xfcller"), V::Neither},
        {"Latin-1 Gómez", QByteArrayLiteral("G\xf3mez"), V::Neither},
        {"Latin-1 Ångström", QByteArrayLiteral("\xc5ngstr\xf6m"), V::Neither},
        {"Latin-1 François", QByteArrayLiteral("Fran\xe7ois"), V::Neither},
        // Nothing to weigh: ASCII, or bytes that are no GBK.
        {"ASCII", QByteArrayLiteral("alias=Repeater"), V::One},
        {"Latin-1 Café, no GBK", QByteArrayLiteral("Caf\xe9"), V::One},
        {"UTF-8 emoji, hanzi GBK added in GBK", QStringLiteral("Team \U0001F525").toUtf8(), V::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(int(Weigh(c.bytes).verdict), int(c.verdict));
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
    // The rule before asked for 84 of the names in GBK and took 4 for UTF-8.
    EXPECT_LE(gbkNames.Of(V::Either), 84);
    std::printf("jieba names in GBK %s\njieba other words in GBK %s\njieba names in UTF-8 %s\n"
                "jieba other words in UTF-8 %s\n(%lld ms)\n",
                gbkNames.Text().c_str(), gbkWords.Text().c_str(), utf8Names.Text().c_str(),
                utf8Words.Text().c_str(), static_cast<long long>(clock.elapsed()));
}
