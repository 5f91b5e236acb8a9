#include "core/app/globals.h"
#include "core/app/ufapp.h"
#include "langtable/langtable.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace {

QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LangNumbered : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        ASSERT_TRUE(m_dir.isValid());
        g_strStartDir = m_dir.path();
    }
    void TearDown() override { resetProgramState(); }

    // In place, so the file keeps its inode: only its contents and times tell the change.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LangNumbered, NumberPlusLanguageBase)
{
    write(QStringLiteral("Language(405).SYS"),
          utf16le(QStringLiteral("[Language]\r\n100014=关于\r\n200014=About\r\n 200015 = Spaced \r\n")));
    struct Case {
        int base, number;
        const char* text;
    };
    for (const Case& c : {Case{200000, 14, "About"}, Case{100000, 14, "关于"}, Case{200000, 15, "Spaced"},
                          Case{100000, 15, ""}, Case{200000, 16, ""}}) {
        g_nLangBase = c.base;
        EXPECT_EQ(theUf.LoadLangString(c.number), QString::fromUtf8(c.text)) << c.base << "+" << c.number;
    }
}

TEST_F(LangNumbered, FollowsEveryChangeOfTheFile)
{
    g_nLangBase = 200000;
    EXPECT_EQ(theUf.LoadLangString(14), QString());
    write(QStringLiteral("language(405).sys"), "[language]\n200014=First\n");
    EXPECT_EQ(theUf.LoadLangString(14), QStringLiteral("First"));
    write(QStringLiteral("language(405).sys"), "[language]\n200014=Other\n"); // same size
    EXPECT_EQ(theUf.LoadLangString(14), QStringLiteral("Other"));
    write(QStringLiteral("language(405).sys"), "[language]\n200014=" + QByteArray(5000, 'x') + "\n");
    EXPECT_EQ(theUf.LoadLangString(14).size(), 4095);
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("language(405).sys"))));
    EXPECT_EQ(theUf.LoadLangString(14), QString());
    // Another start directory is another file.
    write(QStringLiteral("language(405).sys"), "[language]\n200014=Here\n");
    QTemporaryDir other;
    g_strStartDir = other.path();
    EXPECT_EQ(theUf.LoadLangString(14), QString());
    g_strStartDir = m_dir.path();
    EXPECT_EQ(theUf.LoadLangString(14), QStringLiteral("Here"));
}

TEST(ShippedLanguageFiles, AreGeneratedFromTheTextTables)
{
    const QString res = QStringLiteral(OLVY_RES_DIR);
    QString error;
    const auto files = langtable::generate(readFile(res + QStringLiteral("/texts.tsv")),
                                           readFile(res + QStringLiteral("/named_texts.tsv")), &error);
    ASSERT_FALSE(files.isEmpty()) << error.toStdString();
    for (auto it = files.begin(); it != files.end(); ++it)
        EXPECT_TRUE(readFile(res + QLatin1Char('/') + it.key()) == it.value())
            << it.key().toStdString() << " is out of date: build olvy_langtable and run it on the repository";
}

TEST(ShippedLanguageFiles, HoldEveryTextNumberTheCodeUses)
{
    // Calls that take a text number as their first argument.
    static const QRegularExpression call(QStringLiteral(
        R"(\b(?:LoadLangString|ShowMessageByNumber|ShowLangMessage|GetLangString|LangText)\s*\(\s*(\d+)\s*[,)])"));
    QSet<int> numbers;
    QDirIterator it(QStringLiteral(OLVY_RES_DIR "/../src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = QString::fromUtf8(readFile(it.next()));
        for (auto m = call.globalMatch(source); m.hasNext();)
            numbers.insert(m.next().captured(1).toInt());
    }
    ASSERT_FALSE(numbers.isEmpty());

    resetProgramState();
    g_strStartDir = QStringLiteral(OLVY_RES_DIR);
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        for (int number : numbers)
            EXPECT_FALSE(theUf.LoadLangString(number).isEmpty())
                << "text " << number << " (base " << base << ")";
    }
    resetProgramState();
}
