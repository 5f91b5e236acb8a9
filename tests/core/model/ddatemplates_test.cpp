// DDA templates: the files travel inside the data file and are re-created, by the names inside
// them, in the template folder only.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/model/bytefield.h"
#include "modeltestutil.h"
#include "testpaths.h"

namespace {

// Writes v low byte first over bytes that are already there, so at + 1 must lie inside the array.
// A count of 11 becomes 0B 00.
void patch16(QByteArray& bytes, int at, uint16_t v)
{
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
}

// Same byte order as patch16 over four bytes: 41 becomes 29 00 00 00. The cast to char keeps the
// low eight bits of each shifted value.
void patch32(QByteArray& bytes, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(v >> (8 * i));
}

// A template file: a head, the inner name in bytes 8-23, then filler up to size.
QByteArray templateBytes(const QString& innerName, int size = 64, char fill = 'x')
{
    // At least 24 bytes are allocated even for a smaller file, because the loop below writes up to
    // byte 23. The surplus is cut off again at the end.
    QByteArray bytes(std::max(size, 24), fill);
    bytes.replace(0, 4, "DDA1");
    for (int i = 0; i < 8; ++i) {
        // Eight UTF-16 units fit. A shorter name is padded with zero units, a longer one loses its
        // tail, and a name of exactly eight such as GAMMA8CH fills the field without a terminator.
        const char16_t unit = i < innerName.size() ? innerName.at(i).unicode() : 0;
        bytes[8 + 2 * i] = char(unit & 0xFF);
        bytes[9 + 2 * i] = char(unit >> 8);
    }
    // With size 12 only bytes 0-11 remain: the head, four filler bytes and the first two units of
    // the name.
    bytes.truncate(size);
    return bytes;
}

// WriteOnly empties an existing file first, so a second call on one path replaces its content. A
// short write counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, the same result as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// As the DDA template page adds a file.
void addTemplate(CMachineData& m, const QString& path)
{
    DDA_TEMPLATE_INFO& d = m.m_ddaTemplates;
    const QByteArray bytes = readFile(path);
    // The head is the file's first four bytes taken as one number, so the file must exist and hold
    // at least four. TemplateCount is the next free slot and is not checked here against the
    // arrays' size; the tests add ten at most.
    d.FileHeads[d.TemplateCount] = get32(reinterpret_cast<const uint8_t*>(bytes.constData()));
    d.FileLengths[d.TemplateCount] = uint32_t(bytes.size());
    d.FilePaths[d.TemplateCount] = path;
    ++d.TemplateCount;
}

class DdaTemplates : public ::testing::Test {
protected:
    // The template folder is one level below m_root, so a file written a step too high lands in a
    // directory the tests can list. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_source.isValid() && m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("start")));
        m_folder = m_root.filePath(QStringLiteral("start"));
    }

    // An image with templates of the given inner names, saved.
    QByteArray savedWith(const QStringList& innerNames, uint16_t selected = 1)
    {
        auto image = DefaultImage(QStringLiteral("VR620"), 0x04);
        for (int i = 0; i < innerNames.size(); ++i) {
            const QString path = m_source.filePath(QStringLiteral("t%1.dda").arg(i));
            // Each template gets its own length and filler: 40 bytes of 'a', 41 of 'b', 42 of 'c'
            // and so on. Two templates swapped or mixed up therefore differ in content, even under
            // one inner name. EXPECT is used because ASSERT cannot return from a function that has
            // a result.
            EXPECT_TRUE(writeFile(path, templateBytes(innerNames[i], 40 + i, char('a' + i))));
            addTemplate(*image, path);
        }
        image->m_ddaTemplates.SelectedTemplate = selected;
        return SavedBytes(*image);
    }

    // The image starts as a different model and sub-type than the one savedWith saves, so a load
    // has to bring these from the file. The environment is copied, changed in one field and set
    // back, which leaves its other settings as they were; this must happen before LoadDataBytes.
    std::unique_ptr<CMachineData> loader()
    {
        auto image = DefaultImage(QStringLiteral("VR405"), 0x02);
        ImageEnv env = image->Env();
        env.ddaFolder = m_folder;
        image->SetEnv(env);
        return image;
    }

    // Hidden and System entries are listed too, so a stray dot file or dangling link would show.
    // QDir sorts by name without regard to case, which is why the expected lists have
    // dda-template-2.dda before SAME.dda.
    QStringList filesIn(const QString& dir) const
    {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_source; // where the user's template files are
    QTemporaryDir m_root;   // holds the start directory
    QString m_folder;
};

} // namespace

// Three files of 30, 31 and 32 bytes are added and the middle one is deleted before the save. The
// remaining two must move together in the index, and the image itself is changed, not just the
// bytes written.
TEST_F(DdaTemplates, ASaveDropsTemplatesWhoseFileIsGone)
{
    auto image = DefaultImage(QStringLiteral("VR620"), 0x04);
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << m_source.filePath(QStringLiteral("t%1.dda").arg(i));
        ASSERT_TRUE(writeFile(paths.last(), templateBytes(QStringLiteral("T%1").arg(i), 30 + i)));
        addTemplate(*image, paths.last());
    }
    image->m_ddaTemplates.SelectedTemplate = 3;
    ASSERT_TRUE(QFile::remove(paths[1]));
    const QByteArray bytes = SavedBytes(*image);
    const DDA_TEMPLATE_INFO& d = image->m_ddaTemplates;
    EXPECT_EQ(d.TemplateCount, 2);
    // The selection was 3, which no longer fits two templates. It is expected to fall back to 1,
    // not to follow the third file to its new place.
    EXPECT_EQ(d.SelectedTemplate, 1);
    EXPECT_EQ(d.FilePaths[0], paths[0]);
    EXPECT_EQ(d.FilePaths[1], paths[2]);
    // 32 is the length of the third file, so its whole entry has moved down to index 1.
    EXPECT_EQ(d.FileLengths[1], 32u);
    const int at = NodeDataAt(bytes, "/24/1");
    // Count 2, then selection 1, each as 16 bits with the low byte first.
    EXPECT_EQ(bytes.mid(at, 4), QByteArray::fromHex("02000100"));
    // Four bytes of count and selection and two entries of 8 bytes (head and length) end at 20.
    // The other eight of the ten entries take 8 x 8 = 64 bytes.
    EXPECT_EQ(bytes.mid(at + 20, 64), QByteArray(64, char(0xFF))) << "entries of templates not stored";
    // Template data starts at node /24/2, so the second stored template is /24/3. A third would be
    // /24/4, for which NodeDataAt gives -1.
    EXPECT_EQ(bytes.mid(NodeDataAt(bytes, "/24/3"), 32), readFile(paths[2]));
    EXPECT_EQ(NodeDataAt(bytes, "/24/4"), -1);
}

TEST_F(DdaTemplates, ALoadReCreatesTheFilesByTheirInnerNames)
{
    const QByteArray bytes =
        savedWith({QStringLiteral("ALPHA"), QStringLiteral("BETA"), QStringLiteral("GAMMA8CH")}, 2);
    auto image = loader();
    ASSERT_TRUE(image->LoadDataBytes(bytes));
    const DDA_TEMPLATE_INFO& d = image->m_ddaTemplates;
    ASSERT_EQ(d.TemplateCount, 3);
    EXPECT_EQ(d.SelectedTemplate, 2);
    EXPECT_EQ(filesIn(m_folder), QStringList({"ALPHA.dda", "BETA.dda", "GAMMA8CH.dda"}));
    for (int i = 0; i < 3; ++i) {
        // FilePaths now points into the template folder. Comparing it by index with the source
        // files shows that the order was kept as well as the bytes.
        EXPECT_EQ(readFile(d.FilePaths[i]), readFile(m_source.filePath(QStringLiteral("t%1.dda").arg(i))));
        EXPECT_EQ(d.FileLengths[i], uint32_t(40 + i));
        EXPECT_EQ(d.FileHeads[i], get32(reinterpret_cast<const uint8_t*>("DDA1")));
    }
    // The second save reads the re-created files, not the user's originals, and still has to give
    // the same file byte for byte.
    EXPECT_EQ(SavedBytes(*image), bytes);
}

TEST_F(DdaTemplates, IndexEdgeCases)
{
    // The patch gets the offset of the index data in /24/1; a null patch leaves the file as saved.
    // The one template ONE is 40 bytes long, so a length of 41 asks for one byte more than its
    // node holds, and a count of 2 asks for a node that is not there.
    const struct {
        const char* what;
        QStringList names;
        void (*patch)(QByteArray& bytes, int index);
        bool loads;
        int count;
        QStringList files;
    } cases[] = {
        {"a count of 0 loads no template",
         {"ONE", "TWO"},
         [](QByteArray& b, int at) { patch16(b, at, 0); },
         true,
         0,
         {}},
        {"two templates of one inner name each keep a file",
         {"SAME", "SAME"},
         nullptr,
         true,
         2,
         {"dda-template-2.dda", "SAME.dda"}},
        {"a count above ten takes the ten described",
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"},
         [](QByteArray& b, int at) { patch16(b, at, 11); },
         true,
         10,
         {"A.dda", "B.dda", "C.dda", "D.dda", "E.dda", "F.dda", "G.dda", "H.dda", "I.dda", "J.dda"}},
        {"a template node missing", {"ONE"}, [](QByteArray& b, int at) { patch16(b, at, 2); }, false, 0, {}},
        {"a template node shorter than its length",
         {"ONE"},
         [](QByteArray& b, int at) { patch32(b, at + 8, 41); },
         false,
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one folder. A file left from an earlier row could take a name the next
        // row expects to be free.
        for (const QString& f : filesIn(m_folder))
            QFile::remove(QDir(m_folder).filePath(f));
        QByteArray bytes = savedWith(c.names);
        if (c.patch)
            c.patch(bytes, NodeDataAt(bytes, "/24/1"));
        auto image = loader();
        ASSERT_EQ(image->LoadDataBytes(bytes), c.loads);
        // Checked for failed loads too: they must leave no file behind.
        EXPECT_EQ(filesIn(m_folder), c.files);
        if (c.loads) {
            EXPECT_EQ(image->m_ddaTemplates.TemplateCount, c.count);
            for (int i = 0; i < c.count; ++i)
                EXPECT_TRUE(image->m_ddaTemplates.FilePaths[i].startsWith(m_folder));
        }
    }
}

// The name inside a template decides where the loader writes: only a plain name in the folder. A
// template without one (the program once saved such files itself) is re-created under a name of its
// own and the file loads; its bytes travel on unchanged.
TEST_F(DdaTemplates, NamesThatLeaveTheFolderAreNotUsed)
{
    // The known content shows any write that goes through the link below.
    const QString outside = m_root.filePath(QStringLiteral("victim.dda"));
    ASSERT_TRUE(writeFile(outside, "keep"));
    ASSERT_TRUE(QFile::link(outside, QDir(m_folder).filePath(QStringLiteral("LINK.dda"))));
    const struct {
        const char* what;
        QString name;
    } cases[] = {
        {"parent step", QStringLiteral("../victim")},  {"parent alone", QStringLiteral("..")},
        {"directory part", QStringLiteral("sub/x")},   {"absolute", QStringLiteral("/tmp/x")},
        {"backslash", QStringLiteral("..\\x")},        {"empty", QString()},
        {"control character", QStringLiteral("a\tb")}, {"lone surrogate", QString(QChar(0xD800))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // LINK.dda has to stay for the last part of the test, and it is expected in every listing
        // of this loop.
        for (const QString& f : filesIn(m_folder))
            if (f != QLatin1String("LINK.dda"))
                QFile::remove(QDir(m_folder).filePath(f));
        // The name under test sits between two good ones, so both neighbours are seen to load
        // under their own names. The substitute name carries the template's place, counted from 1:
        // dda-template-2.
        const QByteArray bytes = savedWith({QStringLiteral("GOOD"), c.name, QStringLiteral("LAST")}, 3);
        auto image = loader();
        ASSERT_TRUE(image->LoadDataBytes(bytes));
        EXPECT_EQ(filesIn(m_folder), QStringList({"dda-template-2.dda", "GOOD.dda", "LAST.dda", "LINK.dda"}));
        const DDA_TEMPLATE_INFO& d = image->m_ddaTemplates;
        ASSERT_EQ(d.TemplateCount, 3);
        EXPECT_EQ(d.SelectedTemplate, 3);
        EXPECT_EQ(readFile(d.FilePaths[1]), readFile(m_source.filePath(QStringLiteral("t1.dda"))));
        EXPECT_EQ(SavedBytes(*image), bytes) << "a second save equals the file";
        EXPECT_EQ(readFile(outside), "keep");
        // Listing the root finds a file written beside the folder under any name, not only a
        // change to victim.dda.
        EXPECT_EQ(filesIn(m_root.path()), QStringList({"victim.dda"}));
    }

    // A link in the folder under a template's name would lead the write elsewhere.
    const QByteArray bytes = savedWith({QStringLiteral("GOOD"), QStringLiteral("LINK")});
    auto image = loader();
    // Taken before the load, so that the comparison below shows a refused load leaves the image's
    // records untouched.
    const auto before = CopyOf(*image);
    EXPECT_FALSE(image->LoadDataBytes(bytes));
    EXPECT_TRUE(SameRecords(*image, *before));
    EXPECT_EQ(readFile(outside), "keep");
}

// Adding a template: a file without a plain inner name, or an eleventh, is refused with a shipped
// message; a file that cannot be read changes nothing and says nothing.
TEST_F(DdaTemplates, AddRefusesWhatALoadCouldNotReCreate)
{
    using Status = CMachineData::DdaAddStatus;
    QFile table(TestResDir() + QStringLiteral("/texts.tsv"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QString texts = QString::fromUtf8(table.readAll());
    // An empty name and a null one mean different things here: "" writes a file whose name field
    // is all zero units, while QString() writes no file.
    const struct {
        const char* what;
        QString name; // null: no file
        int already;  // templates in the index before
        Status status;
    } cases[] = {
        {"a plain name", QStringLiteral("PLAIN"), 0, Status::Added},
        {"empty", QStringLiteral(""), 0, Status::NoPlainName},
        {"parent step", QStringLiteral("../x"), 0, Status::NoPlainName},
        {"parent alone", QStringLiteral(".."), 0, Status::NoPlainName},
        {"an eleventh", QStringLiteral("PLAIN"), 10, Status::Full},
        {"a missing file", QString(), 0, Status::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = DefaultImage(QStringLiteral("VR620"), 0x04);
        const QString path = m_source.filePath(QStringLiteral("add.dda"));
        // All rows use one path, and the row for a missing file needs the previous row's file
        // gone.
        QFile::remove(path);
        if (!c.name.isNull())
            ASSERT_TRUE(writeFile(path, templateBytes(c.name, 30)));
        for (int i = 0; i < c.already; ++i)
            addTemplate(*image, path);
        // A copy, not a reference, since it is compared with the index after the call. The ten
        // earlier entries of the "eleventh" row may all name one file, because only the count
        // matters there.
        const DDA_TEMPLATE_INFO before = image->m_ddaTemplates;
        EXPECT_EQ(image->AddDdaTemplate(path), c.status);
        const DDA_TEMPLATE_INFO& d = image->m_ddaTemplates;
        if (c.status == Status::Added) {
            ASSERT_EQ(d.TemplateCount, 1);
            EXPECT_EQ(d.FilePaths[0], path);
            EXPECT_EQ(d.FileLengths[0], 30u);
            EXPECT_EQ(d.FileHeads[0], get32(reinterpret_cast<const uint8_t*>("DDA1")));
            continue;
        }
        EXPECT_TRUE(d == before);
        // 0 means there is no message to show; the other refusals need a number found in the
        // shipped table.
        const int number = CMachineData::DdaAddStatusText(c.status);
        if (c.status == Status::Unreadable) {
            EXPECT_EQ(number, 0);
            continue;
        }
        // A matching row is the number, a tab and two filled columns with nothing after them.
        // MultilineOption lets ^ and $ match at every line of the table, not only at its two ends.
        const QRegularExpression row(QStringLiteral("^%1\\t[^\\t\\n]+\\t[^\\t\\n]+$").arg(number),
                                     QRegularExpression::MultilineOption);
        EXPECT_TRUE(row.match(texts).hasMatch()) << number;
    }
}

TEST_F(DdaTemplates, FilesAsTheyAreWhenSaved)
{
    // A template shorter than its name field is named by what it holds.
    auto image = DefaultImage(QStringLiteral("VR620"), 0x04);
    const QString shortFile = m_source.filePath(QStringLiteral("short.dda"));
    // Cut at 12 bytes, the file ends right after the units A and B, so the loader has to take the
    // end of the file as the end of the name.
    ASSERT_TRUE(writeFile(shortFile, templateBytes(QStringLiteral("AB"), 12)));
    addTemplate(*image, shortFile);
    // A file that grew since it was added travels as it is now.
    const QString grown = m_source.filePath(QStringLiteral("grown.dda"));
    ASSERT_TRUE(writeFile(grown, templateBytes(QStringLiteral("GROWN"), 30)));
    addTemplate(*image, grown);
    // The index still says 30 bytes from when the file was added. The save has to read the file
    // again and correct the length to 50.
    ASSERT_TRUE(writeFile(grown, templateBytes(QStringLiteral("GROWN"), 50)));
    const QByteArray bytes = SavedBytes(*image);
    EXPECT_EQ(image->m_ddaTemplates.FileLengths[1], 50u);
    auto loaded = loader();
    ASSERT_TRUE(loaded->LoadDataBytes(bytes));
    EXPECT_EQ(filesIn(m_folder), QStringList({"AB.dda", "GROWN.dda"}));
    EXPECT_EQ(readFile(QDir(m_folder).filePath(QStringLiteral("GROWN.dda"))).size(), 50);

    // Larger than a node can hold: the save fails rather than cut it.
    ASSERT_TRUE(writeFile(grown, templateBytes(QStringLiteral("GROWN"), 70000)));
    QByteArray failed;
    EXPECT_FALSE(image->SaveDataBytes(failed));

    // No folder to re-create templates in.
    auto nowhere = DefaultImage(QStringLiteral("VR405"), 0x02);
    // The file loaded here holds two templates, so a load without a folder has to fail instead of
    // dropping them.
    ImageEnv env = nowhere->Env();
    env.ddaFolder.clear();
    nowhere->SetEnv(env);
    EXPECT_FALSE(nowhere->LoadDataBytes(bytes));
}

// Two templates of one inner name, or a file of the user's under that name, each keep their bytes.
TEST_F(DdaTemplates, ALoadNeverWritesOneFileOverAnother)
{
    const QString users = QDir(m_folder).filePath(QStringLiteral("AB.dda"));
    // Where the user's AB.dda is already present, neither template may take that name, so both get
    // numbered ones. Without it the first template takes AB.dda and only the second is numbered.
    const struct {
        const char* what;
        QByteArray inFolder; // empty: no file of that name there before
        QStringList files;
    } cases[] = {
        {"two of one name", {}, {"AB.dda", "dda-template-2.dda"}},
        {"the user's own file", "mine", {"AB.dda", "dda-template-1.dda", "dda-template-2.dda"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : filesIn(m_folder))
            QFile::remove(QDir(m_folder).filePath(f));
        if (!c.inFolder.isEmpty())
            ASSERT_TRUE(writeFile(users, c.inFolder));
        const QByteArray bytes = savedWith({QStringLiteral("AB"), QStringLiteral("AB")}, 2);
        auto image = loader();
        ASSERT_TRUE(image->LoadDataBytes(bytes));
        EXPECT_EQ(filesIn(m_folder), c.files);
        const DDA_TEMPLATE_INFO& d = image->m_ddaTemplates;
        ASSERT_EQ(d.TemplateCount, 2);
        // Read through FilePaths, because the name no longer tells which of the two templates a
        // file holds.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(readFile(d.FilePaths[i]), readFile(m_source.filePath(QStringLiteral("t%1.dda").arg(i))))
                << i;
        if (!c.inFolder.isEmpty())
            EXPECT_EQ(readFile(users), c.inFolder);
        EXPECT_EQ(SavedBytes(*image), bytes) << "a second save equals the file";
        // Opening the same file again finds its templates where the first opening put them.
        auto again = loader();
        ASSERT_TRUE(again->LoadDataBytes(bytes));
        // The list has not grown: files that already hold the same bytes are used again, so
        // opening a file repeatedly adds no further copies.
        EXPECT_EQ(filesIn(m_folder), c.files);
    }
}
