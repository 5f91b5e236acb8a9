#include "core/base/codepage.h"
#include "core/config/inilib.h"
#include "testfiles.h"

#include "filesizelimit.h"

#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Doc {
    INI_CFG* cfg;
    explicit Doc(INI_CFG* c) : cfg(c) {}
    ~Doc() { IniDelete(cfg); }
    Doc(const Doc&) = delete;
    Doc& operator=(const Doc&) = delete;
    INI_CFG* operator->() const { return cfg; }
    operator INI_CFG*() const { return cfg; }
};

INI_CFG* load(const QString& text)
{
    return IniLoadText(QString(), text);
}

// The document as IniWriteText produces it (without the leading U+FEFF).
QString written(const INI_CFG* cfg)
{
    const int length = IniGetTextLength(cfg);
    std::vector<char16_t> buffer(length + 1, 0);
    const int n = IniWriteText(cfg, buffer.data(), length);
    EXPECT_EQ(n, length);
    EXPECT_EQ(buffer[0], 0xFEFF);
    return QString::fromUtf16(buffer.data() + 1, n - 1);
}

QString str(const char16_t* s)
{
    return QString::fromUtf16(s);
}

QString getString(INI_CFG* cfg, const char* section, const char* key)
{
    QString v = "<unset>";
    IniGetValueA(cfg, section, key, &v, INI_TYPE_STRING);
    return v;
}

} // namespace

TEST(IniLoad, Utf16CrLfAndGbkLfFilesGiveTheSameDocument)
{
    QTemporaryDir dir;
    const QString text =
        QString::fromUtf8("; head\n[网络]\nip = 10.0.0.1 ; 主机\nname=\"中文\"\n\n[b];c\nk=v\n");
    QString crlf = text;
    crlf.replace("\n", "\r\n");
    writeFile(dir.filePath("wide.ini"), utf16le(crlf));
    writeFile(dir.filePath("narrow.ini"), olvy::unicodeToGbk(text));

    Doc wide(IniLoadFile(dir.filePath("wide.ini")));
    Doc narrow(IniLoadFile(dir.filePath("narrow.ini")));
    EXPECT_EQ(written(wide), written(narrow));
    EXPECT_EQ(written(wide), text); // lines as they were read
    EXPECT_EQ(getString(wide, "\xCD\xF8\xC2\xE7", "ip"), "10.0.0.1");
    EXPECT_EQ(str(wide->szFileName), dir.filePath("wide.ini"));
    EXPECT_EQ(getString(narrow, "\xCD\xF8\xC2\xE7", "name"), QString::fromUtf8("中文")); // GBK names
}

TEST(IniLoad, ShortOrMissingFilesGiveAnEmptyDocumentThatKeepsItsName)
{
    QTemporaryDir dir;
    for (const QByteArray& bytes : {QByteArray(), QByteArray("["), QByteArray("\xFF\xFE")}) {
        const QString path = dir.filePath(QString("f%1.ini").arg(bytes.size()));
        writeFile(path, bytes);
        Doc d(IniLoadFile(path));
        ASSERT_NE(d.cfg, nullptr);
        EXPECT_EQ(IniCountSections(d), 0);
        EXPECT_EQ(str(d->szFileName), path);
        EXPECT_EQ(IniSaveFile(d), 1);
        EXPECT_EQ(readFile(path), QByteArray("\xFF\xFE"));
    }
    const QString missing = dir.filePath("missing.ini");
    Doc m(IniLoadFile(missing));
    EXPECT_EQ(IniCountSections(m), 0);
    EXPECT_EQ(str(m->szFileName), missing);

    Doc unnamed(IniLoadFile(QString()));
    EXPECT_EQ(unnamed->szFileName[0], 0);
    EXPECT_EQ(IniSaveFile(unnamed), 0);
}

// A path longer than the name field holds is read as any other: only reading is asked of most
// documents, so none is warned that it cannot be saved. The document keeps no name, and a save of
// it says why.
TEST(IniLoad, AFileAtAPathLongerThanTheNameFieldIsReadWithoutAWord)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QString(150, u'd'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/module.ini");
    ASSERT_GE(path.size(), INI_FILE_NAME_SIZE);
    writeFile(path, "[module]\ntestfreq=1\n");

    static QStringList logged;
    logged.clear();
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; });
    Doc d(IniLoadFile(path));
    const QStringList onLoad = logged;
    const int saved = IniSaveFile(d);
    qInstallMessageHandler(old);
    EXPECT_EQ(IniGetInt(d, u"module", u"testfreq"), 1);
    EXPECT_EQ(onLoad, QStringList());
    EXPECT_EQ(d->szFileName[0], 0);
    EXPECT_EQ(saved, 0);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("longer than 127 characters"))) << logged[0].toStdString();
}

TEST(IniLoad, KeyLines)
{
    struct {
        const char *line, *name, *value, *comment;
    } const cases[] = {
        {"  key  =  value  ;  note", "key", "value", "  note"},
        {"k=\"quoted\"", "k", "quoted", ""},
        // Only a pair that encloses the whole value is taken off.
        {"k=\"open", "k", "\"open", ""},
        {"k=Say \"hi\"", "k", "Say \"hi\"", ""},
        {"k=\"\"", "k", "", ""},
        {"k=\"", "k", "\"", ""},
        {"k=\"\"hi\"\"", "k", "\"hi\"", ""},
        {"k=\"a;b\"", "k", "\"a", "b\""}, // quotes do not protect a ';'
        {"k=", "k", "", ""},
        {"k=;c", "k", "", "c"},
        {";x=1", ";x", "1", ""},
        {"; only a comment", "", "", " only a comment"},
        {"no equals sign", "", "", "no equals sign"},
        {"=starts with equals", "", "", "=starts with equals"},
        {"", "", "", ""},
        {"k=a\\r\\nb\\tc", "k", "a\r\nb\tc", ""},
    };
    for (const auto& c : cases) {
        Doc d(load(QString("[s]\n") + c.line + "\n"));
        const INI_KEY* k = d->pFirstSection->pFirstKey;
        ASSERT_NE(k, nullptr) << c.line;
        EXPECT_EQ(str(k->szName), c.name) << c.line;
        EXPECT_EQ(IniKeyValue(k), QString(c.value)) << c.line;
        EXPECT_EQ(str(k->szComment), c.comment) << c.line;
        EXPECT_EQ(k->pNext, nullptr) << c.line;
    }
}

// What the reader passes over (lines before the first section, a comment without its ';', blank
// lines, blanks around '=' and before a ';') is written back as it was read, in memory and through
// a file; a value set is written in the writer's form, enclosed in a further pair of quotes when a
// pair would otherwise be taken off it, so that every value reads back as it was set.
TEST(IniSave, LinesReadAndValuesSetComeBackAsTheyWere)
{
    const QString text = QString::fromUtf8("; head\n\n# top\n[S] ;c\n# x\n\nk = v ; note\n"
                                           "  q=\"Say \"hi\"\"\n\t[T]\nm=\"中\"\n");
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.ini");
    writeFile(path, utf16le(QString(text).replace(u'\n', QStringLiteral("\r\n"))));
    Doc d(IniLoadFile(path));
    EXPECT_EQ(written(d), text);
    EXPECT_EQ(getString(d, "S", "q"), "Say \"hi\"");
    EXPECT_EQ(getString(d, "T", "m"), QString::fromUtf8("中"));
    ASSERT_EQ(IniSaveFile(d), 1);
    EXPECT_EQ(readFile(path), utf16le(QString(text).replace(u'\n', QStringLiteral("\r\n"))));

    // A value set gives up the line read; its comment stays.
    const QString w = "w";
    ASSERT_EQ(IniSetValue(d, u"S", u"k", &w, INI_TYPE_STRING), 1);
    EXPECT_TRUE(written(d).contains(QStringLiteral("\n# x\n\nk=w; note\n  q=")));
    for (const char* value : {"Say \"hi\"", "\"hi\"", "\"", "\"\"", "\"open", "close\"", "a \"b\" c"}) {
        SCOPED_TRACE(value);
        const QString v = QString::fromLatin1(value);
        ASSERT_EQ(IniSetValue(d, u"S", u"q", &v, INI_TYPE_STRING), 1);
        Doc back(load(written(d)));
        EXPECT_EQ(getString(back, "S", "q"), v);
        ASSERT_EQ(IniSaveFile(d), 1);
        Doc saved(IniLoadFile(path));
        EXPECT_EQ(getString(saved, "S", "q"), v);
    }
}

TEST(IniLoad, SectionsAndWhatIsDropped)
{
    Doc d(load("garbage ; [not this]\nmore=1\n[a] ;sc\nx=1\n[]\n[a]\nx=2\ny=3\n"
               "[name;semi]\nz=1\n[0123456789012345678901234567890123]\nw=1\n[bad] tail\n"));
    // "[]" and "[bad] tail" are no section lines; they become entries of the section before. A
    // name that cannot be held gives a section no lookup finds. Every line, those before the first
    // section too, is written back as it was read.
    EXPECT_EQ(written(d), "garbage ; [not this]\nmore=1\n[a] ;sc\nx=1\n[]\n[a]\nx=2\ny=3\n[name;semi]\nz=1\n"
                          "[0123456789012345678901234567890123]\nw=1\n[bad] tail\n");
    EXPECT_EQ(str(d->pFirstSection->szComment), "sc");
    EXPECT_EQ(IniGetInt(d, u"a", u"more"), 0);
    EXPECT_EQ(IniGetInt(d, u"name;semi", u"z"), 0);
    Doc again(load(written(d)));
    EXPECT_EQ(written(again), written(d));
    EXPECT_EQ(IniGetInt(d, u"a", u"x"), 1); // the first section of a name only
    int32_t y = 7;
    EXPECT_EQ(IniGetValue(d, u"a", u"y", &y, INI_TYPE_INT), -1);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(IniGetValueByIndex(d, 2, u"y", &y, INI_TYPE_INT), 0xFFFF);
    EXPECT_EQ(IniGetValueByIndex(d, 1, u"y", &y, INI_TYPE_INT), 4);
    EXPECT_EQ(y, 3);

    Doc start(load("x=1 [s]\nk=v\n")); // parsing starts at the first '[' even mid-line
    EXPECT_EQ(IniGetInt(start, u"s", u"k"), 0);
    EXPECT_EQ(written(start), "[s]\nk=v\n");
    Doc none(load("; [x]\nk=v\n"));
    EXPECT_EQ(IniCountSections(none), 0);
    EXPECT_EQ(written(none), "; [x]\nk=v\n");
    Doc open(load("[x\nk=0\n[s]\nk=v\n")); // read from the first '[', yet no section line
    EXPECT_EQ(IniCountSections(open), 1);
    EXPECT_EQ(written(open), "[x\nk=0\n[s]\nk=v\n");
}

// The name limit counts the name alone, however far its line is indented.
TEST(IniLoad, TheSectionNameLimitCountsTheNameAlone)
{
    const QString blanks(20, u' ');
    const QString longest(30, u'n'), tooLong(31, u'n');
    Doc d(load(blanks + "[SECTION_NETSET]\nlocal_ip=10.20.30.40\n" + blanks + "[" + longest + "]\nk=1\n\t[" +
               tooLong + "]\nk=2\n"));
    EXPECT_EQ(getString(d, "SECTION_NETSET", "local_ip"), "10.20.30.40");
    EXPECT_EQ(IniGetInt(d, longest, u"k"), 1);
    const QList<IniRepeat> unnamed = IniFindRepeats(d);
    ASSERT_EQ(unnamed.size(), 1);
    EXPECT_EQ(unnamed[0].section, tooLong);
    EXPECT_TRUE(unnamed[0].unnamed);
}

// A checked read leaves out, and lists, what the document would otherwise hold other than the
// text gives it: a line opening with '[' that is no section line (read as a comment, the keys
// after it joining the section before), a key name or a comment a field would cut.
TEST(IniLoad, ACheckedReadListsWhatItCannotHold)
{
    using K = IniLineFault::Kind;
    const QString longName(32, u'k'), longComment(64, u'c');
    const struct Case {
        const char* what;
        QString text;
        QString kept; // the document as written
        QList<std::pair<K, int>> faults;
    } cases[] = {
        {"text after the ']'",
         "[a]\nx=1\n[SECTION_ZZ]x\ny=2\n[b]\nz=3\n",
         "[a]\nx=1\n[b]\nz=3\n",
         {{K::NoSectionLine, 3}}},
        {"a second ']'", "[a]\nx=1\n  [SECTION_ZZ]]\ny=2\n", "[a]\nx=1\n", {{K::NoSectionLine, 3}}},
        {"no ']'", "\n[a]\n[b\ny=2\n", "\n[a]\n", {{K::NoSectionLine, 3}}},
        {"empty brackets", "[a]\n[]\ny=2\n[c]\n", "[a]\n[c]\n", {{K::NoSectionLine, 2}}},
        {"a key name of 32 characters",
         "[a]\n" + longName + "=1\nx=2\n",
         "[a]\nx=2\n",
         {{K::LongKeyName, 2}}},
        {"a key name of 31 characters",
         "[a]\n" + longName.left(31) + "=1\n",
         "[a]\n" + longName.left(31) + "=1\n",
         {}},
        {"a key's comment of 64 characters",
         "[a]\nx=1;" + longComment + "\n",
         "[a]\nx=1\n",
         {{K::LongComment, 2}}},
        {"a comment line of 64 characters",
         "[a]\n;" + longComment + "\nx=1\n",
         "[a]\nx=1\n",
         {{K::LongComment, 2}}},
        {"a section's comment of 64 characters",
         "[a];" + longComment + "\nx=1\n",
         "[a]\nx=1\n",
         {{K::LongComment, 1}}},
        {"a comment of 63 characters",
         "[a];" + longComment.left(63) + "\n",
         "[a];" + longComment.left(63) + "\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<IniLineFault> faults;
        Doc d(IniLoadText(QString(), c.text, &faults));
        EXPECT_EQ(written(d), c.kept);
        QList<std::pair<K, int>> found;
        for (const IniLineFault& f : faults)
            found.append({f.kind, f.line});
        EXPECT_EQ(found, c.faults);
    }
    QList<IniLineFault> faults;
    Doc d(IniLoadText(QString(), u"[a]\n  [SECTION_ZZ]x  \n", &faults));
    ASSERT_EQ(faults.size(), 1);
    EXPECT_EQ(faults[0].text, "[SECTION_ZZ]x");
}

// 8-bit text is GBK; bytes that are not are told, with their line and whether the text is UTF-8.
TEST(IniLoad, EightBitTextThatIsNoGbkIsTold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    const struct Case {
        const char* what;
        QByteArray bytes;
        int line;
        bool utf8;
    } cases[] = {
        {"GBK", "[a]\nk=" + olvy::unicodeToGbk(u"中文") + "\n", 0, false},
        {"UTF-8", "[a]\nx=1\nzz_key=" + QString::fromUtf8("中文").toUtf8() + "\n", 3, true},
        {"Latin-1", QByteArray("[a]\nname=caf\xE9\n"), 2, false},
        // GBK reads these two bytes as one character of its own.
        {"UTF-8 that GBK reads too", "[a]\nname=" + QString::fromUtf8("café").toUtf8() + "\n", 0, true},
        // The first line that is no GBK is named, not a later one.
        {"Latin-1 on two lines", QByteArray("[a]\nx=1\nname=caf\xE9\nalias=Andr\xE9\n"), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, c.bytes);
        IniFileForm form;
        Doc d(IniLoadFile(path, &form));
        EXPECT_EQ(form.notGbkLine, c.line);
        EXPECT_EQ(form.utf8, c.utf8);
        EXPECT_FALSE(form.utf8Mark);
    }
    // The UTF-8 mark reads as GBK characters that swallow the '[' after it: told apart.
    writeFile(path, "\xEF\xBB\xBF[a]\nk=1\n");
    IniFileForm form;
    Doc d(IniLoadFile(path, &form));
    EXPECT_TRUE(form.utf8Mark);
    EXPECT_EQ(form.notGbkLine, 0);
}

TEST(IniValues, LongValuesRoundTrip)
{
    QTemporaryDir dir;
    const QString v67(67, u'a'), v68(68, u'b'), v5000(5000, u'c');
    Doc d(IniLoadFile(dir.filePath("v.ini")));
    ASSERT_EQ(IniSetValue(d, u"s", u"k67", &v67, INI_TYPE_STRING), 1);
    ASSERT_EQ(IniSetValue(d, u"s", u"k68", &v68, INI_TYPE_STRING), 1);
    ASSERT_EQ(IniSetValue(d, u"s", u"k5000", &v5000, INI_TYPE_STRING), 1);

    ASSERT_EQ(IniSaveFile(d), 1);
    Doc back(IniLoadFile(dir.filePath("v.ini")));
    EXPECT_EQ(getString(back, "s", "k67"), v67);
    EXPECT_EQ(getString(back, "s", "k68"), v68);
    EXPECT_EQ(getString(back, "s", "k5000"), v5000);

    // Replacing a value keeps the key's name and comment.
    Doc c(load("[s]\nk=long value;note\n"));
    const QString shortValue = "short";
    ASSERT_EQ(IniSetValue(c, u"s", u"k", &shortValue, INI_TYPE_STRING), 1);
    EXPECT_EQ(written(c), "[s]\nk=short;note\n");

    // The shared string buffer holds at most 1023 characters.
    EXPECT_EQ(QString::fromUtf16(IniGetString(back, u"s", u"k5000")), v5000.left(1023));
    EXPECT_EQ(IniGetString(back, u"s", u"none"), nullptr);
}

TEST(IniValues, TypedReads)
{
    Doc d(load("[s]\nbig=300\nneg=-1\nhuge=99999999999\nhex=fF\nip=192.168.1.2\nbadip=1.2.3.256\n"
               "float=2.5e1x\nshort=70000\nword=  +12abc\n"));
    struct {
        const char* key;
        int type;
        int result;
        uint32_t value; // the variable's bytes, zero-extended
    } const cases[] = {
        {"big", INI_TYPE_BYTE, 1, 44},
        {"neg", INI_TYPE_BYTE, 1, 255},
        {"neg", INI_TYPE_USHORT, 2, 0xFFFF},
        {"neg", INI_TYPE_UINT, 4, 0xFFFFFFFF},
        {"huge", INI_TYPE_INT, 4, 0x7FFFFFFF},
        {"huge", INI_TYPE_UINT, 4, 0xFFFFFFFF},
        {"short", INI_TYPE_SHORT, 2, 70000 & 0xFFFF},
        {"word", INI_TYPE_BOOL, 4, 12},
        {"hex", INI_TYPE_HEX, 4, 0xFF},
        {"ip", INI_TYPE_IPV4, 4, 0xC0A80102},
        {"badip", INI_TYPE_IPV4, 4, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        uint32_t v = 0;
        EXPECT_EQ(IniGetValueA(d, "s", c.key, &v, c.type), c.result) << c.key << " " << c.type;
        EXPECT_EQ(v, c.value) << c.key << " " << c.type;
    }
    float f = 0;
    EXPECT_EQ(IniGetValueA(d, "s", "float", &f, INI_TYPE_FLOAT), 4);
    EXPECT_EQ(f, 25.0f);
    QString text;
    EXPECT_EQ(IniGetValueA(d, "s", "word", &text, 99), 6); // unknown codes read as text
    EXPECT_EQ(text, "+12abc");
}

TEST(IniValues, TypedWritesReadBackTheSame)
{
    Doc d(load(""));
    const uint32_t ip = 0xC0A80102, hex = 0xDEADBEEF;
    const uint8_t byte = 200;
    const int16_t sh = -5;
    const float fl = 0.5f;
    ASSERT_EQ(IniSetValue(d, u"s", u"ip", &ip, INI_TYPE_IPV4), 1);
    ASSERT_EQ(IniSetValue(d, u"s", u"hex", &hex, INI_TYPE_HEX), 1);
    ASSERT_EQ(IniSetValue(d, u"s", u"byte", &byte, INI_TYPE_BYTE), 1);
    ASSERT_EQ(IniSetValue(d, u"s", u"short", &sh, INI_TYPE_SHORT), 1);
    ASSERT_EQ(IniSetValue(d, u"s", u"float", &fl, INI_TYPE_FLOAT), 1);
    EXPECT_EQ(written(d), "[s]\nip=192.168.1.2\nhex=DEADBEEF\nbyte=200\nshort=-5\nfloat=0.500000\n");
    uint32_t back = 0;
    IniGetValue(d, u"s", u"hex", &back, INI_TYPE_HEX);
    EXPECT_EQ(back, hex);
    EXPECT_EQ(IniFormatIPv4(IniParseIPv4(u"10.1.2.3")), "10.1.2.3");
    EXPECT_EQ(IniParseIPv4(u"10.0x10.010"), 0x0A100008u); // inet_addr forms
    for (const char16_t* bad : {u"", u"1..2", u"a.b.c.d", u"1.2.3.4.5", u"300.1.1.1", u"1.2.3.4x", u"09"})
        EXPECT_EQ(IniParseIPv4(bad), 0xFFFFFFFFu) << QString::fromUtf16(bad).toStdString();
}

TEST(IniEdit, SetValueCreatesAndRefuses)
{
    Doc d(load("[a]\nk=1\n"));
    EXPECT_EQ(d->bModified, 0);
    const int32_t two = 2;
    EXPECT_EQ(IniSetValueA(d, "a", "k", &two, INI_TYPE_INT), 1);
    EXPECT_EQ(d->bModified, 1);
    EXPECT_EQ(IniSetValueW(d, "a", "n", &two, INI_TYPE_INT), 1);
    EXPECT_EQ(IniSetValueCS(d, "b", "k", &two, INI_TYPE_INT), 1);
    EXPECT_EQ(written(d), "[a]\nk=2\nn=2\n[b]\nk=2\n");

    const QString name31(31, u'n'), name32(32, u'n');
    EXPECT_EQ(IniSetValue(d, u"a", name31, &two, INI_TYPE_INT), 1);
    d->bModified = 0;
    struct {
        QString section, key;
        int type;
    } const refused[] = {
        {"a", name32, INI_TYPE_INT},
        {name32, "k", INI_TYPE_INT},
        {"", "k", INI_TYPE_INT},
        {"a", "", INI_TYPE_INT},
        {"a", "k", 0},
        {"a", "k", 11},
        {"a", "x=y", INI_TYPE_INT},
        {"a]", "k", INI_TYPE_INT},
        {"a", "line\nbreak", INI_TYPE_INT},
    };
    const QString before = written(d);
    for (const auto& r : refused)
        EXPECT_EQ(IniSetValue(d, r.section, r.key, &two, r.type), 0)
            << r.section.toStdString() << "/" << r.key.toStdString();
    EXPECT_EQ(IniSetValue(nullptr, u"a", u"k", &two, INI_TYPE_INT), 0);
    EXPECT_EQ(IniSetValue(d, u"a", u"k", nullptr, INI_TYPE_INT), 0);
    EXPECT_EQ(written(d), before);
    EXPECT_EQ(d->bModified, 0);

    const int32_t nine = 9;
    EXPECT_EQ(IniSetDefault(d, u"a", u"k", &nine, INI_TYPE_INT), 0); // exists: untouched
    EXPECT_EQ(IniGetInt(d, u"a", u"k"), 2);
    EXPECT_EQ(IniSetDefaultA(d, "c", "t", "\xD6\xD0", INI_TYPE_STRING), 1);
    EXPECT_EQ(getString(d, "c", "t"), QString::fromUtf8("中"));
    EXPECT_EQ(IniGetInt(d, u"c", u"missing"), 0);
}

TEST(IniEdit, DeleteAndInsertSections)
{
    Doc d(load("[a]\nk=1\n;c\nm=2\n[empty]\n[b]\nx=1\n"));
    EXPECT_EQ(IniDeleteKeyAt(d, u"a", 1), 1); // the comment entry
    EXPECT_EQ(IniDeleteKeyAt(d, u"a", 5), 0);
    EXPECT_EQ(IniDeleteKeyAt(d, u"zz", 0), 0);
    EXPECT_EQ(IniDeleteSection(d, u"empty"), 0); // no keys: stays
    EXPECT_EQ(IniCountSections(d), 3);
    EXPECT_EQ(IniDeleteSection(d, u"b"), 1);
    EXPECT_EQ(IniDeleteSection(d, u"b"), 0);

    EXPECT_EQ(IniInsertSectionAfter(d, u"n", u"a"), 1);
    EXPECT_EQ(IniInsertSectionAfter(d, u"n", u"a"), 0); // exists
    EXPECT_EQ(IniInsertSectionAfter(d, u"o", u"zz"), 0);
    EXPECT_EQ(IniInsertSectionFirst(d, u"f"), 0);
    EXPECT_EQ(IniInsertSectionFirst(d, u"f"), 0); // the first is "f" already
    EXPECT_EQ(written(d), "[f]\n[a]\nk=1\nm=2\n[n]\n[empty]\n");
    EXPECT_EQ(d->bModified, 0);
    EXPECT_EQ(IniCountSections(nullptr), 0);
}

// Lookups read the first section and the first key of a name; what is given again after them, and
// a section whose name cannot be held (none reads it), is listed and can be dropped, leaving what
// lookups read. Comments and blank lines are no keys.
TEST(IniEdit, RepeatsAreFoundAndDropped)
{
    Doc d(load("[a]\nk=1\n;c\n\n;c\nk=2\n[b]\nk=3\n[a]\nk=4\nk=5\nm=6\n[b;x]\nk=8\nk=8\n[b]\nk=7\n"
               "[]]\nk=9\n"));
    QStringList found;
    for (const IniRepeat& r : IniFindRepeats(d))
        found << (r.unnamed ? QStringLiteral("unnamed ") : QString()) + r.section + u'/' + r.key + u'=' +
                     r.value;
    EXPECT_EQ(found, (QStringList{"a/k=2", "a/=", "unnamed b;x/=", "b/=", "unnamed ]/="}));
    EXPECT_EQ(IniDropRepeats(d), 5);
    EXPECT_EQ(written(d), "[a]\nk=1\n;c\n\n;c\n[b]\nk=3\n");
    EXPECT_TRUE(IniFindRepeats(d).isEmpty());
    EXPECT_EQ(IniDropRepeats(d), 0);

    EXPECT_EQ(IniMoveSectionFirst(d, u"b"), 1);
    EXPECT_EQ(IniMoveSectionFirst(d, u"b"), 0); // first already
    EXPECT_EQ(IniMoveSectionFirst(d, u"zz"), 0);
    EXPECT_EQ(written(d), "[b]\nk=3\n[a]\nk=1\n;c\n\n;c\n");
}

TEST(IniSave, EscapesRoundTripAndTextLengthMatchesTheWriter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("e.ini");
    Doc d(IniLoadFile(path));
    const QString value = "line1\r\nline2\tcol\nend";
    ASSERT_EQ(IniSetValue(d, u"s", u"k", &value, INI_TYPE_STRING), 1);
    EXPECT_EQ(written(d), "[s]\nk=line1\\r\\nline2\\tcol\\r\\nend\n");
    ASSERT_EQ(IniSaveFile(d), 1);
    EXPECT_EQ(d->bModified, 0);
    EXPECT_EQ(readFile(path), utf16le("[s]\r\nk=line1\\r\\nline2\\tcol\\r\\nend\r\n"));
    Doc back(IniLoadFile(path));
    EXPECT_EQ(getString(back, "s", "k"), "line1\r\nline2\tcol\r\nend"); // a lone LF comes back as CR LF

    // A buffer too small takes what fits of the next line and returns its capacity.
    std::vector<char16_t> small(8, 0);
    EXPECT_EQ(IniWriteText(d, small.data(), 7), 7);
    EXPECT_EQ(QString::fromUtf16(small.data() + 1, 6), "[s]\nk=");
    EXPECT_EQ(IniWriteText(nullptr, small.data(), 7), 0);
    EXPECT_EQ(IniGetTextLength(nullptr), 0);
}

TEST(IniSave, FailuresAreLoggedAndChangeNothing)
{
    QTemporaryDir dir;
    Doc d(IniLoadFile(dir.filePath("no/such/folder/x.ini")));
    const QString v = "new";
    IniSetValue(d, u"s", u"k", &v, INI_TYPE_STRING);

    static QStringList categories;
    categories.clear();
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext& ctx, const QString&) { categories << ctx.category; });
    EXPECT_EQ(IniSaveFile(d), 0);
    EXPECT_EQ(IniSaveFile(nullptr), 0);
    qInstallMessageHandler(old);
    EXPECT_EQ(categories, QStringList({"olvy", "olvy"}));
    EXPECT_EQ(d->bModified, 1);
}

TEST(IniSave, AWriteFailingHalfwayKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.ini");
    const QByteArray before = utf16le("[s]\r\nk=old\r\n");
    writeFile(path, before);
    Doc d(IniLoadFile(path));
    const QString v(500, u'n');
    IniSetValue(d, u"s", u"k", &v, INI_TYPE_STRING);

    int result = -1;
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.ok());
        result = IniSaveFile(d);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(d->bModified, 1);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.ini"});
}

TEST(IniLoad, BadInputIsBoundedAndKeepsWhatParsed)
{
    QTemporaryDir dir;
    const QString longName(40, u'N'), longComment(100, u'C');
    QString big = "[s]\nfirst=1\nhuge=" + QString(1 << 20, u'x') + "\n" + longName + "=v;" + longComment +
                  "\n[t];" + longComment + "\nlast=2\n";
    // A surrogate pair across the name limit is not split.
    big += QString(30, u'p') + QString::fromUtf8("\U0001F600") + "=s\n";

    // Odd-length UTF-16 (the last byte is dropped) and a huge line.
    QByteArray odd = utf16le(big);
    odd.append('\x41');
    writeFile(dir.filePath("odd.ini"), odd);
    Doc d(IniLoadFile(dir.filePath("odd.ini")));
    EXPECT_EQ(IniGetInt(d, u"s", u"first"), 1);
    EXPECT_EQ(IniKeyValue(d->pFirstSection->pFirstKey->pNext).size(), 1 << 20);
    const INI_KEY* cut = d->pFirstSection->pFirstKey->pNext->pNext;
    EXPECT_EQ(str(cut->szName), longName.left(31));
    EXPECT_EQ(str(cut->szComment), longComment.left(63));
    EXPECT_EQ(getString(d, "s", QString(longName).toLatin1().constData()), "v"); // looked up cut alike
    EXPECT_EQ(str(d->pFirstSection->pNext->szComment), longComment.left(63));
    EXPECT_EQ(IniGetInt(d, u"t", u"last"), 2);
    EXPECT_EQ(str(d->pFirstSection->pNext->pFirstKey->pNext->szName), QString(30, u'p'));

    // Binary garbage: whatever parses, nothing more.
    QByteArray garbage;
    for (int i = 0; i < 70000; ++i)
        garbage.append(static_cast<char>((i * 2654435761u) >> 13));
    garbage[0] = 'x';
    garbage.replace(QByteArray(1, '\0'), QByteArray("\x01"));
    for (const QByteArray& bytes :
         {garbage, QByteArray(QByteArray("\xFF\xFE") + garbage), QByteArray("[a]\nk=v\n\0[b]\nz=1\n", 17)}) {
        writeFile(dir.filePath("g.ini"), bytes);
        Doc g(IniLoadFile(dir.filePath("g.ini")));
        ASSERT_NE(g.cfg, nullptr);
        EXPECT_EQ(static_cast<int>(written(g).size()) + 1, IniGetTextLength(g));
    }
    Doc nul(IniLoadFile(dir.filePath("g.ini")));
    EXPECT_EQ(written(nul), "[a]\nk=v\n"); // the text ends at its first zero byte

    // A path longer than the file name field is not cut to another file's name.
    const QString longPath = dir.filePath(QString(130, u'p'));
    Doc lp(IniLoadFile(longPath));
    EXPECT_EQ(lp->szFileName[0], 0);
    EXPECT_EQ(IniSaveFile(lp), 0);
}

TEST(IniLoad, WhatIsNoDocumentGivesAnEmptyOne)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir(dir.path()).mkdir("folder.ini");
    // Larger than the limit, sparse: no disk is used and nothing of it may be read.
    const QString huge = dir.filePath("huge.ini");
    writeFile(huge, "[s]\nk=1\n");
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), 40LL << 30), 0);
    QByteArray manyLines("[s]\n");
    manyLines.append(QByteArray(INI_MAX_LINES, '\n'));
    writeFile(dir.filePath("lines.ini"), manyLines);

    for (const QString& path :
         {fifo, dir.filePath("folder.ini"), huge, dir.filePath("lines.ini"), QString("/dev/zero")}) {
        Doc d(IniLoadFile(path));
        ASSERT_NE(d.cfg, nullptr) << path.toStdString();
        EXPECT_EQ(IniCountSections(d), 0) << path.toStdString();
        EXPECT_EQ(str(d->szFileName), path);
    }
    // Text takes the same limits; one line fewer is a document.
    Doc many(load(QString::fromLatin1(manyLines)));
    EXPECT_EQ(IniCountSections(many), 0);
    Doc fits(load(QString::fromLatin1(manyLines.chopped(1))));
    EXPECT_EQ(IniCountSections(fits), 1);
    Doc tooLong(load("[s]\nk=" + QString(int(INI_MAX_FILE_BYTES), u'x')));
    EXPECT_EQ(IniCountSections(tooLong), 0);
}

TEST(IniFiles, PathExists)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("fw_v1.bin"), "x");
    QDir(dir.path()).mkdir("sub");
    EXPECT_TRUE(PathExists(dir.filePath("fw_v1.bin")));
    EXPECT_TRUE(PathExists(dir.filePath("sub")));
    EXPECT_TRUE(PathExists(dir.filePath("fw_*.bin")));
    EXPECT_TRUE(PathExists(dir.filePath("fw_v?.bin")));
    EXPECT_FALSE(PathExists(dir.filePath("*.txt")));
    EXPECT_FALSE(PathExists(dir.filePath("none")));
    EXPECT_FALSE(PathExists(QString()));
}
