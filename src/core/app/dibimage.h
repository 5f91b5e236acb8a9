#pragma once
// CDibImage: a power-on picture read from a 24-bit bitmap file, and its conversion into the
// radio's RGB565 pixels. Rows are held as in the file (bottom row first, padded to 4 bytes).

#include <QByteArray>
#include <QString>
#include <cstdint>

class CDibImage {
public:
    // Frees the pixels; width, height and depth stay as they were.
    void Release();
    // Pixel memory for a bottom-up picture of that size; false for sizes no picture can have.
    bool Create(int width, int height, int bitsPerPixel);
    // Reads a 24-bit bitmap of the size the current model needs. A picture of another size or
    // depth sets *badSize and fails; any other fault (missing, short or inconsistent file)
    // fails with *badSize clear and no pixels held.
    bool LoadBmp(const QString& path, bool* badSize);
    // The picture as RGB565 values, little-endian, top row first and left to right.
    QByteArray ToRgb565Bytes() const;

    bool IsLoaded() const { return !m_bits.isEmpty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bitsPerPixel; }
    int Stride() const { return m_stride; }
    const QByteArray& Bits() const { return m_bits; }

    static int StrideOf(int width, int bitsPerPixel) { return (bitsPerPixel * width / 8 + 3) / 4 * 4; }
    // The width and height the current model's power-on picture must have.
    static void RequiredSize(int* width, int* height);

private:
    QByteArray m_bits;
    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
    int m_stride = 0;
};

// Five bits of red, six of green, five of blue.
inline uint16_t ToRgb565(unsigned red, unsigned green, unsigned blue)
{
    return uint16_t(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue & 0xFF) >> 3));
}
