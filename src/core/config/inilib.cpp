/*
 * Reads INI text into a linked list of sections, each with a linked list of keys, and looks up,
 * changes and writes that document. Bytes are decoded to UTF-16 and parsed line by line;
 * forEachLine() later turns the nodes back into lines for measuring, buffer output and saving.
 * Each node owns one block holding its texts and remembers the line it was read from, which is
 * written back unchanged until a new value is set. Views of node texts are borrowed and end with
 * that block.
 */
#include "core/config/inilib.h"
#include "core/base/atomicfile.h"
#include "core/base/cnumber.h"
#include "core/base/codepage.h"
#include "core/base/files.h"
#include "core/base/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <array>
#include <cstring>
#include <new>
#include <optional>

namespace {

bool isBlank(QChar c)
{
    // A line feed is not blank here, since lines are split at it before they are trimmed.
    return c == u' ' || c == u'\t' || c == u'\r';
}

QStringView trimLeft(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.mid(i);
}

QStringView trimRight(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && isBlank(s[n - 1]))
        --n;
    return s.left(n);
}

// The text up to its first NUL (the file form and the fields cannot hold one).
QStringView upToNul(QStringView s)
{
    const qsizetype z = s.indexOf(QChar(0));
    return z < 0 ? s : s.left(z);
}

// At most size - 1 units, never ending on half a surrogate pair.
QStringView cutText(QStringView src, int size)
{
    src = upToNul(src);
    // With size 8, a text of 10 units is cut to 7, or to 6 when the seventh is the first half of a
    // surrogate pair.
    qsizetype n = std::min<qsizetype>(src.size(), size - 1);
    if (n < src.size() && n > 0 && src[n - 1].isHighSurrogate())
        --n;
    return src.left(n);
}

// Copies at most size - 1 units and a terminator, never ending on half a surrogate pair.
void setField(char16_t* dst, int size, QStringView src)
{
    src = cutText(src, size);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!src.isEmpty())
        std::memcpy(dst, src.utf16(), src.size() * sizeof(char16_t));
    dst[src.size()] = 0;
}

// Places the texts in one new block and points the fields at them (an empty text at the shared
// empty string); the old block is released afterwards, so texts may come from it. False, with
// nothing changed, when memory is exhausted.
template <size_t N>
bool setTexts(char16_t*& block, const std::array<const char16_t**, N>& fields,
              const std::array<QStringView, N>& texts)
{
    // Each text that is not empty needs its units and a terminator: "ab", "" and "x" take 3 + 0 +
    // 2 = 5.
    qsizetype total = 0;
    for (QStringView t : texts)
        total += t.isEmpty() ? 0 : t.size() + 1;
    char16_t* fresh = nullptr;
    if (total > 0) {
        // Allocated before any field is touched, which is what leaves the node intact on failure.
        fresh = new (std::nothrow) char16_t[size_t(total)];
        if (!fresh)
            return false;
    }
    char16_t* at = fresh;
    for (size_t i = 0; i < N; ++i) {
        if (texts[i].isEmpty()) {
            *fields[i] = u"";
            continue;
        }
        std::memcpy(at, texts[i].utf16(), texts[i].size() * sizeof(char16_t));
        at[texts[i].size()] = 0;
        *fields[i] = at;
        at += texts[i].size() + 1;
    }
    // Must stay last: setKeyValue() passes a name and comment that still lie in this block.
    delete[] block;
    block = fresh;
    return true;
}

// line: the line as read, kept when given (a blank line's is empty); none for a key made here.
bool setKeyTexts(INI_KEY* key, QStringView name, QStringView value, QStringView comment,
                 const QStringView* line = nullptr)
{
    // Name and comment are cut to their limits, while the value and the line keep their full
    // length.
    if (!setTexts<4>(key->pText, {&key->szName, &key->szValue, &key->szComment, &key->szLine},
                     {cutText(name, INI_NAME_SIZE), upToNul(value), cutText(comment, INI_COMMENT_SIZE),
                      line ? upToNul(*line) : QStringView()}))
        return false;
    // The flag is needed because an empty szLine could mean either a blank line that was read or
    // no line at all.
    key->bLineKept = line != nullptr;
    return true;
}

bool setSectionTexts(INI_SECTION* section, QStringView name, QStringView comment, QStringView given,
                     const QStringView* line = nullptr)
{
    if (!setTexts<4>(section->pText,
                     {&section->szName, &section->szComment, &section->szGivenName, &section->szLine},
                     {cutText(name, INI_NAME_SIZE), cutText(comment, INI_COMMENT_SIZE), upToNul(given),
                      line ? upToNul(*line) : QStringView()}))
        return false;
    section->bLineKept = line != nullptr;
    return true;
}

QStringView field(const char16_t* s)
{
    // The pointer must lead to a terminated string. The view becomes invalid once the node's texts
    // are replaced or the node is freed.
    return QStringView(s, static_cast<qsizetype>(std::char_traits<char16_t>::length(s)));
}

// Names are cut like the fields they are compared with.
QStringView boundName(QStringView name)
{
    return cutText(name, INI_NAME_SIZE);
}

// A name the file form can hold, so that a saved document reads back the same.
bool storableName(QStringView name, bool section)
{
    // A name that is too long is refused and not cut, as a cut one would read back as a different
    // name.
    if (name.isEmpty() || upToNul(name).size() != name.size() || name.size() > INI_NAME_SIZE - 1)
        return false;
    if (name.contains(u'\n') || name.contains(u'\r'))
        return false;
    // A section name ends at its ']' and is read as none when it holds a ';'; a key name ends at
    // the first '='.
    return section ? !name.contains(u']') && !name.contains(u';') : !name.contains(u'=');
}

void freeKey(INI_KEY* key)
{
    // The text fields point into this block or at the shared empty string, so they are not deleted
    // one by one.
    delete[] key->pText;
    delete key;
}

void freeSection(INI_SECTION* section)
{
    for (INI_KEY* k = section->pFirstKey; k;) {
        INI_KEY* next = k->pNext;
        freeKey(k);
        k = next;
    }
    delete[] section->pText;
    delete section;
}

// The line read gives way to the value set.
bool setKeyValue(INI_KEY* key, QStringView value)
{
    // Passing no line clears bLineKept, so the key is from now on written from its fields; spacing
    // and quotes of the line as read are lost, the comment stays.
    return setKeyTexts(key, field(key->szName), value, field(key->szComment));
}

// The comparison is case-sensitive and the first match wins. An empty name finds the first unnamed
// section.
INI_SECTION* findSection(const INI_CFG* cfg, QStringView name)
{
    if (!cfg)
        return nullptr;
    name = boundName(name);
    for (INI_SECTION* s = cfg->pFirstSection; s; s = s->pNext)
        if (field(s->szName) == name)
            return s;
    return nullptr;
}

INI_KEY* findKey(const INI_SECTION* section, QStringView name, bool last = false)
{
    if (!section)
        return nullptr;
    name = boundName(name);
    // Comment and blank lines are stored as keys without a name, so an empty name must not match.
    if (name.isEmpty())
        return nullptr;
    INI_KEY* found = nullptr;
    for (INI_KEY* k = section->pFirstKey; k; k = k->pNext)
        if (field(k->szName) == name) {
            // With last set the search runs on to the end, so the final repeat wins instead of the
            // first.
            found = k;
            if (!last)
                break;
        }
    return found;
}

INI_SECTION* newSection(QStringView name, QStringView comment, QStringView given = {},
                        const QStringView* line = nullptr)
{
    auto* s = new (std::nothrow) INI_SECTION{};
    if (s && !setSectionTexts(s, name, comment, given, line)) {
        // When setting the texts fails the node owns no block yet, so a plain delete is enough.
        delete s;
        s = nullptr;
    }
    return s;
}

INI_CFG* newDocument(QStringView fileName)
{
    auto* cfg = new (std::nothrow) INI_CFG{};
    if (!cfg)
        return nullptr;
    // Most documents are only read (module.ini, the language files, a data file asked whether it
    // is a repeater configuration): a path the field cannot hold is no fault of theirs. Those
    // that are saved are given their path when they are, and a longer one is refused there.
    if (fileName.size() < INI_FILE_NAME_SIZE && upToNul(fileName).size() == fileName.size())
        setField(cfg->szFileName, INI_FILE_NAME_SIZE, fileName);
    return cfg;
}

// Section line: '[', a ']' at least two characters on, then only blanks up to the end or a ';'.
// A name that cannot be held is read as none; given then receives the text between the brackets.
bool parseSectionLine(QStringView line, QStringView* name, QStringView* comment, QStringView* given)
{
    qsizetype open = 0;
    while (open < line.size() && isBlank(line[open]))
        ++open;
    if (open >= line.size() || line[open] != u'[')
        return false;
    // The search starts two characters on, so "[]" is no section line.
    const qsizetype close = line.indexOf(u']', open + 2);
    if (close < 0)
        return false;
    qsizetype after = close + 1;
    while (after < line.size() && isBlank(line[after]))
        ++after;
    if (after < line.size() && line[after] != u';')
        return false;
    // The name ends at the first ']', which can lie before close. In "[]x]" close is 3 and
    // firstClose is 1: the name is empty and given becomes "]x".
    const qsizetype firstClose = line.indexOf(u']', open + 1);
    const QStringView text = line.mid(open + 1, firstClose - open - 1);
    *given = QStringView();
    // The limit counts the name alone: blanks before the '[' are none of it.
    if (text.size() < INI_NAME_SIZE - 1 && !text.contains(u';')) {
        *name = text;
        const qsizetype semi = line.indexOf(u';', close + 1);
        *comment = semi < 0 ? QStringView() : line.mid(semi + 1);
    } else {
        *name = QStringView();
        *comment = QStringView();
    }
    if (name->isEmpty())
        *given = line.mid(open + 1, close - open - 1);
    return true;
}

QString unescapeValue(QStringView value)
{
    QString v = value.toString();
    v.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    v.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    return v;
}

// A key line's parts; no name for a comment line.
void splitKeyLine(QStringView line, QStringView* name, QString* value, QStringView* comment)
{
    // For " k = 1 ; note" the name is "k", the value "1" and the comment " note". A line without
    // '=', or one that starts with it, goes whole into the comment, less a leading ';'. The name
    // is then left untouched, so the caller must pass it in empty.
    const QStringView s = trimLeft(line);
    const qsizetype eq = s.indexOf(u'=');
    if (eq <= 0) {
        *comment = s.startsWith(u';') ? s.mid(1) : s;
        return;
    }
    *name = trimRight(s.left(eq));
    QStringView v = trimLeft(s.mid(eq + 1));
    const qsizetype semi = v.indexOf(u';');
    if (semi >= 0) {
        *comment = v.mid(semi + 1);
        v = v.left(semi);
    }
    // Trimmed before the quotes come off, so blanks inside the quotes belong to the value.
    v = trimRight(v);
    // Only a pair that encloses the whole value is taken off: a value may end in a quote.
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        v = v.sliced(1, v.size() - 2);
    *value = unescapeValue(v);
}

INI_KEY* newKey(QStringView name, const QString& value, QStringView comment, const QStringView* line)
{
    auto* key = new (std::nothrow) INI_KEY{};
    if (key && !setKeyTexts(key, name, value, comment, line)) {
        delete key;
        key = nullptr;
    }
    return key;
}

// False when memory ran out or the text has more lines than a document may hold; the document
// then keeps what was read so far, which the caller releases. With faults, what the document
// cannot hold as the text gives it is left out and listed there instead.
bool parseText(INI_CFG* cfg, QStringView text, QList<IniLineFault>* faults)
{
    text = upToNul(text);
    // Parsing starts at the first '[' outside a comment, even in the middle of a line.
    qsizetype pos = -1;
    bool inComment = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n')
            inComment = false;
        else if (c == u';')
            inComment = true;
        else if (c == u'[' && !inComment) {
            pos = i;
            break;
        }
    }
    // What the reader passes over before the first section is written back as it was.
    QString preamble;
    // Strips the carriage returns and ends each line with one LF, a form forEachLine() depends on.
    const auto keepBefore = [&preamble](QStringView line) {
        while (line.endsWith(u'\r'))
            line.chop(1);
        preamble += line;
        preamble += u'\n';
    };
    // Called at both successful ends of the parse, since lines can still join the preamble after
    // the first '[' has been found.
    const auto storePreamble = [&]() {
        if (preamble.isEmpty())
            return true;
        cfg->pPreamble = new (std::nothrow) char16_t[size_t(preamble.size()) + 1];
        if (!cfg->pPreamble)
            return false;
        // utf16() is terminated, so the extra unit copied is the terminator.
        std::memcpy(cfg->pPreamble, preamble.utf16(), size_t(preamble.size() + 1) * sizeof(char16_t));
        return true;
    };
    // The whole lines before the one that holds the first '['. What that line holds before it is
    // left out: written before the first section, it would join whatever section came to stand
    // before it (the model section is put first).
    const qsizetype lineStart = pos < 0 ? text.size() : text.left(pos).lastIndexOf(u'\n') + 1;
    for (QStringView before = text.left(lineStart); !before.isEmpty();) {
        const qsizetype lf = before.indexOf(u'\n');
        keepBefore(lf < 0 ? before : before.left(lf));
        before = lf < 0 ? QStringView() : before.mid(lf + 1);
    }
    if (pos < 0)
        return storePreamble();
    const int firstLine = int(text.left(pos).count(u'\n')) + 1;
    // Uses the list without a test, so it may be called only where faults is known to be set.
    const auto fault = [&](IniLineFault::Kind kind, int lines, QStringView line) {
        faults->append({kind, firstLine + lines - 1, trimRight(trimLeft(line)).toString()});
    };
    // After a line that opens with '[' yet is no section line, up to the next section line.
    bool skipping = false;

    INI_SECTION* lastSection = cfg->pFirstSection;
    while (lastSection && lastSection->pNext)
        lastSection = lastSection->pNext;
    INI_KEY* lastKey = nullptr;
    bool inSection = false;
    int lines = 0;
    while (pos < text.size()) {
        // Counts from the line of the first '[' on; the preamble before it is not included.
        if (++lines > INI_MAX_LINES) {
            qCWarning(lcOlvy) << "INI document: more than" << INI_MAX_LINES << "lines; refused";
            return false;
        }
        qsizetype end = text.indexOf(u'\n', pos);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        QStringView line = text.mid(pos, end - pos);
        while (line.endsWith(u'\r'))
            line.chop(1);
        // Advanced before the continue paths below, which would otherwise read the same line
        // forever.
        pos = next;
        // A line a field cannot hold as it stands is not written back as read either.
        const QStringView* kept = &line;

        QStringView name, comment, given;
        if (parseSectionLine(line, &name, &comment, &given)) {
            // Without a fault list an overlong comment is cut in the field while the line itself
            // is kept whole. With one, the comment is reported and dropped, and the line is
            // rebuilt on writing.
            if (faults && comment.size() > INI_COMMENT_SIZE - 1) {
                fault(IniLineFault::LongComment, lines, line);
                comment = QStringView();
                kept = nullptr;
            }
            skipping = false;
            INI_SECTION* s = newSection(name, comment, given, kept);
            if (!s)
                return false;
            (lastSection ? lastSection->pNext : cfg->pFirstSection) = s;
            lastSection = s;
            // The next key has to start the new section's own list.
            lastKey = nullptr;
            inSection = true;
        } else if (faults && trimLeft(line).startsWith(u'[')) {
            // Happens only with a fault list. Without one, such a line inside a section is read
            // like any other key or comment line.
            fault(IniLineFault::NoSectionLine, lines, line);
            skipping = true;
        } else if (!inSection) {
            // The '[' that started the parse need not open a valid section line, so lines up to
            // the first real section still belong to the preamble.
            keepBefore(line);
        } else if (!skipping) {
            QString value;
            splitKeyLine(line, &name, &value, &comment);
            if (faults && name.size() > INI_NAME_SIZE - 1) {
                fault(IniLineFault::LongKeyName, lines, line);
                continue;
            }
            if (faults && comment.size() > INI_COMMENT_SIZE - 1) {
                fault(IniLineFault::LongComment, lines, line);
                // A comment line has nothing left once its comment is dropped; a key line still
                // has its name and value.
                if (name.isEmpty())
                    continue;
                comment = QStringView();
                kept = nullptr;
            }
            // Blank and comment lines become nameless keys too, which keeps their place among the
            // real keys.
            INI_KEY* k = newKey(name, value, comment, kept);
            if (!k)
                return false;
            (lastKey ? lastKey->pNext : lastSection->pFirstKey) = k;
            lastKey = k;
        }
    }
    return storePreamble();
}

// Value text as written: line breaks and TABs become the escapes reading turns back.
QString escapeValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // CR LF, a lone CR and a lone LF all become the same escape, so each of them reads back as
        // CR LF. The step over a following LF keeps a pair from being written twice.
        if (c == u'\r' || c == u'\n') {
            out.append(QStringLiteral("\\r\\n"));
            if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
        } else if (c == u'\t') {
            out.append(QStringLiteral("\\t"));
        } else {
            out.append(c);
        }
    }
    return out;
}

// Calls emit(line) for each line of the document, its LF included.
template <typename Emit> void forEachLine(const INI_CFG* cfg, Emit emit)
{
    QString line;
    for (QStringView before = cfg->pPreamble ? field(cfg->pPreamble) : QStringView(); !before.isEmpty();) {
        // Relies on the preamble ending in LF, as parseText() stores it. Without one, lf would be
        // -1 and the loop would not move on.
        const qsizetype lf = before.indexOf(u'\n');
        line = before.left(lf + 1).toString();
        before = before.mid(lf + 1);
        if (!emit(line))
            return;
    }
    for (const INI_SECTION* s = cfg->pFirstSection; s; s = s->pNext) {
        // A kept line goes out exactly as read, apart from its line end; only changed or newly
        // made nodes are put together from their fields.
        if (s->bLineKept) {
            line = field(s->szLine).toString();
        } else {
            // An unnamed section as the file gave it: "[]" would read back as no section at all,
            // and its keys would join the section before.
            line = u'[' + field(s->szName[0] ? s->szName : s->szGivenName).toString() + u']';
            if (s->szComment[0])
                line += u';' + field(s->szComment).toString();
        }
        line += u'\n';
        if (!emit(line))
            return;
        for (const INI_KEY* k = s->pFirstKey; k; k = k->pNext) {
            if (k->bLineKept) {
                line = field(k->szLine).toString();
            } else if (!k->szName[0]) {
                // Nameless keys are comments, so without a kept line the ';' that splitting
                // removed is put back.
                line = u';' + field(k->szComment).toString();
            } else {
                // A value that is itself "on" with its quotes is written with two quotes on each
                // side, and reading removes just the outer pair.
                QString value = escapeValue(IniKeyValue(k));
                // Reading takes off a pair that encloses the whole value.
                if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                    value = u'"' + value + u'"';
                line = field(k->szName).toString() + u'=' + value;
                if (k->szComment[0])
                    line += u';' + field(k->szComment).toString();
            }
            line += u'\n';
            if (!emit(line))
                return;
        }
    }
}

// The value into out (when given) as a T; the bytes a T takes.
template <class T> int store(void* out, T value)
{
    // Without a target the size is still returned, so a caller can ask whether a key exists.
    if (out)
        *static_cast<T*>(out) = value;
    return int(sizeof(T));
}

// Returns the bytes stored for the fixed-size types but the number of characters for text. The
// store width follows the type of the argument, so out must point at an object of the type
// requested.
int readTyped(QStringView text, void* out, int type)
{
    switch (type) {
    case INI_TYPE_BOOL:
    case INI_TYPE_INT:
        return store(out, olvy::cStrToLong(text, 10));
    case INI_TYPE_BYTE:
        // The cast keeps the low 8 bits, so "300" gives 44.
        return store(out, static_cast<uint8_t>(olvy::cStrToLong(text, 10)));
    case INI_TYPE_SHORT:
        return store(out, static_cast<int16_t>(olvy::cStrToLong(text, 10)));
    case INI_TYPE_USHORT:
        return store(out, static_cast<uint16_t>(olvy::cStrToLong(text, 10)));
    case INI_TYPE_UINT:
        return store(out, olvy::cStrToULong(text, 10));
    case INI_TYPE_HEX:
        return store(out, olvy::cStrToULong(text, 16));
    case INI_TYPE_FLOAT:
        return store(out, static_cast<float>(olvy::cStrToDouble(text)));
    case INI_TYPE_IPV4:
        return store(out, IniParseIPv4(text));
    // Any other type number is read as text, and out must then be a QString.
    default:
        if (out)
            *static_cast<QString*>(out) = text.toString();
        return static_cast<int>(std::min<qsizetype>(text.size(), INT32_MAX));
    }
}

template <class T> const T& typed(const void* value)
{
    return *static_cast<const T*>(value);
}

// The text of a value of the type; none for a type without one.
std::optional<QString> formatTyped(const void* value, int type)
{
    switch (type) {
    case INI_TYPE_BOOL:
    case INI_TYPE_INT:
        return QString::number(typed<int32_t>(value));
    case INI_TYPE_BYTE:
        return QString::number(typed<uint8_t>(value));
    case INI_TYPE_SHORT:
        return QString::number(typed<int16_t>(value));
    case INI_TYPE_USHORT:
        return QString::number(typed<uint16_t>(value));
    case INI_TYPE_UINT:
        return QString::number(typed<uint32_t>(value));
    case INI_TYPE_STRING:
        return typed<QString>(value);
    case INI_TYPE_HEX:
        // Written without a prefix: 255 becomes "FF", which reading in base 16 takes back.
        return QString::number(typed<uint32_t>(value), 16).toUpper();
    case INI_TYPE_FLOAT:
        // Six decimals are always written: 0.5 becomes "0.500000".
        return QString::number(static_cast<double>(typed<float>(value)), 'f', 6);
    case INI_TYPE_IPV4:
        return IniFormatIPv4(typed<uint32_t>(value));
    default:
        // Distinct from an empty text, which is a valid value to store.
        return std::nullopt;
    }
}

QString fromAnsi(const char* s)
{
    // A null pointer gives an empty name, which finds no key.
    return s ? olvy::gbkToUnicode(s, static_cast<qsizetype>(std::strlen(s))) : QString();
}

} // namespace

namespace {

// Parses into the empty document; a refusal or memory exhaustion leaves it empty.
void parseInto(INI_CFG* cfg, QStringView text, QList<IniLineFault>* faults)
{
    bool ok = false;
    // The nodes use nothrow new and report failure by result, but the QString work in between can
    // throw. Both ways end with ok false.
    try {
        ok = parseText(cfg, text, faults);
    } catch (const std::bad_alloc&) {
        qCWarning(lcOlvy) << "INI document: out of memory while reading; read as empty";
    }
    if (!ok) {
        IniFreeNodes(cfg);
        // The faults describe a document that has just been emptied, so they go with it.
        if (faults)
            faults->clear();
    }
}

} // namespace

INI_CFG* IniLoadText(const QString& name, QStringView text, QList<IniLineFault>* faults)
{
    if (faults)
        faults->clear();
    INI_CFG* cfg = newDocument(name);
    if (!cfg)
        return nullptr;
    // An oversized text gives an empty document, not a null pointer; null means that the document
    // itself could not be allocated.
    if (text.size() > INI_MAX_FILE_BYTES) {
        qCWarning(lcOlvy) << "INI document" << name << "of" << text.size() << "characters; refused";
        return cfg;
    }
    parseInto(cfg, text, faults);
    return cfg;
}

QString IniDecode8Bit(QByteArrayView bytes, IniFileForm* form)
{
    // Text ends at the first NUL, and so do the checks of its encoding below.
    const qsizetype zero = bytes.indexOf('\0');
    const qsizetype size = zero < 0 ? bytes.size() : zero;
    qsizetype bad = -1;
    // The text is decoded as GBK in every case. The form only records signs of another encoding
    // and does not change the result.
    QString text = olvy::gbkToUnicode(bytes.data(), size, &bad);
    if (form) {
        form->utf8Mark = bytes.startsWith("\xEF\xBB\xBF");
        if (bad >= 0)
            form->notGbkLine = int(bytes.first(bad).count('\n')) + 1;
        // Bytes that read both ways are weighed from GBK, the form of the program's and the
        // repeater's INI text: an accented Latin letter in UTF-8 is two bytes that GBK takes for
        // one other character, many hanzi in GBK are UTF-8 too, and Latin-1 is GBK of hanzi
        // inside Latin words.
        form->utf8 = olvy::isUtf8Text(bytes.data(), size);
        form->reading = olvy::weighEightBit(bytes.data(), size, olvy::EightBitSource::Gbk);
    }
    return text;
}

INI_CFG* IniLoadFile(const QString& path, IniFileForm* form, QList<IniLineFault>* faults)
{
    QByteArray bytes;
    // The outcome of the read is not tested here; an empty path or empty bytes lead to an empty
    // document.
    try {
        if (!path.isEmpty())
            olvy::readSettingsFile(path, INI_MAX_FILE_BYTES, "INI file", &bytes);
    } catch (const std::bad_alloc&) {
        qCWarning(lcOlvy) << "INI file" << path << ": out of memory while reading; read as empty";
        bytes = QByteArray();
    }
    return IniLoadBytes(path, std::move(bytes), form, faults);
}

INI_CFG* IniLoadBytes(const QString& path, QByteArray bytes, IniFileForm* form, QList<IniLineFault>* faults)
{
    // Both outputs are reset before the early returns, so nothing of an earlier load remains in
    // them.
    if (form)
        *form = IniFileForm();
    if (faults)
        faults->clear();
    INI_CFG* cfg = newDocument(path);
    if (!cfg || path.isEmpty())
        return cfg;
    try {
        // Two bytes can hold no more than the UTF-16 mark, so shorter input counts as empty.
        if (bytes.size() < 3)
            return cfg;
        QString text;
        if (static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) {
            // UTF-16LE; an odd last byte is no character.
            const qsizetype units = (bytes.size() - 2) / 2;
            if (form)
                form->oddUtf16 = bytes.size() % 2 != 0;
            text.resize(units);
            auto* dst = reinterpret_cast<char16_t*>(text.data());
            const auto* src = reinterpret_cast<const uint8_t*>(bytes.constData()) + 2;
            // Put together byte by byte, low byte first, independent of the host's byte order: 41
            // 00 gives 0x0041.
            for (qsizetype i = 0; i < units; ++i)
                dst[i] = static_cast<char16_t>(src[2 * i] | src[2 * i + 1] << 8);
        } else {
            text = IniDecode8Bit(bytes, form);
        }
        // Released before parsing, so this copy of the raw bytes is not held while the nodes are
        // built.
        bytes = QByteArray();
        if (form) {
            // Judged on the part before the first NUL, because the parser reads no further.
            const QStringView read = upToNul(text);
            form->openLastLine = !read.isEmpty() && !read.endsWith(u'\n');
        }
        parseInto(cfg, text, faults);
    } catch (const std::bad_alloc&) {
        qCWarning(lcOlvy) << "INI file" << path << ": out of memory while reading; read as empty";
        IniFreeNodes(cfg);
    }
    return cfg;
}

// Empties the document but keeps the object, its file name and its modified flag. The pointers are
// cleared, so it can be filled or freed again.
void IniFreeNodes(INI_CFG* cfg)
{
    if (!cfg)
        return;
    for (INI_SECTION* s = cfg->pFirstSection; s;) {
        INI_SECTION* next = s->pNext;
        freeSection(s);
        s = next;
    }
    cfg->pFirstSection = nullptr;
    delete[] cfg->pPreamble;
    cfg->pPreamble = nullptr;
}

void IniDelete(INI_CFG* cfg)
{
    // Accepts null, as both this call and delete do nothing with it.
    IniFreeNodes(cfg);
    delete cfg;
}

QStringView IniKeyValue(const INI_KEY* key)
{
    if (!key)
        return QStringView();
    // Borrowed from the key: setting a new value or deleting the key makes the view invalid.
    return field(key->szValue);
}

// Returns -1 when the section or key is missing and leaves out untouched, so a default placed
// there beforehand survives. A result of 0 means that the key exists with an empty text.
int IniGetValue(INI_CFG* cfg, QStringView section, QStringView key, void* out, int type)
{
    const INI_KEY* k = findKey(findSection(cfg, section), key);
    return k ? readTyped(IniKeyValue(k), out, type) : -1;
}

int IniGetValueW(INI_CFG* cfg, const QString& section, const QString& key, void* out, int type)
{
    return IniGetValue(cfg, section, key, out, type);
}

int IniGetValueA(INI_CFG* cfg, const char* section, const char* key, void* out, int type)
{
    // The converted names are temporaries that live until the call returns, long enough for the
    // views made from them.
    return IniGetValue(cfg, fromAnsi(section), fromAnsi(key), out, type);
}

int IniGetValueCS(INI_CFG* cfg, const QString& section, const char* key, void* out, int type)
{
    return IniGetValue(cfg, section, fromAnsi(key), out, type);
}

uint16_t IniGetValueByIndex(INI_CFG* cfg, int section, QStringView key, void* out, int type)
{
    if (!cfg || section < 0)
        return 0xFFFF;
    INI_SECTION* s = cfg->pFirstSection;
    // Counts from 0 in document order, and unnamed or repeated sections count as well.
    for (int i = 0; s && i < section; ++i)
        s = s->pNext;
    // Takes the last of repeated keys, whereas lookup by section name takes the first.
    const INI_KEY* k = findKey(s, key, true);
    if (!k)
        return 0xFFFF;
    // 0xFFFF is reserved for a missing key, so longer results are capped one below it.
    return static_cast<uint16_t>(std::min(readTyped(IniKeyValue(k), out, type), 0xFFFE));
}

uint16_t IniGetValueByIndexW(INI_CFG* cfg, int section, const QString& key, void* out, int type)
{
    return IniGetValueByIndex(cfg, section, key, out, type);
}

uint16_t IniGetValueByIndexA(INI_CFG* cfg, int section, const char* key, void* out, int type)
{
    return IniGetValueByIndex(cfg, section, fromAnsi(key), out, type);
}

int IniGetInt(INI_CFG* cfg, QStringView section, QStringView key)
{
    // A missing key leaves this 0, which the caller cannot tell from a stored 0.
    int32_t v = 0;
    IniGetValue(cfg, section, key, &v, INI_TYPE_INT);
    return v;
}

const char16_t* IniGetString(INI_CFG* cfg, QStringView section, QStringView key)
{
    // One buffer per thread: the next call on the same thread overwrites the text returned before.
    // Values longer than 1023 units are cut.
    thread_local char16_t buffer[1024];
    const INI_KEY* k = findKey(findSection(cfg, section), key);
    if (!k)
        return nullptr;
    setField(buffer, 1024, IniKeyValue(k));
    return buffer;
}

const char16_t* IniGetStringA(INI_CFG* cfg, const char* section, const char* key)
{
    return IniGetString(cfg, fromAnsi(section), fromAnsi(key));
}

int IniSetValue(INI_CFG* cfg, QStringView section, QStringView key, const void* value, int type)
{
    if (!cfg || !storableName(section, true) || !storableName(key, false))
        return 0;
    // The type and the pointer are checked and the text is formatted before the document is
    // touched, so a refused value changes nothing.
    const std::optional<QString> formatted =
        type < INI_TYPE_BOOL || type > INI_TYPE_IPV4 || !value ? std::nullopt : formatTyped(value, type);
    if (!formatted)
        return 0;
    const QString& text = *formatted;

    INI_SECTION* s = findSection(cfg, section);
    INI_KEY* k = findKey(s, key);
    if (k) {
        // An existing key is changed in place and keeps its position and comment.
        if (!setKeyValue(k, text))
            return 0;
        cfg->bModified = 1;
        return 1;
    }
    // The key is completed before a missing section is created, so that running out of memory
    // cannot leave an empty new section behind.
    k = new (std::nothrow) INI_KEY{};
    if (!k)
        return 0;
    if (!setKeyTexts(k, key, text, QStringView())) {
        freeKey(k);
        return 0;
    }
    if (!s) {
        s = newSection(section, QStringView());
        if (!s) {
            freeKey(k);
            return 0;
        }
        // Walks the links and not the nodes, so an empty list needs no case of its own.
        INI_SECTION** tail = &cfg->pFirstSection;
        while (*tail)
            tail = &(*tail)->pNext;
        *tail = s;
    }
    // New keys go behind the section's last line, comment and blank lines included.
    INI_KEY** tail = &s->pFirstKey;
    while (*tail)
        tail = &(*tail)->pNext;
    *tail = k;
    cfg->bModified = 1;
    return 1;
}

int IniSetValueW(INI_CFG* cfg, const QString& section, const QString& key, const void* value, int type)
{
    return IniSetValue(cfg, section, key, value, type);
}

int IniSetValueA(INI_CFG* cfg, const char* section, const char* key, const void* value, int type)
{
    return IniSetValue(cfg, fromAnsi(section), fromAnsi(key), value, type);
}

int IniSetValueCS(INI_CFG* cfg, const QString& section, const char* key, const void* value, int type)
{
    return IniSetValue(cfg, section, fromAnsi(key), value, type);
}

int IniSetDefault(INI_CFG* cfg, QStringView section, QStringView key, const void* value, int type)
{
    // An existing key keeps its value, even an empty one, and the result is then 0, the same as
    // for a refusal.
    if (!cfg || key.size() > INI_NAME_SIZE - 1 || findKey(findSection(cfg, section), key))
        return 0;
    return IniSetValue(cfg, section, key, value, type);
}

int IniSetDefaultA(INI_CFG* cfg, const char* section, const char* key, const void* value, int type)
{
    if (type == INI_TYPE_STRING) {
        if (!value)
            return 0;
        // A string default is a GBK char pointer here, whereas IniSetValueA() expects a QString
        // behind the same kind of parameter. It is converted so that the common path finds a
        // QString.
        const QString text = fromAnsi(static_cast<const char*>(value));
        return IniSetDefault(cfg, fromAnsi(section), fromAnsi(key), &text, type);
    }
    return IniSetDefault(cfg, fromAnsi(section), fromAnsi(key), value, type);
}

namespace {

// Calls repeat(section link, key link) for each repeat in document order, with a null key link
// for a section given again or unnamed; it returns true when it unlinked the repeat, which then is
// not visited further.
template <class Repeat> void forEachRepeat(INI_SECTION** first, Repeat repeat)
{
    // The set holds views into the nodes' own texts. That works because only names of nodes that
    // stay are inserted, while a repeat that may be freed is not.
    QSet<QStringView> sections;
    for (INI_SECTION** s = first; *s;) {
        const QStringView name = field((*s)->szName);
        if (name.isEmpty() || sections.contains(name)) {
            // After an unlink, the link already leads to the next section, so it must not be
            // advanced. For sections a, b, a, the third is reported as a whole and its keys are
            // not visited.
            if (!repeat(s, nullptr))
                s = &(*s)->pNext;
            continue;
        }
        sections.insert(name);
        // Starts anew for each section, since the same key may stand in several sections.
        QSet<QStringView> keys;
        for (INI_KEY** k = &(*s)->pFirstKey; *k;) {
            const QStringView key = field((*k)->szName);
            // Nameless keys are comment and blank lines and never count as repeats.
            if (key.isEmpty() || !keys.contains(key))
                keys.insert(key);
            else if (repeat(s, k))
                continue;
            k = &(*k)->pNext;
        }
        s = &(*s)->pNext;
    }
}

} // namespace

QList<IniRepeat> IniFindRepeats(const INI_CFG* cfg)
{
    QList<IniRepeat> repeats;
    if (!cfg)
        return repeats;
    // Only read: nothing is unlinked.
    forEachRepeat(const_cast<INI_SECTION**>(&cfg->pFirstSection), [&repeats](INI_SECTION** s, INI_KEY** k) {
        // An unnamed section is reported by the text that stood between its brackets.
        const bool unnamed = !(*s)->szName[0];
        repeats.append({field(unnamed ? (*s)->szGivenName : (*s)->szName).toString(),
                        k ? field((*k)->szName).toString() : QString(),
                        k ? IniKeyValue(*k).toString() : QString(), unnamed});
        return false;
    });
    return repeats;
}

// Keeps the first of each name, the one lookup by section name finds. Lookup by index prefers the
// last repeat and counts all sections, so its results can change afterwards.
int IniDropRepeats(INI_CFG* cfg)
{
    if (!cfg)
        return 0;
    int dropped = 0;
    forEachRepeat(&cfg->pFirstSection, [&dropped](INI_SECTION** s, INI_KEY** k) {
        ++dropped;
        if (k) {
            // The link is moved past the node before the node is freed, because the caller's loop
            // goes on from that link.
            INI_KEY* key = *k;
            *k = key->pNext;
            freeKey(key);
        } else {
            INI_SECTION* section = *s;
            *s = section->pNext;
            freeSection(section);
        }
        return true;
    });
    if (dropped > 0)
        cfg->bModified = 1;
    return dropped;
}

int IniDeleteKeyAt(INI_CFG* cfg, QStringView section, int position)
{
    INI_SECTION* s = findSection(cfg, section);
    if (!s || position < 0)
        return 0;
    INI_KEY** link = &s->pFirstKey;
    // The position starts at 0 and also counts comment and blank lines, which are keys without a
    // name.
    for (int i = 0; *link && i < position; ++i)
        link = &(*link)->pNext;
    INI_KEY* k = *link;
    if (!k)
        return 0;
    *link = k->pNext;
    freeKey(k);
    return 1;
}

int IniDeleteSection(INI_CFG* cfg, QStringView section)
{
    if (!cfg)
        return 0;
    const QStringView name = boundName(section);
    INI_SECTION** link = &cfg->pFirstSection;
    while (*link && field((*link)->szName) != name)
        link = &(*link)->pNext;
    INI_SECTION* s = *link;
    // A section without any line of its own is left in place and reported as 0; a comment or blank
    // line is enough to count.
    if (!s || !s->pFirstKey)
        return 0;
    *link = s->pNext;
    freeSection(s);
    return 1;
}

int IniCountSections(const INI_CFG* cfg)
{
    int n = 0;
    for (const INI_SECTION* s = cfg ? cfg->pFirstSection : nullptr; s; s = s->pNext)
        ++n;
    return n;
}

int IniInsertSectionAfter(INI_CFG* cfg, QStringView name, QStringView after)
{
    // The new name must not be in the document yet, so this cannot create a repeated section.
    if (!cfg || !cfg->pFirstSection || !storableName(name, true) || findSection(cfg, name))
        return 0;
    INI_SECTION* prev = findSection(cfg, after);
    if (!prev)
        return 0;
    INI_SECTION* s = newSection(name, QStringView());
    if (!s)
        return 0;
    s->pNext = prev->pNext;
    prev->pNext = s;
    return 1;
}

int IniInsertSectionFirst(INI_CFG* cfg, QStringView name)
{
    if (!cfg || !storableName(name, true))
        return 0;
    if (cfg->pFirstSection && field(cfg->pFirstSection->szName) == name)
        return 0;
    INI_SECTION* s = newSection(name, QStringView());
    if (s) {
        s->pNext = cfg->pFirstSection;
        cfg->pFirstSection = s;
    }
    return 0;
}

int IniMoveSectionFirst(INI_CFG* cfg, QStringView name)
{
    if (!cfg || !cfg->pFirstSection)
        return 0;
    name = boundName(name);
    INI_SECTION** link = &cfg->pFirstSection;
    while (*link && field((*link)->szName) != name)
        link = &(*link)->pNext;
    INI_SECTION* s = *link;
    // A section that already stands first gives 0, just like one that is not found.
    if (!s || s == cfg->pFirstSection)
        return 0;
    *link = s->pNext;
    // The neighbours were joined before this, as pNext is overwritten here. Moving C in A, B, C
    // gives C, A, B.
    s->pNext = cfg->pFirstSection;
    cfg->pFirstSection = s;
    return 1;
}

int IniGetTextLength(const INI_CFG* cfg)
{
    if (!cfg)
        return 0;
    // Starts at 1 for the byte order mark that IniWriteText() puts first. Line ends count as one
    // unit and no terminator is included.
    qsizetype total = 1;
    forEachLine(cfg, [&](const QString& line) {
        total += line.size();
        return true;
    });
    return static_cast<int>(std::min<qsizetype>(total, INT32_MAX));
}

int IniWriteText(const INI_CFG* cfg, char16_t* buffer, int capacity)
{
    if (!cfg || !buffer || capacity <= 0)
        return 0;
    buffer[0] = 0xFEFF;
    int written = 1;
    forEachLine(cfg, [&](const QString& line) {
        // Cuts the line that no longer fits: with capacity 10, the mark leaves room for 9 units.
        // The shorter count then ends the walk. A capacity taken from IniGetTextLength() fits
        // exactly, and no terminator is added.
        const int n = static_cast<int>(std::min<qsizetype>(line.size(), capacity - written));
        if (n > 0)
            std::memcpy(buffer + written, line.utf16(), n * sizeof(char16_t));
        written += n;
        return n == line.size();
    });
    return written;
}

QByteArray IniFileBytes(const INI_CFG* cfg)
{
    QByteArray bytes("\xFF\xFE", 2);
    auto put = [&bytes](char16_t c) {
        // Low byte first, to match the FF FE mark: 'A' becomes 41 00.
        bytes.append(static_cast<char>(c & 0xFF));
        bytes.append(static_cast<char>(c >> 8));
    };
    forEachLine(cfg, [&](const QString& line) {
        // Stops before the line's LF, which is replaced by CR LF below. Buffer output from
        // IniWriteText() keeps the plain LF.
        for (qsizetype i = 0; i + 1 < line.size(); ++i)
            put(line[i].unicode());
        put(u'\r');
        put(u'\n');
        return true;
    });
    return bytes;
}

int IniSaveFile(INI_CFG* cfg, olvy::SaveError* error)
{
    if (!cfg) {
        qCWarning(lcOlvy) << "INI save: no document";
        if (error)
            *error = {QStringLiteral("no document")};
        return 0;
    }
    if (!cfg->szFileName[0]) {
        qCWarning(lcOlvy) << "INI save: the document has no file name (none was given, or one longer than"
                          << INI_FILE_NAME_SIZE - 1 << "characters)";
        if (error)
            *error = {QStringLiteral("no file name")};
        return 0;
    }
    const QString path = field(cfg->szFileName).toString();
    olvy::SaveError failure;
    if (!olvy::writeFileAtomically(path, IniFileBytes(cfg), &failure)) {
        qCWarning(lcOlvy) << "INI save: cannot write" << path << ":" << failure.text();
        if (error)
            *error = failure;
        return 0;
    }
    // Cleared only after the write has succeeded, so a failed save leaves the document marked as
    // changed.
    cfg->bModified = 0;
    return 1;
}

bool PathExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString last = info.fileName();
    // Wildcards count only in the last part of the path; the directory before it is taken
    // literally.
    if (!last.contains(u'*') && !last.contains(u'?'))
        return info.exists();
    const QDir dir = info.dir();
    return !dir.entryList({last}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
}

uint32_t IniParseIPv4(QStringView text)
{
    // The failure value is also what four parts of 255 give, so a caller cannot tell the two
    // apart.
    constexpr uint32_t none = 0xFFFFFFFF;
    uint32_t parts[4] = {};
    int count = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (;;) {
        if (i >= n || text[i] < u'0' || text[i] > u'9')
            return none;
        int base = 10;
        // A leading 0 selects octal and 0x hexadecimal: "010" is 8 and "0x10" is 16. A lone "0"
        // stays 0, since its digit has already been passed.
        if (text[i] == u'0') {
            base = 8;
            ++i;
            if (i < n && (text[i] == u'x' || text[i] == u'X')) {
                base = 16;
                ++i;
            }
        }
        uint64_t v = 0;
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            int d;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (base == 16 && c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (base == 16 && c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else
                break;
            // Refuses the digits 8 and 9 in an octal part, so "08" is no address.
            if (d >= base)
                return none;
            v = v * base + d;
            // Tested after each digit, so the 64-bit value cannot overflow however long the part
            // is.
            if (v > 0xFFFFFFFFull)
                return none;
        }
        if (count == 4)
            return none;
        parts[count++] = static_cast<uint32_t>(v);
        if (i < n && text[i] == u'.') {
            ++i;
            continue;
        }
        break;
    }
    // Anything after the address must be blank.
    if (i < n && !isBlank(text[i]) && text[i] != u'\n')
        return none;
    for (int p = 0; p < count - 1; ++p)
        if (parts[p] > 0xFF)
            return none;
    // The last part fills all the bytes left over. With three parts it may reach 0xFFFF, and
    // "1.2.3" gives 0x01020003.
    const uint32_t lastMax = count == 1 ? 0xFFFFFFFF : (0xFFFFFFFFu >> (8 * (count - 1)));
    if (parts[count - 1] > lastMax)
        return none;
    uint32_t address = parts[count - 1];
    for (int p = 0; p < count - 1; ++p)
        address |= parts[p] << (24 - 8 * p);
    return address;
}

QString IniFormatIPv4(uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}
