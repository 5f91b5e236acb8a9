#pragma once
// Small files of a station's work order, built by code: a UTF-16 strings table, a 24-bit bitmap
// and a WAV file.

#include <QByteArray>
#include <QString>
#include <QStringList>

inline QByteArray Utf16Table(const QStringList& lines)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString& line : lines) {
        const QString withEnd = line + QStringLiteral("\r\n");
        bytes.append(reinterpret_cast<const char*>(withEnd.utf16()), withEnd.size() * 2);
    }
    return bytes;
}

// A 24-bit bottom-up bitmap with a pattern in every byte.
inline QByteArray Bitmap(int width, int height)
{
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray bmp(54 + stride * height, 0);
    auto put = [&](int at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bmp[at + i] = char(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, uint32_t(bmp.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(width), 4);
    put(22, uint32_t(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, uint32_t(stride * height), 4);
    for (int i = 54; i < bmp.size(); ++i)
        bmp[i] = char(i * 7 + i / 480);
    return bmp;
}

// RIFF/WAVE, the rest of it fill.
inline QByteArray Wav(int size, char fill)
{
    QByteArray wav(size, fill);
    if (size >= 12) {
        wav.replace(0, 4, "RIFF");
        wav.replace(8, 4, "WAVE");
    }
    return wav;
}
