// The DDA template list's operations.

#include <gtest/gtest.h>

#include "core/general/ddatemplates.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

namespace {

// Checks adding, deleting, selecting and comparing DDA templates on one list record per test. The
// fixture writes real files into a temporary directory, because adding reads a file's size and
// first four bytes. Tests fill the list through that helper, call the operation and then look at
// rows, count and selection. Rows and selection are numbered from 1 and a selection of 0 means
// none, while the arrays in the record count from 0.
class DdaTest : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // The QFile is closed by its destructor on return, so the bytes are on disk before the
        // caller hands the path to AddDdaTemplate.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Templates named by one letter each, header 'L' 'L' 'L' 'L', length 4 + index.
    void add(const QString& letters)
    {
        for (QChar c : letters) {
            const QByteArray head(4, char(c.unicode()));
            // 'A' gives a 4-byte file, the shortest these tests add, and 'C' gives 6 bytes, so
            // heads and lengths differ from row to row.
            ASSERT_EQ(
                AddDdaTemplate(dda, file(QString(c) + u".dda"_qs, head + QByteArray(c.unicode() - 'A', 'x'))),
                DdaAddResult::Added);
        }
    }
    // Walks all rows rather than TemplateCount of them, so a path left behind after the last
    // template shows up as a letter where a dash is expected.
    QString names() const
    {
        QString out;
        for (int i = 0; i < MAX_DDA_TEMPLATES; ++i)
            out += dda.FilePaths[i].isEmpty() ? u"-"_qs : QFileInfo(dda.FilePaths[i]).baseName();
        return out;
    }

    QTemporaryDir dir;
    DDA_TEMPLATE_INFO dda{};
};

} // namespace

TEST_F(DdaTest, AddRecordsPathSizeAndHead)
{
    const QString path = file(u"one.dda"_qs, QByteArray("\x01\x02\x03\x04\x05", 5));
    EXPECT_EQ(AddDdaTemplate(dda, path), DdaAddResult::Added);
    EXPECT_EQ(dda.TemplateCount, 1);
    // The first byte of the file ends up in the lowest byte of the head: 01 02 03 04 reads as
    // 0x04030201.
    EXPECT_EQ(dda.FileHeads[0], 0x04030201u);
    EXPECT_EQ(dda.FileLengths[0], 5u);
    EXPECT_EQ(dda.FilePaths[0], path);

    const DDA_TEMPLATE_INFO before = dda;
    EXPECT_EQ(AddDdaTemplate(dda, file(u"short.dda"_qs, "abc")), DdaAddResult::TooShort);
    EXPECT_EQ(AddDdaTemplate(dda, dir.filePath(u"missing.dda"_qs)), DdaAddResult::Unreadable);
    EXPECT_EQ(AddDdaTemplate(dda, dir.path()), DdaAddResult::Unreadable) << "a folder is no template";
    EXPECT_TRUE(dda == before);

    add(u"ABCDEFGHI"_qs);
    EXPECT_EQ(dda.TemplateCount, 10);
    // The list is full with one.dda and nine letters. This path is already in row 1, and the
    // answer is still Full.
    EXPECT_EQ(AddDdaTemplate(dda, path), DdaAddResult::Full);
    EXPECT_EQ(dda.TemplateCount, 10);
}

TEST_F(DdaTest, DeleteShiftsAndTheSelectionFollowsItsFile)
{
    struct Case {
        const char* templates;
        int selected;
        int row;
        const char* after;
        int selectedAfter;
        bool removed;
    };
    const Case cases[] = {
        {"ABC", 0, 1, "BC--------", 0, true},  {"ABCDE", 0, 2, "ACDE------", 0, true},
        {"ABC", 3, 1, "BC--------", 2, true}, // the selected file is now number 2
        {"ABC", 3, 3, "AB--------", 0, true}, // its own template went
        {"ABC", 1, 1, "BC--------", 0, true},  {"ABC", 1, 2, "AC--------", 1, true},
        {"ABC", 2, 4, "ABC-------", 2, false}, // an empty row: nothing removed
        {"ABC", 2, 0, "ABC-------", 2, false}, {"", 0, 1, "----------", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templates) + " row " + std::to_string(c.row));
        dda = {};
        add(QString::fromLatin1(c.templates));
        // Set after the adds and just before the delete. With 3 selected and row 1 removed the
        // selection becomes 2; with row 3 itself removed it becomes 0.
        dda.SelectedTemplate = uint16_t(c.selected);
        EXPECT_EQ(DeleteDdaTemplate(dda, c.row), c.removed);
        EXPECT_EQ(names(), QString::fromLatin1(c.after));
        EXPECT_EQ(dda.SelectedTemplate, c.selectedAfter);
        const int count = int(strlen(c.templates)) - (c.removed ? 1 : 0);
        EXPECT_EQ(dda.TemplateCount, count);
        EXPECT_EQ(dda.FileLengths[MAX_DDA_TEMPLATES - 1], 0u);
    }
}

TEST_F(DdaTest, SelectionAndCloseCheck)
{
    add(u"AB"_qs);
    // Number 3 is past the two templates, so the reset clears it and returns true. Number 2 is the
    // last valid one and stays.
    dda.SelectedTemplate = 3;
    EXPECT_TRUE(ResetDdaSelection(dda));
    EXPECT_EQ(dda.SelectedTemplate, 0);
    dda.SelectedTemplate = 2;
    EXPECT_FALSE(ResetDdaSelection(dda));

    const DDA_TEMPLATE_INFO opened = dda;
    dda.SelectedTemplate = 1;
    dda.FilePaths[0] = u"elsewhere.dda"_qs;
    EXPECT_FALSE(DdaTemplatesDiffer(opened, dda)) << "paths and the selection do not count";
    add(u"C"_qs);
    EXPECT_TRUE(DdaTemplatesDiffer(opened, dda));
    ASSERT_TRUE(DeleteDdaTemplate(dda, 3));
    EXPECT_FALSE(DdaTemplatesDiffer(opened, dda)) << "added and deleted again";
    // Flipping one bit changes the head whatever it was, with count and lengths left equal.
    dda.FileHeads[1] ^= 1;
    EXPECT_TRUE(DdaTemplatesDiffer(opened, dda));
}
