/*
 * Turns the two text tables into the contents of four language files, all in memory. readRows
 * splits and checks the rows of both tables; generate then checks numbers and names for repeats,
 * builds the texts and has utf16le encode them. An error at any stage gives an empty map, so a
 * caller gets the full set or nothing.
 */
#include "langtable.h"

#include <QStringList>
#include <map>

namespace langtable {

namespace {

// Writes the mark FF FE and then the low byte of each 16-bit unit before the high one: U+4E2D
// becomes 2D 4E. A character outside the basic plane is two units and takes four bytes.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + 2 * text.size());
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Rows of three tab-separated columns; '#' lines and blank lines are comments.
bool readRows(const QByteArray& tsv, const char* table, QList<QStringList>* rows, QString* error)
{
    int number = 0;
    for (const QString& line : QString::fromUtf8(tsv).split(QLatin1Char('\n'))) {
        // Counted before comments and blank lines are skipped, so that an error names the line as
        // an editor shows it.
        ++number;
        const QString row = QString(line).remove(QLatin1Char('\r'));
        if (row.trimmed().isEmpty() || row.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = row.split(QLatin1Char('\t'));
        if (cells.size() != 3 || cells[0].isEmpty() || cells[1].isEmpty() || cells[2].isEmpty()) {
            if (error)
                *error = QStringLiteral("%1:%2: want three non-empty columns")
                             .arg(QLatin1String(table))
                             .arg(number);
            return false;
        }
        rows->append(cells);
    }
    return true;
}

} // namespace

QMap<QString, QByteArray> generate(const QByteArray& numberedTsv, const QByteArray& namedTsv, QString* error)
{
    QList<QStringList> numbered;
    QList<QStringList> named;
    if (!readRows(numberedTsv, "texts.tsv", &numbered, error) ||
        !readRows(namedTsv, "named_texts.tsv", &named, error))
        return {};

    // Ordered maps, so the output is sorted by number whatever the order of the rows.
    std::map<int, QString> chinese;
    std::map<int, QString> english;
    for (const QStringList& row : numbered) {
        bool ok = false;
        const int number = row[0].toInt(&ok);
        // Numbers stay below 100000 so that the two languages cannot run into each other: 413
        // becomes 100413 in Chinese and 200413 in English, and 100000 would already give the
        // Chinese text an English key.
        if (!ok || number < 0 || number >= 100000 || english.count(number) != 0) {
            if (error)
                *error = QStringLiteral("texts.tsv: bad or repeated number %1").arg(row[0]);
            return {};
        }
        english[number] = row[1];
        chinese[number] = row[2];
    }
    const QString eol = QStringLiteral("\r\n");
    QString sys = QStringLiteral("[language]") + eol;
    for (const auto& [number, text] : chinese)
        sys += QString::number(100000 + number) + QLatin1Char('=') + text + eol;
    for (const auto& [number, text] : english)
        sys += QString::number(200000 + number) + QLatin1Char('=') + text + eol;

    QString en = QStringLiteral("[SECTION_LANG]") + eol;
    QString ch = en;
    QStringList seen;
    for (const QStringList& row : named) {
        // Named texts keep the order of the table, unlike the numbered ones.
        if (seen.contains(row[0])) {
            if (error)
                *error = QStringLiteral("named_texts.tsv: repeated name %1").arg(row[0]);
            return {};
        }
        seen << row[0];
        en += row[0] + QLatin1Char('=') + row[1] + eol;
        ch += row[0] + QLatin1Char('=') + row[2] + eol;
    }
    const QString info = QStringLiteral("[LANGUAGE1]") + eol + QStringLiteral("lang=中文") + eol +
                         QStringLiteral("file=./language/lang_ch.txt") + eol + QStringLiteral("[LANGUAGE2]") +
                         eol + QStringLiteral("lang=English") + eol +
                         QStringLiteral("file=./language/lang_en.txt") + eol;

    QMap<QString, QByteArray> files;
    files.insert(QStringLiteral("language(405).sys"), utf16le(sys));
    files.insert(QStringLiteral("language/lang_en.txt"), utf16le(en));
    files.insert(QStringLiteral("language/lang_ch.txt"), utf16le(ch));
    files.insert(QStringLiteral("language/lang_info.ini"), utf16le(info));
    return files;
}

} // namespace langtable
