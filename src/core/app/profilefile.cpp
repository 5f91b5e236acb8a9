/*
 * Holds a profile file as a list of lines and answers every query by scanning those lines, so
 * comments, blank lines and order survive an edit. Parsing sets the lines, encoding and line end
 * together; findSection narrows a lookup to one range of lines, and splitKeyLine takes each line
 * of it apart. setValue changes only the lines in memory: nothing reaches the disk until save
 * turns them into bytes and writes them.
 */
#include "core/app/profilefile.h"

#include "core/app/atomicfile.h"
#include "core/app/codepage.h"
#include "core/app/log.h"

#include <QFile>
#include <QFileInfo>

bool ProfileFile::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Clears lines left from an earlier load, so a failed open does not leave old values
        // behind.
        parse(QByteArray());
        return false;
    }
    parse(file.readAll());
    return true;
}

void ProfileFile::parse(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16Le;
        // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 units.
        const qsizetype units = (bytes.size() - 2) / 2;
        text.resize(units);
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + 2;
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.isEmpty()) {
        m_encoding = Encoding::Utf16Le;
    } else {
        m_encoding = Encoding::Ansi;
        text = olvy::gbkToUnicode(bytes);
    }
    // The first line end decides for the whole file, so mixed ends become uniform on save; a file
    // without any gets CRLF.
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    m_eol = lf > 0 && text.at(lf - 1) == QLatin1Char('\r') ? QStringLiteral("\r\n")
            : lf >= 0                                      ? QStringLiteral("\n")
                                                           : QStringLiteral("\r\n");
    m_lines = text.split(QLatin1Char('\n'));
    for (QString& line : m_lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A final line end leaves an empty last piece. toBytes ends each line itself, so keeping the
    // piece would add a blank line with every save.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

bool ProfileFile::isSectionLine(const QString& line, QString* name)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    // Without a closing bracket the rest of the line is the name.
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    *name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
    return true;
}

bool ProfileFile::splitKeyLine(const QString& line, QString* key, QString* value)
{
    // Splits at the first equals sign, so a=b=c gives key a and value b=c.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        // The size test keeps a lone quote from counting as its own pair.
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
            v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

// Any section line ends the range, even one repeating the name. An empty section gives first equal
// to end, a missing one gives -1 for both.
void ProfileFile::findSection(const QString& section, int* first, int* end) const
{
    *first = -1;
    *end = -1;
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (!isSectionLine(m_lines.at(i), &name))
            continue;
        if (*first >= 0) {
            *end = i;
            return;
        }
        if (name.compare(section, Qt::CaseInsensitive) == 0)
            *first = i + 1;
    }
    if (*first >= 0)
        *end = int(m_lines.size());
}

QString ProfileFile::value(const QString& section, const QString& key, bool* found) const
{
    int first = 0;
    int end = 0;
    findSection(section, &first, &end);
    QString name;
    QString v;
    for (int i = first; first >= 0 && i < end; ++i) {
        if (splitKeyLine(m_lines.at(i), &name, &v) && name.compare(key, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return v;
        }
    }
    if (found)
        *found = false;
    return QString();
}

// Repeated keys are all listed, whereas value returns the first.
QList<QPair<QString, QString>> ProfileFile::entries(const QString& section) const
{
    QList<QPair<QString, QString>> result;
    int first = 0;
    int end = 0;
    findSection(section, &first, &end);
    QString name;
    QString v;
    for (int i = first; first >= 0 && i < end; ++i)
        if (splitKeyLine(m_lines.at(i), &name, &v))
            result.append({name, v});
    return result;
}

void ProfileFile::setValue(const QString& section, const QString& key, const QString& value)
{
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));

    int first = 0;
    int end = 0;
    findSection(section, &first, &end);
    if (first < 0) {
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(key + QLatin1Char('=') + clean);
        return;
    }
    QString name;
    // Starts at the section line, so an empty section gets its key right below it. Blank lines are
    // not counted, which keeps the gap before the next section after the new key.
    int lastEntry = first - 1;
    for (int i = first; i < end; ++i) {
        if (m_lines.at(i).trimmed().isEmpty())
            continue;
        lastEntry = i;
        if (splitKeyLine(m_lines.at(i), &name, nullptr) && name.compare(key, Qt::CaseInsensitive) == 0) {
            // Keeps the key as the file spells it.
            m_lines[i] = name + QLatin1Char('=') + clean;
            return;
        }
    }
    m_lines.insert(lastEntry + 1, key + QLatin1Char('=') + clean);
}

QByteArray ProfileFile::toBytes() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + m_eol;
    switch (m_encoding) {
    case Encoding::Utf16Le: {
        QByteArray bytes("\xFF\xFE", 2);
        bytes.reserve(2 + text.size() * 2);
        for (QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }
    case Encoding::Utf8:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Ansi:
        break;
    }
    return olvy::unicodeToGbk(text);
}

bool ProfileFile::save(const QString& path) const
{
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable())
        return false;
    QString error;
    if (!olvy::writeFileAtomically(path, toBytes(), &error)) {
        qCWarning(lcOlvy) << "cannot write" << path << error;
        return false;
    }
    return true;
}
