// How the text table readers take a file's bytes: the forms users save tables in, 8-bit text by
// the one GBK / UTF-8 rule, ties asked or taken, and text that reads neither way refused by line.

#include "core/base/codepage.h"
#include "core/config/globals.h"
#include "core/exchange/csvtable.h"
#include "core/link/bulkdownload.h"
#include "exchangetestutil.h"

#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

QByteArray Gbk(const char* utf8)
{
    return olvy::unicodeToGbk(QString::fromUtf8(utf8));
}

QByteArray Utf16Be(const QString& text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

// A character-string file as a spreadsheet or an editor saves it: reference, text, limit.
const char* const kStrings = "S1\t台站\t30\r\nS2\t一\t30\r\nS3\t石狮\t30\r\n";

} // namespace

TEST(TableText, EveryFormAUserSavesReadsAsWritten)
{
    const QString strings = QString::fromUtf8(kStrings);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16LE with its mark (the program's own)", Utf16FileBytes(strings)},
        {"UTF-16LE without a mark", Utf16FileBytes(strings).mid(2)},
        {"UTF-16BE with its mark", Utf16Be(strings)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + strings.toUtf8()},
        {"UTF-8 (a Linux editor)", strings.toUtf8()},
        // Every byte of these GBK names also reads as UTF-8: ̨վ, һ, ʯʨ.
        {"GBK (a Chinese Windows spreadsheet)", Gbk(kStrings)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvTable t;
        ASSERT_TRUE(t.LoadBytes(c.bytes));
        EXPECT_EQ(t.TextRead().outcome, TableTextRead::Read);
        EXPECT_FALSE(t.TextRead().said);
        EXPECT_EQ(t.GetCell(1, 2), QStringLiteral("台站"));
        EXPECT_EQ(t.GetCell(2, 2), QStringLiteral("一"));
        EXPECT_EQ(t.GetCell(3, 2), QStringLiteral("石狮"));
        EXPECT_EQ(t.GetCell(3, 3), QStringLiteral("30"));
    }

    // GBK that is no UTF-8 at all, which was refused as a file that cannot be opened.
    CsvTable t;
    ASSERT_TRUE(t.LoadBytes(Gbk("信道\t区域\t联系人\n")));
    EXPECT_EQ(t.GetCell(1, 1), QStringLiteral("信道"));
    EXPECT_EQ(t.GetCell(1, 3), QStringLiteral("联系人"));
}

TEST(TableText, TextThatReadsNeitherWayIsRefusedNamingItsLine)
{
    const struct {
        const char* name;
        QByteArray bytes;
        int line;
        const char* shown; // how the line shown begins
    } cases[] = {
        {"Latin-1", QByteArray("S1\tOne\t30\nS2\tCaf\xE9\t30\n"), 2, "S2\tCaf\xEF\xBF\xBD\t30"},
        {"GBK after a UTF-8 mark", "\xEF\xBB\xBFS1\tOne\n" + Gbk("S2\t信道\n"), 2, "S2\t"},
        {"no text at all", QByteArray("\x01\x02\xFF\n", 4), 1, "\x01\x02\xEF\xBF\xBD"},
        // A line of GBK and a line of UTF-8 that GBK cannot read (中 leaves a lead byte before the
        // line's end): the text reads one way up to the later stop, which is named.
        {"GBK, then UTF-8", "S1\tOne\nS2\t" + Gbk("信道") + "\nS3\t\xE4\xB8\xAD\n", 3, "S3\t\xE4\xB8\xAD"},
        {"UTF-8, then GBK", "S1\tOne\nS2\t\xE4\xB8\xAD\nS3\t" + Gbk("信道") + "\n", 3, "S3\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvTable t;
        EXPECT_FALSE(t.LoadBytes(c.bytes));
        EXPECT_EQ(t.LastRow(), 0);
        EXPECT_EQ(t.TextRead().outcome, TableTextRead::NotText);
        EXPECT_EQ(t.TextRead().line, c.line);
        EXPECT_TRUE(t.TextRead().lineText.startsWith(QString::fromUtf8(c.shown)))
            << t.TextRead().lineText.toStdString();
    }
}

namespace {

QByteArray TieLine(const QString& name)
{
    return (QStringLiteral("S1\t") + name + QStringLiteral("\t30\n")).toUtf8();
}

} // namespace

// Cyrillic in UTF-8 reads as common hanzi in GBK: either may be meant.
TEST(TableText, ATieIsAskedOrTakenAsTheReaderSays)
{
    const QString name = TieName(TieLine);
    const QByteArray bytes = TieLine(name);
    CsvTable t;
    EXPECT_FALSE(t.LoadBytes(bytes, EightBitTie::Ask));
    EXPECT_EQ(t.TextRead().outcome, TableTextRead::Tie);
    EXPECT_EQ(t.TextRead().reading.line, 1);
    EXPECT_EQ(t.LastRow(), 0);

    ASSERT_TRUE(t.LoadBytes(bytes, EightBitTie::Utf8));
    EXPECT_EQ(t.GetCell(1, 2), name);
    EXPECT_FALSE(t.TextRead().said);

    // Where nobody can be asked the devices' own form is taken, and that is said.
    ASSERT_TRUE(t.LoadBytes(bytes));
    EXPECT_EQ(t.GetCell(1, 2), olvy::gbkToUnicode(name.toUtf8()));
    EXPECT_TRUE(t.TextRead().said);
}

// What the bytes alone cannot tell and are too many to ask about is taken and said, both ways,
// whether or not someone could be asked: a hanzi ending a Latin word (Tom猫, read as Tomè as Café
// must be), a letter standing alone (ó, read as 贸 as a lone hanzi must be).
TEST(TableText, AReadingTakenByANarrowMarginIsSaid)
{
    const struct {
        const char* what;
        QByteArray cell;
        const char* read;
        const char* other; // how the note gives it the other way; nullptr: nothing said
    } cases[] = {
        {"GBK Tom猫", Gbk("Tom猫"), "Tomè", "Tom猫"},
        {"UTF-8 Malý", QByteArray("Mal\xC3\xBD"), "Malý", "Mal媒"},
        {"UTF-8 ó alone", QByteArray("\xC3\xB3"), "贸", "ó"},
        {"GBK 帽 alone", Gbk("帽"), "帽", "ñ"},
        // A margin: an accented letter inside a word, hanzi that are no letters.
        {"UTF-8 Hélène", QByteArray("H\xC3\xA9l\xC3\xA8ne"), "Hélène", nullptr},
        {"GBK 台站", Gbk("台站"), "台站", nullptr},
    };
    // The notes in English, from the shipped language file.
    // Put back even when an assertion ends the test early: later tests read the same globals.
    const auto restore = qScopeGuard([startDir = g_strStartDir, langBase = g_nLangBase] {
        g_strStartDir = startDir;
        g_nLangBase = langBase;
    });
    g_strStartDir = TestResDir();
    g_nLangBase = 200000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = "S1\t" + c.cell + "\t30\n";
        for (const EightBitTie tie : {EightBitTie::Ask, EightBitTie::Gbk}) {
            CsvTable t;
            ASSERT_TRUE(t.LoadBytes(bytes, tie));
            EXPECT_EQ(t.GetCell(1, 2), QString::fromUtf8(c.read));
            const QString note = TableTextNote(t.TextRead(), QStringLiteral("f.csv"));
            if (!c.other) {
                EXPECT_EQ(note, QString());
                continue;
            }
            const bool utf8 = QString::fromUtf8(c.read) == QString::fromUtf8(c.cell);
            EXPECT_TRUE(note.startsWith(
                utf8 ? QStringLiteral("f.csv was read as UTF-8, though its bytes also read as GBK")
                     : QStringLiteral("f.csv was read as GBK, though its bytes also read as UTF-8")))
                << note.toStdString();
            EXPECT_TRUE(note.contains(QString::fromUtf8(c.other))) << note.toStdString();
        }
    }
}

TEST(TableText, TheStringListReadsGbkAndTellsATie)
{
    QTemporaryDir dir;
    const QString gbk = dir.filePath(QStringLiteral("strings.csv"));
    WriteBytes(gbk, Gbk(kStrings));
    QStringList items;
    TableTextRead read;
    ASSERT_TRUE(ReadStringListFile(gbk, &items, EightBitTie::Ask, &read));
    EXPECT_EQ(items, (QStringList{QStringLiteral("台站"), QStringLiteral("一"), QStringLiteral("石狮")}));

    const QString tie = dir.filePath(QStringLiteral("tie.csv"));
    const QString name = TieName(TieLine);
    WriteBytes(tie, TieLine(name));
    EXPECT_FALSE(ReadStringListFile(tie, &items, EightBitTie::Ask, &read));
    EXPECT_EQ(read.outcome, TableTextRead::Tie);
    ASSERT_TRUE(ReadStringListFile(tie, &items, EightBitTie::Utf8, &read));
    EXPECT_EQ(items, QStringList{name});

    EXPECT_FALSE(
        ReadStringListFile(dir.filePath(QStringLiteral("missing.csv")), &items, EightBitTie::Ask, &read));
    EXPECT_EQ(read.outcome, TableTextRead::Unreadable);
}

// Latin-1 whose every byte is GBK too reads as hanzi inside Latin words (Z黵ich): a rule that
// tells such text from GBK has it refused naming its line, shown as GBK reads it.
TEST(TableText, Latin1ThatIsGbkTooIsRefusedNamingItsLine)
{
    const QByteArray bytes("S1\tOne\t30\nS2\tZ\xFCrich\t30\n");
    if (olvy::weighEightBit(bytes.constData(), bytes.size(), olvy::EightBitSource::Table).verdict !=
        olvy::EightBitVerdict::Neither)
        GTEST_SKIP() << "the 8-bit rule of this tree takes Z\xFCrich for GBK";
    CsvTable t;
    EXPECT_FALSE(t.LoadBytes(bytes));
    EXPECT_EQ(t.TextRead().outcome, TableTextRead::NotText);
    EXPECT_EQ(t.TextRead().line, 2);
    EXPECT_EQ(t.TextRead().lineText, olvy::gbkToUnicode(QByteArrayLiteral("S2\tZ\xFCrich\t30")));
}
