/*
 * Moves one table of the image to or from a workbook sheet and holds the cell conversions the
 * converters share. A kind selects a converter family, which turns records into text rows and
 * back; the workbook functions handle the file itself. Export builds the rows before it writes,
 * and import reads the sheet completely before a converter may change the image. Outcomes travel
 * as a SheetResult, which SheetResultMessage turns into the user's text. Texts and version come
 * from the program's globals unless the caller supplies them.
 */
#include "core/exchange/tablesheets.h"

#include "core/app/savemessage.h"
#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/config/globals.h"
#include "core/exchange/tablesheetkinds.h"
#include "core/exchange/workbook.h"
#include "core/model/machinedata.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

// Texts of the outcomes.
constexpr int TEXT_SHEET_UNWRITABLE = kTextSaveFailedKept;
constexpr int TEXT_SHEET_UNREADABLE = 7992;
constexpr int TEXT_SHEET_MISSING = 7993;
constexpr int TEXT_SHEET_ROWS_DROPPED = 7994;
constexpr int TEXT_SHEET_BAD_CELL = 95100;

namespace {

SheetResult resultOf(SheetStatus status)
{
    SheetResult r;
    r.status = status;
    return r;
}

} // namespace

int SheetStatusText(SheetStatus status)
{
    switch (status) {
    case SheetStatus::Ok:
        return 0;
    case SheetStatus::Unwritable:
        return TEXT_SHEET_UNWRITABLE;
    case SheetStatus::Unreadable:
    case SheetStatus::NotAWorkbook:
    case SheetStatus::BadKind:
        return TEXT_SHEET_UNREADABLE;
    case SheetStatus::NoSheet:
        return TEXT_SHEET_MISSING;
    case SheetStatus::RowsDropped:
        return TEXT_SHEET_ROWS_DROPPED;
    case SheetStatus::BadCell:
        return TEXT_SHEET_BAD_CELL;
    }
    // Reached only by a value outside the enum, which still has to be reported as a failure.
    return TEXT_SHEET_UNREADABLE;
}

QString SheetResultMessage(const SheetResult& result, const ExchangeTexts& texts)
{
    const int number = SheetStatusText(result.status);
    if (!number)
        return {};
    // A failed write is worded from the path and the save error, so it leaves before the plain
    // text is loaded.
    if (result.status == SheetStatus::Unwritable)
        return SaveFailureMessage(result.path, result.error, number, texts);
    const QString text = texts ? texts(number) : theUf.LoadLangString(number);
    if (result.status == SheetStatus::RowsDropped)
        return text.arg(result.dropped);
    // Each arg call fills the lowest-numbered marker still in the text, so the row goes in before
    // the column.
    if (result.status == SheetStatus::BadCell)
        return text.arg(result.badRow).arg(result.badColumn);
    return text;
}

QString SheetTexts::operator()(int number) const
{
    return text ? text(number) : theUf.LoadLangString(number);
}

QString SheetTexts::Version() const
{
    return version.isEmpty() ? g_strVersionText : version;
}

QString TableSheetName(SheetKind kind, const CMachineData& image, const SheetTexts& texts)
{
    switch (kind) {
    case SheetKind::DigitalChannels:
        return texts(4866);
    case SheetKind::AnalogChannels:
        return texts(4868);
    case SheetKind::DmrContacts:
        return texts(3600);
    case SheetKind::PdtContacts: {
        // The name depends on the model: subtypes 50 and 52 write and look for the T3 sheet, the
        // others the PDT one. A sheet exported under one prefix is therefore looked up under the
        // other name when the importing image is of the other group.
        const uint8_t sub = image.Model().radioSubType;
        return (sub == 50 || sub == 52 ? QStringLiteral("T3") : QStringLiteral("PDT")) + texts(1474);
    }
    case SheetKind::PdtFixedScan:
        return texts(4205);
    case SheetKind::PdtExtFixedScan:
        return texts(6697);
    case SheetKind::PdtFlexScan:
        return texts(6520);
    }
    return {};
}

namespace {

// The export and import of a family of kinds.
struct SheetFamily {
    void (*rows)(SheetKind, const CMachineData&, const SheetTexts&, QStringList&, QList<QStringList>&);
    SheetResult (*import)(SheetKind, CMachineData&, const SheetTexts&, const QList<QStringList>&);
};

// Null for a number that is no kind.
const SheetFamily* familyOf(SheetKind kind)
{
    // Static, so the pointer handed out stays valid after the return.
    static const SheetFamily kChannels{sheetkinds::ExportChannels, sheetkinds::ImportChannels};
    static const SheetFamily kContacts{sheetkinds::ExportContacts, sheetkinds::ImportContacts};
    static const SheetFamily kPdtScan{sheetkinds::ExportPdtScan, sheetkinds::ImportPdtScan};
    switch (kind) {
    case SheetKind::DigitalChannels:
    case SheetKind::AnalogChannels:
        return &kChannels;
    case SheetKind::DmrContacts:
    case SheetKind::PdtContacts:
        return &kContacts;
    case SheetKind::PdtFixedScan:
    case SheetKind::PdtExtFixedScan:
    case SheetKind::PdtFlexScan:
        return &kPdtScan;
    }
    return nullptr;
}

} // namespace

bool TableSheetRows(SheetKind kind, const CMachineData& image, const SheetTexts& texts, QStringList& header,
                    QList<QStringList>& rows)
{
    // Cleared before the kind is checked, so an unknown kind leaves both lists empty rather than
    // holding a former sheet.
    header.clear();
    rows.clear();
    const SheetFamily* family = familyOf(kind);
    if (family)
        family->rows(kind, image, texts, header, rows);
    return family != nullptr;
}

SheetResult ImportTableSheetRows(SheetKind kind, CMachineData& image, const SheetTexts& texts,
                                 const QList<QStringList>& rows)
{
    // Rows must come without the header: the channel converter reports the row at index 0 as sheet
    // row 2.
    const SheetFamily* family = familyOf(kind);
    return family ? family->import(kind, image, texts, rows) : resultOf(SheetStatus::BadKind);
}

namespace {

SheetStatus readStatus(workbook::ReadStatus s)
{
    switch (s) {
    case workbook::ReadStatus::Ok:
        return SheetStatus::Ok;
    case workbook::ReadStatus::Unreadable:
        return SheetStatus::Unreadable;
    case workbook::ReadStatus::NoSheet:
        return SheetStatus::NoSheet;
    case workbook::ReadStatus::NotAWorkbook:
    // A workbook over the reader's limit has no status of its own and is reported like a file that
    // is no workbook.
    case workbook::ReadStatus::TooLarge:
        break;
    }
    return SheetStatus::NotAWorkbook;
}

} // namespace

SheetResult ExportTableSheet(SheetKind kind, const CMachineData& image, const QString& path,
                             const SheetTexts& texts)
{
    QStringList header;
    QList<QStringList> rows;
    // An unknown kind ends here, before anything is done at the path.
    if (!TableSheetRows(kind, image, texts, header, rows))
        return resultOf(SheetStatus::BadKind);
    SheetResult result;
    // The version that wrote the sheet is the workbook's property, not a column without values.
    const workbook::SheetProperties properties{{{QStringLiteral("Program version"), texts.Version()}}};
    if (!workbook::WriteSheet(path, TableSheetName(kind, image, texts), header, rows, &result.error,
                              properties)) {
        // The row count stays 0. The path, with the error WriteSheet was given to fill, is what
        // SheetResultMessage needs to word the failure.
        result.status = SheetStatus::Unwritable;
        result.path = path;
    } else
        result.rows = int(rows.size());
    return result;
}

SheetResult ImportTableSheet(SheetKind kind, CMachineData& image, const QString& path,
                             const SheetTexts& texts)
{
    // Cells right of the kind's columns are no part of its table: a stray far-right cell must
    // neither cost memory nor turn an empty row into a record.
    QStringList header;
    QList<QStringList> unused;
    // Run for its header alone, whose length limits the columns read: the digital channel list has
    // "No" and 13 titles, so 14. It also turns away an unknown kind before the file is opened.
    if (!TableSheetRows(kind, image, texts, header, unused))
        return resultOf(SheetStatus::BadKind);
    workbook::Sheet sheet;
    const workbook::ReadStatus read =
        workbook::ReadSheet(path, TableSheetName(kind, image, texts), sheet, int(header.size()));
    // Up to here the image has only been read, so a failed read leaves it as it was.
    if (read != workbook::ReadStatus::Ok)
        return resultOf(readStatus(read));
    // A header alone is an empty table as the export writes it: nothing changes.
    if (sheet.rows.isEmpty())
        return {};
    return ImportTableSheetRows(kind, image, texts, sheet.rows);
}

bool ReadXlsItemList(const QString& path, QStringList& items)
{
    // Emptied first, so that a false return cannot leave items of an earlier call in the list.
    items.clear();
    if (path.isEmpty())
        return false;
    workbook::Sheet sheet;
    const workbook::ReadStatus read = workbook::ReadSheet(path, QStringLiteral("Item"), sheet);
    if (read == workbook::ReadStatus::NoSheet)
        return true;
    if (read != workbook::ReadStatus::Ok)
        return false;
    for (const QStringList& row : sheet.rows) {
        if (row.size() < 2)
            return false;
        // Breaks inside the text are removed without a space, so "a", a line break and "b" give
        // "ab", and the length is measured after that. An empty second cell still adds an empty
        // item, which keeps the items in step with the rows.
        QString item = row[1].trimmed();
        item.remove(u'\r');
        item.remove(u'\n');
        if (item.size() > ITEM_LIST_TEXT_MAX)
            return false;
        items.append(item);
    }
    return true;
}

namespace sheetkinds {

QStringList Header(const SheetTexts& texts, std::initializer_list<int> titles)
{
    QStringList header{QStringLiteral("No")};
    for (const int t : titles)
        header.append(texts(t));
    return header;
}

QString Cell(const QStringList& row, int column1Based)
{
    // value() gives an empty string for an index outside the row, so a short row reads as empty
    // cells. Column 2 is index 1.
    return row.value(column1Based - 1).trimmed();
}

SheetResult Dropped(SheetResult result, int count)
{
    // The count of imported rows is kept: if 7 of 10 channel rows find room, the result holds 7
    // rows and 3 dropped.
    if (count > 0) {
        result.status = SheetStatus::RowsDropped;
        result.dropped = count;
    }
    return result;
}

} // namespace sheetkinds

namespace sheetcell {

namespace {

// Sign, digits and (with fraction) one "." or "," and digits at the start of the trimmed cell.
QString leadingNumber(const QString& cell, bool fraction)
{
    const QString s = cell.trimmed();
    int i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    // Marks the place after the sign, so that a sign without digits does not count as a number.
    const int digitsFrom = i;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps to 0 to 9.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    bool any = i > digitsFrom;
    if (fraction && i < s.size() && (s[i] == u'.' || s[i] == u',')) {
        int j = i + 1;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
            ++j;
        // The separator belongs to the number only when a digit follows: "12." gives "12", while
        // ".5" is taken whole. A second separator ends the number, so "1,234.5" gives "1.234".
        if (j > i + 1) {
            any = true;
            i = j;
        }
    }
    return any ? s.left(i).replace(u',', u'.') : QString();
}

} // namespace

long long Integer(const QString& cell)
{
    // Whatever follows the digits is ignored: "12.9" gives 12 and "7 kHz" gives 7.
    const QString n = leadingNumber(cell, false);
    bool ok = false;
    const long long v = n.toLongLong(&ok);
    if (ok)
        return v;
    // More digits than a 64-bit number holds: whatever it is, no field takes it.
    return n.startsWith(u'-') ? std::numeric_limits<long long>::min() : n.isEmpty() ? 0 : LLONG_MAX;
}

bool StrictInteger(const QString& cell, long long* value)
{
    const QString s = cell.trimmed();
    // The leading number must cover the whole cell: "12.5" leads with "12", 2 characters of 4, and
    // is refused. The value is untouched then but becomes 0 on overflow, so callers may use it
    // only after true.
    if (s.isEmpty() || leadingNumber(s, false).size() != s.size())
        return false;
    bool ok = false;
    *value = s.toLongLong(&ok);
    return ok;
}

bool StrictDecimal(const QString& cell, double* value)
{
    const QString s = cell.trimmed();
    // "12,5" becomes "12.5", equally long, and passes as 12.5. "1.2.3" leads with "1.2" and "1e6"
    // with "1", so both are refused.
    const QString n = leadingNumber(s, true);
    if (s.isEmpty() || n.size() != s.size() || n == u"-" || n == u"+")
        return false;
    bool ok = false;
    *value = n.toDouble(&ok);
    return ok && std::isfinite(*value);
}

double Decimal(const QString& cell)
{
    const QString n = leadingNumber(cell, true);
    return n.isEmpty() || n == u"-" || n == u"+" ? 0.0 : n.toDouble();
}

uint32_t MhzToHz(const QString& cell)
{
    // Rounded, not cut: 512.05 MHz is 512049999.99... Hz in binary.
    const double hz = std::round(Decimal(cell) * 1000000.0);
    // Checked before the cast, since converting a double outside the 32-bit range is undefined.
    // The negated test would also catch a NaN. A cell of 0 and a refused one both return 0, so
    // callers cannot tell them apart.
    if (!(hz >= 0) || hz > 4294967295.0)
        return 0;
    return uint32_t(hz);
}

QString HzToMhz(uint32_t hz)
{
    // Six decimals are steps of 1 Hz, so MhzToHz restores the value: 512050000 is written as
    // "512.050000" and reads back the same.
    return QString::number(hz / 1000000.0, 'f', 6);
}

QString Name(const char16_t* field, int units)
{
    return RecordNameText(field, units - 1);
}

void SetName(char16_t* field, int units, const QString& text)
{
    const QString t = text.trimmed();
    // units counts the whole field and must be at least 1, as the last unit is kept for the end
    // mark: a field of 16 takes 15.
    int n = std::min<int>(int(t.size()), units - 1);
    // A cut may fall inside a surrogate pair; the first half is dropped too, or the name would end
    // in a broken character.
    if (n > 0 && QChar(t[n - 1]).isHighSurrogate())
        --n;
    // Zeroing comes first: it supplies the end mark and clears what a longer former name left
    // behind.
    std::memset(field, 0, sizeof(char16_t) * size_t(units));
    std::memcpy(field, t.utf16(), sizeof(char16_t) * size_t(n));
}

} // namespace sheetcell
