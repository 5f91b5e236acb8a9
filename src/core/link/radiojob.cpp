// The program's side of a radio read or write.
#include "core/link/radiojob.h"

#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/config/globals.h"
#include "core/link/transferchecks.h"
#include "core/model/machinedata.h"
#include "platform/regularfile.h"

#include <QFile>

namespace radiojob {

namespace {

bool supermode()
{
    // The marker file is looked up at each call, so adding or removing it takes effect at the next
    // check.
    return theUf.FileExists(g_strStartDir + QStringLiteral("/supermode.txt"));
}

RadioFacts factsOf(const std::vector<uint8_t>& identity)
{
    return ParseRadioFacts(identity.data(), identity.size());
}

// The transfer's temporary file goes when the transfer is done with it, whatever the outcome:
// it must not be left in the start folder.
class TempFileGuard {
public:
    explicit TempFileGuard(QString path) : m_path(std::move(path)) {}
    ~TempFileGuard() { QFile::remove(m_path); }
    // Not copyable, because a copy going out of scope would remove the file while the other still
    // needs it.
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;

private:
    QString m_path;
};

} // namespace

QString WriteTempPath()
{
    return g_strStartDir + QStringLiteral("/~~TempFile.dat");
}

QString ReadTempPath()
{
    return g_strStartDir + QStringLiteral("/~~TempFile2.dat");
}

int CheckWrite(const CMachineData& image, const std::vector<uint8_t>& identity,
               const std::function<bool(int)>& ask)
{
    const RadioFacts radio = factsOf(identity);
    const ModelState& model = image.Model();
    ImageFacts facts;
    facts.model = model.modelName;
    facts.subType = model.radioSubType;
    facts.band = model.freqNo;
    facts.supermode = supermode();
    // The levels are checked against the band the radio reports, while facts.band carries the
    // image's own.
    facts.powerLevelsOk =
        CheckMobilePowerLevels(model.modelName, radio.band, image.m_generalSettings.Misc.PowerLevelHigh,
                               image.m_generalSettings.Misc.PowerLevelLow);
    return CheckWriteIdentity(radio, facts, ask);
}

int CheckRead(const std::vector<uint8_t>& identity, const std::function<bool(int)>& ask)
{
    return CheckReadIdentity(factsOf(identity), supermode(), ask);
}

int PrepareWrite(CMachineData& image, const std::vector<uint8_t>& identity, std::vector<uint8_t>& out,
                 QString* why)
{
    const QString path = WriteTempPath();
    // Set up before the save, so a partly written file also goes when the save fails.
    const TempFileGuard temp(path);
    // Stamped before the save so that the file, and the bytes sent, carry the new time.
    image.StampProgrammingTime();
    if (olvy::SaveError error; !image.SaveDataFile(path, &error)) {
        if (why)
            *why = error.text();
        return 413;
    }
    QByteArray bytes;
    const platform::FileRead read = platform::readRegularFile(path, qint64(TRANSFER_IMAGE_LIMIT), &bytes);
    if (read == platform::FileRead::TooLarge)
        return 99101; // refused before it is read
    // A file under 308 bytes is refused before the header steps below change it in place.
    if (read != platform::FileRead::Ok || bytes.size() < 308)
        return 207;
    CMachineData::SetTransferImageLength(bytes);
    // The radio's identity goes into the header before UpdateIdentityChecksum runs, so that step
    // sees this identity and not the saved one.
    theUf.CopyIdentityToHeader(identity.data(), identity.size(), reinterpret_cast<uint8_t*>(bytes.data()),
                               size_t(bytes.size()));
    CMachineData::UpdateIdentityChecksum(bytes);
    // out is filled only on success; every earlier return leaves the caller's vector as it was.
    out.assign(bytes.begin(), bytes.end());
    return 0;
}

int TakeReadImage(CMachineData& image, const TransferResult& result, QString* why)
{
    const QString path = ReadTempPath();
    // A file left at this path by an earlier transfer is removed first, so it cannot be taken for
    // this one's data.
    QFile::remove(path);
    const TempFileGuard temp(path);
    // A full disk or a file-size limit: the writer's reason is what the user can act on.
    QString reason;
    if (!olvy::writeFileAtomically(
            path,
            QByteArray(reinterpret_cast<const char*>(result.image.data()), qsizetype(result.image.size())),
            &reason)) {
        if (why)
            *why = reason;
        return 236;
    }
    // A file with model code 0 is turned away before LoadDataFile gets to touch the image.
    if (theUf.GetDataFileModelCode(path) == 0 || !image.LoadDataFile(path, true))
        return 211;
    RADIO_IDENT_INFO& ident = image.m_radioIdent;
    // Counted in elements, not bytes, less one for the terminator: an array of 16 would take at
    // most 15 characters, and longer text is cut.
    constexpr size_t kChars = sizeof ident.HardwareText / sizeof ident.HardwareText[0] - 1;
    const size_t n = std::min(result.hardwareText.size(), kChars);
    // Copied after the load, so that loading cannot replace the text that came with the transfer.
    std::copy_n(result.hardwareText.begin(), n, ident.HardwareText);
    ident.HardwareText[n] = 0;
    // Success is 235 here, not 0 as in PrepareWrite, so callers must not test both results alike.
    return 235;
}

} // namespace radiojob
