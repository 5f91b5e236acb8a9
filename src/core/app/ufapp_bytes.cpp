// Hex byte texts and the JSON writers' 8-bit strings.
#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/model/tonecodes.h"

#include <cstring>

void CUfApp::HexTextToFilledBytes(const char* text, uint8_t* out, int size) const
{
    if (out == nullptr || size <= 0)
        return;
    std::memset(out, 0xFF, size_t(size));
    if (text == nullptr)
        return;
    QByteArray hex(text);
    if (hex.size() % 2 != 0)
        hex.append('F');
    for (int i = 0, n = 0; i + 1 < hex.size() && n < size; i += 2, ++n) {
        // A pair that is not hex gives the value of its leading hex digits, or 0.
        const int high = HexDigitValue(hex.at(i));
        const int low = HexDigitValue(hex.at(i + 1));
        out[n] = high < 0 ? 0 : low < 0 ? uint8_t(high) : uint8_t(high * 16 + low);
    }
}

QString CUfApp::BytesToHexTextFF(const uint8_t* bytes, int length) const
{
    QString text;
    if (bytes == nullptr)
        return text;
    for (int i = 0; i < length && bytes[i] != 0xFF; ++i)
        text += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

std::string CUfApp::ToStdString(const QString& text) const
{
    const QByteArray bytes = olvy::unicodeToGbk(text);
    return std::string(bytes.constData(), strnlen(bytes.constData(), size_t(bytes.size())));
}
