#pragma once
// The text of bytes as the program stores its text tables (Utf16FileBytes): the mark FF FE, then
// UTF-16LE, read by its length (the bytes hold no terminating zero).

#include <QByteArray>
#include <QString>

inline QString Utf16FileText(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
}
