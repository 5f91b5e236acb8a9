#pragma once
// The program's 8-bit code page (GBK, code page 936). Every conversion between 8-bit text and
// UTF-16 goes through these two functions, so the code page is decided in one place.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace olvy {

// Bytes that are no GBK character (and a double-byte character cut off at the end) become '?'.
QString gbkToUnicode(const char* data, qsizetype size);
QString gbkToUnicode(const QByteArray& bytes);
// As above; firstBad receives the offset of the first byte that is no GBK character, -1 when none.
QString gbkToUnicode(const char* data, qsizetype size, qsizetype* firstBad);
// True when the bytes are UTF-8 throughout and hold a character beyond ASCII.
bool isUtf8Text(const char* data, qsizetype size);
// Characters GBK lacks become '?'.
QByteArray unicodeToGbk(QStringView text);

// A UTF-16 field of sizeBytes up to its first 0 or 0xFFFF unit.
QString wideFieldToString(const char16_t* field, int sizeBytes);
// The 8-bit text into a UTF-16 field of sizeBytes: 0xFFFF fill, a 0 after the text when it fits,
// never half a surrogate pair.
void ansiToWideBuffer(char16_t* field, int sizeBytes, const QByteArray& text);

// A UTF-16LE text in bytes, at most `units` units, up to its first 0 unit; with fillEnds also up
// to its first 0xFFFF unit, the fill of a field never written.
QString le16Text(const uint8_t* bytes, size_t units, bool fillEnds);

} // namespace olvy

// A record's fixed-size UTF-16 field up to its first 0 or 0xFFFF unit, at most units of it.
QString RecordNameText(const char16_t* field, int units);
