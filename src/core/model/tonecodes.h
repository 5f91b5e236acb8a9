#pragma once
// Signalling codes as the records store them: CTCSS and DCS tone code words and their texts,
// DTMF and selective-call digit codes, and packed BCD dial strings. sep is the decimal separator
// a tone text shows; '.' is accepted as well when reading.

#include <QString>
#include <QStringList>
#include <cstdint>

// '0'-'9', 'A'-'F', 'a'-'f' give their value, anything else -1.
int HexDigitValue(char c);

// The item texts of a tone choice list: item 0 is noneText, then by mode 0 (CTCSS), 9 (CTCSS and
// DCS), 8 (standard CTCSS first, then DCS) or 1 (DCS only).
QStringList ToneChoiceList(int mode, const QString& noneText, char sep = '.');
// 0xFFFF (no tone) gives the empty text.
QString ToneCodeToText(uint16_t code, char sep = '.');
// out holds 6 bytes: at most five characters and the terminator.
void ToneCodeToText(const uint16_t* pCode, char* out, char sep = '.');
// A text that is no tone the radios know in the code's form gives 0xFFFF (no tone).
uint16_t ToneTextToCode(const QString& text, char sep = '.');
void ToneTextToCode(const char* text, uint16_t* pCode, char sep = '.');

// One DTMF code per character into size bytes; false (output untouched) for an empty text.
bool DigitTextToCodes(const char* text, uint8_t* out, int size);
// out holds count + 1 bytes; 0 for count 0, otherwise 2.
int DigitCodesToText(const uint8_t* codes, char* out, int count);
// Selective-call symbols: direction != 0 converts text into buf[start..start+count-1] (0xFF after
// the last symbol); direction 0 converts those codes into text, which must hold 4 x count + 1
// bytes. Returns the number of symbols converted.
int ConvertCallDigits(uint8_t* buf, int direction, int start, char* text, int count);
// Two digits a byte, first in the low nibble, at most limit digits; the output holds
// (limit + 1) / 2 bytes. False for an empty text or a character that is no hex digit.
bool PackBcdLowFirst(const char* text, uint8_t* out, int limit);
// Fills (limit + 1) / 2 bytes with 0xFF and packs the dial text with * as E and # as F.
int DialTextToBcd(const char* text, uint8_t* out, int limit);
