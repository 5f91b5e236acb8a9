#include "core/exchange/workbook.h"

#include "core/base/atomicfile.h"
#include "core/base/files.h"
#include "platform/regularfile.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <freexl.h>
#include <memory>
#include <minizip/unzip.h>
#include <type_traits>
#include <xlsxwriter.h>

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace workbook {

namespace {

// An archive of more entries, or an entry larger than this, is no sheet this program wrote or
// can use: a 65536 x 256 sheet of short texts stays far below it.
constexpr int MAX_ZIP_ENTRIES = 4096;
constexpr qint64 MAX_ENTRY_BYTES = 64LL * 1024 * 1024;

QString numberText(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    return QString::number(v, 'g', 15);
}

// A number as a fixed-decimal format of its cell shows it, where that writing still reads as the
// same number (a format that rounds the value away is not taken for its text).
QString numberText(double v, int decimals)
{
    if (decimals >= 0 && std::isfinite(v)) {
        const QString shown = QString::number(v, 'f', decimals);
        // Never a zero with a minus: the writer writes no such number.
        if (shown.toDouble() == v && !(v == 0 && shown.startsWith(u'-')))
            return shown;
    }
    return numberText(v);
}

// The decimals of a plain fixed-decimal number format ("0", "0.00", "0.000000"); -1 for any other.
int fixedDecimals(QStringView code)
{
    if (!code.startsWith(u'0'))
        return -1;
    if (code.size() == 1)
        return 0;
    if (code.size() < 3 || code[1] != u'.')
        return -1;
    for (QChar c : code.mid(2))
        if (c != u'0')
            return -1;
    return int(code.size() - 2);
}

// For each cell style of the workbook (the s attribute of a cell), the decimals its number format
// shows when it is a plain fixed-decimal one, else -1.
QList<int> styleDecimals(const QByteArray& xml)
{
    QHash<int, int> formats{{1, 0}, {2, 2}}; // the built-in "0" and "0.00"
    QList<int> styles;
    QXmlStreamReader r(xml);
    bool inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement() && r.name() == u"cellXfs")
            inCellXfs = false;
        if (!r.isStartElement())
            continue;
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == u"numFmt") {
            const int id = a.value(QStringLiteral("numFmtId")).toInt();
            const int decimals = fixedDecimals(a.value(QStringLiteral("formatCode")));
            if (decimals >= 0)
                formats.insert(id, decimals);
            else
                formats.remove(id);
        } else if (r.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && r.name() == u"xf" && styles.size() < 65536) {
            styles.append(formats.value(a.value(QStringLiteral("numFmtId")).toInt(), -1));
        }
    }
    return styles;
}

// "AB12" -> column 27 (0-based), row 11 (0-based); false when it is no cell reference.
bool parseCellRef(QStringView ref, int& row, int& col)
{
    int i = 0;
    long c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > 100000)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const long r = ref.mid(i).toLong(&ok);
    if (!ok || r < 1)
        return false;
    row = r > MAX_ROWS * 2L ? MAX_ROWS * 2 : int(r - 1);
    col = int(c - 1);
    return true;
}

// Rows of cells keyed by 0-based row number, into the sheet's shape.
// Only the first `columns` columns are kept, so a row with no cell inside them takes no memory.
class CellGrid {
public:
    explicit CellGrid(int columns) : m_columns(std::clamp(columns, 1, MAX_COLUMNS)) {}

    void Set(int row, int col, const QString& text)
    {
        if (row < 0 || row >= MAX_ROWS || col < 0 || col >= m_columns || text.isEmpty())
            return;
        QStringList& cells = m_rows[row];
        while (cells.size() <= col)
            cells.append(QString());
        cells[col] = text;
    }

    Sheet Take()
    {
        Sheet sheet;
        QList<int> keys = m_rows.keys();
        std::sort(keys.begin(), keys.end());
        for (const int key : keys) {
            if (key == 0)
                sheet.header = m_rows.value(key);
            else
                sheet.rows.append(m_rows.value(key));
        }
        while (!sheet.header.isEmpty() && sheet.header.last().isEmpty())
            sheet.header.removeLast();
        for (QStringList& row : sheet.rows)
            while (row.size() < sheet.header.size())
                row.append(QString());
        return sheet;
    }

private:
    int m_columns;
    QHash<int, QStringList> m_rows;
};

// ---- .xlsx ----

struct ZipCloser {
    void operator()(void* zf) const { unzClose(static_cast<unzFile>(zf)); }
};

class XlsxArchive {
public:
    explicit XlsxArchive(const QString& path) : m_zip(unzOpen64(QFile::encodeName(path).constData()))
    {
        if (!m_zip)
            return;
        unz_global_info64 info{};
        m_ok = unzGetGlobalInfo64(m_zip.get(), &info) == UNZ_OK && info.number_entry <= MAX_ZIP_ENTRIES;
    }
    bool IsOpen() const { return m_ok; }
    bool TooLarge() const { return m_tooLarge; }

    // The unpacked entry; false when it is missing, damaged or too large.
    bool Read(const QString& name, QByteArray& out)
    {
        out.clear();
        if (!m_ok || unzLocateFile(m_zip.get(), name.toUtf8().constData(), 1) != UNZ_OK)
            return false;
        unz_file_info64 fi{};
        if (unzGetCurrentFileInfo64(m_zip.get(), &fi, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        if (fi.uncompressed_size > quint64(MAX_ENTRY_BYTES)) {
            m_tooLarge = true;
            return false;
        }
        if (unzOpenCurrentFile(m_zip.get()) != UNZ_OK)
            return false;
        char buffer[65536];
        bool ok = true;
        for (;;) {
            const int n = unzReadCurrentFile(m_zip.get(), buffer, sizeof buffer);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            // The size in the header may lie; the bound holds for what is really unpacked.
            if (out.size() + n > MAX_ENTRY_BYTES) {
                m_tooLarge = true;
                ok = false;
                break;
            }
            out.append(buffer, n);
        }
        if (unzCloseCurrentFile(m_zip.get()) != UNZ_OK)
            ok = false;
        return ok;
    }

private:
    std::unique_ptr<void, ZipCloser> m_zip;
    bool m_ok = false;
    bool m_tooLarge = false;
};

struct SheetEntry {
    QString name;
    QString relId;
};

QList<SheetEntry> workbookSheets(const QByteArray& xml)
{
    QList<SheetEntry> sheets;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != u"sheet")
            continue;
        SheetEntry e;
        for (const QXmlStreamAttribute& a : r.attributes()) {
            if (a.name() == u"name")
                e.name = a.value().toString();
            else if (a.name() == u"id" && a.namespaceUri().endsWith(u"relationships"))
                e.relId = a.value().toString();
        }
        sheets.append(e);
    }
    return sheets;
}

// Relationship id -> archive path of its target, resolved against the folder "xl/".
QHash<QString, QString> workbookTargets(const QByteArray& xml)
{
    QHash<QString, QString> targets;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = r.attributes();
        QString target = a.value(QStringLiteral("Target")).toString();
        if (target.startsWith(u'/'))
            target = target.mid(1);
        else
            target = QStringLiteral("xl/") + target;
        targets.insert(a.value(QStringLiteral("Id")).toString(), target);
    }
    return targets;
}

// Texts carry characters XML cannot hold as "_xHHHH_" (a CR is "_x000D_"; "_x005F_" escapes the
// underscore of a literal "_x...").
QString unescapeText(const QString& text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out.append(QChar(code));
                i += 7;
                continue;
            }
        }
        out.append(text[i++]);
    }
    return out;
}

// The text of every <t> of r's current element, phonetic runs left out.
QString elementText(QXmlStreamReader& r)
{
    QString text;
    int depth = 1;
    int phonetic = 0;
    while (depth > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (r.name() == u"rPh")
                ++phonetic;
            else if (r.name() == u"t" && phonetic == 0) {
                text += r.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
        } else if (r.isEndElement()) {
            --depth;
            if (r.name() == u"rPh")
                --phonetic;
        }
    }
    return unescapeText(text);
}

QStringList sharedStrings(const QByteArray& xml)
{
    QStringList strings;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si")
            strings.append(elementText(r));
    }
    return strings;
}

bool readSheetXml(const QByteArray& xml, const QStringList& shared, const QList<int>& decimals,
                  CellGrid& grid)
{
    QXmlStreamReader r(xml);
    int row = -1;
    int col = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == u"row") {
            bool ok = false;
            const long n = r.attributes().value(QStringLiteral("r")).toLong(&ok);
            row = ok && n >= 1 ? int(std::min<long>(n - 1, MAX_ROWS)) : row + 1;
            col = -1;
            continue;
        }
        if (r.name() != u"c")
            continue;
        const QXmlStreamAttributes a = r.attributes();
        int cellRow = row;
        int cellCol = col + 1;
        if (a.hasAttribute(QStringLiteral("r")))
            parseCellRef(a.value(QStringLiteral("r")), cellRow, cellCol);
        col = cellCol;
        const QString type = a.value(QStringLiteral("t")).toString();
        QString value;
        QString inlineText;
        bool hasInline = false;
        int depth = 1;
        while (depth > 0 && !r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                if (r.name() == u"v")
                    value = r.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (r.name() == u"is") {
                    inlineText = elementText(r);
                    hasInline = true;
                } else
                    ++depth;
            } else if (r.isEndElement())
                --depth;
        }
        QString text;
        if (type == u"s") {
            // A text the workbook does not hold (no shared-strings part, or a bad index) would
            // read as an empty cell: such a workbook cannot be read as it was written.
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            if (!ok || index < 0 || index >= shared.size())
                return false;
            text = shared[index];
        } else if (type == u"inlineStr")
            text = hasInline ? inlineText : value;
        else if (type == u"b")
            text = value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        else if (type == u"str")
            text = unescapeText(value);
        else if (type == u"e" || type == u"d")
            text = value;
        else if (!value.isEmpty()) {
            bool ok = false;
            const double d = value.trimmed().toDouble(&ok);
            const int style = a.value(QStringLiteral("s")).toInt();
            text = ok ? numberText(d, decimals.value(style, -1)) : value;
        }
        grid.Set(cellRow, cellCol, text);
    }
    return !r.hasError();
}

ReadStatus readXlsx(const QString& path, const QString& wanted, int columns, Sheet* out, QStringList* names)
{
    XlsxArchive zip(path);
    if (!zip.IsOpen())
        return ReadStatus::NotAWorkbook;
    QByteArray xml;
    if (!zip.Read(QStringLiteral("xl/workbook.xml"), xml))
        return zip.TooLarge() ? ReadStatus::TooLarge : ReadStatus::NotAWorkbook;
    const QList<SheetEntry> sheets = workbookSheets(xml);
    if (names) {
        for (const SheetEntry& e : sheets)
            names->append(e.name);
        return ReadStatus::Ok;
    }
    const SheetEntry* found = nullptr;
    for (const SheetEntry& e : sheets)
        if (e.name == wanted) {
            found = &e;
            break;
        }
    if (!found)
        for (const SheetEntry& e : sheets)
            if (e.name.compare(wanted, Qt::CaseInsensitive) == 0) {
                found = &e;
                break;
            }
    if (!found)
        return ReadStatus::NoSheet;
    if (!zip.Read(QStringLiteral("xl/_rels/workbook.xml.rels"), xml))
        return zip.TooLarge() ? ReadStatus::TooLarge : ReadStatus::NotAWorkbook;
    const QString target = workbookTargets(xml).value(found->relId);
    if (target.isEmpty())
        return ReadStatus::NotAWorkbook;
    QStringList shared;
    if (zip.Read(QStringLiteral("xl/sharedStrings.xml"), xml))
        shared = sharedStrings(xml);
    else if (zip.TooLarge())
        return ReadStatus::TooLarge;
    // A number reads as its cell shows it where the format shows fixed decimals: a frequency
    // written as 400.012500 reads so, as the file declares it.
    QList<int> decimals;
    if (zip.Read(QStringLiteral("xl/styles.xml"), xml))
        decimals = styleDecimals(xml);
    else if (zip.TooLarge())
        return ReadStatus::TooLarge;
    if (!zip.Read(target, xml))
        return zip.TooLarge() ? ReadStatus::TooLarge : ReadStatus::NotAWorkbook;
    CellGrid grid(columns);
    if (!readSheetXml(xml, shared, decimals, grid))
        return ReadStatus::NotAWorkbook;
    *out = grid.Take();
    return ReadStatus::Ok;
}

// ---- .xls ----

struct XlsCloser {
    void operator()(const void* h) const { freexl_close(h); }
};

// The directory of a compound document: every entry's name length within its 64-byte field. The
// .xls reader trusts that length and reads past the field (up to 64 KiB of its stack) when it is
// larger. Sectors the chains name outside the file end the walk: the reader refuses those itself.
bool compoundDirectorySound(const QByteArray& file)
{
    const auto u16 = [&](qsizetype at) { return quint16(quint8(file[at]) | quint8(file[at + 1]) << 8); };
    const auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    if (file.size() < 512)
        return false;
    const int shift = u16(0x1E);
    if (shift != 9 && shift != 12)
        return false;
    const qsizetype sectorSize = qsizetype(1) << shift;
    const qsizetype sectors = file.size() / sectorSize; // the header takes the first
    const auto offsetOf = [&](quint32 sector) {
        return sector + 1 < quint64(sectors) ? (sector + 1) * sectorSize : -1;
    };
    // The allocation table's sectors: 109 in the header, the rest in a chain of their own.
    QList<quint32> table;
    for (int i = 0; i < 109; ++i)
        table.append(u32(0x4C + 4 * i));
    quint32 next = u32(0x44);
    for (qsizetype hops = 0; next < 0xFFFFFFFA && hops < sectors; ++hops) {
        const qsizetype at = offsetOf(next);
        if (at < 0)
            break;
        for (qsizetype i = 0; i + 4 < sectorSize; i += 4)
            table.append(u32(at + i));
        next = u32(at + sectorSize - 4);
    }
    const auto nextOf = [&](quint32 sector) -> quint32 {
        const qsizetype perSector = sectorSize / 4;
        const qsizetype index = qsizetype(sector) / perSector;
        const qsizetype at = index < table.size() ? offsetOf(table[index]) : -1;
        return at < 0 ? 0xFFFFFFFE : u32(at + (qsizetype(sector) % perSector) * 4);
    };
    quint32 sector = u32(0x30);
    for (qsizetype hops = 0; sector < 0xFFFFFFFA && hops < sectors; ++hops) {
        const qsizetype at = offsetOf(sector);
        if (at < 0)
            break;
        for (qsizetype entry = at; entry + 128 <= at + sectorSize; entry += 128)
            if (u16(entry + 0x40) > 64)
                return false;
        sector = nextOf(sector);
    }
    return true;
}

ReadStatus readXlsHere(const QString& path, const QString& wanted, int columns, Sheet* out,
                       QStringList* names)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    std::unique_ptr<const void, XlsCloser> guard(handle);
    if (opened != FREEXL_OK || !handle)
        return ReadStatus::NotAWorkbook;
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return ReadStatus::NotAWorkbook;
    QStringList all;
    for (unsigned int i = 0; i < count && i < MAX_ZIP_ENTRIES; ++i) {
        const char* name = nullptr;
        all.append(freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) == FREEXL_OK &&
                           name
                       ? QString::fromUtf8(name)
                       : QString());
    }
    if (names) {
        *names = all;
        return ReadStatus::Ok;
    }
    int index = all.indexOf(wanted);
    if (index < 0)
        for (int i = 0; i < all.size() && index < 0; ++i)
            if (all[i].compare(wanted, Qt::CaseInsensitive) == 0)
                index = i;
    if (index < 0)
        return ReadStatus::NoSheet;
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK)
        return ReadStatus::NotAWorkbook;
    unsigned int rows = 0;
    unsigned short width = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &width) != FREEXL_OK)
        return ReadStatus::NotAWorkbook;
    CellGrid grid(columns);
    for (unsigned int r = 0; r < rows && r < unsigned(MAX_ROWS); ++r)
        for (unsigned int c = 0; c < width && c < unsigned(columns); ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(handle, r, static_cast<unsigned short>(c), &v) != FREEXL_OK)
                continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
                break;
            default:
                break;
            }
            grid.Set(int(r), int(c), text);
        }
    *out = grid.Take();
    return ReadStatus::Ok;
}

// The child's answer: the status, the sheet and the sheet names, on the pipe at fd.
int writeXlsRead(int fd, const QString& path, const QString& wanted, int columns, bool names)
{
    Sheet sheet;
    QStringList list;
    const ReadStatus status = readXlsHere(path, wanted, columns, &sheet, names ? &list : nullptr);
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << quint8(status) << sheet.header << sheet.rows << list;
    }
    return olvy::writeAll(fd, bytes) ? 0 : 1;
}

constexpr char kXlsReaderName[] = "olvy-xls-reader";

// The reader child is this program started again under that name. glibc hands the arguments to
// the constructors; the first priority a program may use runs it before the program's own
// start-up, which the child has no use for, and it ends without exit handlers.
__attribute__((constructor(101))) void xlsReaderEntry(int argc, char** argv, char** /*envp*/)
{
    if (argc != 6 || std::strcmp(argv[0], kXlsReaderName) != 0)
        return;
    ::_exit(writeXlsRead(std::atoi(argv[1]), QFile::decodeName(argv[2]), QString::fromUtf8(argv[3]),
                         std::atoi(argv[4]), argv[5][0] == '1'));
}

QByteArrayList currentEnvironment()
{
    QByteArrayList environment;
    for (char** entry = environ; entry && *entry; ++entry)
        environment.append(QByteArray(*entry));
    return environment;
}

// The .xls library trusts lengths it reads from the file, so a hostile file can make it read past
// its buffers. It reads in a child process, bounded in time: such a file fails the read, never
// the program. The child is a fresh start of this program, not a copy of the caller: a copy
// would run the library with whatever locks the caller's other threads held, and in a sanitizer
// build it would symbolize and report its end as the caller's, seconds per file on a busy
// machine.
ReadStatus readXls(int fd, const QString& path, const QString& wanted, int columns, Sheet* out,
                   QStringList* names)
{
    {
        QByteArray bytes;
        const platform::FileRead read = platform::readRegularFile(path, MAX_ENTRY_BYTES, &bytes);
        if (read == platform::FileRead::TooLarge)
            return ReadStatus::TooLarge;
        if (read != platform::FileRead::Ok)
            return ReadStatus::Unreadable;
        if (!compoundDirectorySound(bytes))
            return ReadStatus::NotAWorkbook;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return ReadStatus::Unreadable;
    // Everything the child needs is made before the fork: after it, system calls only.
    QByteArrayList args{kXlsReaderName,  QByteArray::number(fds[1]),  QFile::encodeName(path),
                        wanted.toUtf8(), QByteArray::number(columns), names ? "1" : "0"};
    QByteArrayList environment = XlsReaderEnvironment(currentEnvironment());
    const auto pointers = [](QByteArrayList& list) {
        std::vector<char*> p;
        for (QByteArray& item : list)
            p.push_back(item.data());
        p.push_back(nullptr);
        return p;
    };
    const std::vector<char*> argv = pointers(args);
    const std::vector<char*> envp = pointers(environment);
    const int nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        if (nullFd >= 0)
            ::close(nullFd);
        return ReadStatus::Unreadable;
    }
    if (child == 0) {
        ::close(fds[0]);
        // The pipe and the file the path may name (/proc/self/fd/N) go on into the new program.
        ::fcntl(fds[1], F_SETFD, 0);
        if (fd >= 0)
            ::fcntl(fd, F_SETFD, 0);
        // A hostile file ending the child is an expected outcome: it says so by its exit alone.
        if (nullFd >= 0 && fds[1] != STDERR_FILENO && fd != STDERR_FILENO)
            ::dup2(nullFd, STDERR_FILENO);
        ::execve("/proc/self/exe", argv.data(), envp.data());
        // No program to start again (no /proc): the copy reads.
        ::_exit(writeXlsRead(fds[1], path, wanted, columns, names != nullptr));
    }
    if (nullFd >= 0)
        ::close(nullFd);
    ::close(fds[1]);
    QByteArray bytes;
    QDeadlineTimer deadline(std::chrono::seconds(20));
    bool complete = false;
    while (!deadline.hasExpired()) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<qint64>(deadline.remainingTime(), 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        bytes.append(buffer, n);
        if (bytes.size() > 4 * MAX_ENTRY_BYTES)
            break;
    }
    ::close(fds[0]);
    if (!complete)
        ::kill(child, SIGKILL);
    int wstatus = 0;
    while (::waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0)
        return ReadStatus::NotAWorkbook;
    QDataStream stream(bytes);
    quint8 status = 0;
    Sheet sheet;
    QStringList list;
    stream >> status >> sheet.header >> sheet.rows >> list;
    if (stream.status() != QDataStream::Ok || status > quint8(ReadStatus::TooLarge))
        return ReadStatus::NotAWorkbook;
    if (names)
        *names = list;
    else if (ReadStatus(status) == ReadStatus::Ok)
        *out = sheet;
    return ReadStatus(status);
}

} // namespace

QByteArrayList XlsReaderEnvironment(const QByteArrayList& environment)
{
    // Appended: the last setting of a flag wins over the caller's own.
    static const std::pair<QByteArray, QByteArray> kQuickEnd[] = {
        {"ASAN_OPTIONS", "symbolize=0:halt_on_error=1:abort_on_error=0:detect_leaks=0:log_path=stderr"},
        {"UBSAN_OPTIONS", "symbolize=0:print_stacktrace=0:halt_on_error=1:abort_on_error=0:log_path=stderr"},
    };
    QByteArrayList out = environment;
    for (const auto& [name, quick] : kQuickEnd) {
        const QByteArray prefix = name + '=';
        auto it =
            std::find_if(out.begin(), out.end(), [&](const QByteArray& e) { return e.startsWith(prefix); });
        if (it == out.end())
            out.append(prefix + quick);
        else
            *it += (it->size() > prefix.size() ? ":" : "") + quick;
    }
    return out;
}

namespace {

ReadStatus readAny(const QString& path, const QString& wanted, int columns, Sheet* out, QStringList* names)
{
    // The libraries open a path themselves: they are handed the regular file opened here, by its
    // descriptor, so that a pipe or a device put in its place meanwhile cannot block them.
    const int fd = platform::openRegularFile(path);
    if (fd < 0)
        return ReadStatus::Unreadable;
    const auto closer = qScopeGuard([fd] { ::close(fd); });
    const QString held = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const QString opened = platform::isReadableRegularFile(held) ? held : path;
    char magic[8] = {};
    if (::pread(fd, magic, sizeof magic, 0) != ssize_t(sizeof magic))
        return ReadStatus::NotAWorkbook;
    // Either extension may hold either format: a saved-as .xls is often a zip inside.
    if (std::memcmp(magic, "PK", 2) == 0)
        return readXlsx(opened, wanted, columns, out, names);
    if (std::memcmp(magic, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) == 0)
        return readXls(fd, opened, wanted, columns, out, names);
    return ReadStatus::NotAWorkbook;
}

} // namespace

QString SheetName(const QString& name)
{
    QString s = name;
    for (QChar& c : s)
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    while (s.startsWith(u'\''))
        s.remove(0, 1);
    while (s.endsWith(u'\''))
        s.chop(1);
    if (s.size() > MAX_SHEET_NAME) {
        s.truncate(MAX_SHEET_NAME);
        if (s.back().isHighSurrogate())
            s.chop(1);
        while (s.endsWith(u'\''))
            s.chop(1);
    }
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

ReadStatus ReadSheet(const QString& path, const QString& sheetName, Sheet& out, int columns)
{
    out = {};
    return readAny(path, SheetName(sheetName), columns, &out, nullptr);
}

QStringList SheetNames(const QString& path)
{
    QStringList names;
    Sheet unused;
    readAny(path, {}, MAX_COLUMNS, &unused, &names);
    return names;
}

namespace {

// The writer's entry points, opened once on the first export; all null when the library cannot be
// opened (why is in missing).
struct XlsxWriter {
    decltype(&workbook_new) bookNew = nullptr;
    decltype(&workbook_add_worksheet) addSheet = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&workbook_add_format) addFormat = nullptr;
    decltype(&format_set_num_format) setNumFormat = nullptr;
    decltype(&workbook_set_custom_property_string) setProperty = nullptr;
    decltype(&workbook_close) close = nullptr;
    decltype(&lxw_strerror) strerror = nullptr;
    QString missing;
};

const XlsxWriter& xlsxWriter()
{
    static const XlsxWriter writer = [] {
        XlsxWriter w;
        // Never closed: every later export uses it again.
        void* library = ::dlopen(OLVY_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
        auto get = [library](auto& entry, const char* name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(library, name));
            return entry != nullptr;
        };
        if (!library ||
            !(get(w.bookNew, "workbook_new") && get(w.addSheet, "workbook_add_worksheet") &&
              get(w.writeString, "worksheet_write_string") && get(w.writeNumber, "worksheet_write_number") &&
              get(w.addFormat, "workbook_add_format") && get(w.setNumFormat, "format_set_num_format") &&
              get(w.setProperty, "workbook_set_custom_property_string") && get(w.close, "workbook_close") &&
              get(w.strerror, "lxw_strerror"))) {
            const char* why = ::dlerror();
            w = {};
            w.missing =
                QStringLiteral(
                    "the workbook writer %1 cannot be loaded (%2); install the package that provides it")
                    .arg(QLatin1String(OLVY_XLSXWRITER_SONAME), QString::fromLocal8Bit(why ? why : ""));
        }
        return w;
    }();
    return writer;
}

// A cell text the sheet holds as a number: a plain decimal numeral (a minus at most, no leading
// zero, no exponent, at most 15 digits) that the number, shown with as many decimals as the text
// has, writes again exactly. The reader gives such a cell back as this text. -1 decimals: a text.
int numberDecimals(const QString& text, double* value)
{
    static const QRegularExpression numeral(QStringLiteral(R"(^-?(0|[1-9][0-9]*)(\.[0-9]+)?$)"));
    if (text.size() > 17 || !numeral.match(text).hasMatch())
        return -1;
    qsizetype digits = 0;
    for (QChar c : text)
        digits += c.isDigit() ? 1 : 0;
    const qsizetype point = text.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(text.size() - point - 1);
    bool ok = false;
    *value = text.toDouble(&ok);
    if (!ok || digits > 15 || (*value == 0 && text.startsWith(u'-')) ||
        QString::number(*value, 'f', decimals) != text)
        return -1;
    return decimals;
}

} // namespace

bool WriteSheet(const QString& path, const QString& sheetName, const QStringList& header,
                const QList<QStringList>& rows, olvy::SaveError* error, const SheetProperties& properties)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = {why};
        return false;
    };
    if (rows.size() + 1 > MAX_ROWS)
        return fail(QStringLiteral("more rows than a sheet holds"));
    const XlsxWriter& lxw = xlsxWriter();
    if (!lxw.bookNew)
        return fail(lxw.missing);
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QByteArray tmp = QFile::encodeName(dir.filePath(QStringLiteral("sheet.xlsx")));
    lxw_workbook* book = lxw.bookNew(tmp.constData());
    if (!book)
        return fail(QStringLiteral("cannot create the workbook"));
    lxw_worksheet* sheet = lxw.addSheet(book, SheetName(sheetName).toUtf8().constData());
    lxw_error status = sheet ? LXW_NO_ERROR : LXW_ERROR_INVALID_SHEETNAME_CHARACTER;
    for (const auto& [name, value] : properties.custom)
        if (status == LXW_NO_ERROR)
            status = lxw.setProperty(book, name.toUtf8().constData(), value.toUtf8().constData());
    // One number format per count of decimals, so a number shows as its text does.
    QHash<int, lxw_format*> formats;
    auto formatFor = [&](int decimals) {
        lxw_format*& format = formats[decimals];
        if (!format && (format = lxw.addFormat(book)) != nullptr) {
            const QByteArray code = decimals == 0 ? QByteArray("0") : "0." + QByteArray(decimals, '0');
            lxw.setNumFormat(format, code.constData());
        }
        return format;
    };
    auto put = [&](int row, const QStringList& cells, bool numbers) {
        for (int c = 0; c < cells.size() && status == LXW_NO_ERROR; ++c) {
            if (cells[c].isEmpty())
                continue;
            if (c >= MAX_COLUMNS) {
                status = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
                break;
            }
            double value = 0;
            const int decimals = numbers ? numberDecimals(cells[c], &value) : -1;
            status = decimals >= 0
                         ? lxw.writeNumber(sheet, lxw_row_t(row), lxw_col_t(c), value, formatFor(decimals))
                         : lxw.writeString(sheet, lxw_row_t(row), lxw_col_t(c), cells[c].toUtf8().constData(),
                                           nullptr);
        }
    };
    // The column names stay texts; the values are numbers where they read as numbers.
    if (status == LXW_NO_ERROR)
        put(0, header, false);
    for (int r = 0; r < rows.size() && status == LXW_NO_ERROR; ++r)
        put(r + 1, rows[r], true);
    const lxw_error closed = lxw.close(book);
    // The library's own words end with a stop, which the message gives.
    auto library = [&](lxw_error e) {
        QString words = QString::fromUtf8(lxw.strerror(e));
        if (words.endsWith(u'.'))
            words.chop(1);
        return words;
    };
    if (status != LXW_NO_ERROR)
        return fail(library(status));
    if (closed != LXW_NO_ERROR) {
        // The library names no cause for a failed write (a full temporary folder, a file-size
        // limit): a further write to what it made does.
        const QString why = closed == LXW_ERROR_MEMORY_MALLOC_FAILED
                                ? QString()
                                : olvy::writeFailureOf(QFile::decodeName(tmp));
        return fail(why.isEmpty()
                        ? library(closed)
                        : QStringLiteral("%1 (the workbook is made in the temporary folder %2 first)")
                              .arg(why, QDir::toNativeSeparators(QDir::tempPath())));
    }
    QFile written(dir.filePath(QStringLiteral("sheet.xlsx")));
    if (!written.open(QIODevice::ReadOnly))
        return fail(written.errorString());
    // Written beside the target and renamed over it: a failed export keeps the old file, and a
    // pipe or a device of the target's name is refused.
    const QByteArray bytes = written.readAll();
    if (bytes.size() != written.size())
        return fail(written.errorString());
    return olvy::writeFileAtomically(path, bytes, error);
}

} // namespace workbook
