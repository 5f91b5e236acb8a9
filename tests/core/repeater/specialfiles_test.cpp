// Every reader of a path a user chose, or one a file or a peer names, takes regular files only: a
// named pipe, a device or a folder in its place is refused at once and nothing changes.

#include "core/exchange/workbook.h"
#include "core/loader/installsequence.h"
#include "core/model/datafilecheck.h"
#include "core/repeater/repeatercsv.h"
#include "repeaterfixture.h"
#include "specialfiles.h"

#include <QElapsedTimer>
#include <functional>

using SpecialFiles = RepeaterDocumentTest;

TEST_F(SpecialFiles, EveryReaderRefusesThemAtOnceAndChangesNothing)
{
    NewDocument();
    g_RepeaterData.SetSerialNumber(QStringLiteral("before"));
    const QString document = DocumentText();
    struct Reader {
        const char* what;
        std::function<bool(const QString&)> refuses;
    };
    const Reader readers[] = {
        {"repeater File > Import",
         [&](const QString& path) {
             return ImportRepeaterCsv(path) == RepeaterCsvStatus::Unreadable && DocumentText() == document;
         }},
        {"spreadsheet sheet",
         [](const QString& path) {
             workbook::Sheet sheet;
             return workbook::ReadSheet(path, QStringLiteral("Channels"), sheet) ==
                        workbook::ReadStatus::Unreadable &&
                    sheet.rows.isEmpty();
         }},
        {"spreadsheet names", [](const QString& path) { return workbook::SheetNames(path).isEmpty(); }},
        {"board configuration test", [](const QString& path) { return !olvy::isUtf16File(path); }},
        {"board configuration conversion",
         [](const QString& path) {
             QString error;
             return !olvy::convertUtf16ConfigToGbk(path, &error) && !error.isEmpty();
         }},
        {"data file File > Open",
         [](const QString& path) { return CheckDataFile(path) == DataFileCheck::NotRegular; }},
    };
    const std::vector<SpecialFile> files = MakeSpecialFiles(m_dir.path(), QStringLiteral(".csv"));
    ASSERT_EQ(files.size(), 3u);
    for (const SpecialFile& file : files) {
        const QString kind = KindOf(file.path);
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(reader.what) + " / " + file.what);
            const PipeRescue rescue(files.front().path);
            QElapsedTimer clock;
            clock.start();
            EXPECT_TRUE(reader.refuses(file.path));
            // A reader that went on would wait on the pipe, or read the device without end.
            ASSERT_LT(clock.elapsed(), 1000);
            EXPECT_EQ(KindOf(file.path), kind);
        }
    }
}
