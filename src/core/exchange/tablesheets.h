#pragma once
// Table sheets: one table of the image as one workbook sheet. Row 1 holds "No" and the kind's
// column titles; then one row per record in use, numbered 1, 2, 3 ... in column 1, its numbers
// stored as numbers. The program's version is the workbook's property "Program version" (the
// header cell of it over no values that earlier versions wrote is ignored as any extra column).
// Sheet names, titles and word cells are texts of the language in use, so a sheet written under
// one language is found and read back only under the same language.
//
// An import reads the whole sheet before it touches the image: a sheet that cannot be read
// changes nothing. It then replaces the kind's table with the sheet's rows, renumbering the
// records in sheet order. Other tables keep the record numbers they name.

#include "core/base/atomicfile.h"
#include "core/exchange/csvexchange.h"

#include <QList>
#include <QString>
#include <QStringList>

class CMachineData;

enum class SheetKind : int {
    DigitalChannels = 1,
    AnalogChannels = 2,
    DmrContacts = 3,
    PdtContacts = 4,
    PdtFixedScan = 5,
    PdtExtFixedScan = 6,
    PdtFlexScan = 7,
};

enum class SheetStatus : uint8_t {
    Ok,
    Unwritable,   // the workbook could not be written
    Unreadable,   // the file cannot be opened
    NotAWorkbook, // the file is no workbook this program reads
    NoSheet,      // no sheet of this language's name for the table
    RowsDropped,  // the sheet held more rows than the table has room for; the rest are not imported
    BadKind,      // no table-sheet kind of that number
    BadCell,      // a cell holds a value its field cannot take; nothing was imported
};

struct SheetResult {
    SheetStatus status = SheetStatus::Ok;
    int rows = 0;    // rows written, or records imported
    int dropped = 0; // rows not imported for want of room
    int badRow = 0;  // BadCell: the sheet row and column (both from 1) of the first such cell
    int badColumn = 0;
    QString path;          // Unwritable: the file that was to be written
    olvy::SaveError error; // Unwritable: why, and whether a file there was kept
};

// The text number that tells the user the outcome; 0 for success.
int SheetStatusText(SheetStatus status);
// The outcome in words, its numbers filled in; empty for success.
QString SheetResultMessage(const SheetResult& result, const ExchangeTexts& texts = {});

// What the sheets read of their surroundings: the UI texts and the version the workbook names.
struct SheetTexts {
    ExchangeTexts text; // the language service unless set
    QString version;    // g_strVersionText unless set
    QString operator()(int number) const;
    QString Version() const;
};

// The sheet's name for a kind under the current language.
QString TableSheetName(SheetKind kind, const CMachineData& image, const SheetTexts& texts = {});

// The whole sheet of a kind, header included, as it is exported; false (and nothing) for a number
// that is no kind.
bool TableSheetRows(SheetKind kind, const CMachineData& image, const SheetTexts& texts, QStringList& header,
                    QList<QStringList>& rows);
// Replaces the kind's table with the sheet's data rows (the header row not included).
SheetResult ImportTableSheetRows(SheetKind kind, CMachineData& image, const SheetTexts& texts,
                                 const QList<QStringList>& rows);

// The file commands: a new workbook at path (any file there is replaced only once it is written),
// and the import of the kind's sheet from an .xlsx or .xls workbook.
SheetResult ExportTableSheet(SheetKind kind, const CMachineData& image, const QString& path,
                             const SheetTexts& texts = {});
SheetResult ImportTableSheet(SheetKind kind, CMachineData& image, const QString& path,
                             const SheetTexts& texts = {});

// The texts of column 2 of sheet "Item": trimmed, without line breaks, each at most 50
// characters. An empty list when the sheet is missing or holds its header only. False for an
// empty path, an unreadable file, a row of one cell or a text over 50 characters; items read
// before that stay in the list.
constexpr int ITEM_LIST_TEXT_MAX = 50;
bool ReadXlsItemList(const QString& path, QStringList& items);

// ---- cell conversions shared by the kinds ----
namespace sheetcell {
// The cell's leading integer, 0 when it starts with none (after trimming).
long long Integer(const QString& cell);
// The trimmed cell when it is a whole number and nothing else; false for anything else (a word,
// a fraction, an empty cell).
bool StrictInteger(const QString& cell, long long* value);
// The trimmed cell when it is a decimal number ("." or "," before the fraction) and nothing else.
bool StrictDecimal(const QString& cell, double* value);
// The cell's leading decimal number ("." or "," before the fraction), 0 when it starts with none.
double Decimal(const QString& cell);
// MHz text to whole Hz, rounded to the nearest Hz; 0 for a negative or out-of-range value.
uint32_t MhzToHz(const QString& cell);
// Hz as MHz with six decimals.
QString HzToMhz(uint32_t hz);
// A UTF-16 name field read up to its end mark, at most units - 1 units.
QString Name(const char16_t* field, int units);
// The text trimmed and cut to the field, NUL-ended, the rest of the field 0.
void SetName(char16_t* field, int units, const QString& text);
} // namespace sheetcell
