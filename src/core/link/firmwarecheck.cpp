// The firmware compatibility rules.
#include "core/link/firmwarecheck.h"

#include "core/app/radioidentreply.h"
#include "core/link/linkframe.h"
#include "core/model/modelcatalog.h"
#include "core/model/tonecodes.h"

#include <chrono>
#include <thread>

namespace {

constexpr size_t kIdentOffset = 3;
// Counted from the start of the identity block, so the marker is byte 170 of the reply, which must
// be at least 171 bytes long to carry it.
constexpr size_t kKindMarkerOffset = 167; // in the identity block
constexpr uint8_t kKindMarker = 0xA5;

int leadingDecimal(QStringView text)
{
    int value = 0;
    for (QChar c : text) {
        // isDigit also accepts the digits of other scripts, so the second test limits the value to
        // 0 to 9.
        if (!c.isDigit() || c.unicode() > '9')
            break;
        value = value * 10 + (c.unicode() - '0');
        // Stopping here keeps the int from overflowing: the largest value that is multiplied again
        // is 100000000, which gives at most 1000000009.
        if (value > 100000000)
            break;
    }
    return value;
}

} // namespace

// The codes are not the characters' hex values: '4' gives 3 and '6' gives 4. Lower-case letters
// and unlisted characters give 255.
uint8_t FileFamilyCode(char c)
{
    switch (c) {
    case '0':
        return 0;
    case '1':
        return 1;
    case '2':
        return 2;
    case '4':
        return 3;
    case '6':
        return 4;
    case '7':
        return 5;
    case '9':
        return 6;
    case 'A':
        return 7;
    case 'F':
        return 10;
    case 'G':
        return 11;
    case 'H':
        return 12;
    case 'K':
        return 13;
    default:
        return 255;
    }
}

int FileVersionNumber(char d0, char d1, char d2)
{
    return 100 * HexDigitValue(d0) + 10 * HexDigitValue(d1) + HexDigitValue(d2);
}

int FileKindOf(char c)
{
    return c == '1' ? 1 : 0;
}

// Needs ten readable bytes, of which 5 to 9 are taken as characters. "K1051" there gives family
// code 13, version 105 and kind 1.
FirmwareFileValues FirmwareValuesOfTrailer(const uint8_t* t)
{
    FirmwareFileValues v;
    v.imageFlag = t[4];
    v.familyCode = FileFamilyCode(char(t[5]));
    v.version = FileVersionNumber(char(t[6]), char(t[7]), char(t[8]));
    v.kind = FileKindOf(char(t[9]));
    return v;
}

// "V1.05.01" has its first dot at 2, so four characters, "1.05", are taken and become 105,
// comparable with FileVersionNumber. "V3" gives 3.
int RadioVersionNumber(const QString& text)
{
    const int dot = int(text.indexOf(QLatin1Char('.')));
    // Characters 1 .. dot + 2, or character 1 alone when there is no dot.
    QString digits = dot < 0 ? text.mid(1, 1) : text.mid(1, dot + 2);
    digits.remove(QLatin1Char('.'));
    return leadingDecimal(digits);
}

int RadioFwNumber(const QString& version)
{
    if (version.size() < 10)
        return 0;
    QString rest = version.mid(version.indexOf(QLatin1Char('.')) + 1);
    rest = rest.mid(rest.indexOf(QLatin1Char('.')) + 1);
    return leadingDecimal(QStringView(rest).left(3));
}

bool ParseFirmwareQueryReply(const uint8_t* data, size_t length, RadioFirmwareValues* out)
{
    RADIO_IDENT_REPLY ident;
    // The length test comes before the subtraction, which would otherwise wrap on a short reply.
    // On failure the output is left untouched.
    if (data == nullptr || length < kIdentOffset || !ident.read(data + kIdentOffset, length - kIdentOffset))
        return false;
    out->model = ident.modelName;
    out->versionText = ident.firmwareVersion;
    out->subType = ident.subType;
    // A reply that stops before the marker carries none.
    out->kindMarker = length > kIdentOffset + kKindMarkerOffset ? data[kIdentOffset + kKindMarkerOffset] : 0;
    out->fwNumber = RadioFwNumber(ident.firmwareVersion);
    return true;
}

uint8_t RadioFamilyCode(const QString& model, uint8_t s)
{
    const ModelInfo* row = FindModel(model);
    if (row == nullptr)
        return kNoFirmwareFamily;
    const FirmwareFacts& fw = row->firmware;
    // A model without a second family has one answer whatever the subtype. With two, the subtype
    // chooses: 2, 4, 50 and 52 take the first, 18 and 20 the second, and all others get none.
    if (fw.pdtFamily == kNoFirmwareFamily)
        return fw.family;
    if (s == 2 || s == 4 || s == 50 || s == 52)
        return fw.family;
    return s == 18 || s == 20 ? fw.pdtFamily : kNoFirmwareFamily;
}

// A file of version 101 fits every radio version, and checkMarkerExists waives the comparison
// altogether.
bool VersionRulePasses(int fileVersion, int radioVersion, bool checkMarkerExists)
{
    return checkMarkerExists || fileVersion == 101 || fileVersion == radioVersion;
}

// Here r is the radio's family, f the file's and s the radio's subtype. Equal families are settled
// first, so the later branches only list which other file families a radio also takes; a pair not
// listed is refused.
bool FamilyRulePasses(uint8_t r, uint8_t f, uint8_t s, const QString& model, int fwNumber)
{
    // Equality is not enough for family 5: firmware number 199 passes and 200 is refused.
    if (r == f)
        return !(r == 5 && fwNumber > 199);
    if (r == 0)
        return f == 13;
    if (r == 12 && (s == 50 || s == 52))
        return f == 13;
    if (r == 2)
        return (s == 18 || s == 20) ? f == 4 : f == 13;
    if (r == 11) {
        const ModelInfo* row = FindModel(model);
        // A strict model takes only family 13 besides its own; other models of family 11 take any
        // file.
        return row && row->firmware.strict ? f == 13 : true;
    }
    return false;
}

// Both sides must agree: a kind 1 file needs the marker 0xA5 in the radio, and a kind 0 file needs
// it absent.
bool KindRulePasses(int fileKind, uint8_t kindMarker)
{
    return (fileKind == 1) == (kindMarker == kKindMarker);
}

// The order matters to the radio. Batch and version refusals return before the header, so nothing
// has to be called off; kind and family refusals come after it and send the abort byte. On
// Accepted the header is already out and the caller must go on with the data or the abort byte.
FirmwareCheckResult RunFirmwareCheck(LinkSession& session, const FirmwareFileValues& file,
                                     uint32_t imageLength, const FirmwareCheckOptions& options)
{
    FirmwareCheckResult result;
    if (options.queryDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(options.queryDelayMs));
    const uint8_t query[2] = {0x00, file.imageFlag};
    LinkReply reply;
    if (!session.transact(LINK_CMD_FIRMWARE_QUERY, query, 2, LinkReplyCode(LINK_CMD_FIRMWARE_QUERY),
                          &reply) ||
        !ParseFirmwareQueryReply(reply.data, reply.length, &result.radio)) {
        result.outcome = FirmwareCheckOutcome::QueryFailed;
        return result;
    }
    const RadioFirmwareValues& radio = result.radio;
    if (options.batch) {
        const QString& v = radio.versionText;
        const qsizetype first = v.indexOf(QLatin1Char('.'));
        const qsizetype second = first < 0 ? -1 : v.indexOf(QLatin1Char('.'), first + 1);
        const qsizetype third = second < 0 ? -1 : v.indexOf(QLatin1Char('.'), second + 1);
        if (third < 0) {
            result.outcome = FirmwareCheckOutcome::VersionMalformed;
            return result;
        }
        if (!options.targetVersion.isEmpty() && v.left(third) == options.targetVersion) {
            result.outcome = FirmwareCheckOutcome::AtTargetVersion;
            return result;
        }
    }
    if (!VersionRulePasses(file.version, RadioVersionNumber(radio.versionText), options.checkMarkerExists)) {
        result.outcome = FirmwareCheckOutcome::VersionMismatch;
        return result;
    }
    const uint8_t family = RadioFamilyCode(radio.model, radio.subType);
    const bool familyOk =
        FamilyRulePasses(family, file.familyCode, radio.subType, radio.model, radio.fwNumber);
    const bool kindOk = KindRulePasses(file.kind, radio.kindMarker);
    // The radio is told to expect the image before the rules are acted on; it then gets the abort.
    const auto header = MakeBulkHeader(imageLength);
    if (!WriteLinkBlockRetry(session.link(), header.data(), header.size())) {
        result.outcome = FirmwareCheckOutcome::HeaderFailed;
        return result;
    }
    if (!kindOk || !familyOk) {
        const uint8_t abort = BULK_ABORT_BYTE;
        WriteLinkBlockRetry(session.link(), &abort, 1);
        // When both rules fail, the kind mismatch is the one reported.
        result.outcome = kindOk ? FirmwareCheckOutcome::FamilyMismatch : FirmwareCheckOutcome::KindMismatch;
        return result;
    }
    result.outcome = FirmwareCheckOutcome::Accepted;
    return result;
}
