// The radio's identity block, model kinds, data-file model codes and the start-up model check.
#include "core/app/radioidentreply.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/modelcatalog.h"
#include "platform/regularfile.h"

#include <algorithm>
#include <cstring>

namespace {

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
    const int band = BandNumberOfLimits(reply.lowerBandMHz, reply.upperBandMHz);
    if (pBand && band >= 0 && IsKnownModel(reply.modelName))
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
    if (!ModelTraitsOf(g_strModelName).oldHardwareCheck)
        return false;
    RADIO_IDENT_REPLY reply;
    if (!reply.read(block, blockSize) || reply.hardwareRevision.size() <= 15)
        return false;
    return leadingInt(QStringView(reply.hardwareRevision).mid(4, 4)) <= 1420;
}

int CUfApp::GetKindOfModel(const QString& model) const
{
    return RadioKindOfModel(model);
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
    return ModelCodeOf(model);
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
    // The repeater's kind holds the repeater with one of its variants as both sub-type and
    // signalling set, or a radio model with a signalling set of 0 or 1; a name that is neither
    // has no file a save could write.
    bool fits = false;
    if (kind <= 0)
        fits = IsPortableModel(model);
    else if (kind == 1)
        fits = IsMobileModel(model);
    else if (IsRepeaterModel(model))
        fits = IsRepeaterVariant(g_nSignalSystem) && g_byRadioSubType == g_nSignalSystem;
    else
        fits = g_nSignalSystem <= 1 && IsKnownModel(model);
    if (!fits) {
        // A corrected model must not reopen the last file, which belongs to another model.
        WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), QString());
        g_strModelName = FallbackModelOfKind(kind);
        g_nFreqNo = 1;
        g_dMinRxFreq = 400;
        g_dMaxRxFreq = 470;
        g_nSignalSystem = kind <= 1 ? 2 : 0;
        // The sub-type says the signalling set too: a file saved with another one no load takes.
        g_byRadioSubType = uint8_t(g_nSignalSystem);
    }
    // A radio model is of its own kind, which its files carry.
    g_nRadioKind = RadioKindOfModel(g_strModelName);
    return fits && g_nRadioKind == kind;
}
