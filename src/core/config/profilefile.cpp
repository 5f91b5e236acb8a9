/*
 * Holds a settings file as raw bytes and edits it line by line, so that untouched lines keep their
 * bytes unless the whole text is converted to UTF-8. parse splits the input into mark and body and
 * settles encoding, unit size, line index and line end; lookups and edits then find their lines
 * through m_starts, and saving joins mark and body again. Whatever changes m_body must rebuild the
 * index before a line is addressed. Unmarked 8-bit text may be GBK or UTF-8, and the two settle
 * methods and setValue can fix that reading or give the file a mark.
 */
#include "core/config/profilefile.h"

#include "core/base/atomicfile.h"
#include "core/base/codepage.h"
#include "core/base/files.h"
#include "core/base/log.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

bool isAsciiOnly(const QByteArray& bytes)
{
    // The cast matters where char is signed: 0xC4 would be negative there and pass as less than
    // 0x80.
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The code unit at a byte offset (a lone last byte of UTF-16 text reads as 0).
char16_t unitAt(const QByteArray& bytes, qsizetype at, int unit)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    if (unit == 1)
        return p[at];
    return at + 1 < bytes.size() ? char16_t(p[at] | p[at + 1] << 8) : 0;
}

} // namespace

bool ProfileFile::load(const QString& path)
{
    QByteArray bytes;
    const bool read = olvy::readSettingsFile(path, kMaxFileBytes, "profile file", &bytes);
    // Parsed even after a failed read, so that nothing of an earlier file stays in the object.
    parse(bytes);
    return read;
}

void ProfileFile::parse(const QByteArray& bytes)
{
    m_bom.clear();
    m_reading = {};
    m_tie = false;
    if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16Le;
        m_bom = bytes.left(2);
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        m_bom = bytes.left(3);
    } else if (bytes.isEmpty()) {
        // A file that starts empty is written as UTF-16 with a mark. The mark is not in the input,
        // so nothing is cut from the body below.
        m_encoding = Encoding::Utf16Le;
        m_bom = QByteArray("\xFF\xFE", 2);
    } else {
        // A Linux editor saves UTF-8 without a mark: where only that reading is plausible it is
        // the one taken. A tie is read as GBK, the form the devices and the program write.
        m_reading = olvy::weighEightBit(bytes.constData(), bytes.size(), olvy::EightBitSource::Gbk);
        const bool utf8 = m_reading.verdict == olvy::EightBitVerdict::Utf8 ||
                          (m_reading.verdict == olvy::EightBitVerdict::One &&
                           olvy::isUtf8Text(bytes.constData(), bytes.size()));
        m_encoding = utf8 ? Encoding::Utf8 : Encoding::Ansi;
        // Kept apart from m_reading: settleTieByPath may settle the reading, yet the bytes on disk
        // stay ambiguous until settleTieInForm gives them a mark.
        m_tie = m_reading.bothPlausible();
    }
    m_unit = m_encoding == Encoding::Utf16Le ? 2 : 1;
    m_body = bytes.mid(bytes.isEmpty() ? 0 : m_bom.size());
    indexLines();

    // New lines take the line end of the first line.
    bool crlf = true;
    // Without any line feed the CRLF default stands.
    for (qsizetype i = 0; i + m_unit <= m_body.size(); i += m_unit) {
        if (unitAt(m_body, i, m_unit) == u'\n') {
            crlf = i > 0 && unitAt(m_body, i - m_unit, m_unit) == u'\r';
            break;
        }
    }
    m_eol = encode(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}

// Records the offset at which each line starts. "a\nb\n" and "a\nb" both give 0 and 2, as a line
// feed at the very end starts no further line.
void ProfileFile::indexLines()
{
    m_starts.clear();
    const qsizetype size = m_body.size();
    qsizetype start = 0;
    // Steps by whole units: in UTF-16 the character U+4E0A is stored as 0A 4E, and a search by
    // bytes would break the line inside it.
    for (qsizetype i = 0; i + m_unit <= size; i += m_unit) {
        if (unitAt(m_body, i, m_unit) == u'\n') {
            m_starts.push_back(uint32_t(start));
            start = i + m_unit;
        }
    }
    if (start < size)
        m_starts.push_back(uint32_t(start));
}

void ProfileFile::lineRange(int line, qsizetype* begin, qsizetype* end) const
{
    *begin = m_starts[size_t(line)];
    const qsizetype next = line + 1 < lineCount() ? qsizetype(m_starts[size_t(line) + 1]) : m_body.size();
    // A lone last byte of UTF-16 text is kept in the file but is no character.
    qsizetype e = *begin + (next - *begin) / m_unit * m_unit;
    if (e - *begin >= m_unit && unitAt(m_body, e - m_unit, m_unit) == u'\n')
        e -= m_unit;
    // Tested after the line feed is off, and also on a last line that has none, so a carriage
    // return at the end of the file is not part of the text.
    if (e - *begin >= m_unit && unitAt(m_body, e - m_unit, m_unit) == u'\r')
        e -= m_unit;
    *end = e;
}

QString ProfileFile::lineText(int line) const
{
    QString text;
    decodeLine(line, &text);
    return text;
}

// Decodes by m_encoding as it is at the moment of the call, which settleTieByPath uses to read the
// same bytes in two ways.
void ProfileFile::decodeLine(int line, QString* text) const
{
    qsizetype begin = 0;
    qsizetype end = 0;
    lineRange(line, &begin, &end);
    const char* data = m_body.constData() + begin;
    const qsizetype size = end - begin;
    switch (m_encoding) {
    case Encoding::Utf16Le:
        text->resize(size / 2);
        qFromLittleEndian<char16_t>(data, size / 2, text->data());
        return;
    case Encoding::Utf8:
        *text = QString::fromUtf8(data, size);
        return;
    case Encoding::Ansi:
        break;
    }
    *text = olvy::gbkToUnicode(data, size);
}

QByteArray ProfileFile::encode(const QString& text) const
{
    switch (m_encoding) {
    case Encoding::Utf16Le: {
        QByteArray bytes;
        bytes.reserve(text.size() * 2);
        for (QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Ansi:
        break;
    }
    return olvy::unicodeToGbk(text);
}

void ProfileFile::replaceLine(int line, const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = 0;
    lineRange(line, &begin, &end);
    // Only the text is replaced, so the line keeps its own line end. Later offsets shift with the
    // new length, hence the new index.
    m_body.replace(begin, end - begin, encode(text));
    indexLines();
}

void ProfileFile::insertLine(int before, const QString& text)
{
    // A position at or past the line count appends.
    qsizetype at = before < lineCount() ? qsizetype(m_starts[size_t(before)]) : m_body.size();
    // A last line without a line end gets one before anything follows it.
    if (at == m_body.size() && at > 0 && (at % m_unit != 0 || unitAt(m_body, at - m_unit, m_unit) != u'\n')) {
        if (at % m_unit != 0)
            m_body.append('\0'); // a lone byte left of a UTF-16 unit: completed, not dropped
        // Appending b=2 to a body "a=1" first makes it "a=1\r\n", then adds "b=2\r\n" (with CRLF
        // as line end). The offset is taken again because the body has grown.
        m_body.append(m_eol);
        at = m_body.size();
    }
    m_body.insert(at, encode(text) + m_eol);
    indexLines();
}

// Lenient about the closing bracket: "[ a" and "[a] text" both name section a. The name is left
// alone when the line is no section line.
bool ProfileFile::isSectionLine(const QString& line, QString* name)
{
    const QStringView trimmed = QStringView(line).trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    *name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed().toString();
    return true;
}

// Splits at the first equals sign, so a=b=c has the value b=c. Key and value are views into the
// line and last only as long as its text does.
bool ProfileFile::splitKeyLine(QStringView line, QStringView* key, QStringView* value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    QStringView v = line.mid(eq + 1).trimmed();
    // One enclosing pair of the same quote is taken off, and no more. The size test keeps a single
    // quote character from counting as both ends.
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    *value = v;
    return true;
}

// Gives the range of lines after the header, up to the next section line or the end of the file;
// both are -1 without such a section. For the lines [a], x=1, [b], section a gives 1 and 2. Where
// a section name occurs twice, only the first is seen.
void ProfileFile::findSection(const QString& section, int* first, int* end) const
{
    *first = -1;
    *end = -1;
    QString text;
    QString name;
    for (int i = 0; i < lineCount(); ++i) {
        decodeLine(i, &text);
        if (!isSectionLine(text, &name))
            continue;
        if (*first >= 0) {
            *end = i;
            return;
        }
        if (name.compare(section, Qt::CaseInsensitive) == 0)
            *first = i + 1;
    }
    if (*first >= 0)
        *end = lineCount();
}

// Calls visit for each key line until it returns true. The views point into text, which the next
// line overwrites, so a visitor must copy what it wants to keep.
bool ProfileFile::walkSection(const QString& section,
                              const std::function<bool(QStringView key, QStringView value)>& visit) const
{
    int first = 0;
    int end = 0;
    findSection(section, &first, &end);
    QString text;
    QStringView name;
    QStringView v;
    for (int i = first; first >= 0 && i < end; ++i) {
        decodeLine(i, &text);
        if (splitKeyLine(text, &name, &v) && visit(name, v))
            return true;
    }
    return false;
}

QString ProfileFile::value(const QString& section, const QString& key, bool* found) const
{
    QString result;
    // The first matching key wins. found tells a key with an empty value from a missing one, as
    // both give an empty result.
    const bool hit = walkSection(section, [&](QStringView name, QStringView v) {
        if (name.compare(key, Qt::CaseInsensitive) != 0)
            return false;
        result = v.toString();
        return true;
    });
    if (found)
        *found = hit;
    return result;
}

void ProfileFile::forEachEntry(const QString& section,
                               const std::function<void(QStringView key, QStringView value)>& visit) const
{
    walkSection(section, [&](QStringView name, QStringView v) {
        visit(name, v);
        // Never stops the walk, so repeated keys are all visited, in file order.
        return false;
    });
}

// Whether these bytes, without a mark, would be read in the given encoding with no doubt left. A
// body that fits both readings or neither fails for either encoding.
bool ProfileFile::readsCleanlyAs(const QByteArray& body, Encoding encoding)
{
    switch (olvy::weighEightBit(body.constData(), body.size(), olvy::EightBitSource::Gbk).verdict) {
    case olvy::EightBitVerdict::One:
        // Bytes that are only one of the two, or ASCII, which reads alike either way.
        return olvy::isUtf8Text(body.constData(), body.size())
                   ? encoding == Encoding::Utf8
                   : encoding == Encoding::Ansi || isAsciiOnly(body);
    case olvy::EightBitVerdict::Gbk:
        return encoding == Encoding::Ansi;
    case olvy::EightBitVerdict::Utf8:
        return encoding == Encoding::Utf8;
    case olvy::EightBitVerdict::Either:
    case olvy::EightBitVerdict::Neither:
        break;
    }
    return false;
}

// Reads one value both ways and takes the encoding under which it names an existing path. When
// both or neither exist, the tie stays and the first reading is kept.
bool ProfileFile::settleTieByPath(const QString& section, const QString& key)
{
    if (!m_reading.bothPlausible())
        return false;
    const Encoding read = m_encoding;
    // The comma switches m_encoding before value() decodes. The line index holds for both
    // readings, as each has one-byte units.
    const QString asGbk = (m_encoding = Encoding::Ansi, value(section, key).trimmed());
    const QString asUtf8 = (m_encoding = Encoding::Utf8, value(section, key).trimmed());
    m_encoding = read;
    const auto names = [](const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); };
    const bool gbk = names(asGbk), utf8 = names(asUtf8);
    if (gbk == utf8)
        return false;
    m_encoding = utf8 ? Encoding::Utf8 : Encoding::Ansi;
    m_reading.verdict = utf8 ? olvy::EightBitVerdict::Utf8 : olvy::EightBitVerdict::Gbk;
    m_reading.weak = false;
    return true;
}

// Gives an ambiguous file a form that can be read one way only: UTF-8 text just needs the mark,
// GBK text is converted. A second call finds no tie and returns false.
bool ProfileFile::settleTieInForm()
{
    if (!m_tie)
        return false;
    m_tie = false;
    if (m_encoding == Encoding::Utf8)
        m_bom = kUtf8Mark;
    else
        convertToMarkedUtf8();
    return true;
}

// Meant for 8-bit text: line ends are copied as bytes, and m_eol stays valid because CR and LF are
// the same bytes in GBK and UTF-8.
void ProfileFile::convertToMarkedUtf8()
{
    QByteArray body;
    // Half as much again, as a two-byte GBK character mostly takes three bytes in UTF-8.
    body.reserve(m_body.size() + m_body.size() / 2);
    for (int i = 0; i < lineCount(); ++i) {
        qsizetype begin = 0;
        qsizetype end = 0;
        lineRange(i, &begin, &end);
        const qsizetype next = i + 1 < lineCount() ? qsizetype(m_starts[size_t(i) + 1]) : m_body.size();
        body += lineText(i).toUtf8();
        body += m_body.mid(end, next - end); // the line end, ASCII in 8-bit text
    }
    // Replaced only after the loop, which still reads the old body through the old offsets and
    // encoding.
    m_body = body;
    m_encoding = Encoding::Utf8;
    m_unit = 1;
    m_bom = kUtf8Mark;
    indexLines();
}

void ProfileFile::setValue(const QString& section, const QString& key, const QString& value)
{
    QString clean = value;
    // A line break inside a value would be read back as a line of its own, so each CR and LF
    // becomes a space; a CRLF leaves two.
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Reading takes off a pair of quotes that encloses the whole value: such a value is enclosed
    // in one more, so that it reads back as it was written.
    if (clean.size() >= 2 && (clean.front() == QLatin1Char('"') || clean.front() == QLatin1Char('\'')) &&
        clean.back() == clean.front())
        clean = QLatin1Char('"') + clean + QLatin1Char('"');

    // A value GBK cannot hold (a folder named Straße) would come back with '?' in its place.
    if (m_encoding == Encoding::Ansi) {
        const QString written = section + key + clean;
        // The round trip covers section and key as well, since both may be written too. Conversion
        // comes before placeValue, which encodes in whatever encoding is then set.
        if (olvy::gbkToUnicode(olvy::unicodeToGbk(written)) != written)
            convertToMarkedUtf8();
    }
    // Text with a mark leaves no question about its encoding, so only unmarked 8-bit text is
    // compared before and after the write.
    const bool clean8Bit = m_bom.isEmpty() && m_encoding != Encoding::Utf16Le;
    const bool readCleanly = clean8Bit && readsCleanlyAs(m_body, m_encoding);
    placeValue(section, key, clean);
    // Text the file read as without a question must not become a tie or the other reading by what
    // the program writes; a file already read with a question is left in the form it has.
    if (readCleanly && !readsCleanlyAs(m_body, m_encoding)) {
        if (m_encoding == Encoding::Utf8)
            m_bom = kUtf8Mark;
        else
            convertToMarkedUtf8();
    }
}

void ProfileFile::placeValue(const QString& section, const QString& key, const QString& clean)
{
    int first = 0;
    int end = 0;
    findSection(section, &first, &end);
    if (first < 0) {
        insertLine(lineCount(), QLatin1Char('[') + section + QLatin1Char(']'));
        insertLine(lineCount(), key + QLatin1Char('=') + clean);
        return;
    }
    QStringView name;
    QStringView v;
    // Starts at the header, so an empty section gets its entry right below it. Blank lines do not
    // move it: with [a], x=1, a blank line and [b], a new key of section a goes below x=1 and the
    // blank line still comes before [b].
    int lastEntry = first - 1;
    for (int i = first; i < end; ++i) {
        const QString line = lineText(i);
        if (line.trimmed().isEmpty())
            continue;
        lastEntry = i;
        if (splitKeyLine(line, &name, &v) && name.compare(key, Qt::CaseInsensitive) == 0) {
            // The key keeps the spelling the file has, while spaces around it and around the
            // equals sign are dropped.
            replaceLine(i, name + QLatin1Char('=') + clean);
            return;
        }
    }
    insertLine(lastEntry + 1, key + QLatin1Char('=') + clean);
}

QByteArray ProfileFile::toBytes() const
{
    return m_bom + m_body;
}

bool ProfileFile::save(const QString& path, QString* error) const
{
    olvy::SaveError failure;
    // The other overload does the work; this one turns its error into text and touches error only
    // on failure.
    if (save(path, &failure))
        return true;
    if (error)
        *error = failure.text();
    return false;
}

bool ProfileFile::save(const QString& path, olvy::SaveError* error) const
{
    olvy::SaveError failure;
    // Asked first because replacing a file by renaming another over it needs rights on the
    // directory only, so a read-only file would not stop it.
    if (QFileInfo::exists(path) && ::access(QFile::encodeName(path).constData(), W_OK) != 0) {
        failure.reason = qt_error_string(errno);
    } else if (!olvy::writeFileAtomically(path, toBytes(), &failure)) {
        // Only a failed write is logged; a refusal for missing write permission is reported
        // through error alone.
        qCWarning(lcOlvy) << "cannot write" << path << failure.text();
    } else {
        return true;
    }
    if (error)
        *error = failure;
    return false;
}
