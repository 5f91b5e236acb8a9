#pragma once
// ProfileFile: a profile (INI) file read and written the way the Windows profile-string
// functions do it: section and key names without regard to case, values trimmed and stripped
// of one pair of enclosing quotes, the first section of a name and its first key win.
// The file is held as its own bytes: a write changes only the lines it sets and keeps every
// other byte (encoding, line ends, bytes the code page lacks) as it was. Saved via a temporary
// file. 8-bit text without a mark is read by the program's one 8-bit rule: as UTF-8 where only
// that reading is plausible, else as GBK.

#include "core/base/eightbittext.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

namespace olvy {
struct SaveError;
}

class ProfileFile {
public:
    enum class Encoding { Ansi, Utf16Le, Utf8 };

    // Profile files are small; a larger file is refused (logged) and reads as empty.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    // A missing, unreadable, refused or not regular file gives an empty profile (false) that a
    // save creates as UTF-16LE.
    bool load(const QString& path);
    void parse(const QByteArray& bytes);

    // found (optional) tells a missing key from an empty value.
    QString value(const QString& section, const QString& key, bool* found = nullptr) const;
    // Visits the keys and values of the first section of that name, in file order. The views
    // last only for the call.
    void forEachEntry(const QString& section,
                      const std::function<void(QStringView key, QStringView value)>& visit) const;
    // Line breaks in the value become blanks, so a value can never add lines of its own. A value
    // that would not read back as written (GBK lacks a character, or its bytes would make the file
    // read another way) turns the file into UTF-8 with a mark, which reads back as it is.
    void setValue(const QString& section, const QString& key, const QString& value);

    QByteArray toBytes() const;
    // Temporary file in the same folder, then rename. False when the file or folder is not writable;
    // error (when given) then says why.
    bool save(const QString& path, QString* error = nullptr) const;
    // The same, with what the writer says of the file that was there.
    bool save(const QString& path, olvy::SaveError* error) const;

    // Where the file's 8-bit text is a tie, or weak (a reading taken by a narrow margin): the value
    // of section/key read both ways, and the reading whose value names an existing file taken
    // when only one does (verdict then Gbk or Utf8). True when it settled the tie.
    bool settleTieByPath(const QString& section, const QString& key);
    // A file whose 8-bit text is a tie or weak becomes one that reads one way, as it is read now:
    // UTF-8 with a mark. True when it changed.
    bool settleTieInForm();

    Encoding encoding() const { return m_encoding; }
    // How 8-bit text without a mark weighed when it was read; verdict One for marked or UTF-16
    // text. Either and Neither are read as GBK, which nothing but the reader's caller can tell.
    const olvy::EightBitReading& eightBitReading() const { return m_reading; }

private:
    int lineCount() const { return int(m_starts.size()); }
    // The line's text without its line end, decoded.
    QString lineText(int line) const;
    // The same into text, reusing its buffer: a walk over the lines allocates once.
    void decodeLine(int line, QString* text) const;
    // Byte range of the line's text (without its line end) in m_body.
    void lineRange(int line, qsizetype* begin, qsizetype* end) const;
    QByteArray encode(const QString& text) const;
    void replaceLine(int line, const QString& text);
    // Sets the key's line, the value already made safe to read back.
    void placeValue(const QString& section, const QString& key, const QString& clean);
    void insertLine(int before, const QString& text);
    void indexLines();
    // Whether 8-bit body bytes without a mark read as the encoding given, without a question.
    static bool readsCleanlyAs(const QByteArray& body, Encoding encoding);
    // The whole file as UTF-8 with a mark, from the text it reads as now.
    void convertToMarkedUtf8();
    // Line index range [first, end) of the first section of that name, or first = -1.
    void findSection(const QString& section, int* first, int* end) const;
    // Visits the first section's keys and values in file order until visit returns true; true if
    // it did.
    bool walkSection(const QString& section,
                     const std::function<bool(QStringView key, QStringView value)>& visit) const;
    static bool isSectionLine(const QString& line, QString* name);
    static bool splitKeyLine(QStringView line, QStringView* key, QStringView* value);

    QByteArray m_bom;
    QByteArray m_body;              // everything after the byte-order mark, as read
    std::vector<uint32_t> m_starts; // offset of each line in m_body
    Encoding m_encoding = Encoding::Utf16Le;
    bool m_tie = false; // 8-bit text that read both ways alike or nearly, as the file stands
    int m_unit = 2;     // bytes per code unit
    QByteArray m_eol = QByteArray("\r\0\n\0", 4);
    olvy::EightBitReading m_reading;
};
