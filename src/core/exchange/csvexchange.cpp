// The table exchange file: header, the six table sections, and the import around the readers.
#include "core/exchange/csvexchange.h"

#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/base/log.h"
#include "core/channels/channeltable.h"
#include "core/channels/zonerules.h"
#include "core/config/langfile.h"
#include "core/exchange/csvtable.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int TEXT_CSV_BAD_PLACE = 95101;
constexpr int TEXT_CSV_OTHER_MODEL = 99163;
constexpr int TEXT_CSV_ROWS_LEFT_OUT = 95102;
constexpr int TEXT_CSV_NUMBER_TWICE = 96512;
constexpr int TEXT_CSV_CHANNEL_NAME_TWICE = 96510;
constexpr int TEXT_CSV_CONTACT_NAME_TWICE = 96523;

// The records as they were, each of them free now: the rows say which come back.
template <class Rec, size_t N> std::vector<Rec> takeAndFree(Rec (&records)[N])
{
    // The copy is made before the first record is freed, because the loop overwrites the array in
    // place. The readers bring a record back from this copy when a row gives its number; a record
    // that no row names stays free.
    std::vector<Rec> before(std::begin(records), std::end(records));
    for (Rec& r : records)
        fillFree(r);
    return before;
}

const QString kTab = QStringLiteral("\t");
const QString kEol = QStringLiteral("\r\n");

// The text into a field of maxChars characters and a terminator; fill is what follows.
void putField(char16_t* field, int fieldUnits, const QString& text, int maxChars, char16_t fill)
{
    // The text it holds keeps the field as it is, fill included: an unchanged file changes no byte.
    const int n0 = int(std::min<qsizetype>(text.size(), std::min(maxChars, fieldUnits - 1)));
    if (RecordNameText(field, fieldUnits) == text.left(n0))
        return;
    // Filling first makes the units after the terminator hold the fill and not the tail of a
    // longer earlier text. One unit is kept for the 0: with maxChars 16, a 20-character text in a
    // 17-unit field keeps 16 characters and ends at index 16, while a 10-unit field would keep 9.
    std::fill(field, field + fieldUnits, fill);
    const int n = int(std::min<qsizetype>(text.size(), std::min(maxChars, fieldUnits - 1)));
    for (int i = 0; i < n; ++i)
        field[i] = char16_t(text.at(i).unicode());
    field[n] = 0;
}

// One row: each cell followed by a TAB, then CR LF.
class Row {
public:
    Row& operator<<(const QString& cell)
    {
        // The cell goes in as it stands, so names and texts taken from records pass through
        // csvcell::Text first. A TAB inside one would move the later cells of the row a column on,
        // and the reader finds cells by column number.
        m_text += cell;
        m_text += kTab;
        return *this;
    }
    Row& operator<<(int64_t value) { return *this << QString::number(value); }
    QString End() { return m_text + kEol; }

private:
    QString m_text;
};

// Title, count and column-header rows around the records, then an empty line.
QString section(const QString& lead, const QString& title, const QString& headers, int count,
                const QString& rows)
{
    // A section with 5 records takes 8 lines: title with count, column headers, 5 rows and an
    // empty line. The reader's sectionTitle steps from title to title by the count plus 3, so a
    // line added or removed here must be matched there. Headers and rows arrive with their own
    // line ends.
    return lead + title + kTab + QString::number(count) + kEol + headers + rows + kEol;
}

// The section of a table: rowOf(i, row) writes the cells of record i of count, or returns false to
// leave the record out.
template <class RowOf>
QString tableSection(const QString& lead, const QString& title, const QString& headers, int count,
                     RowOf rowOf)
{
    QString rows;
    // Counts the rows written, not the records looked at. The number stands on the title line
    // above the rows, so the rows are gathered before the section is put together, and the reader
    // rejects a count that its rows do not bear out.
    int n = 0;
    for (int i = 0; i < count; ++i) {
        Row row;
        if (!rowOf(i, row))
            continue;
        rows += row.End();
        ++n;
    }
    return section(lead, title, headers, n, rows);
}

// The section of a table's records in use: rowOf(record, row) writes the cells of each.
template <class Rec, size_t N, class RowOf>
QString inUseSection(const QString& lead, const QString& title, const QString& headers,
                     const Rec (&records)[N], RowOf rowOf)
{
    return tableSection(lead, title, headers, int(N), [&](int i, Row& row) {
        if (!records[i].isUsed())
            return false;
        rowOf(records[i], row);
        return true;
    });
}

// A list's member count and its members.
void memberCells(Row& row, const uint16_t* members, int count)
{
    // The count stands before the members because rows differ in length: the reader takes from it
    // how many cells the row must have.
    row << int64_t(count);
    for (int k = 0; k < count; ++k)
        row << int64_t(members[k]);
}

// Renumbers an order list's entries of the records in use 1, 2, 3 ... keeping their order; entries
// of free records become ORDER_FREE. Duplicates and gaps a file left are closed this way.
template <size_t N> void compactOrder(uint16_t (&order)[N], const std::function<bool(int)>& inUse)
{
    std::vector<int> used;
    for (int i = 0; i < int(N); ++i) {
        if (inUse(i))
            used.push_back(i);
        else
            order[i] = ORDER_FREE;
    }
    // The sort is stable, so equal places fall back on record order. With records 0, 1 and 3 in
    // use at places 5, 2 and 2, the sorted list is 1, 3, 0: record 1 gets place 1, record 3 place
    // 2 and record 0 place 3.
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return order[a] < order[b]; });
    for (size_t k = 0; k < used.size(); ++k)
        order[used[k]] = uint16_t(k + 1);
}

} // namespace

// ---- cells ----

int64_t csvcell::Number(const QString& cell)
{
    bool ok = false;
    const int64_t value = cell.trimmed().toLongLong(&ok);
    // Text that is no whole number gives 0 without an error. The readers use this for record and
    // order numbers, which start at 1, so 0 falls out of their range and is handled there.
    return ok ? value : 0;
}

bool csvcell::CheckedNumber(const QString& cell, int64_t max, int64_t* value)
{
    const QString text = cell.trimmed();
    // An empty cell passes as 0, while other text that is no number fails below.
    if (text.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    *value = text.toLongLong(&ok);
    // The value is written before it is judged, so callers look at the result first: with a max of
    // 255, the cell 256 leaves 256 behind and returns false.
    return ok && *value >= 0 && *value <= max;
}

QString csvcell::Text(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return out;
}

// ---- writer ----

CsvExchangeWriter::CsvExchangeWriter(const CMachineData& image, ExchangeTexts texts)
    : m_image(image), m_texts(std::move(texts))
{
}

QString CsvExchangeWriter::text(int number) const
{
    return m_texts ? m_texts(number) : theUf.LoadLangString(number);
}

QString CsvExchangeWriter::ExportCsvHeader() const
{
    const RADIO_IDENT_INFO& id = m_image.m_radioIdent;
    Row row;
    row << text(90055) << csvcell::Text(RecordNameText(id.ModelName, 17)) << int64_t(id.BandLowMHz)
        << int64_t(id.BandHighMHz) << int64_t(id.FreqNo) << csvcell::Text(RecordNameText(id.VersionText, 17));
    return row.End() + kEol;
}

QString CsvExchangeWriter::headerTexts(std::initializer_list<int> numbers) const
{
    Row headers;
    for (const int t : numbers)
        headers << text(t);
    return headers.End();
}

QString CsvExchangeWriter::ExportCsvZones() const
{
    return inUseSection(QString(), text(1604), headerTexts({904, 900, 1102}), m_image.m_zones,
                        [](const ZONE_INFO& z, Row& row) {
                            row << csvcell::Text(RecordNameText(z.Name, 16)) << int64_t(z.ZoneNumber);
                            memberCells(row, z.Channels, z.channelCount());
                        });
}

QString CsvExchangeWriter::ExportCsvScanLists() const
{
    const QString headers =
        headerTexts({4200, 4256, 4258, 4201, 4223, 4202, 4224, 3203, 4215, 4227, 4229, 4219, 4220,
                     4225, 4226, 4228, 4257, 4230, 4231, 4232, 4233, 4234, 4235, 4236, 4237});
    return inUseSection(
        QStringLiteral(" "), text(1654), headers, m_image.m_scanLists, [](const SCAN_LIST_INFO& s, Row& row) {
            const int members = s.memberCount();
            // Columns 1 to 25 are fixed and the members follow from column 26. The order of the
            // cells must match ImportCsvScanLists one by one, as the header texts play no part in
            // reading. The count cell is one more than the members, so a list of 4 says 5.
            row << csvcell::Text(RecordNameText(s.Name, 16)) << int64_t(s.ListNumber) << int64_t(members + 1)
                << int64_t(s.S1) << int64_t(s.W2) << int64_t(s.S2) << int64_t(s.W3) << int64_t(s.S5)
                << int64_t(s.W1) << int64_t(s.S8) << int64_t(s.F2) << int64_t(s.S3) << int64_t(s.S4)
                << int64_t(s.S6) << int64_t(s.S7) << int64_t(s.S9);
            for (const uint8_t f : {s.F1, s.F3, s.F4, s.F5, s.F6, s.F7, s.F8, s.F9, s.F10})
                row << int64_t(f != 0);
            for (int k = 0; k < members; ++k)
                row << int64_t(s.Members[k]);
        });
}

QString CsvExchangeWriter::ExportCsvContacts() const
{
    const auto& contacts = m_image.m_digitalContacts;
    return tableSection(QStringLiteral(" "), text(3600), headerTexts({3814, 3802, 3803, 3804}),
                        int(std::size(contacts)), [&](int i, Row& row) {
                            const DIGITAL_CONTACT_INFO& c = contacts[i];
                            if (c.contactNumber > MAX_DIGITAL_CONTACTS)
                                return false;
                            // The contact's own number goes first, since the import puts the row
                            // back by that number and not by where the row stands.
                            row << int64_t(c.contactNumber) << csvcell::Text(RecordNameText(c.name, 16))
                                << int64_t(c.callId) << int64_t(c.callType);
                            return true;
                        });
}

QString CsvExchangeWriter::ExportCsvRxGroups() const
{
    return inUseSection(QStringLiteral(" "), text(4255), headerTexts({3810, 4259, 4260, 4261}),
                        m_image.m_rxGroupLists, [](const RX_GROUP_LIST_INFO& g, Row& row) {
                            row << csvcell::Text(RecordNameText(g.name, 16)) << int64_t(g.listNumber);
                            // The stored count is capped at the array's size, so a damaged record
                            // cannot lead the loop past the end of the members.
                            memberCells(row, g.members, std::min<int>(g.memberCount, MAX_RX_GROUP_MEMBERS));
                        });
}

QString CsvExchangeWriter::ExportCsvQuickTexts() const
{
    return tableSection(
        QStringLiteral(" "), text(1665), headerTexts({1605}), MAX_QUICK_TEXTS, [&](int i, Row& row) {
            const QString t = RecordNameText(m_image.m_quickTexts[i].text, 70);
            if (t.isEmpty())
                return false;
            const uint8_t order = m_image.m_quickTextNumbers[i];
            // An empty text gets no row, so rows and records can drift apart. With texts in
            // records 1 and 3 only, and no usable number on record 3, its row is the second one
            // and carries 3; the import then makes it record 2 with number 3.
            row << csvcell::Text(t) << int64_t(order >= 1 && order <= MAX_QUICK_TEXTS ? order : i + 1);
            return true;
        });
}

QString CsvExchangeWriter::ExportCsvStatusMsgs() const
{
    return tableSection(QString(), text(3900), headerTexts({2052, 3901, 2051}), MAX_DMR_STATUS_MSGS,
                        [&](int i, Row& row) {
                            const QString t = RecordNameText(m_image.m_dmrStatusMsgs[i].text, 35);
                            // A number above the table size marks a message that is not exported,
                            // even when text is still in its record; a numbered message without
                            // text is left out as well.
                            if (m_image.m_dmrStatusNumbers[i] > MAX_DMR_STATUS_MSGS || t.isEmpty())
                                return false;
                            row << int64_t(m_image.m_dmrStatusNumbers[i]) << csvcell::Text(t)
                                << int64_t(m_image.m_dmrStatusCodes[i]);
                            return true;
                        });
}

QString CsvExchangeWriter::FinishCsvText(const QString& text)
{
    return text + kEol;
}

QString CsvExchangeWriter::ExportText() const
{
    // The order of the sections is part of the format. The reader finds them by index after the
    // channels: zones 0, scan lists 1, contacts 2, RX groups 3, quick texts 4, status messages 5.
    // Moving one here means changing the index in its reader too.
    return FinishCsvText(ExportCsvHeader() + ExportCsvChannels() + ExportCsvZones() + ExportCsvScanLists() +
                         ExportCsvContacts() + ExportCsvRxGroups() + ExportCsvQuickTexts() +
                         ExportCsvStatusMsgs());
}

QByteArray CsvExchangeWriter::ExportBytes() const
{
    return Utf16FileBytes(ExportText());
}

// ---- reader ----

int64_t CsvExchangeReader::number(int row, int column) const
{
    return csvcell::Number(m_table.GetCell(row, column));
}

QString CsvExchangeReader::ReadCsvModel() const
{
    return m_table.GetCell(1, 2);
}

QString CsvExchangeReader::ReadCsvMinFreq() const
{
    return m_table.GetCell(1, 3);
}

QString CsvExchangeReader::ReadCsvMaxFreq() const
{
    return m_table.GetCell(1, 4);
}

QString CsvExchangeReader::ReadCsvFreqNo() const
{
    return m_table.GetCell(1, 5);
}

bool CsvExchangeReader::ReadCsvVersion()
{
    // Only the last four characters count: V1.05 gives 1.05 and, without the point, 105. A tail
    // without a point fails the import, but one with a point and other characters that make no
    // number is accepted as version 0.
    QString tail = m_table.GetCell(1, 6).right(4);
    if (tail.isEmpty() || !tail.contains(QLatin1Char('.')))
        return false;
    tail.remove(QLatin1Char('.'));
    bool ok = false;
    const int version = tail.toInt(&ok);
    m_version = ok ? version : 0;
    return true;
}

bool CsvExchangeReader::count(int row, int column, int capacity, int* n, bool closed)
{
    const QString cell = m_table.GetCell(row, column).trimmed();
    // Nine digits at most keep the number within an int, so toInt below cannot overflow.
    if (!theUf.IsNumberText(cell) || cell.size() > 9)
        return bad(row, column);
    // The count must name the rows that stand there: a file cut short, or a count that lies,
    // would otherwise import part of a table as the whole of it.
    const int counted = cell.toInt();
    if (counted > m_table.LastRow())
        return bad(row, column);
    for (int r = row + 2; r < row + 2 + counted; ++r)
        if (m_table.ColumnCount(r) == 0)
            return bad(r, 1);
    const int end = row + 2 + counted;
    if (closed && (m_table.ColumnCount(end) != 0 || m_table.LineCount() < end))
        return bad(end, 1);
    *n = std::min(counted, capacity);
    // Rows beyond the table's capacity are no error: they are left unread and added to the number
    // of rows the import reports as left out.
    m_dropped += counted - *n;
    return true;
}

bool CsvExchangeReader::cells(int row, int needed)
{
    // The place reported is the first cell that is not there: a row of 2 cells where 4 are needed
    // gives column 3.
    return m_table.ColumnCount(row) >= needed || bad(row, m_table.ColumnCount(row) + 1);
}

bool CsvExchangeReader::bad(int row, int column)
{
    // The first bad place wins, so a later failure cannot cover the cause. Row 0 means that none
    // has been recorded. The result is false in either case, which lets callers return this call
    // directly.
    if (!m_badRow) {
        m_badRow = row;
        m_badColumn = column;
    }
    return false;
}

bool CsvExchangeReader::once(QHash<int64_t, int>& given, int64_t number, int row, int column)
{
    const auto earlier = given.constFind(number);
    if (earlier == given.cend()) {
        given.insert(number, row);
        return true;
    }
    // This test must run before bad() sets the row, so that the earlier row and the bad place
    // belong to the same error. ImportCsvTable takes a first row other than 0 as the sign of a
    // repeat.
    if (!m_badRow)
        m_firstRow = *earlier;
    return bad(row, column);
}

bool CsvExchangeReader::onceName(QHash<QString, int>& given, const QString& name, int row, int column,
                                 bool contact)
{
    // Records without a name are not compared, so several may stand in one file.
    if (name.isEmpty())
        return true;
    const auto earlier = given.constFind(name);
    if (earlier == given.cend()) {
        given.insert(name, row);
        return true;
    }
    // The name is kept along with both rows because ImportCsvTable tells a repeated name from a
    // repeated number by the name being set. The contact flag then chooses between the contact and
    // the channel message.
    if (!m_badRow) {
        m_firstRow = *earlier;
        m_sameName = name;
        m_sameContactName = contact;
    }
    return bad(row, column);
}

bool CsvExchangeReader::value(int row, int column, int64_t max, int64_t* out)
{
    return csvcell::CheckedNumber(m_table.GetCell(row, column), max, out) || bad(row, column);
}

bool CsvExchangeReader::sectionRows(int section, int capacity, int* title, int* n)
{
    return sectionTitle(section, title) && count(*title, 2, capacity, n);
}

bool CsvExchangeReader::sectionTitle(int sectionIndex, int* row)
{
    // The channel section: D at (3, 3), A at (D + 5, 3); its end is the empty line D + A + 7.
    int64_t at = 3;
    const auto line = [&at] { return int(std::min<int64_t>(at, INT32_MAX)); };
    for (int s = 0; s < 2; ++s) {
        const QString cell = m_table.GetCell(int(at), 3).trimmed();
        if (!theUf.IsNumberText(cell) || cell.size() > 9)
            return bad(line(), 3);
        at += cell.toLongLong() + 2;
    }
    at += 1; // the empty line; the zone title follows it
    for (int s = 0; s < sectionIndex; ++s) {
        // A count larger than the file carries the position past its end. Checking before each
        // title is read makes the error name that position instead of an empty cell.
        if (at > m_table.LastRow())
            return bad(line(), 1);
        const QString cell = m_table.GetCell(int(at), 2).trimmed();
        if (!theUf.IsNumberText(cell) || cell.size() > 9)
            return bad(line(), 2);
        at += cell.toLongLong() + 3;
    }
    if (at > m_table.LastRow())
        return bad(line(), 1);
    *row = int(at);
    return true;
}

bool CsvExchangeReader::ImportCsvTables()
{
    // The chain stops at the first table that fails, and the tables read before it stay changed in
    // the image the reader works on. ImportCsvTable therefore gives it a copy.
    return ImportCsvChannels() && ImportCsvZones() && ImportCsvScanLists() && ImportCsvContacts() &&
           ImportCsvRxGroups() && ImportCsvQuickTexts() && ImportCsvStatusMsgs();
}

bool CsvExchangeReader::members16(int row, int column, uint16_t* members, int count)
{
    // Slots past the count are not written: in a list that was in use before, they keep their
    // earlier numbers, and the list's count is what leaves them out.
    for (int i = 0; i < count; ++i) {
        int64_t member = 0;
        if (!value(row, column + i, 0xFFFF, &member))
            return false;
        members[i] = uint16_t(member);
    }
    return true;
}

// The rows of a list section: each names its record by the number in column 2 (1 .. shown) and
// its name in column 1. A record in use before the import starts as it was, so what the file does
// not carry stays with the number. check(r, &counted) takes the row's count cells before the number
// is looked at; fill(r, record, counted) reads the rest.
template <class Rec, size_t N, size_t NameUnits, class Check, class Fill>
bool CsvExchangeReader::importLists(int section, Rec (&records)[N], int shown, uint16_t Rec::*numberField,
                                    char16_t (Rec::*name)[NameUnits], Check check, Fill fill)
{
    int title = 0, n = 0;
    if (!sectionRows(section, int(N), &title, &n))
        return false;
    // All records are free from here on, so a list the file does not name is gone after the
    // import. The section's title and count have been checked by then.
    const std::vector<Rec> before = takeAndFree(records);
    QHash<int64_t, int> given;
    for (int r = title + 2; r < title + 2 + n; ++r) {
        int64_t counted = 0;
        if (!check(r, &counted))
            return false;
        const int64_t number1 = number(r, 2);
        // A number out of range ends the import here, while the contact and status readers leave
        // such a row out and go on.
        if (number1 < 1 || number1 > shown)
            return bad(r, 2);
        if (!once(given, number1, r, 2))
            return false;
        Rec& rec = records[number1 - 1];
        if (before[size_t(number1 - 1)].isUsed())
            rec = before[size_t(number1 - 1)];
        rec.*numberField = uint16_t(number1);
        putField(rec.*name, int(NameUnits), m_table.GetCell(r, 1), 16, 0xFFFF);
        if (!fill(r, rec, counted))
            return false;
    }
    return true;
}

bool CsvExchangeReader::memberCount(int row, int64_t* members)
{
    // The three checks build on each other: the count cell must exist before it is read, and its
    // value then says how long the row must be. A count of 5 needs 8 cells. Members beyond the
    // list's limit need their cells too, although they are not kept.
    return cells(row, 3) && value(row, 3, 0xFFFF, members) && cells(row, 3 + int(*members));
}

bool CsvExchangeReader::ImportCsvZones()
{
    const int limit = std::min(ZoneMemberLimit(m_image.Model().modelName), MAX_ZONE_CHANNELS);
    return importLists(
        0, m_image.m_zones, kZonesShown, &ZONE_INFO::ZoneNumber, &ZONE_INFO::Name,
        [&](int r, int64_t* members) { return memberCount(r, members); },
        [&](int r, ZONE_INFO& zone, int64_t members) {
            zone.InUse = 0;
            // The count is cut to what the model and the array both allow. Members cut off this
            // way are not added to the dropped rows, so the import's message does not mention
            // them.
            zone.ChannelCount = uint16_t(std::min<int64_t>(members, limit));
            return members16(r, 4, zone.Channels, zone.ChannelCount);
        });
}

bool CsvExchangeReader::ImportCsvScanLists()
{
    // The count holds one more than the members; a count of 0 or 1 gives none.
    const auto listed = [](int64_t counted) { return std::max<int64_t>(counted - 1, 0); };
    return importLists(
        1, m_image.m_scanLists, MAX_SCAN_LISTS, &SCAN_LIST_INFO::ListNumber, &SCAN_LIST_INFO::Name,
        [&](int r, int64_t* counted) {
            return cells(r, 25) && value(r, 3, 0xFFFF, counted) && cells(r, 25 + int(listed(*counted)));
        },
        [&](int r, SCAN_LIST_INFO& s, int64_t counted) {
            bool ok = true;
            const auto read = [&](int c, int64_t max) {
                int64_t v = 0;
                // After the first failure no further cell is read and the remaining fields get 0.
                // The assignments still run to the end, but the false result makes the whole
                // import fail, and the place reported is that of the first bad cell.
                ok = ok && value(r, c, max, &v);
                return v;
            };
            const auto b = [&](int c) { return uint8_t(read(c, 0xFF)); };
            const auto w = [&](int c) { return uint16_t(read(c, 0xFFFF)); };
            const auto f = [&](int c) { return uint8_t(read(c, 0xFF) != 0); };
            // S1 to S4 are two bits wide where the record is stored; column 11 is a flag.
            const auto o = [&](int c) { return uint8_t(read(c, 3)); };
            s.S1 = o(4), s.W2 = w(5), s.S2 = o(6), s.W3 = w(7), s.S5 = b(8), s.W1 = w(9), s.S8 = b(10);
            s.F2 = f(11), s.S3 = o(12), s.S4 = o(13), s.S6 = b(14), s.S7 = b(15), s.S9 = b(16);
            s.F1 = f(17), s.F3 = f(18), s.F4 = f(19), s.F5 = f(20), s.F6 = f(21), s.F7 = f(22), s.F8 = f(23);
            s.F9 = f(24), s.F10 = f(25);
            // A count cell of 5 gives 4 members, in columns 26 to 29; the row check above asked
            // for those 29 cells. Members past the array's size are cut without a report.
            const int members = int(std::min<int64_t>(listed(counted), MAX_SCAN_MEMBERS));
            s.MemberCount = uint16_t(members);
            for (int i = 0; i < members; ++i)
                s.Members[i] = w(26 + i);
            s.InUse = 0;
            return ok;
        });
}

bool CsvExchangeReader::ImportCsvContacts()
{
    int title = 0, n = 0;
    if (!sectionRows(2, MAX_DIGITAL_CONTACTS, &title, &n))
        return false;
    // The rows stand in record order, so they say nothing of the page's order: a contact that was
    // there keeps its place in it.
    const std::vector<DIGITAL_CONTACT_INFO> before = takeAndFree(m_image.m_digitalContacts);
    const std::vector<uint16_t> beforeOrder(std::begin(m_image.m_digitalContactOrder),
                                            std::end(m_image.m_digitalContactOrder));
    std::fill(std::begin(m_image.m_digitalContactOrder), std::end(m_image.m_digitalContactOrder), ORDER_FREE);
    QHash<int64_t, int> given;
    QHash<QString, int> names;
    for (int r = title + 2, p = 1; r < title + 2 + n; ++r, ++p) {
        int64_t callId = 0, callType = 0;
        if (!cells(r, 4) || !value(r, 3, UINT32_MAX, &callId) || !value(r, 4, 0xFF, &callType))
            return false;
        const int64_t m = number(r, 1);
        // An unreadable number arrives as 0 and is left out like one that is too large. The row
        // counter p still moves on; compactOrder closes the gap this leaves in the order.
        if (m < 1 || m > MAX_DIGITAL_CONTACTS) {
            ++m_dropped;
            continue;
        }
        if (!once(given, m, r, 1))
            return false;
        DIGITAL_CONTACT_INFO& c = m_image.m_digitalContacts[m - 1];
        const bool held = before[size_t(m - 1)].isUsed();
        if (held)
            c = before[size_t(m - 1)];
        c.contactNumber = uint16_t(m);
        putField(c.name, int(std::size(c.name)), m_table.GetCell(r, 2), 16, 0xFFFF);
        // The name is compared as the record holds it, after the cut to 16 characters, so two
        // longer names that differ only further on count as the same.
        if (!onceName(names, RecordNameText(c.name, int(std::size(c.name))), r, 2, true))
            return false;
        c.callId = uint32_t(callId);
        c.callType = uint8_t(callType);
        // Old places and row numbers can meet. If contact 1 is new on row 1 and contact 2 held
        // place 1 before, both have 1 here; compactOrder then gives contact 1 place 1 and contact
        // 2 place 2.
        m_image.m_digitalContactOrder[m - 1] = held ? beforeOrder[size_t(m - 1)] : uint16_t(p);
    }
    compactOrder(m_image.m_digitalContactOrder, [&](int i) { return m_image.m_digitalContacts[i].isUsed(); });
    return true;
}

bool CsvExchangeReader::ImportCsvRxGroups()
{
    return importLists(
        3, m_image.m_rxGroupLists, MAX_RX_GROUP_LISTS, &RX_GROUP_LIST_INFO::listNumber,
        &RX_GROUP_LIST_INFO::name, [&](int r, int64_t* members) { return memberCount(r, members); },
        [&](int r, RX_GROUP_LIST_INFO& g, int64_t members) {
            g.inUse = 0;
            // Members past the capacity are cut, as with the zones, while the row itself still had
            // to carry a cell for each one it counted.
            g.memberCount = uint16_t(std::min<int64_t>(members, MAX_RX_GROUP_MEMBERS));
            return members16(r, 4, g.members, g.memberCount);
        });
}

bool CsvExchangeReader::ImportCsvQuickTexts()
{
    int title = 0, n = 0;
    if (!sectionRows(4, MAX_QUICK_TEXTS, &title, &n))
        return false;
    // No copy is kept, unlike in the other readers: a row names no record here, since the first
    // row becomes record 1, the second record 2 and so on. Texts the file does not hold are
    // therefore gone.
    std::memset(m_image.m_quickTexts, 0, sizeof m_image.m_quickTexts);
    std::memset(m_image.m_quickTextNumbers, 0xFF, sizeof m_image.m_quickTextNumbers);
    for (int p = 1; p <= n; ++p) {
        const int r = title + 1 + p;
        QUICK_TEXT_INFO& q = m_image.m_quickTexts[p - 1];
        putField(q.text, int(std::size(q.text)), m_table.GetCell(r, 1), 70, 0);
        const int64_t order = number(r, 2);
        // The second cell is the number of the text, not its record. When it is unreadable or out
        // of range, the row's own position takes its place, so a bad number does not fail the
        // import.
        m_image.m_quickTextNumbers[p - 1] = uint8_t(order >= 1 && order <= MAX_QUICK_TEXTS ? order : p);
    }
    // Each row is the text of its record, as the page shows it; a number two rows give cannot be
    // saved, so the rows are numbered as the page numbers them.
    if (const QList<int> changed = m_image.NumberRepeatedQuickTextsByRecord(); !changed.isEmpty()) {
        QStringList lines;
        for (const int p : changed)
            lines << QString::number(title + 1 + p);
        qCWarning(lcOlvy).noquote() << "quick texts numbered by their row, as the file gives a number "
                                       "twice: the texts of lines"
                                    << lines.join(QStringLiteral(", "));
    }
    return true;
}

bool CsvExchangeReader::ImportCsvStatusMsgs()
{
    int title = 0, n = 0;
    if (!sectionRows(5, MAX_DMR_STATUS_MSGS, &title, &n))
        return false;
    // The file holds every message: one it does not hold is free afterwards.
    const auto inUse = [&](int i) {
        return m_image.m_dmrStatusNumbers[i] >= 1 && m_image.m_dmrStatusNumbers[i] <= MAX_DMR_STATUS_MSGS;
    };
    std::vector<uint16_t> beforeOrder(MAX_DMR_STATUS_MSGS, ORDER_FREE);
    // inUse looks at the image's numbers as they are at the time of the call. This loop must
    // therefore run before they are cleared below; the compactOrder call at the end uses the same
    // test on the numbers the file gave.
    for (int i = 0; i < MAX_DMR_STATUS_MSGS; ++i)
        if (inUse(i))
            beforeOrder[size_t(i)] = m_image.m_dmrStatusOrder[i];
    const std::vector<DMR_STATUS_MSG_INFO> before(std::begin(m_image.m_dmrStatusMsgs),
                                                  std::end(m_image.m_dmrStatusMsgs));
    std::memset(m_image.m_dmrStatusMsgs, 0, sizeof m_image.m_dmrStatusMsgs);
    std::fill(std::begin(m_image.m_dmrStatusNumbers), std::end(m_image.m_dmrStatusNumbers), ORDER_FREE);
    std::fill(std::begin(m_image.m_dmrStatusCodes), std::end(m_image.m_dmrStatusCodes), ORDER_FREE);
    std::fill(std::begin(m_image.m_dmrStatusOrder), std::end(m_image.m_dmrStatusOrder), ORDER_FREE);
    QHash<int64_t, int> given;
    for (int r = title + 2, p = 1; r < title + 2 + n; ++r, ++p) {
        int64_t code = 0;
        if (!cells(r, 3) || !value(r, 3, 0xFFFF, &code))
            return false;
        const int64_t m = number(r, 1);
        if (m < 1 || m > MAX_DMR_STATUS_MSGS) {
            ++m_dropped;
            continue;
        }
        if (!once(given, m, r, 1))
            return false;
        m_image.m_dmrStatusNumbers[m - 1] = uint16_t(m);
        DMR_STATUS_MSG_INFO& msg = m_image.m_dmrStatusMsgs[m - 1];
        // The saved order tells whether the message was there, because the image's numbers have
        // been overwritten by now. A message that had a number but no place in the order counts as
        // new: it starts from a cleared record and takes the row's place.
        const bool held = beforeOrder[size_t(m - 1)] != ORDER_FREE;
        if (held)
            msg = before[size_t(m - 1)];
        putField(msg.text, int(std::size(msg.text)), m_table.GetCell(r, 2), 35, 0);
        m_image.m_dmrStatusCodes[m - 1] = uint16_t(code);
        m_image.m_dmrStatusOrder[m - 1] = held ? beforeOrder[size_t(m - 1)] : uint16_t(p);
    }
    compactOrder(m_image.m_dmrStatusOrder, inUse);
    return true;
}

// ---- import ----

int CsvImportStatusText(CsvImportStatus status)
{
    switch (status) {
    case CsvImportStatus::UnknownModel:
        return 250;
    case CsvImportStatus::OtherModel:
        return TEXT_CSV_OTHER_MODEL;
    case CsvImportStatus::OtherBand:
        return 80018;
    case CsvImportStatus::Unreadable:
    case CsvImportStatus::NotText:
    case CsvImportStatus::BadContent:
    case CsvImportStatus::Repeated:
    case CsvImportStatus::SameChannelName:
    case CsvImportStatus::SameContactName:
        return 245;
    case CsvImportStatus::Imported:
    case CsvImportStatus::AskReading:
        // These two have no text number and give 0. CsvImportMessage answers Imported before it
        // asks for one.
        break;
    }
    return 0;
}

QString CsvImportMessage(CsvImportStatus status, const CsvImportReport& report, const ExchangeTexts& texts)
{
    const auto text = [&](int number) { return texts ? texts(number) : theUf.LoadLangString(number); };
    if (status == CsvImportStatus::Imported)
        return report.dropped ? text(TEXT_CSV_ROWS_LEFT_OUT).arg(report.dropped) : QString();
    // The model name comes from the file and could hold a place marker such as %2, which a chain
    // of arg() calls would fill in turn; that is why the values go in together.
    if (status == CsvImportStatus::OtherModel)
        return olvy::withArgs(text(TEXT_CSV_OTHER_MODEL), {report.model, QString::number(report.badRow),
                                                           QString::number(report.badColumn)});
    QString message = text(CsvImportStatusText(status));
    // Row 0 means that no cell is to blame: bad band limits or a bad version end the import before
    // the reader records a place, and the general message then stands alone.
    if (status == CsvImportStatus::BadContent && report.badRow)
        message += QLatin1Char(' ') + text(TEXT_CSV_BAD_PLACE).arg(report.badRow).arg(report.badColumn);
    if (status == CsvImportStatus::Repeated)
        message += QLatin1Char(' ') +
                   text(TEXT_CSV_NUMBER_TWICE).arg(report.firstRow).arg(report.badRow).arg(report.badColumn);
    if (status == CsvImportStatus::SameChannelName || status == CsvImportStatus::SameContactName)
        message +=
            QLatin1Char(' ') +
            olvy::withArgs(text(status == CsvImportStatus::SameChannelName ? TEXT_CSV_CHANNEL_NAME_TWICE
                                                                           : TEXT_CSV_CONTACT_NAME_TWICE),
                           {QString::number(report.firstRow), QString::number(report.badRow), report.name});
    return message;
}

CsvImportStatus ImportCsvTable(CMachineData& image, const CsvTable& table, CsvImportReport* report)
{
    CsvImportReport unused;
    if (!report)
        report = &unused;
    *report = {};
    auto work = std::make_unique<CMachineData>();
    *work = image;
    // The reader works on a copy, so each return before the final assignment leaves the caller's
    // image as it was, however many tables had been read.
    CsvExchangeReader reader(*work, table);
    const QString model = reader.ReadCsvModel().trimmed();
    if (!FindModel(model))
        return CsvImportStatus::UnknownModel;
    const QString freqNo = reader.ReadCsvFreqNo().trimmed();
    if (!theUf.IsNumberText(freqNo) || freqNo.size() > 9 || freqNo.toInt() != image.Model().freqNo)
        return CsvImportStatus::OtherBand;

    // The band limits: a file whose limits are no band is no file of this band.
    bool okLow = false, okHigh = false;
    const double low = reader.ReadCsvMinFreq().trimmed().toDouble(&okLow);
    const double high = reader.ReadCsvMaxFreq().trimmed().toDouble(&okHigh);
    // The negated comparisons also turn away a value that is not a number, as it compares false
    // with everything. The upper limit lets both numbers fit the 16-bit fields below.
    if (!okLow || !okHigh || !(low > 0) || !(high > low) || high > 65535)
        return CsvImportStatus::BadContent;
    ModelState state = work->Model();
    state.minRxFreq = low;
    state.maxRxFreq = high;
    work->UseModelState(state);
    work->m_radioIdent.FreqNo = uint8_t(freqNo.toInt());
    // The cast drops the fraction: a limit of 136.5 is stored here as 136, while the model state
    // set above keeps 136.5.
    work->m_radioIdent.BandLowMHz = uint16_t(low);
    work->m_radioIdent.BandHighMHz = uint16_t(high);

    if (!reader.ReadCsvVersion())
        return CsvImportStatus::BadContent;
    if (!reader.ImportCsvTables()) {
        report->badRow = reader.BadRow();
        report->badColumn = reader.BadColumn();
        report->firstRow = reader.FirstRow();
        report->name = reader.SameName();
        // The name is tested before the first row, because a repeated name sets both; the other
        // way round it would be reported as a repeated number.
        if (!report->name.isEmpty())
            return reader.SameContactName() ? CsvImportStatus::SameContactName
                                            : CsvImportStatus::SameChannelName;
        if (report->firstRow)
            return CsvImportStatus::Repeated;
        // A value its table cannot take, in another model's file: the model is what is wrong.
        if (model != image.Model().modelName) {
            report->model = model;
            return CsvImportStatus::OtherModel;
        }
        return CsvImportStatus::BadContent;
    }
    report->dropped = reader.Dropped();

    work->m_pFile = nullptr;
    // This is the one step that changes the caller's image, reached once all tables have been
    // read. Restoring the program's model state comes after it, since it takes the state from the
    // image as imported.
    image = *work;
    if (image.MirrorsProgramState())
        image.Model().Restore();
    return CsvImportStatus::Imported;
}

CsvImportStatus ImportCsvFile(CMachineData& image, CsvTable& table, const QString& path,
                              CsvImportReport* report, EightBitTie tie)
{
    CsvImportReport unused;
    if (!report)
        report = &unused;
    *report = {};
    const bool loaded = table.Load(path, CSV_TABLE_MAX_BYTES, tie);
    const TableTextRead read = table.TextRead();
    if (!loaded) {
        // How the text was read goes into the report on failure too. The image has not been
        // touched at this point, so after AskReading the import can be called again with another
        // tie.
        report->read = read;
        return read.outcome == TableTextRead::Tie       ? CsvImportStatus::AskReading
               : read.outcome == TableTextRead::NotText ? CsvImportStatus::NotText
                                                        : CsvImportStatus::Unreadable;
    }
    const CsvImportStatus status = ImportCsvTable(image, table, report);
    // Set after the call, because ImportCsvTable clears the whole report when it starts.
    report->read = read;
    return status;
}
