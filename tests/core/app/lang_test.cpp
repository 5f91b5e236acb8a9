/*
 * Checks how the program finds its interface texts. Numbered texts are looked up in the start
 * directory's language(405).sys under the key g_nLangBase plus the number, while named texts come
 * from the files that language/Lang_Info.ini lists, relative to the current directory. Start
 * directory, language base, current directory and loaded documents belong to the whole process, so
 * a test has to set them before its lookups and must not leave them to the next one. Other tests
 * hold the shipped files against the text tables and against the numbers and names found in the
 * sources.
 */
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/config/langtexts.h"
#include "langtable/langtable.h"
#include "privatemount.h"
#include "testfiles.h"

#include "testpaths.h"
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

// Tests write the language file into m_dir, the directory that g_strStartDir has to name for theUf
// to find it.
class LangNumbered : public StartDirTest {
protected:
    // In place, so the file keeps its inode: only its contents and times tell the change.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        // The bytes reach the disk when the QFile is destroyed on return, so a lookup made after
        // write() sees the whole text.
        file.write(bytes);
    }
};

} // namespace

TEST_F(LangNumbered, NumberPlusLanguageBase)
{
    // The file name is in mixed case here and in lower case in the next test, and both must be
    // found. The entries try blanks around key and value, a leading zero, a plus sign, a letter
    // after the number and a second 200014.
    write(QStringLiteral("Language(405).SYS"),
          utf16le(QStringLiteral("[Language]\r\n100014=关于\r\n200014=About\r\n 200015 = Spaced \r\n"
                                 "0200016=Zero\r\n+200017=Plus\r\n200018x=Tail\r\n200014=Second\r\n")));
    struct Case {
        int base, number;
        const char* text;
    };
    // 200000 + 14 gives the key 200014, where the first entry, "About", wins over the later
    // "Second". 100000 + 15 gives 100015, which the file lacks, so the text is empty. The keys
    // 0200016, +200017 and 200018x also give nothing, because a key counts only when written as
    // the plain number.
    for (const Case& c :
         {Case{200000, 14, "About"}, Case{100000, 14, "关于"}, Case{200000, 15, "Spaced"},
          Case{100000, 15, ""}, Case{200000, 16, ""}, Case{200000, 17, ""}, Case{200000, 18, ""}}) {
        // The base is read at each lookup, so changing it switches the language without loading
        // anything anew.
        g_nLangBase = c.base;
        EXPECT_EQ(theUf.LoadLangString(c.number), QString::fromUtf8(c.text)) << c.base << "+" << c.number;
    }
}

TEST_F(LangNumbered, FollowsEveryChangeOfTheFile)
{
    // No file has been written yet: a lookup then gives an empty string.
    g_nLangBase = 200000;
    EXPECT_EQ(theUf.LoadLangString(14), QString());
    write(QStringLiteral("language(405).sys"), "[language]\n200014=First\n");
    EXPECT_EQ(theUf.LoadLangString(14), QStringLiteral("First"));
    // "Other" is as long as "First", so the file size cannot reveal this change.
    write(QStringLiteral("language(405).sys"), "[language]\n200014=Other\n"); // same size
    EXPECT_EQ(theUf.LoadLangString(14), QStringLiteral("Other"));
    // A value of 5000 characters comes back cut to 4095.
    write(QStringLiteral("language(405).sys"), "[language]\n200014=" + QByteArray(5000, 'x') + "\n");
    EXPECT_EQ(theUf.LoadLangString(14).size(), 4095);
    // Once the file is gone, a text read from it earlier must not be returned any more.
    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("language(405).sys"))));
    EXPECT_EQ(theUf.LoadLangString(14), QString());
    // Another start directory is another file.
    write(QStringLiteral("language(405).sys"), "[language]\n200014=Here\n");
    // The new directory is empty, so the lookup must miss there and find the text again after the
    // switch back.
    QTemporaryDir other;
    g_strStartDir = other.path();
    EXPECT_EQ(theUf.LoadLangString(14), QString());
    g_strStartDir = m_dir.path();
    EXPECT_EQ(theUf.LoadLangString(14), QStringLiteral("Here"));
}

// On a file system that keeps whole seconds (ext4 with 128-byte inodes), a text rewritten in place
// within the second it was read, its size the same, is looked up as the file holds it now.
TEST(RealFileSystems, ALanguageFileRewrittenWithinASecondIsReadAgain)
{
    // Without a folder the test only starts the run on an image and judges how it ended. With a
    // folder it goes on to mount the image and do the real check.
    const QString folder = MountChildFolder();
    if (folder.isEmpty()) {
        // Inodes of 128 bytes have no room for the part of a time below a second, which is the
        // condition under test. -F lets mkfs work on a plain file instead of a block device.
        const MountChildEnd end = RunOnLoopImage(
            QStringLiteral("mkfs.ext4"),
            {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-I"), QStringLiteral("128"),
             QStringLiteral("-b"), QStringLiteral("1024"), QStringLiteral("-N"), QStringLiteral("16")},
            1024 * 1024);
        EXPECT_MOUNT_CHILD_PASSED(end);
        return;
    }
    const LoopMount mounted(folder);
    if (mounted.path.isEmpty())
        GTEST_SKIP() << "cannot mount an ext4 image: " << mounted.why;
    const QString mnt = mounted.path;
    const QString path = mnt + QStringLiteral("/language(405).sys");
    QFile file(path);
    // Takes the inode's change time, which the kernel sets itself on every write and which
    // programs cannot set back.
    const auto changed = [&path] {
        struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_ctim;
    };
    // stale counts both lookups of a round, so it could reach 400; withinASecond counts rounds, at
    // most 200.
    int stale = 0, withinASecond = 0;
    for (int round = 0; round < 200; ++round) {
        // Round 7 gives "Text007". Three padded digits keep the length the same in every round,
        // while the text differs from the round before.
        const QString text = QStringLiteral("Text%1").arg(round % 1000, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write("[language]\n200014=" + text.toLatin1() + "\n");
        file.close();
        const timespec before = changed();
        // With finer times each rewrite would show in the time stamp, and the test would prove
        // nothing.
        ASSERT_EQ(before.tv_nsec, 0) << "the file system keeps whole seconds";
        // Directory, base and number are passed directly here, so the global start directory and
        // language base play no part.
        if (olvy::loadLangString(mnt, 200000, 14) != text)
            ++stale;
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        // "Text007" becomes "Next007": the same size and, within the same second, the same time as
        // well.
        file.write("[language]\n200014=" + text.toLatin1().replace("Text", "Next") + "\n");
        file.close();
        withinASecond += changed().tv_sec == before.tv_sec;
        // replace() changes the string it is called on, so the expected text is built from a copy.
        if (olvy::loadLangString(mnt, 200000, 14) !=
            QString(text).replace(QStringLiteral("Text"), QStringLiteral("Next")))
            ++stale;
    }
    // If every rewrite fell into a later second, a stale count of zero would say nothing about the
    // hard case.
    EXPECT_GT(withinASecond, 0) << "no rewrite came within the second of its text";
    EXPECT_EQ(stale, 0) << withinASecond << " rewrites within a second";
}

TEST(ShippedLanguageFiles, AreGeneratedFromTheTextTables)
{
    const QString res = TestResDir();
    QString error;
    // The result maps each file name to its contents; an empty result means failure, with the
    // reason in error.
    const auto files = langtable::generate(readFile(res + QStringLiteral("/texts.tsv")),
                                           readFile(res + QStringLiteral("/named_texts.tsv")), &error);
    ASSERT_FALSE(files.isEmpty()) << error.toStdString();
    // The contents are compared byte by byte. EXPECT_TRUE on the comparison keeps a mismatch from
    // printing both files whole.
    for (auto it = files.begin(); it != files.end(); ++it)
        EXPECT_TRUE(readFile(res + QLatin1Char('/') + it.key()) == it.value())
            << it.key().toStdString() << " is out of date: build olvy_langtable and run it on the repository";
}

TEST(ShippedLanguageFiles, HoldEveryTextNumberTheCodeUses)
{
    // Calls that take a text number as their first argument.
    static const QRegularExpression call(QStringLiteral(
        R"(\b(?:LoadLangString|ShowMessageByNumber|ShowLangMessage|GetLangString|LangText)\s*\(\s*(\d+)\s*[,)])"));
    // Only numbers written as digits in the call are collected: LoadLangString(14) counts,
    // LoadLangString(n) does not. The set drops repeats.
    QSet<int> numbers;
    QDirIterator it(TestSourceDir() + QStringLiteral("/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = QString::fromUtf8(readFile(it.next()));
        for (auto m = call.globalMatch(source); m.hasNext();)
            numbers.insert(m.next().captured(1).toInt());
    }
    ASSERT_FALSE(numbers.isEmpty());

    // Clears what earlier tests left behind before the shipped files become the source; the reset
    // at the end does the same for later tests.
    resetProgramState();
    g_strStartDir = TestResDir();
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        for (int number : numbers)
            EXPECT_FALSE(theUf.LoadLangString(number).isEmpty())
                << "text " << number << " (base " << base << ")";
    }
    resetProgramState();
}

TEST(ShippedLanguageFiles, NameWhatEachControlSets)
{
    // A label or list entry that only numbers or letters a setting ("Option 2", "Mode B") tells the
    // user nothing about what it sets.
    static const QRegularExpression standIn(QStringLiteral(
        R"(^(?:Option|Value|Choice|Mode|Type|Kind|Entry|Rule|Flag|Level Setting|选项|数值|值|选择|方式|模式|类型|类别|标志|条目|规则|电平设置) ?(?:\d+(?:\.\d+)?|[A-Z])(?![A-Za-z]))"));
    // The same after a word that names only the area ("Scan option 3", "Audio Select 2", "呼叫类型3").
    static const QRegularExpression numberedAtEnd(QStringLiteral(
        R"((?:\b(?:[Oo]ption|[Ss]elect|[Tt]ype|[Cc]hoice|[Ff]lag|[Vv]alue|[Kk]ind)|选项|选择|类型|类别|标志|数值) ?(?:\d+(?:\.\d+)?|[A-Z])(?: ?[(（][^)）]*[)）])?$)"));
    // Nor does one that names where its value is stored ("Switch (record byte 50)").
    static const QRegularExpression storagePlace(
        QStringLiteral(R"((?:\b[Rr]ecord byte|\b[Bb]yte|\b[Oo]ffset) \d|第 ?\d+ ?字节|偏移 ?\d)"));
    // The scan list's option switches: nothing is known of what they do beyond their order, so a
    // numbered name is all that says the box sets one of the radio's own scan options.
    const auto numberedOnPurpose = [](int number) { return number >= 4229 && number <= 4237; };
    // The number is the first column, up to the tab; blank lines and lines starting with # are
    // skipped.
    QList<int> numbers;
    for (const QByteArray& line : readFile(TestResDir() + QStringLiteral("/texts.tsv")).split('\n'))
        if (!line.isEmpty() && line.front() != '#')
            numbers << line.left(line.indexOf('\t')).toInt();
    ASSERT_FALSE(numbers.isEmpty());

    resetProgramState();
    g_strStartDir = TestResDir();
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        for (int number : numbers)
            for (const QString& text : theUf.LoadLangString(number).split(u'|')) {
                // One text can hold several list entries parted by '|'. They are trimmed because
                // two of the patterns are anchored to the start or end of the entry.
                const QString entry = text.trimmed();
                // The exempt numbers may carry a numbered name, but even they must not name a
                // storage place.
                EXPECT_FALSE(storagePlace.match(entry).hasMatch() ||
                             (!numberedOnPurpose(number) &&
                              (standIn.match(entry).hasMatch() || numberedAtEnd.match(entry).hasMatch())))
                    << "text " << number << " (base " << base << "): " << entry.toStdString();
            }
    }
    resetProgramState();
}

namespace {

// Named texts are found relative to the current directory.
class LangNamed : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        ASSERT_TRUE(m_dir.isValid());
        // The current directory belongs to the process, so it is kept here for TearDown to
        // restore.
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        // The path is relative, so this must follow the change of directory.
        QDir().mkpath(QStringLiteral("language"));
    }
    void TearDown() override
    {
        // The language list and loaded texts outlive a test unless freed.
        FreeLangDocuments();
        QDir::setCurrent(m_previous);
        resetProgramState();
    }
    // The name may include the language folder, which SetUp has already made.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace

TEST_F(LangNamed, SectionsAreTakenByPosition)
{
    // The section names mean nothing to the lookup. The string is split after \xa7 because the "a"
    // of "ais" is a hex digit and would otherwise be taken into the escape.
    write(QStringLiteral("language/Lang_Info.ini"),
          "[Mine]\nlang=Deutsch\nfile=./language/de.txt\n[Yours]\nlang=Fran\xc3\xa7"
          "ais\nfile=./language/fr.txt\n");
    write(QStringLiteral("language/de.txt"), "[SECTION_LANG]\nfile=Datei\n");
    // The list says fr.txt but the file is FR.txt, in UTF-16 where the other is in single bytes:
    // neither case nor encoding may matter.
    write(QStringLiteral("language/FR.txt"), utf16le(QStringLiteral("[SECTION_LANG]\r\nfile=Fichier\r\n")));

    SetDefaultLangList();
    // Two sections of its own plus the two default languages appended after them.
    EXPECT_EQ(GetLangCount(), 4);
    QString name;
    // The result is the length of the name, 7 for "Deutsch", and 0 on failure.
    EXPECT_EQ(GetLangName(0, &name), 7);
    EXPECT_EQ(name, QStringLiteral("Deutsch"));
    EXPECT_GT(GetLangName(2, &name), 0);
    EXPECT_EQ(name, QStringLiteral("中文"));
    EXPECT_GT(GetLangName(3, &name), 0);
    EXPECT_EQ(name, QStringLiteral("English"));
    // Valid positions are 0 to 3; a position outside them or a null target gives 0.
    EXPECT_EQ(GetLangName(4, &name), 0);
    EXPECT_EQ(GetLangName(-1, &name), 0);
    EXPECT_EQ(GetLangName(0, nullptr), 0);

    EXPECT_TRUE(LoadLangFile(1));
    EXPECT_EQ(GetLangTextBuffer("file"), QStringLiteral("Fichier"));
    EXPECT_TRUE(LoadLangFile(5)); // out of range: the first section
    EXPECT_EQ(GetLangTextBuffer("file"), QStringLiteral("Datei"));
    // The default entries name files that are not there: the current texts stay.
    EXPECT_FALSE(LoadLangFile(3));
    EXPECT_EQ(GetLangTextBuffer("file"), QStringLiteral("Datei"));
}

TEST_F(LangNamed, DefaultsFillMissingKeys)
{
    // The section has no file entry. The default fills in language/lang_en.txt, which is why
    // LoadLangFile(0) finds the texts written next.
    write(QStringLiteral("language/lang_info.ini"), "[LANGUAGE2]\nlang=English\n");
    write(QStringLiteral("language/lang_en.txt"), "[SECTION_LANG]\nfile=File\nedit=\ncopy=Copy\n");
    SetDefaultLangList();
    EXPECT_EQ(GetLangCount(), 2); // LANGUAGE2 completed, LANGUAGE1 appended
    EXPECT_TRUE(LoadLangFile(0)); // position 0 is LANGUAGE2 here
    // The preset value shows whether the target was written: an empty entry counts as found and
    // clears it, a missing key leaves it alone.
    QString text = QStringLiteral("untouched");
    EXPECT_TRUE(GetLangText("edit", &text));
    EXPECT_EQ(text, QString());

    struct Case {
        int number;
        bool found;
        const char* text;
    };
    // 12 leads to the key file and 32977 to copy. The other numbers find no text here and leave
    // the target empty.
    for (const Case& c : {Case{12, true, "File"}, Case{32977, true, "Copy"}, Case{14, false, ""},
                          Case{25, false, ""}, Case{57600, false, ""}}) {
        QString t;
        EXPECT_EQ(GetLangTextById(c.number, &t), c.found) << c.number;
        EXPECT_EQ(t, QLatin1String(c.text)) << c.number;
    }
    text = QStringLiteral("untouched");
    EXPECT_FALSE(GetLangText("missing", &text));
    EXPECT_EQ(text, QStringLiteral("untouched"));
    EXPECT_FALSE(GetLangText("file", nullptr));
}

TEST_F(LangNamed, WithoutListFile)
{
    // The two default languages are listed even without a list file, but their text files do not
    // exist, so loading fails and no text is found.
    SetDefaultLangList();
    EXPECT_EQ(GetLangCount(), 2);
    EXPECT_FALSE(LoadLangFile(1));
    QString text;
    EXPECT_FALSE(GetLangText("file", &text));
    EXPECT_FALSE(GetLangTextById(12, &text));
    FreeLangDocuments();
    EXPECT_EQ(GetLangCount(), 0);
    EXPECT_EQ(GetLangName(0, &text), 0);
}

TEST_F(LangNamed, ShippedFilesNameEveryNumberedEntryAndEveryNameTheCodeUses)
{
    // Leaves the temporary directory of SetUp for the shipped files; TearDown still returns to the
    // directory from before the test.
    ASSERT_TRUE(QDir::setCurrent(TestResDir()));
    // Only names given as string literals are found, such as "file" in GetLangText("file", &text).
    static const QRegularExpression byName(QStringLiteral(R"(\bGetLangText(?:Buffer)?\s*\(\s*"([^"]+)\")"));
    static const QRegularExpression byId(QStringLiteral(R"(\bGetLangTextById\s*\(\s*(\d+)\s*,)"));
    QSet<QString> names;
    QSet<int> ids;
    QDirIterator it(TestSourceDir() + QStringLiteral("/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = QString::fromUtf8(readFile(it.next()));
        for (auto m = byName.globalMatch(source); m.hasNext();)
            names.insert(m.next().captured(1));
        for (auto m = byId.globalMatch(source); m.hasNext();)
            ids.insert(m.next().captured(1).toInt());
    }
    SetDefaultLangList();
    for (int language : {0, 1}) {
        ASSERT_TRUE(LoadLangFile(language));
        int numbered = 0;
        QString text;
        // Walks the whole range of numbers to count those with a text. The exact count of 59
        // catches an entry missing from either language, and has to be changed when one is added.
        for (int number = 0; number < 60000; ++number)
            numbered += GetLangTextById(number, &text) ? 1 : 0;
        EXPECT_EQ(numbered, 59) << "language " << language;
        for (const QString& name : names)
            EXPECT_TRUE(GetLangText(name.toLatin1().constData(), &text)) << name.toStdString();
        for (int id : ids)
            EXPECT_TRUE(GetLangTextById(id, &text)) << id;
    }
}

// Words join with a blank, except between two characters of a script written without blanks.
TEST(LangWords, JoinAsEachScriptIsWritten)
{
    // Han and kana join without a blank, Hangul keeps it, and so does a pair of mixed scripts. "𠀀"
    // takes two UTF-16 units, so the last character must be read as a pair. Empty words add
    // neither text nor blank.
    const struct {
        QStringList words;
        const char* joined;
    } cases[] = {
        {{u"Firmware"_qs, u"Download"_qs}, "Firmware Download"},
        {{u"固件"_qs, u"下载"_qs}, "固件下载"},
        {{u"ファーム"_qs, u"更新"_qs}, "ファーム更新"},
        {{u"固件"_qs, u"USB"_qs}, "固件 USB"},
        {{u"USB"_qs, u"下载"_qs}, "USB 下载"},
        {{u"펌웨어"_qs, u"다운로드"_qs}, "펌웨어 다운로드"},
        {{u"𠀀"_qs, u"下载"_qs}, "𠀀下载"},
        {{QString(), u"下载"_qs, QString()}, "下载"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(olvy::joinWords(c.words), QString::fromUtf8(c.joined)) << c.joined;
}
