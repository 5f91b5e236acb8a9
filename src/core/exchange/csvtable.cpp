/*
 * Turns the bytes of a tab-separated file into text cells by row and column, and words what the
 * user is told about how those bytes were read. Load fetches the file and passes its bytes to
 * LoadBytes, which has DecodeTableText fill m_read and then cuts the text into lines and cells.
 * The refusal, question and note functions take that reading, and each answers for a different
 * outcome, so at most one of them has text. Utf16FileBytes goes the other way, from text to file
 * bytes.
 */
#include "core/exchange/csvtable.h"

#include "core/base/codepage.h"
#include "core/config/langfile.h"
#include "platform/regularfile.h"

namespace {

constexpr int kTextNotText = 97310;   // %1 path, %2 line, %3 its text
constexpr int kTextTie = 97311;       // %1 path, %2 line, %3 as GBK, %4 as UTF-8
constexpr int kTextOtherForm = 97453; // %1 the code page it may be in, %2 the line read so
constexpr int kTextTakenGbk = 97314;  // the same
constexpr int kTextTakenUtf8 = 97454; // the same

// A line as a message shows it: a TAB widens to a column's width there, so cells stand apart by
// two blanks.
QString shownLine(QString line)
{
    return line.replace(u'\t', QStringLiteral("  "));
}

QString readingText(int number, const TableTextRead& read, const QString& path)
{
    return olvy::withArgs(olvy::langString(number),
                          {path, QString::number(read.reading.line), shownLine(read.reading.gbkLine),
                           shownLine(read.reading.utf8Line)});
}

} // namespace

QString TableTextRefusal(const TableTextRead& read, const QString& path)
{
    if (read.outcome != TableTextRead::NotText)
        return {};
    const QString refusal = olvy::withArgs(olvy::langString(kTextNotText),
                                           {path, QString::number(read.line), shownLine(read.lineText)});
    // Text nobody typed either way, or no text of either: what it may be, as it reads so.
    if (read.reading.otherForm.isEmpty())
        return refusal;
    return olvy::joinSentences(
        {refusal, olvy::withArgs(olvy::langString(kTextOtherForm),
                                 {read.reading.otherForm, shownLine(read.reading.otherLine)})});
}

QString TableTextQuestion(const TableTextRead& read, const QString& path)
{
    return read.outcome == TableTextRead::Tie ? readingText(kTextTie, read, path) : QString();
}

QString TableTextNote(const TableTextRead& read, const QString& path)
{
    if (read.outcome != TableTextRead::Read || !read.said)
        return QString();
    // Any verdict other than Utf8 is worded as GBK.
    return readingText(read.reading.verdict == olvy::EightBitVerdict::Utf8 ? kTextTakenUtf8 : kTextTakenGbk,
                       read, path);
}

QByteArray Utf16FileBytes(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + 2 * text.size());
    for (const QChar c : text) {
        // The low byte goes first whatever the byte order of the machine: U+4E2D becomes 2D 4E. A
        // character outside the basic plane is two units and so takes four bytes.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

int SplitFields(const QString& line, QStringList& fields, QChar delimiter)
{
    qsizetype start = 0;
    // For "a", TAB, TAB, "b", TAB the cuts give "a", an empty field and "b"; start is then 5, the
    // size of the line, and the loop ends without a fourth field.
    while (start < line.size()) {
        qsizetype end = line.indexOf(delimiter, start);
        if (end < 0)
            end = line.size();
        fields.append(line.mid(start, end - start));
        start = end + 1;
    }
    return int(fields.size());
}

bool CsvTable::Load(const QString& path, qint64 maxBytes, EightBitTie tie)
{
    Clear();
    // Clear leaves the path and the reading alone, so both are reset here; a load that fails then
    // shows no path.
    m_path.clear();
    m_read = {};
    QByteArray bytes;
    if (platform::readRegularFile(path, maxBytes, &bytes) != platform::FileRead::Ok) {
        m_read.outcome = TableTextRead::Unreadable;
        return false;
    }
    if (!LoadBytes(bytes, tie))
        return false;
    m_path = path;
    return true;
}

bool CsvTable::LoadBytes(const QByteArray& bytes, EightBitTie tie)
{
    Clear();
    const QString text = DecodeTableText(bytes, tie, &m_read);
    // A false return must not leave the outcome Read behind. Another outcome already tells the
    // reason and is kept.
    if (text.isEmpty()) {
        if (m_read.outcome == TableTextRead::Read)
            m_read.outcome = TableTextRead::Unreadable;
        return false;
    }
    int row = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size(); // a last line without its line end is read all the same
        ++row;
        QString line = text.mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A skipped line has still been counted: "a", an empty line and "b" fill rows 1 and 3, and
        // m_lines becomes 3.
        if (!line.isEmpty()) {
            QStringList cells;
            SplitFields(line, cells, QLatin1Char('\t'));
            m_rows[row] = std::move(cells);
        }
        start = end + 1;
    }
    m_lines = row;
    return true;
}

void CsvTable::Clear()
{
    m_lines = 0;
    m_rows.clear();
}

QString CsvTable::GetCell(int row, int column) const
{
    // An absent cell and an empty one look alike here; FindCell tells them apart.
    const QString* cell = FindCell(row, column);
    return cell ? *cell : QString();
}

const QString* CsvTable::FindCell(int row, int column) const
{
    const auto it = m_rows.find(row);
    if (it == m_rows.end() || column < 1 || column > it->second.size())
        return nullptr;
    return &it->second.at(column - 1);
}

int CsvTable::ColumnCount(int row) const
{
    const auto it = m_rows.find(row);
    return it == m_rows.end() ? 0 : int(it->second.size());
}
