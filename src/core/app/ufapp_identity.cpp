// The radio's identity block, model kinds, data-file model codes and the start-up model check.
#include "core/app/globals.h"
#include "core/app/ufapp.h"
#include "platform/regularfile.h"

#include <algorithm>
#include <cstring>

namespace {

const QStringList& portableModels()
{
    static const QStringList models = {
        QStringLiteral("VR405"),    QStringLiteral("VR610"),   QStringLiteral("VR605"),
        QStringLiteral("VR612"),    QStringLiteral("VR615Gx"), QStringLiteral("VR625"),
        QStringLiteral("VR625Max"), QStringLiteral("VR445"),   QStringLiteral("VR620Gx"),
        QStringLiteral("VR630"),    QStringLiteral("VR415"),   QStringLiteral("VR615"),
        QStringLiteral("VR446"),    QStringLiteral("QM48"),    QStringLiteral("VR616"),
        QStringLiteral("VR620"),    QStringLiteral("QJ205F"),  QStringLiteral("VR305")};
    return models;
}

const QStringList& mobileModels()
{
    static const QStringList models = {QStringLiteral("VB520"),   QStringLiteral("VS300"),
                                       QStringLiteral("WB510"),   QStringLiteral("VB520K"),
                                       QStringLiteral("WB510K"),  QStringLiteral("VB550"),
                                       QStringLiteral("VB550(Z)")};
    return models;
}

bool isKnownModel(const QString& model)
{
    return portableModels().contains(model) || mobileModels().contains(model);
}

// The band number of a pair of band limits, or -1.
int bandOfLimits(int lower, int upper)
{
    struct Band {
        int lower, upper, number;
    };
    static constexpr Band kBands[] = {
        {136, 174, 0}, {400, 470, 1}, {450, 520, 2}, {350, 400, 3}, {400, 480, 4}};
    for (const Band& band : kBands)
        if (band.lower == lower && band.upper == upper)
            return band.number;
    return -1;
}

// The C library's reading of a decimal number: leading blanks, a sign, leading digits.
int leadingInt(QStringView text)
{
    return int(std::strtol(text.toLatin1().constData(), nullptr, 10));
}

constexpr size_t kDataFileHeadSize = 100;
constexpr size_t kImageIdentityEnd = 308;

} // namespace

bool CUfApp::ParseIdentifyReply(QString* pModel, uint8_t* pByte163, uint8_t* pSubType, int* pBand,
                                uint8_t* pByte162, const uint8_t* block, size_t blockSize) const
{
    RADIO_IDENT_REPLY reply;
    if (!reply.read(block, blockSize))
        return false;
    if (pByte162)
        *pByte162 = reply.byte162;
    if (pByte163)
        *pByte163 = reply.byte163;
    if (pSubType)
        *pSubType = reply.subType;
    if (pModel)
        *pModel = reply.modelName;
    const int band = bandOfLimits(reply.lowerBandMHz, reply.upperBandMHz);
    if (pBand && band >= 0 && isKnownModel(reply.modelName))
        *pBand = band;

    const QString& version = reply.firmwareVersion;
    if (version.size() < 10) {
        g_nRadioFwNumber = 0;
    } else {
        QString rest = version.mid(version.indexOf(QLatin1Char('.')) + 1);
        rest = rest.mid(rest.indexOf(QLatin1Char('.')) + 1);
        g_nRadioFwNumber = leadingInt(QStringView(rest).left(3));
    }
    return true;
}

bool CUfApp::CopyIdentityToHeader(const uint8_t* block, size_t blockSize, uint8_t* image,
                                  size_t imageSize) const
{
    if (block == nullptr || image == nullptr || blockSize < 162 || imageSize < kImageIdentityEnd)
        return false;
    std::memcpy(image + 122, block + 156, 6);
    std::memcpy(image + 128, block + 152, 4);
    std::memcpy(image + 228, block + 68, 80);
    return true;
}

bool CUfApp::IsOldHardwareRevision(const uint8_t* block, size_t blockSize) const
{
    if (g_strModelName != QLatin1String("VB520") && g_strModelName != QLatin1String("VS300") &&
        g_strModelName != QLatin1String("WB510"))
        return false;
    RADIO_IDENT_REPLY reply;
    if (!reply.read(block, blockSize) || reply.hardwareRevision.size() <= 15)
        return false;
    return leadingInt(QStringView(reply.hardwareRevision).mid(4, 4)) <= 1420;
}

int CUfApp::GetKindOfModel(const QString& model) const
{
    if (portableModels().contains(model))
        return 0;
    if (mobileModels().contains(model))
        return 1;
    return 2;
}

bool CUfApp::ReadDataFileModel(const QString& path, QString* pModel, int* pBand) const
{
    if (pModel)
        pModel->clear();
    QByteArray head;
    if (platform::readRegularFileHead(path, kDataFileHeadSize, &head) != platform::FileRead::Ok ||
        size_t(head.size()) < kDataFileHeadSize)
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(head.constData());
    if (pModel)
        *pModel = RADIO_IDENT_REPLY::readText(bytes + 52, 16);
    if (pBand)
        *pBand = bytes[88];
    return true;
}

int CUfApp::ModelCodeOfName(const QString& model)
{
    struct Code {
        const char* name;
        int code;
    };
    static constexpr Code kCodes[] = {
        {"VR405", 1},   {"VR615", 2},    {"VR415", 3},   {"VB520", 4},   {"VS300", 4},    {"VB550", 9},
        {"QJ205F", 10}, {"WB510", 11},   {"WB510K", 12}, {"VB520K", 13}, {"VR625", 15},   {"VB550(Z)", 16},
        {"VR616", 17},  {"VR615Gx", 18}, {"VR605", 19},  {"VR630", 20},  {"VR620Gx", 21}, {"VR610", 22},
        {"VR612", 23},  {"VR305", 24},   {"VR445", 25},  {"VR620", 26},  {"VR446", 27},   {"VR625Max", 28},
        {"QM48", 29},   {"A55A", 50}};
    for (const Code& entry : kCodes)
        if (model == QLatin1String(entry.name))
            return entry.code;
    return 0;
}

int CUfApp::GetDataFileModelCode(const QString& path) const
{
    QString model;
    if (!ReadDataFileModel(path, &model, nullptr))
        return 0;
    return ModelCodeOfName(model);
}

bool CUfApp::CheckStartupModel(int kind, const QString& model)
{
    QString fallback;
    if (kind <= 0) {
        if (portableModels().contains(model))
            return true;
        fallback = QStringLiteral("VR405");
    } else if (kind == 1) {
        if (mobileModels().contains(model))
            return true;
        fallback = QStringLiteral("VB520");
    } else {
        if (g_nSignalSystem <= 1)
            return true;
        fallback = QStringLiteral("RQT6210");
    }
    // A corrected model must not reopen the last file, which belongs to another model.
    WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), QString());
    g_strModelName = fallback;
    g_nFreqNo = 1;
    g_dMinRxFreq = 400;
    g_dMaxRxFreq = 470;
    g_nSignalSystem = kind <= 1 ? 2 : 0;
    return false;
}
