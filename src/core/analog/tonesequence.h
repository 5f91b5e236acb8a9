#pragma once
// The syntax of 5-tone digit strings: the digits 0-9, A-G and R, and the bracketed special tones
// (A1)-(A8), (S1)-(S3), (T1) and (T2), each group one digit; at most 16 digits. The sequence edit
// and the pages' rules share it, so a string counts its digits the same way everywhere.

#include <QByteArray>
#include <QString>

namespace ToneSequence {

constexpr int kMaxDigits = 16;

// Checks a piece of a tone sequence; an unfinished group at its end is accepted. On failure
// *failPos is the bad character or the "(" of the bad group. *digits counts a group as one.
bool Check(const QString& text, int* failPos, int* digits);
// The longest valid start of a pasted sequence (what the edit keeps when it loses the focus).
QString Normalise(const QString& text);
// Digits of the valid start of a text, upper-cased first; a group counts as one.
int DigitCount(const QString& text);
// The 8-bit form of a digit text that fits a field of `bytes` bytes with its terminator: a longer
// text is cut at the last whole symbol (a bracket group is never split).
QByteArray FitToField(const QString& text, int bytes);

} // namespace ToneSequence
