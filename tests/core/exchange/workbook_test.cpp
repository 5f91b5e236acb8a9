// The workbook layer against itself and against other spreadsheet writers and readers (the
// python3 spreadsheet modules and xlsx2csv of scripts/setup.sh).
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <cctype>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/base/atomicfile.h"
#include "core/exchange/workbook.h"
#include "exchangetestutil.h"
#include "testpaths.h"

using workbook::ReadStatus;
using workbook::Sheet;

namespace {

QString Cells(const QStringList& cells)
{
    return cells.join(u'|');
}

// An .xls input the fuzzer found, written to path as the reader takes it (the fuzzer's first byte
// picked the table kind); false where the fixture cannot be read.
bool WriteFoundXls(const char* found, const QString& path)
{
    QFile file(TestFixturesDir() + QStringLiteral("/fuzz/xlssheet_fuzz/") + QLatin1String(found));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    WriteBytes(path, file.readAll().mid(1));
    return true;
}

} // namespace

TEST(Workbook, SheetNamesAreSanitisedAlikeBothWays)
{
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("Digital channels"), QStringLiteral("Digital channels")},
        {QStringLiteral("a[b]c:d*e?f/g\\h"), QStringLiteral("a_b_c_d_e_f_g_h")},
        {QStringLiteral("'quoted'"), QStringLiteral("quoted")},
        {QStringLiteral(""), QStringLiteral("Sheet1")},
        {QString(40, u'x'), QString(31, u'x')},
        {QStringLiteral("数字信道"), QStringLiteral("数字信道")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workbook::SheetName(c.in), c.out) << c.in.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.xlsx"));
    const QString odd = QStringLiteral("T3/PDT:contacts [1]*? and a long tail");
    ASSERT_TRUE(workbook::WriteSheet(path, odd, {QStringLiteral("No")}, {{QStringLiteral("1")}}));
    EXPECT_EQ(workbook::SheetNames(path), QStringList{workbook::SheetName(odd)});
    Sheet sheet;
    ASSERT_EQ(workbook::ReadSheet(path, odd, sheet), ReadStatus::Ok);
    EXPECT_EQ(sheet.rows.size(), 1);
}

TEST(Workbook, TextsThatBrokeStatementsRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xlsx"));
    const QStringList header{QStringLiteral("No"), QStringLiteral("Name"), QStringLiteral("Name"),
                             QStringLiteral("")};
    const QList<QStringList> rows{
        {QStringLiteral("1"), QStringLiteral("it's"), QStringLiteral("say \"hi\"")},
        {QStringLiteral("2"), QStringLiteral("a\",;.?\"b"), QStringLiteral("x]y[z")},
        {QStringLiteral("3"), QStringLiteral("信道一"), QString(255, u'字')},
        {QStringLiteral("4"), QStringLiteral(" spaced "), QStringLiteral("<&>")},
    };
    ASSERT_TRUE(workbook::WriteSheet(path, QStringLiteral("S"), header, rows));
    Sheet sheet;
    ASSERT_EQ(workbook::ReadSheet(path, QStringLiteral("S"), sheet), ReadStatus::Ok);
    // Equal titles are kept; the empty last title is not a column.
    EXPECT_EQ(sheet.header, header.mid(0, 3));
    ASSERT_EQ(sheet.rows.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(sheet.rows[i], rows[i]);
}

TEST(Workbook, ReadFailuresSayWhat)
{
    QTemporaryDir dir;
    Sheet sheet;
    EXPECT_EQ(workbook::ReadSheet(dir.filePath(QStringLiteral("missing.xlsx")), QStringLiteral("S"), sheet),
              ReadStatus::Unreadable);
    const QString text = dir.filePath(QStringLiteral("text.xls"));
    WriteBytes(text, "No\tName\r\n1\tA\r\n");
    EXPECT_EQ(workbook::ReadSheet(text, QStringLiteral("S"), sheet), ReadStatus::NotAWorkbook);
    const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
    WriteBytes(broken, QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x'));
    EXPECT_EQ(workbook::ReadSheet(broken, QStringLiteral("S"), sheet), ReadStatus::NotAWorkbook);
    const QString good = dir.filePath(QStringLiteral("good.xlsx"));
    ASSERT_TRUE(workbook::WriteSheet(good, QStringLiteral("Here"), {QStringLiteral("No")}, {}));
    EXPECT_EQ(workbook::ReadSheet(good, QStringLiteral("Elsewhere"), sheet), ReadStatus::NoSheet);
    ASSERT_EQ(workbook::ReadSheet(good, QStringLiteral("here"), sheet), ReadStatus::Ok);
    EXPECT_EQ(sheet.header, QStringList{QStringLiteral("No")});
    EXPECT_TRUE(sheet.rows.isEmpty());
}

// A workbook is saved through the checked writer: a named pipe of the chosen name is refused
// without waiting for a reader and stays a pipe, and a failure keeps the old file.
TEST(Workbook, WriteFailureLeavesTheOldFile)
{
    QTemporaryDir dir;
    olvy::SaveError error;
    EXPECT_FALSE(workbook::WriteSheet(dir.filePath(QStringLiteral("no/such/folder/x.xlsx")),
                                      QStringLiteral("S"), {QStringLiteral("No")}, {}, &error));
    EXPECT_FALSE(error.reason.isEmpty());
    const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
    WriteBytes(path, "old");
    QList<QStringList> wide{QStringList(300, QStringLiteral("x"))};
    EXPECT_FALSE(workbook::WriteSheet(path, QStringLiteral("S"), {QStringLiteral("No")}, wide, &error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));

    const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe.xlsx")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    EXPECT_FALSE(workbook::WriteSheet(QFile::decodeName(pipe), QStringLiteral("S"), {QStringLiteral("No")},
                                      {}, &error));
    EXPECT_EQ(error.reason, QStringLiteral("not a regular file"));
    struct stat info {};
    ASSERT_EQ(::lstat(pipe.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(Workbook, ForeignXlsxIsRead)
{
    NEED_PYTHON_MODULE("openpyxl");
    NEED_PYTHON_MODULE("xlsxwriter");
    QTemporaryDir dir;
    // openpyxl writes inline strings, numbers, booleans, a gap row and a cell far to the right.
    const QString a = dir.filePath(QStringLiteral("a.xlsx"));
    RunPython(QStringLiteral("import sys, openpyxl\n"
                             "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'First'\n"
                             "wb.create_sheet('数字信道')\n"
                             "ws = wb['数字信道']\n"
                             "ws.append(['No', 'Name', 'Freq', 'On'])\n"
                             "ws.append([1, '信道', 438.5, True])\n"
                             "ws.append([])\n"
                             "ws.append([2, \"it's\", 1234567890123, False])\n"
                             "ws['IV5'] = 'far'; ws['IW5'] = 'beyond'\n"
                             "wb.save(sys.argv[1])\n"),
              {a});
    Sheet sheet;
    ASSERT_EQ(workbook::ReadSheet(a, QStringLiteral("数字信道"), sheet), ReadStatus::Ok);
    EXPECT_EQ(Cells(sheet.header), QStringLiteral("No|Name|Freq|On"));
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(Cells(sheet.rows[0]), QStringLiteral("1|信道|438.5|TRUE"));
    EXPECT_EQ(Cells(sheet.rows[1]), QStringLiteral("2|it's|1234567890123|FALSE"));
    EXPECT_EQ(sheet.rows[2].size(), 256);
    EXPECT_EQ(sheet.rows[2].last(), QStringLiteral("far"));

    // xlsxwriter writes shared strings, rich runs and a formula with its cached text.
    const QString b = dir.filePath(QStringLiteral("b.xlsx"));
    RunPython(QStringLiteral(
                  "import sys, xlsxwriter\n"
                  "wb = xlsxwriter.Workbook(sys.argv[1]); ws = wb.add_worksheet('Item')\n"
                  "bold = wb.add_format({'bold': True})\n"
                  "ws.write_row(0, 0, ['No', 'File'])\n"
                  "ws.write_number(1, 0, 1); ws.write_rich_string(1, 1, 'ab', bold, 'cd', 'ef')\n"
                  "ws.write_number(2, 0, 0.1); ws.write_formula(2, 1, '=\"x\"&\"y\"', None, 'xy')\n"
                  "two = wb.add_format({'num_format': '0.00'}); whole = wb.add_format({'num_format': '0'})\n"
                  "ws.write_number(3, 0, 12.5, two); ws.write_number(3, 1, 400.0125, whole)\n"
                  "wb.close()\n"),
              {b});
    ASSERT_EQ(workbook::ReadSheet(b, QStringLiteral("Item"), sheet), ReadStatus::Ok);
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(Cells(sheet.rows[0]), QStringLiteral("1|abcdef"));
    EXPECT_EQ(Cells(sheet.rows[1]), QStringLiteral("0.1|xy"));
    // A number reads as its fixed-decimal format shows it, unless that format rounds it away.
    EXPECT_EQ(Cells(sheet.rows[2]), QStringLiteral("12.50|400.0125"));
}

// Texts that read as plain numbers are written as numbers and read back as the same texts; texts
// that only look alike (a leading zero or plus, an exponent, more digits than a number keeps)
// stay texts, and read back as written too.
TEST(Workbook, NumbersAndNumberLikeTextsReadBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.xlsx"));
    const QStringList cells{"0",
                            "7",
                            "-12",
                            "16777215",
                            "400.012500",
                            "67.0",
                            "12.5",
                            "0.000005",
                            "007",
                            "+5",
                            "1e5",
                            "-0",
                            "-0.0",
                            "1234567890123456",
                            "123456789012345",
                            "4.",
                            ".5",
                            " 5",
                            "5 ",
                            "0571-8888"};
    ASSERT_TRUE(workbook::WriteSheet(path, QStringLiteral("S"), {QStringLiteral("No")}, {cells}));
    Sheet sheet;
    ASSERT_EQ(workbook::ReadSheet(path, QStringLiteral("S"), sheet), ReadStatus::Ok);
    ASSERT_EQ(sheet.rows.size(), 1);
    EXPECT_EQ(sheet.rows[0], cells);
}

TEST(Workbook, LegacyXlsIsRead)
{
    NEED_PYTHON_MODULE("xlwt");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.xls"));
    RunPython(QStringLiteral("import sys, xlwt\n"
                             "wb = xlwt.Workbook(); wb.add_sheet('Other')\n"
                             "ws = wb.add_sheet('Item')\n"
                             "for c, v in enumerate(['No', 'File', 'Size']): ws.write(0, c, v)\n"
                             "ws.write(1, 0, 1); ws.write(1, 1, '固件.bin'); ws.write(1, 2, 2.5)\n"
                             "ws.write(3, 0, 3); ws.write(3, 1, \"q'\\\"\")\n"
                             "wb.save(sys.argv[1])\n"),
              {path});
    EXPECT_EQ(workbook::SheetNames(path), (QStringList{QStringLiteral("Other"), QStringLiteral("Item")}));
    Sheet sheet;
    ASSERT_EQ(workbook::ReadSheet(path, QStringLiteral("Item"), sheet), ReadStatus::Ok);
    EXPECT_EQ(Cells(sheet.header), QStringLiteral("No|File|Size"));
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(Cells(sheet.rows[0]), QStringLiteral("1|固件.bin|2.5"));
    EXPECT_EQ(Cells(sheet.rows[1]), QStringLiteral("3|q'\"|"));
    // The same file named .xlsx is still read by its contents, and an .xls holding a zip too.
    const QString renamed = dir.filePath(QStringLiteral("old.xlsx"));
    ASSERT_TRUE(QFile::copy(path, renamed));
    ASSERT_EQ(workbook::ReadSheet(renamed, QStringLiteral("Item"), sheet), ReadStatus::Ok);
    const QString zipped = dir.filePath(QStringLiteral("zip.xls"));
    ASSERT_TRUE(workbook::WriteSheet(zipped, QStringLiteral("Item"), {QStringLiteral("No")},
                                     {{QStringLiteral("7")}}));
    ASSERT_EQ(workbook::ReadSheet(zipped, QStringLiteral("Item"), sheet), ReadStatus::Ok);
    EXPECT_EQ(sheet.rows.value(0).value(0), QStringLiteral("7"));
}

TEST(Workbook, LegacyXlsWithADirectoryNamePastItsFieldIsRefused)
{
    // An input the fuzzer found: a directory entry whose name length (32768) exceeds its 64-byte
    // field, which the .xls reader would read past.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.xls"));
    ASSERT_TRUE(WriteFoundXls("directory-name-past-its-field", path));
    Sheet sheet;
    EXPECT_EQ(workbook::ReadSheet(path, QStringLiteral("Item"), sheet), ReadStatus::NotAWorkbook);
    EXPECT_TRUE(workbook::SheetNames(path).isEmpty());
}

// An input the fuzzer found: text lengths that run past their record, which make the .xls
// library read before a buffer in the reader child. The child's end is expected: the read is
// refused, and nothing is written where the program reports its own faults.
TEST(Workbook, LegacyXlsThatEndsTheReaderIsRefusedWithoutAReport)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.xls"));
    ASSERT_TRUE(WriteFoundXls("string-length-past-its-record", path));
    const QString errors = dir.filePath(QStringLiteral("stderr"));
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    const int into = ::open(QFile::encodeName(errors).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(into, 0);
    ::dup2(into, STDERR_FILENO);
    ::close(into);
    Sheet sheet;
    const ReadStatus status = workbook::ReadSheet(path, QStringLiteral("Item"), sheet);
    const QStringList names = workbook::SheetNames(path);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature) && __has_feature(address_sanitizer)
    // Only the sanitizer sees the overread; without it the library reads whatever lies there.
    EXPECT_EQ(status, ReadStatus::NotAWorkbook);
    EXPECT_TRUE(names.isEmpty());
#endif
    QFile written(errors);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().left(300).toStdString(), "");
}

// The reader child ends at its first sanitizer report, unsymbolized and without a leak check,
// whatever the caller's own settings: symbolizing took seconds per file on a busy machine.
TEST(Workbook, TheXlsReaderChildEndsAtItsFirstReport)
{
    const auto flags = [](const QByteArrayList& environment, const QByteArray& name) {
        QHash<QByteArray, QByteArray> last;
        for (const QByteArray& entry : environment)
            if (entry.startsWith(QByteArray(name + "=")))
                for (const QByteArray& flag : entry.mid(name.size() + 1).split(':'))
                    if (const qsizetype eq = flag.indexOf('='); eq > 0)
                        last[flag.left(eq)] = flag.mid(eq + 1);
        return last;
    };
    const QByteArrayList callers[] = {
        {"PATH=/usr/bin", "ASAN_OPTIONS=symbolize=1:abort_on_error=1:detect_leaks=1:halt_on_error=0",
         "UBSAN_OPTIONS=print_stacktrace=1:symbolize=1"},
        {"PATH=/usr/bin", "ASAN_OPTIONS="},
        {"PATH=/usr/bin"},
    };
    for (const QByteArrayList& caller : callers) {
        SCOPED_TRACE(caller.join(' ').toStdString());
        const QByteArrayList child = workbook::XlsReaderEnvironment(caller);
        EXPECT_TRUE(child.contains("PATH=/usr/bin"));
        const auto asan = flags(child, "ASAN_OPTIONS");
        EXPECT_EQ(asan.value("symbolize").toStdString(), "0");
        EXPECT_EQ(asan.value("halt_on_error").toStdString(), "1");
        EXPECT_EQ(asan.value("abort_on_error").toStdString(), "0");
        EXPECT_EQ(asan.value("detect_leaks").toStdString(), "0");
        const auto ubsan = flags(child, "UBSAN_OPTIONS");
        EXPECT_EQ(ubsan.value("symbolize").toStdString(), "0");
        EXPECT_EQ(ubsan.value("print_stacktrace").toStdString(), "0");
        EXPECT_EQ(ubsan.value("halt_on_error").toStdString(), "1");
    }
}

// The reader child is a program started anew under its own name, not a copy of the caller: a copy
// would run the library with whatever locks the caller's other threads held. Its name is seen in
// its command line while it starts up; a copy carries the caller's all its life.
TEST(Workbook, TheXlsReaderChildIsAProgramStartedAnew)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("read.xls"));
    ASSERT_TRUE(WriteFoundXls("string-length-past-its-record", path));
    const auto readSmall = [](const QByteArray& file) {
        char buffer[4096];
        const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = fd < 0 ? -1 : ::read(fd, buffer, sizeof buffer);
        if (fd >= 0)
            ::close(fd);
        return n > 0 ? QByteArray(buffer, n) : QByteArray();
    };
    // This process as /proc numbers it, which in another PID namespace is not getpid().
    char selfLink[32] = {};
    ASSERT_GT(::readlink("/proc/self", selfLink, sizeof selfLink - 1), 0);
    const QByteArray self(selfLink);
    // The child lives a fraction of a second: /proc is read with plain system calls, a scan far
    // quicker than that life on busy cores.
    const auto children = [&] {
        QByteArrayList pids;
        DIR* proc = ::opendir("/proc");
        while (const dirent* entry = proc ? ::readdir(proc) : nullptr) {
            const QByteArray pid(entry->d_name);
            if (!std::isdigit(static_cast<unsigned char>(pid.front())))
                continue;
            const QByteArray line = readSmall("/proc/" + pid + "/stat");
            // After the name in parentheses: the state, then the parent.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1] == self)
                pids.append(pid);
        }
        if (proc)
            ::closedir(proc);
        return pids;
    };
    QSet<QByteArray> seen;
    const QDeadlineTimer bound(30000);
    while (!seen.contains("olvy-xls-reader") && !bound.hasExpired()) {
        std::atomic<bool> done{false};
        std::thread reader([&] {
            Sheet sheet;
            workbook::ReadSheet(path, QStringLiteral("Item"), sheet);
            done = true;
        });
        while (!done) {
            // A child is watched until it ends: a fresh start takes its name only once exec'd.
            for (const QByteArray& pid : children()) {
                QByteArray name;
                do {
                    name = readSmall("/proc/" + pid + "/cmdline").split('\0').value(0);
                    seen.insert(name);
                } while (!name.isEmpty() && name != "olvy-xls-reader" && !done);
            }
        }
        reader.join();
    }
    seen.remove(QByteArray());
    EXPECT_TRUE(seen.contains("olvy-xls-reader"))
        << QByteArrayList(seen.begin(), seen.end()).join(' ').toStdString();
}

TEST(Workbook, OurXlsxIsReadByOthers)
{
    NEED_PYTHON_MODULE("openpyxl");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.xlsx"));
    ASSERT_TRUE(workbook::WriteSheet(path, QStringLiteral("模拟信道"),
                                     {QStringLiteral("No"), QStringLiteral("Name"), QStringLiteral("3.37")},
                                     {{QStringLiteral("1"), QStringLiteral("it's \"A\"")}}));
    const QString out =
        RunPython(QStringLiteral("import sys, openpyxl\n"
                                 "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                 "ws = wb.worksheets[0]\n"
                                 "print(ws.title)\n"
                                 "print('|'.join(c.value for c in ws[1]))\n"
                                 "print(ws['B2'].data_type, ws['B2'].value, ws['A2'].data_type)\n"),
                  {path});
    EXPECT_EQ(out, QStringLiteral("模拟信道\nNo|Name|3.37\ns it's \"A\" n\n")) << "a number is a number";
    const QString xlsx2csv = QStandardPaths::findExecutable(QStringLiteral("xlsx2csv"));
    if (xlsx2csv.isEmpty())
        GTEST_SKIP() << "no xlsx2csv";
    QProcess p;
    p.start(xlsx2csv, {path});
    ASSERT_TRUE(p.waitForFinished(kChildStateMs));
    EXPECT_EQ(
        QString::fromUtf8(p.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
        QStringLiteral("No,Name,3.37\n1,\"it's \"\"A\"\"\",\n"));
}

TEST(Workbook, HostileArchivesAreBounded)
{
    NEED_PYTHON();
    QTemporaryDir dir;
    // A sheet entry that unpacks to far more than any sheet: refused, not held in memory.
    const QString bomb = dir.filePath(QStringLiteral("bomb.xlsx"));
    RunPython(
        QStringLiteral("import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                       "z.writestr('xl/workbook.xml', '<workbook xmlns:r=\"http://schemas.openxmlformats.org/"
                       "officeDocument/2006/relationships\"><sheets><sheet name=\"S\" r:id=\"rId1\"/>"
                       "</sheets></workbook>')\n"
                       "z.writestr('xl/_rels/workbook.xml.rels', '<Relationships><Relationship Id=\"rId1\" "
                       "Target=\"worksheets/sheet1.xml\"/></Relationships>')\n"
                       "z.writestr('xl/worksheets/sheet1.xml', ' ' * (65 * 1024 * 1024))\n"
                       "z.close()\n"),
        {bomb});
    Sheet sheet;
    EXPECT_EQ(workbook::ReadSheet(bomb, QStringLiteral("S"), sheet), ReadStatus::TooLarge);
}
