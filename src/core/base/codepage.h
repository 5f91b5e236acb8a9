#pragma once
// The program's 8-bit code page (GBK, code page 936). Every conversion between 8-bit text and
// UTF-16 goes through these two functions, so the code page is decided in one place.

#include <QByteArray>
#include <QString>

namespace olvy {

// Bytes that are no GBK character (and a double-byte character cut off at the end) become '?'.
QString gbkToUnicode(const char* data, qsizetype size);
QString gbkToUnicode(const QByteArray& bytes);
// Characters GBK lacks become '?'.
QByteArray unicodeToGbk(QStringView text);

} // namespace olvy
