#pragma once
// CsvTable: one tab-separated text file held in memory as text cells addressed by row and column,
// both counted from 1. Rows are line numbers: an empty line keeps its number but holds no cell.
// Cells keep their column: an empty cell between two others stays there, so readers that take
// columns by position see the file as it was written.

#include "core/base/tabletext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

// Larger files are no table the program writes (a full exchange file is about 2 MiB).
inline constexpr qint64 CSV_TABLE_MAX_BYTES = 16 * 1024 * 1024;

// What the user is told of a file so read (path names it): why it was not read and in which forms
// it would be; which reading to take; which one was taken without an answer, where that must be
// said. Empty where there is nothing to say.
QString TableTextRefusal(const TableTextRead& read, const QString& path);
QString TableTextQuestion(const TableTextRead& read, const QString& path);
QString TableTextNote(const TableTextRead& read, const QString& path);

class CsvTable {
public:
    // Replaces the table with the file's cells. False when the file cannot be read (missing, not a
    // regular file, larger than CSV_TABLE_MAX_BYTES) or holds no text; the table is empty then.
    bool Load(const QString& path, qint64 maxBytes = CSV_TABLE_MAX_BYTES, EightBitTie tie = EightBitTie::Gbk);
    // The same from the file's bytes, read by DecodeTableText.
    bool LoadBytes(const QByteArray& bytes, EightBitTie tie = EightBitTie::Gbk);
    void Clear();
    // How the last load read its bytes, or why it read nothing.
    const TableTextRead& TextRead() const { return m_read; }

    // The file of the last successful load.
    const QString& Path() const { return m_path; }
    // The empty text when the row or the column is absent.
    QString GetCell(int row, int column) const;
    // Null when the row or the column is absent; valid until the next load or Clear.
    const QString* FindCell(int row, int column) const;
    // Cells of the row (0 for an absent row).
    int ColumnCount(int row) const;
    // The number of the last line holding a cell (0 for an empty table).
    int LastRow() const { return m_rows.empty() ? 0 : m_rows.rbegin()->first; }
    // The lines of the text, empty ones included (a final line end opens no line).
    int LineCount() const { return m_lines; }

private:
    QString m_path;
    TableTextRead m_read;
    int m_lines = 0;
    std::map<int, QStringList> m_rows;
};

// A text as the program stores its text tables: the mark FF FE, then UTF-16LE.
QByteArray Utf16FileBytes(const QString& text);

// Appends the fields of line to fields: cut at every delimiter, empty fields included; a delimiter
// at the very end closes the last field and opens none. Returns the size of fields afterwards.
int SplitFields(const QString& line, QStringList& fields, QChar delimiter);
