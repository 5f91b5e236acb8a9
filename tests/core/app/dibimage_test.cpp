/*
 * Checks that BMP files load through CDibImage and come out as RGB565 bytes, and that unsuitable
 * files are refused. A BmpLayout describes a picture, bmp() builds its bytes in memory, and the
 * fixture writes them to a temporary file for LoadBmp to read. Two coloured corner pixels on gray
 * reveal row order, channel order and a wrong pixel offset. The size accepted depends on the
 * global g_strModelName, so a test sets it before loading. The badSize flag separates pictures of
 * the wrong shape from broken or missing files.
 */
#include "core/app/dibimage.h"
#include "core/config/globals.h"

namespace {

// Writes v low byte first, as BMP headers store integers: 54 becomes 36 00 00 00 in hex. The array
// must already reach at + 4 bytes.
void put32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The defaults give a picture the VR615 accepts, so a test changes just the field it is about.
struct BmpLayout {
    int width = 160;
    int height = 128;
    int bitsPerPixel = 24;
    uint32_t infoSize = 40;
    int64_t dataOffset = -1; // -1: right after the headers
    int cut = 0;             // bytes cut off the end
    const char* magic = "BM";
};

// A bitmap whose top-left pixel (as seen) is red and whose bottom-right is blue; the rest gray.
QByteArray bmp(const BmpLayout& s)
{
    const int rows = std::abs(s.height);
    const int stride = CDibImage::StrideOf(s.width, s.bitsPerPixel);
    const uint32_t offset = s.dataOffset < 0 ? 14 + s.infoSize : uint32_t(s.dataOffset);
    // An explicit dataOffset alters only the header field; the pixels stay right behind the
    // headers, so the field can point to a wrong place.
    const uint32_t realOffset = s.dataOffset < 0 ? offset : 14 + std::min<uint32_t>(s.infoSize, 40);
    // The sum is 32-bit unsigned: infoSize 0xFFFFFFF0 wraps to a 61438-byte array instead of
    // asking for 4 GB.
    QByteArray b(realOffset + stride * rows, '\x80');
    b[0] = s.magic[0];
    b[1] = s.magic[1];
    put32(b, 2, uint32_t(b.size()));
    put32(b, 6, 0);
    put32(b, 10, offset);
    put32(b, 14, s.infoSize);
    put32(b, 18, uint32_t(s.width));
    put32(b, 22, uint32_t(s.height));
    b[26] = 1;
    b[27] = 0;
    b[28] = char(s.bitsPerPixel);
    b[29] = 0;
    // Clears the gray filler from the remaining header fields; compression 0 means plain pixels.
    for (int i = 30; i < 54; ++i)
        b[i] = 0;
    if (s.bitsPerPixel == 24 && s.height > 0) {
        // Positive height means rows run bottom-up, so the top row starts at 54 + 127 * 480 =
        // 61014. Pixels are stored blue, green, red.
        const int top = int(realOffset) + (rows - 1) * stride; // last row in the file
        b[top] = 0, b[top + 1] = 0, b[top + 2] = char(0xFF);
        const int bottomRight = int(realOffset) + (s.width - 1) * 3;
        b[bottomRight] = char(0xFF), b[bottomRight + 1] = 0, b[bottomRight + 2] = 0;
    }
    // Cutting comes last, so the size field still states the full length.
    b.chop(s.cut);
    return b;
}

class DibImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        g_strModelName = QStringLiteral("VR615");
    }
    void TearDown() override { resetProgramState(); }

    QString write(const QByteArray& bytes)
    {
        // The counter gives every call a fresh name. The file is closed, and so flushed, when the
        // function returns, before the loader opens it.
        QFile file(m_dir.filePath(QStringLiteral("p%1.bmp").arg(m_count++)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

} // namespace

TEST(Rgb565, PixelValues)
{
    struct Case {
        unsigned r, g, b;
        uint16_t value;
    };
    // Low bits are dropped, not rounded: 8, 4, 8 sets the lowest bit of each channel (0x0800 +
    // 0x0020 + 0x0001), while 7, 3, 7 gives 0.
    for (const Case& c : {Case{255, 255, 255, 0xFFFF}, Case{255, 0, 0, 0xF800}, Case{0, 255, 0, 0x07E0},
                          Case{0, 0, 255, 0x001F}, Case{8, 4, 8, 0x0821}, Case{7, 3, 7, 0}})
        EXPECT_EQ(ToRgb565(c.r, c.g, c.b), c.value) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(CDibImage::StrideOf(160, 24), 480);
    // Rows are padded to four bytes: 161 * 3 = 483 becomes 484.
    EXPECT_EQ(CDibImage::StrideOf(161, 24), 484);
}

TEST_F(DibImage, ConvertsTopRowFirst)
{
    struct Case {
        const char* model;
        int width, height, bytes;
    };
    for (const Case& c : {Case{"VR615", 160, 128, 40960}, Case{"QM48", 320, 240, 153600}}) {
        g_strModelName = QLatin1String(c.model);
        BmpLayout layout;
        layout.width = c.width;
        layout.height = c.height;
        CDibImage image;
        // Starts true, so the load has to clear it.
        bool badSize = true;
        ASSERT_TRUE(image.LoadBmp(write(bmp(layout)), &badSize)) << c.model;
        EXPECT_FALSE(badSize);
        const QByteArray out = image.ToRgb565Bytes();
        // Two bytes a pixel: 160 * 128 * 2 = 40960. Stopping here on a mismatch keeps the indexing
        // below in range.
        ASSERT_EQ(out.size(), c.bytes);
        EXPECT_EQ(uint8_t(out[0]), 0x00); // red, low byte first
        EXPECT_EQ(uint8_t(out[1]), 0xF8);
        EXPECT_EQ(uint8_t(out[c.bytes - 2]), 0x1F); // blue at the bottom right
        EXPECT_EQ(uint8_t(out[c.bytes - 1]), 0x00);
    }
}

TEST_F(DibImage, RefusesBadPictures)
{
    struct Case {
        const char* what;
        const char* model;
        BmpLayout layout;
        bool badSize;
    };
    auto layout = [](auto change) {
        BmpLayout s;
        change(s);
        return s;
    };
    // The last column is true for a wrong size, row direction or depth, and false for a damaged
    // file.
    const Case cases[] = {
        {"160x128 for the large-screen model", "VR625Max", BmpLayout{}, true},
        {"top-down rows", "VR615", layout([](BmpLayout& s) { s.height = -128; }), true},
        {"32 bits per pixel", "VR615", layout([](BmpLayout& s) { s.bitsPerPixel = 32; }), true},
        {"161 wide", "VR615", layout([](BmpLayout& s) { s.width = 161; }), true},
        {"one pixel byte short", "VR615", layout([](BmpLayout& s) { s.cut = 1; }), false},
        {"headers only, cut", "VR615", layout([](BmpLayout& s) { s.cut = 480 * 128 + 10; }), false},
        {"pixel offset inside the headers", "VR615", layout([](BmpLayout& s) { s.dataOffset = 0; }), false},
        {"pixel offset past the end", "VR615", layout([](BmpLayout& s) { s.dataOffset = 0x7FFFFFF0; }),
         false},
        {"info header larger than the file", "VR615", layout([](BmpLayout& s) { s.infoSize = 0xFFFFFFF0; }),
         false},
        {"info header too small", "VR615", layout([](BmpLayout& s) { s.infoSize = 12; }), false},
        {"not a bitmap", "VR615", layout([](BmpLayout& s) { s.magic = "PK"; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_strModelName = QLatin1String(c.model);
        CDibImage image;
        // Starts as the opposite of the expected value, so a load that leaves it untouched fails
        // the test.
        bool badSize = !c.badSize;
        EXPECT_FALSE(image.LoadBmp(write(bmp(c.layout)), &badSize));
        EXPECT_EQ(badSize, c.badSize);
        EXPECT_FALSE(image.IsLoaded());
        EXPECT_TRUE(image.ToRgb565Bytes().isEmpty());
    }
    CDibImage image;
    bool badSize = true;
    EXPECT_FALSE(image.LoadBmp(m_dir.filePath(QStringLiteral("missing.bmp")), &badSize));
    EXPECT_FALSE(badSize);
}

TEST_F(DibImage, LongerInfoHeaderIsFollowed)
{
    // Tools that write colour-space headers put the pixels later; the file header says where.
    BmpLayout s;
    // Pixels now start at 14 + 108 = 122. A reader assuming 54 would meet gray, whose high byte is
    // 0x84, not 0xF8.
    s.infoSize = 108;
    CDibImage image;
    bool badSize = true;
    ASSERT_TRUE(image.LoadBmp(write(bmp(s)), &badSize));
    const QByteArray out = image.ToRgb565Bytes();
    EXPECT_EQ(uint8_t(out[1]), 0xF8);
}
