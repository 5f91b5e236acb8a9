/*
 * Reads a 24-bit bitmap into memory and turns it into RGB565 bytes. LoadBmp checks the headers,
 * the required size and the file length before Create allocates, then fills the buffer with one
 * read. ToRgb565Bytes walks that buffer and returns an empty array when no 24-bit pixels are held.
 */
#include "core/app/dibimage.h"

#include "core/base/files.h"
#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/modelcatalog.h"

#include <QFile>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

} // namespace

void CDibImage::Release()
{
    m_bits.clear();
}

bool CDibImage::Create(int width, int height, int bitsPerPixel)
{
    Release();
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    // Testing the limits before working out the stride keeps the arithmetic in range: 8192 by 8192
    // at 32 bits is 268435456 bytes. A refused size stays in the width and height fields, so
    // IsLoaded tells whether pixels are held.
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || width > 8192 || height > 8192 ||
        bitsPerPixel > 32) {
        m_stride = 0;
        return false;
    }
    m_stride = StrideOf(width, bitsPerPixel);
    m_bits = QByteArray(qsizetype(m_stride) * height, '\0');
    return true;
}

void CDibImage::RequiredSize(int* width, int* height)
{
    ModelPictureSize(g_strModelName, width, height);
}

bool CDibImage::LoadBmp(const QString& path, bool* badSize)
{
    if (badSize)
        *badSize = false;
    Release();
    QFile file(path);
    // A pipe or a device never holds the caller; only the headers and the pixels are read.
    if (!olvy::openRegularFile(file))
        return false;
    const qint64 fileSize = file.size();
    const QByteArray headers = file.read(kFileHeaderSize + kInfoHeaderSize);
    if (headers.size() < kFileHeaderSize + kInfoHeaderSize)
        return false;
    const auto* h = reinterpret_cast<const uint8_t*>(headers.constData());
    if (h[0] != 'B' || h[1] != 'M')
        return false;
    const uint32_t dataOffset = get32(h + 10);
    const uint32_t infoSize = get32(h + 14);
    const int32_t width = int32_t(get32(h + 18));
    const int32_t height = int32_t(get32(h + 22));
    const uint16_t bitsPerPixel = get16(h + 28);

    int wantWidth = 0;
    int wantHeight = 0;
    RequiredSize(&wantWidth, &wantHeight);
    // A bitmap stored top row first has a negative height, so it cannot match a positive required
    // height and is reported as a bad size.
    if (width != wantWidth || height != wantHeight || bitsPerPixel != 24) {
        if (badSize)
            *badSize = true;
        return false;
    }
    // Pixels follow the headers; longer info headers (with colour-space fields) push them on,
    // and the file header says where. An offset inside the headers or past the file is a lie.
    if (infoSize < uint32_t(kInfoHeaderSize) || dataOffset < kFileHeaderSize + uint64_t(infoSize) ||
        dataOffset > uint64_t(fileSize))
        return false;
    // This is the stride Create uses, so the read below fills the buffer exactly. A row of 10
    // pixels takes 30 bytes, padded to 32.
    const qint64 dataSize = qint64(StrideOf(width, 24)) * height;
    if (qint64(dataOffset) + dataSize > fileSize || !file.seek(dataOffset))
        return false;
    if (!Create(width, height, 24))
        return false;
    if (file.read(m_bits.data(), dataSize) != dataSize) {
        Release();
        return false;
    }
    return true;
}

QByteArray CDibImage::ToRgb565Bytes() const
{
    QByteArray out;
    if (!IsLoaded() || m_bitsPerPixel != 24)
        return out;
    out.reserve(qsizetype(m_width) * m_height * 2);
    const auto* bits = reinterpret_cast<const uint8_t*>(m_bits.constData());
    for (int row = m_height - 1; row >= 0; --row) {
        const uint8_t* pixel = bits + qsizetype(row) * m_stride;
        for (int x = 0; x < m_width; ++x, pixel += 3) {
            // Bitmap pixels are stored blue, green, red. Pure red gives 0xF800, appended as the
            // bytes 00 F8.
            const uint16_t value = ToRgb565(pixel[2], pixel[1], pixel[0]);
            out.append(char(value & 0xFF));
            out.append(char(value >> 8));
        }
    }
    return out;
}
