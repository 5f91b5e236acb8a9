#pragma once
// One sheet of a spreadsheet workbook as text cells: read a sheet by its name from an .xlsx or a
// legacy .xls workbook, write a new .xlsx workbook holding one sheet. The first row of a sheet
// holds the column names. Every cell reads as text: a number as its digits (with the decimals a
// plain fixed-decimal format of its cell shows, else integers plainly and others with 15
// significant digits), a boolean as TRUE or FALSE.
//
// A workbook is recognised by its first bytes, not by its name: a zip archive is read as .xlsx,
// a compound document as .xls. The reader bounds what a hostile file can make it hold: the zip
// entries and their unpacked size are limited, and cells outside 65536 rows by 256 columns are
// not read.

#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace olvy {
struct SaveError;
}

namespace workbook {

constexpr int MAX_ROWS = 65536;
constexpr int MAX_COLUMNS = 256;
constexpr int MAX_SHEET_NAME = 31;

struct Sheet {
    QStringList header;      // row 1, up to its last non-empty cell
    QList<QStringList> rows; // rows 2 on, each at least as wide as the header; empty rows left out
};

enum class ReadStatus : uint8_t {
    Ok,
    Unreadable,   // the file cannot be opened or read
    NotAWorkbook, // neither a zip archive nor a compound document, or a damaged one
    NoSheet,      // the workbook has no sheet of that name
    TooLarge,     // an archive entry is larger than a sheet can be
};

// The name a sheet is stored under: the characters []:*?/\ become "_", apostrophes at either end
// go, at most 31 characters; "Sheet1" for a name that ends up empty. Reading compares the
// workbook's names with the sanitised form, so a name reads back as it was written.
QString SheetName(const QString& name);

// Reads the named sheet (compared without regard to case when no name matches exactly), its first
// `columns` columns only: cells further right are not read, and a row without a cell inside them
// is left out. Anything but a regular file is Unreadable, without being opened; a cell naming a
// shared text the workbook does not hold makes it NotAWorkbook.
ReadStatus ReadSheet(const QString& path, const QString& sheetName, Sheet& out, int columns = MAX_COLUMNS);

// The names of the workbook's sheets in order; empty when it cannot be read.
QStringList SheetNames(const QString& path);

// What a workbook carries beside its sheet: custom document properties (name, text).
struct SheetProperties {
    QList<std::pair<QString, QString>> custom;
};

// Writes a new workbook of one sheet at path, replacing any file there only once the whole
// workbook is written. A value that reads as a plain decimal number is written as that number,
// shown with the decimals its text has (ReadSheet gives it back as that text); the header and every
// other value are texts. False, with the reason in error, when it cannot be written.
bool WriteSheet(const QString& path, const QString& sheetName, const QStringList& header,
                const QList<QStringList>& rows, olvy::SaveError* error = nullptr,
                const SheetProperties& properties = {});

// The environment the .xls reader child is started with: the given one, with the sanitizer
// runtimes of a sanitizer build told to end the child at its first report, unsymbolized, as the
// library overrunning on a hostile file is an outcome the reader expects.
QByteArrayList XlsReaderEnvironment(const QByteArrayList& environment);

} // namespace workbook
