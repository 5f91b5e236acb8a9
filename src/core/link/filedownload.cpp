// One file download to one radio.
#include "core/link/filedownload.h"

#include "core/link/linkframe.h"

namespace {

constexpr int kTextConfirmed = 90045;
constexpr int kTextFailed = 90046;
constexpr int kTextPrepareFailed = 90050;
constexpr int kTextVersionMismatch = 80087;
constexpr int kTextKindMismatch = 80078;
constexpr int kTextFamilyMismatch = 80009;

// The default branch catches VersionMalformed and AtTargetVersion, which the check returns only in
// batch mode. Accepted is not passed in, since the caller asks for a text only after a refusal.
int textOfCheck(FirmwareCheckOutcome outcome)
{
    switch (outcome) {
    case FirmwareCheckOutcome::QueryFailed:
        return kTextPrepareFailed;
    case FirmwareCheckOutcome::VersionMismatch:
        return kTextVersionMismatch;
    case FirmwareCheckOutcome::HeaderFailed:
        return kTextFailed;
    case FirmwareCheckOutcome::KindMismatch:
        return kTextKindMismatch;
    case FirmwareCheckOutcome::FamilyMismatch:
        return kTextFamilyMismatch;
    default:
        return kTextFailed;
    }
}

} // namespace

// Any number outside the listed modes, such as 3, is treated as an alert tone.
BulkKind BulkKindOfMode(int mode)
{
    switch (mode) {
    case FILE_LOAD_FIRMWARE:
        return BulkKind::Firmware;
    case FILE_LOAD_LANGUAGE:
        return BulkKind::Language;
    case FILE_LOAD_PICTURE:
        return BulkKind::Picture;
    case FILE_LOAD_MPT:
        return BulkKind::Mpt;
    case FILE_LOAD_STRINGS:
        return BulkKind::Strings;
    default:
        return BulkKind::AlertTone;
    }
}

int SecondStatusWaitOfMode(int mode)
{
    switch (mode) {
    case FILE_LOAD_FIRMWARE:
        return 0;
    case FILE_LOAD_PICTURE:
        return 300;
    default:
        return 500;
    }
}

// Firmware goes through RunFirmwareCheck, which sends its own query and header; the other modes do
// a plain prepare exchange here, and then both paths share the streaming. The options are a copy,
// and their second-status wait and afterHeader are overwritten from the mode, so a caller's values
// for these two have no effect.
FileDownloadResult RunFileDownload(LinkTransport& link, const FileDownloadRequest& request,
                                   BulkStreamOptions options)
{
    FileDownloadResult result;
    const uint32_t length = uint32_t(request.data.size());
    LinkSession session(link);
    if (request.mode == FILE_LOAD_FIRMWARE) {
        const FirmwareCheckResult check = RunFirmwareCheck(session, request.firmware, length, request.check);
        if (check.outcome != FirmwareCheckOutcome::Accepted) {
            result.text = textOfCheck(check.outcome);
            return result;
        }
    } else {
        // Firmware never reaches this branch, so of the modes handled here only MPT1327 data has
        // the header flag set.
        const BulkPrepare prepare =
            MakeBulkPrepare(BulkKindOfMode(request.mode), length, request.firmware.imageFlag);
        LinkReply reply;
        if (!session.transact(prepare.command, prepare.data.data(), uint16_t(prepare.data.size()),
                              LinkReplyCode(prepare.command), &reply)) {
            result.text = kTextPrepareFailed;
            return result;
        }
        // Bytes 3 and 4 of the reply are a low-first count, so five bytes are needed: E8 03 means
        // 1000, and with 3 strings sent more would fit. A shorter reply leaves the flag false.
        if (request.mode == FILE_LOAD_STRINGS && reply.length >= 5)
            result.moreItemsFit = request.stringCount < int(reply.data[3] | reply.data[4] << 8);
        if (prepare.header) {
            const auto header = MakeBulkHeader(length);
            if (!WriteLinkBlockRetry(link, header.data(), header.size())) {
                result.text = kTextFailed;
                return result;
            }
        }
    }
    // Every earlier return leaves this false, including the one for a header that did not go out.
    result.prepared = true;
    options.secondStatusWaitMs = SecondStatusWaitOfMode(request.mode);
    // In these two modes a header has just been sent, by the firmware check or above, so a cancel
    // before the first block must send the abort byte.
    options.afterHeader = request.mode == FILE_LOAD_FIRMWARE || request.mode == FILE_LOAD_MPT;
    const BulkStreamResult stream = StreamBulkData(link, request.data.data(), request.data.size(), options);
    switch (stream.outcome) {
    case BulkOutcome::Confirmed:
        result.success = true;
        result.text = kTextConfirmed;
        break;
    case BulkOutcome::Aborted:
        result.aborted = true;
        result.text = TEXT_DOWNLOAD_STOPPED;
        break;
    case BulkOutcome::StatusFailed:
        // Only firmware turns the status byte into a text of its own: 3 gives 91022, while 12
        // gives the general text but is still kept in statusByte. When no status block arrived,
        // statusByte stays -1.
        if (request.mode == FILE_LOAD_FIRMWARE && stream.statusRead) {
            result.statusByte = stream.statusByte;
            // Error numbers past the known ones share the general text.
            result.text = stream.statusByte <= FIRMWARE_STATUS_LAST
                              ? FIRMWARE_STATUS_TEXT_BASE + stream.statusByte
                              : kTextFailed;
        } else {
            result.text = kTextFailed;
        }
        break;
    case BulkOutcome::WriteFailed:
        result.text = kTextFailed;
        break;
    }
    return result;
}
