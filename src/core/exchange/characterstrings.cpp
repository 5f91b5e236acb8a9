#include "core/exchange/characterstrings.h"

#include "core/exchange/csvexchange.h"
#include "core/exchange/csvtable.h"
#include "platform/pathnocase.h"

#include <QFileInfo>
#include <algorithm>

QString FindCharacterStringReference(const QString& startDir)
{
    const QString path = platform::resolvePathNoCase(startDir, QLatin1String(CHARACTER_STRING_REFERENCE));
    return QFileInfo(path).isFile() ? path : QString();
}

std::vector<CharacterStringRow> CharacterStringRows(const CsvTable& reference)
{
    std::vector<CharacterStringRow> rows;
    for (int line = 1; int(rows.size()) < CHARACTER_STRING_MAX_ROWS; ++line) {
        const QString text = reference.GetCell(line, 1).trimmed();
        if (text.isEmpty())
            break;
        // This test follows the empty-cell test, so a hidden line with no text still ends the
        // list.
        if (std::ranges::find(CHARACTER_STRING_HIDDEN_LINES, line) != std::end(CHARACTER_STRING_HIDDEN_LINES))
            continue;
        bool ok = false;
        const int limit = reference.GetCell(line, 2).trimmed().toInt(&ok);
        // An unreadable or non-positive limit becomes 0, which EditLimit turns into 30.
        rows.push_back({text, ok && limit > 0 ? std::min(limit, 32767) : 0, QString()});
    }
    return rows;
}

void ApplyCharacterStringFile(std::vector<CharacterStringRow>& rows, const CsvTable& opened)
{
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].custom = opened.GetCell(int(i) + 1, 2).trimmed();
}

QByteArray CharacterStringFileBytes(const std::vector<CharacterStringRow>& rows)
{
    QString text;
    for (const CharacterStringRow& row : rows) {
        const QString reference = csvcell::Text(row.reference.trimmed());
        const QString custom = csvcell::Text(row.custom.trimmed());
        text += reference + QLatin1Char('\t') + (custom.isEmpty() ? reference : custom) + QLatin1Char('\t') +
                QString::number(row.EditLimit()) + QLatin1Char('\n');
    }
    return Utf16FileBytes(text);
}
