#pragma once
// The character-string table: for each string of the reference list "CharacterString.csv" in the
// start folder (reference text and length limit per line), a custom text the user writes. Saved as a
// text table (mark FF FE, UTF-16LE, one LF-ended line per string: reference, custom text or the
// reference again, limit), which the download dialog's string mode sends to a radio.

#include <QByteArray>
#include <QString>
#include <vector>

class CsvTable;

inline constexpr char CHARACTER_STRING_REFERENCE[] = "CharacterString.csv";
// Reference lines the radio keeps to itself: they get no row.
inline constexpr int CHARACTER_STRING_HIDDEN_LINES[] = {20, 145, 146, 460};
inline constexpr int CHARACTER_STRING_MAX_ROWS = 1000;
// The limit of a string the reference gives none.
inline constexpr int CHARACTER_STRING_DEFAULT_LIMIT = 30;

struct CharacterStringRow {
    QString reference;
    int limit = 0; // 0: none given
    QString custom;

    int EditLimit() const { return limit > 0 ? limit : CHARACTER_STRING_DEFAULT_LIMIT; }
};

// The reference file of the start folder, its name matched without regard to case; empty when none.
QString FindCharacterStringReference(const QString& startDir);
// One row per reference line from line 1 up to the first line whose first cell is empty, the hidden
// lines passed over, at most CHARACTER_STRING_MAX_ROWS.
std::vector<CharacterStringRow> CharacterStringRows(const CsvTable& reference);
// Row i takes the trimmed second cell of line i of an opened file; rows past its lines are emptied.
void ApplyCharacterStringFile(std::vector<CharacterStringRow>& rows, const CsvTable& opened);
// The file as Save writes it. TAB, CR and LF in a text become blanks: they would end a cell or a line.
QByteArray CharacterStringFileBytes(const std::vector<CharacterStringRow>& rows);
