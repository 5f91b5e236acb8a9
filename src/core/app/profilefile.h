#pragma once
// ProfileFile: a profile (INI) file read and written the way the Windows profile-string
// functions do it: section and key names without regard to case, values trimmed and stripped
// of one pair of enclosing quotes, the first section of a name and its first key win.
// Writing edits the file's own lines, keeps its encoding (UTF-16LE or UTF-8 with a byte-order
// mark, else the 8-bit code page) and its line ends, and saves via a temporary file.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class ProfileFile {
public:
    enum class Encoding { Ansi, Utf16Le, Utf8 };

    // A missing or unreadable file gives an empty profile (false) that a save creates as UTF-16LE.
    bool load(const QString& path);
    void parse(const QByteArray& bytes);

    // found (optional) tells a missing key from an empty value.
    QString value(const QString& section, const QString& key, bool* found = nullptr) const;
    // The keys and values of the first section of that name, in file order.
    QList<QPair<QString, QString>> entries(const QString& section) const;
    // Line breaks in the value become blanks, so a value can never add lines of its own.
    void setValue(const QString& section, const QString& key, const QString& value);

    QByteArray toBytes() const;
    // Temporary file in the same folder, then rename. False when the file or folder is not writable.
    bool save(const QString& path) const;

    Encoding encoding() const { return m_encoding; }

private:
    // Line index range [first, end) of the first section of that name, or first = -1.
    void findSection(const QString& section, int* first, int* end) const;
    static bool isSectionLine(const QString& line, QString* name);
    static bool splitKeyLine(const QString& line, QString* key, QString* value);

    QStringList m_lines;
    Encoding m_encoding = Encoding::Utf16Le;
    QString m_eol = QStringLiteral("\r\n");
};
