#include "core/exchange/csvtable.h"

#include "platform/regularfile.h"

#include <QStringDecoder>

namespace {

QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeText(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    // A file another program saved without the mark: its first character is text, not a mark.
    if (bytes.size() >= 2 && bytes.at(1) == '\0')
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString() : text;
}

} // namespace

QByteArray Utf16FileBytes(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + 2 * text.size());
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

int SplitFields(const QString& line, QStringList& fields, QChar delimiter)
{
    qsizetype start = 0;
    while (start < line.size()) {
        qsizetype end = line.indexOf(delimiter, start);
        if (end < 0)
            end = line.size();
        fields.append(line.mid(start, end - start));
        start = end + 1;
    }
    return int(fields.size());
}

bool CsvTable::Load(const QString& path, qint64 maxBytes)
{
    Clear();
    m_path.clear();
    QByteArray bytes;
    if (platform::readRegularFile(path, maxBytes, &bytes) != platform::FileRead::Ok)
        return false;
    if (!LoadBytes(bytes))
        return false;
    m_path = path;
    return true;
}

bool CsvTable::LoadBytes(const QByteArray& bytes)
{
    Clear();
    const QString text = decodeText(bytes);
    if (text.isEmpty())
        return false;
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
