#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "testfiles.h"

namespace {

void putText(std::vector<uint8_t>& bytes, size_t offset, const QString& text, int units = 16)
{
    for (int i = 0; i < units; ++i) {
        const char16_t unit = i < text.size() ? text.at(i).unicode() : 0;
        bytes[offset + 2 * i] = uint8_t(unit & 0xFF);
        bytes[offset + 2 * i + 1] = uint8_t(unit >> 8);
    }
}

std::vector<uint8_t> identityBlock(const QString& model, int lower, int upper,
                                   const QString& version = QString(), const QString& hardware = QString())
{
    std::vector<uint8_t> block(RADIO_IDENT_REPLY::SIZE);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i);
    putText(block, 36, model);
    putText(block, 68, version);
    putText(block, 100, hardware);
    block[148] = uint8_t(lower);
    block[149] = uint8_t(lower >> 8);
    block[150] = uint8_t(upper);
    block[151] = uint8_t(upper >> 8);
    return block;
}

class Identity : public StartDirTest {
protected:
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        ::writeFile(path, bytes);
        return path;
    }
};

} // namespace

TEST_F(Identity, ReplyGivesModelBandAndBytes)
{
    struct Case {
        const char* model;
        int lower, upper, band;
    };
    const Case cases[] = {{"VR615", 400, 470, 1}, {"VR615", 400, 480, 4},    {"VR615", 136, 470, -7},
                          {"VB520", 136, 174, 0}, {"RQT6210", 400, 470, -7}, {"vr615", 400, 470, -7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.lower) + "-" + std::to_string(c.upper));
        const auto block = identityBlock(QLatin1String(c.model), c.lower, c.upper);
        QString model;
        uint8_t b162 = 0, b163 = 0, subType = 0;
        int band = -7;
        ASSERT_TRUE(
            theUf.ParseIdentifyReply(&model, &b163, &subType, &band, &b162, block.data(), block.size()));
        EXPECT_EQ(model, QLatin1String(c.model));
        EXPECT_EQ(band, c.band);
        EXPECT_EQ(b162, 162);
        EXPECT_EQ(b163, 163);
        EXPECT_EQ(subType, 166);
    }
}

TEST_F(Identity, FirmwareNumberFromTheVersionText)
{
    struct Case {
        const char* version;
        int number;
    };
    const Case cases[] = {
        {"V1.00.104.5", 104}, {"V1.00.104", 0}, {"AB.123456789", 123}, {"V1.0.x04.567", 0}, {"", 0}};
    for (const Case& c : cases) {
        g_nRadioFwNumber = -1;
        const auto block = identityBlock(QStringLiteral("VR615"), 400, 470, QLatin1String(c.version));
        ASSERT_TRUE(theUf.ParseIdentifyReply(nullptr, nullptr, nullptr, nullptr, nullptr, block.data(),
                                             block.size()));
        EXPECT_EQ(g_nRadioFwNumber, c.number) << c.version;
    }
}

TEST_F(Identity, ShortReplyChangesNothing)
{
    const auto block = identityBlock(QStringLiteral("VR615"), 400, 470, QStringLiteral("V1.00.104.5"));
    g_nRadioFwNumber = 77;
    QString model = QStringLiteral("before");
    int band = 9;
    auto shortCopy = std::make_unique<uint8_t[]>(RADIO_IDENT_REPLY::SIZE - 1);
    std::memcpy(shortCopy.get(), block.data(), RADIO_IDENT_REPLY::SIZE - 1);
    EXPECT_FALSE(theUf.ParseIdentifyReply(&model, nullptr, nullptr, &band, nullptr, shortCopy.get(),
                                          RADIO_IDENT_REPLY::SIZE - 1));
    EXPECT_FALSE(theUf.IsOldHardwareRevision(shortCopy.get(), RADIO_IDENT_REPLY::SIZE - 1));
    EXPECT_EQ(model, QStringLiteral("before"));
    EXPECT_EQ(band, 9);
    EXPECT_EQ(g_nRadioFwNumber, 77);
}

TEST_F(Identity, EarlyHardwareRevision)
{
    struct Case {
        const char* current;
        const char* hardware;
        bool old;
    };
    const Case cases[] = {{"VB520", "HWR-1420-ABCDEFG", true},
                          {"VB520", "HWR-1421-ABCDEFG", false},
                          {"WB510", "HWR-0999-ABCDEFG", true},
                          {"VB550", "HWR-1000-ABCDEFG", false},
                          {"VS300", "HWR-1000-ABCDEF", false}};
    for (const Case& c : cases) {
        g_strModelName = QLatin1String(c.current);
        const auto block = identityBlock(QStringLiteral("X"), 0, 0, QString(), QLatin1String(c.hardware));
        EXPECT_EQ(theUf.IsOldHardwareRevision(block.data(), block.size()), c.old)
            << c.current << " " << c.hardware;
    }
}

TEST_F(Identity, CopyIntoTheImageIdentityNode)
{
    const auto block = identityBlock(QStringLiteral("VR615"), 400, 470, QStringLiteral("V1.00.104.5"));
    std::vector<uint8_t> image(400, 0xEE);
    ASSERT_TRUE(theUf.CopyIdentityToHeader(block.data(), block.size(), image.data(), image.size()));
    for (size_t i = 0; i < image.size(); ++i) {
        uint8_t expected = 0xEE;
        if (i >= 122 && i < 128)
            expected = block[156 + i - 122];
        else if (i >= 128 && i < 132)
            expected = block[152 + i - 128];
        else if (i >= 228 && i < 308)
            expected = block[68 + i - 228];
        ASSERT_EQ(image[i], expected) << i;
    }
    auto shortImage = std::make_unique<uint8_t[]>(307);
    EXPECT_FALSE(theUf.CopyIdentityToHeader(block.data(), block.size(), shortImage.get(), 307));
}

TEST_F(Identity, KindOfModel)
{
    for (const char* m : {"VR405", "VR625Max", "QM48", "QJ205F", "VR305"})
        EXPECT_EQ(theUf.GetKindOfModel(QLatin1String(m)), 0) << m;
    for (const char* m : {"VB520", "VS300", "VB550(Z)", "WB510K"})
        EXPECT_EQ(theUf.GetKindOfModel(QLatin1String(m)), 1) << m;
    for (const char* m : {"RQT6210", "vr405", "", "A55A"})
        EXPECT_EQ(theUf.GetKindOfModel(QLatin1String(m)), 2) << m;
}

TEST_F(Identity, DataFileModelFromTheFirstHundredBytes)
{
    auto dataFile = [](const QString& model, int band, int size) {
        std::vector<uint8_t> bytes(size_t(std::max(size, 100)), 0xFF);
        putText(bytes, 52, model);
        bytes[88] = uint8_t(band);
        bytes.resize(size_t(size));
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), size);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
        const char* model;
        int band, code;
    };
    const Case cases[] = {
        {"vr615.dat", dataFile(QStringLiteral("VR615"), 1, 4000), true, "VR615", 1, 2},
        {"exact.dat", dataFile(QStringLiteral("QM48"), 4, 100), true, "QM48", 4, 29},
        {"template.tat", dataFile(QStringLiteral("A55A"), 0, 300), true, "A55A", 0, 50},
        {"stranger.dat", dataFile(QStringLiteral("XX9"), 2, 300), true, "XX9", 2, 0},
        {"short.dat", dataFile(QStringLiteral("VR615"), 1, 99), false, "", -1, 0},
        {"empty.dat", QByteArray(), false, "", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QLatin1String(c.name), c.bytes);
        QString model = QStringLiteral("before");
        int band = -1;
        EXPECT_EQ(theUf.ReadDataFileModel(path, &model, &band), c.ok);
        EXPECT_EQ(model, QLatin1String(c.model));
        EXPECT_EQ(band, c.band);
        EXPECT_EQ(theUf.GetDataFileModelCode(path), c.code);
    }
    EXPECT_EQ(theUf.GetDataFileModelCode(m_dir.filePath(QStringLiteral("missing.dat"))), 0);
}

TEST_F(Identity, StartupModelCheck)
{
    struct Case {
        int kind;
        const char* model;
        int signalSystem;
        bool fits;
        const char* modelAfter;
        int signalAfter;
    };
    const Case cases[] = {
        {0, "VB520", 3, false, "VR405", 2},     {0, "VR625", 3, true, "VR625", 3},
        {1, "VB520", 3, true, "VB520", 3},      {1, "VR405", 0, false, "VB520", 2},
        {2, "VR405", 0, true, "VR405", 0},      {2, "RQT6210", 1, true, "RQT6210", 1},
        {2, "RQT6210", 4, false, "RQT6210", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.model);
        ASSERT_TRUE(theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"),
                                         QStringLiteral("/x/last.dat")));
        g_strModelName = QLatin1String(c.model);
        g_nSignalSystem = c.signalSystem;
        g_nFreqNo = 3;
        g_dMinRxFreq = 350;
        g_dMaxRxFreq = 400;
        EXPECT_EQ(theUf.CheckStartupModel(c.kind, g_strModelName), c.fits);
        EXPECT_EQ(g_strModelName, QLatin1String(c.modelAfter));
        EXPECT_EQ(g_nSignalSystem, c.signalAfter);
        EXPECT_EQ(g_nFreqNo, c.fits ? 3 : 1);
        EXPECT_EQ(g_dMaxRxFreq, c.fits ? 400 : 470);
        EXPECT_EQ(theUf.GetIniString(QStringLiteral("file"), QStringLiteral("file_path")),
                  c.fits ? QStringLiteral("/x/last.dat") : QString());
    }
}
