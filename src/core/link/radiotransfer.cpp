// The read and write conversations with a radio.
#include "core/link/radiotransfer.h"

#include "core/base/codepage.h"
#include "core/model/bytefield.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// A null flag means the transfer cannot be cancelled. The loops poll this between exchanges, so a
// stop never cuts into one that is under way.
bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load();
}

constexpr int kTextExchangeFailed = 427;
constexpr int kTextPasswordRejected = 80066;
constexpr int kTextReadRefused = 80057;
constexpr int kTextWriteComplete = 233;
constexpr int kTextWriteFailed = 232;
constexpr int kTextReadFailed = 234;
constexpr int kTextImageTooLarge = 99101;
constexpr int kTextWriteStopped = 99102;
// The first chunk of a read carries the image length at bytes 24-27.
constexpr size_t kLengthOffset = 24;

} // namespace

RadioTransfer::RadioTransfer(LinkTransport& link, Hooks hooks) : m_session(link), m_hooks(std::move(hooks))
{
    // The log comes from m_hooks because the hooks parameter has already been moved from by this
    // point.
    m_session.setLog(m_hooks.log);
}

// Every early end after the handshake starts passes through here, so a result that is not Done
// never carries a partial image. It returns the same result, which lets callers end with "return
// stop(...)".
TransferResult& RadioTransfer::stop(TransferResult& result, TransferStatus status, int text, bool sendAbort)
{
    if (sendAbort)
        m_session.sendEnd(1); // its own failure is not reported
    result.status = status;
    // TRANSFER_STOP_SILENT is negative and becomes 0 here, so the caller shows no message.
    result.text = text > 0 ? text : 0;
    result.image.clear();
    return result;
}

// Sends the access mode as a one-byte identify request and fills deviceState and identity from the
// reply. read() and write() then choose the password step from deviceState.
bool RadioTransfer::handshake(uint8_t mode, TransferResult& result)
{
    LinkReply reply;
    if (!m_session.transactIdentify(&mode, 1, &result.deviceState, &reply)) {
        stop(result, TransferStatus::Failed, kTextExchangeFailed, true);
        return false;
    }
    // A reply with nothing past the offset leaves the identity empty, and the check hook still
    // runs on it.
    if (reply.length > LINK_IDENT_OFFSET)
        result.identity.assign(reply.data + LINK_IDENT_OFFSET, reply.data + reply.length);
    if (mode == LINK_ACCESS_READ && identifyPauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(identifyPauseMs));
    // Without a check hook the radio is accepted. Any nonzero answer stops, the silent one
    // included.
    if (const int text = m_hooks.check ? m_hooks.check(result.identity) : 0) {
        stop(result, TransferStatus::Stopped, text, true);
        return false;
    }
    return true;
}

// Asks up to three times, and each attempt overwrites deviceState with the radio's answer. A
// missing askPassword hook counts as the user cancelling.
bool RadioTransfer::passwordPhase(uint8_t kind, TransferResult& result)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<std::u16string> password =
            m_hooks.askPassword ? m_hooks.askPassword(attempt) : std::nullopt;
        if (!password) {
            stop(result, TransferStatus::Stopped, TRANSFER_STOP_SILENT, true);
            return false;
        }
        const std::vector<uint8_t> form = MakePasswordForm(kind, *password);
        if (!m_session.transactIdentify(form.data(), uint16_t(form.size()), &result.deviceState)) {
            stop(result, TransferStatus::Failed, kTextExchangeFailed, true);
            return false;
        }
        // Only the explicit rejection leads to another attempt; any other state counts as
        // accepted.
        if (result.deviceState != LINK_STATE_PASSWORD_REJECTED)
            return true;
    }
    stop(result, TransferStatus::Stopped, kTextPasswordRejected, true);
    return false;
}

TransferResult RadioTransfer::read(const std::atomic<bool>* cancel)
{
    TransferResult result;
    if (!handshake(LINK_ACCESS_READ, result))
        return result;
    // The hardware text: at most 16 units from byte 100 of the identity.
    const size_t at = std::min<size_t>(100, result.identity.size());
    // Clamping keeps a short identity in bounds: 120 bytes give at 100 and 10 units, while 60
    // bytes give at 60 and 0 units, an empty text.
    const size_t units = std::min<size_t>(16, (result.identity.size() - at) / 2);
    result.hardwareText = olvy::le16Text(result.identity.data() + at, units, false).toStdU16String();
    if (result.deviceState == LINK_STATE_READ_PASSWORD) {
        if (!passwordPhase(LINK_PASSWORD_READ, result))
            return result;
    } else if (result.deviceState == LINK_STATE_LOCKED) {
        // The radio refused to be read: it holds no conversation to end.
        return stop(result, TransferStatus::Stopped, kTextReadRefused, false);
    }
    readLoop(cancel, result);
    return result;
}

// Collects chunks until exactly the announced number of bytes has arrived, then ends the
// conversation. Only that path sets Done; the others go through stop(), which drops what was
// collected.
void RadioTransfer::readLoop(const std::atomic<bool>* cancel, TransferResult& result)
{
    if (m_hooks.loopStarted)
        m_hooks.loopStarted();
    std::vector<uint8_t>& image = result.image;
    image.clear();
    size_t total = 0;
    for (;;) {
        if (cancelled(cancel)) {
            stop(result, TransferStatus::Aborted, 0, true);
            return;
        }
        LinkReply chunk;
        if (!m_session.transact(LINK_CMD_READ_BLOCK, nullptr, 0, LinkReplyCode(LINK_CMD_READ_BLOCK),
                                &chunk) ||
            chunk.length == 0) {
            stop(result, TransferStatus::Failed, kTextReadFailed, false);
            return;
        }
        // Empty chunks were refused above, so an empty image can only mean the first chunk.
        if (image.empty()) {
            // The first chunk announces the length; one too short to say so, or a length beyond the
            // transfer buffer, is refused.
            if (chunk.length < kLengthOffset + 4) {
                stop(result, TransferStatus::Failed, kTextReadFailed, false);
                return;
            }
            // The length counts the whole image, including the bytes ahead of this field, because
            // the first chunk is appended in full below.
            total = get32(chunk.data + kLengthOffset);
            if (total > TRANSFER_IMAGE_LIMIT) {
                stop(result, TransferStatus::Failed, kTextImageTooLarge, false);
                return;
            }
            image.reserve(total);
        }
        // With 3000 announced and 2048 held, a chunk of 1024 would make 3072 and fails. An
        // announced length of 0 fails here on the first chunk.
        if (image.size() + chunk.length > total) {
            stop(result, TransferStatus::Failed, kTextReadFailed, false); // past the announced end
            return;
        }
        image.insert(image.end(), chunk.data, chunk.data + chunk.length);
        if (m_hooks.progress)
            m_hooks.progress(int64_t(image.size()), int64_t(total));
        if (image.size() == total)
            break;
    }
    if (!m_session.sendEnd(0)) {
        stop(result, TransferStatus::Failed, kTextReadFailed, false);
        return;
    }
    result.status = TransferStatus::Done;
    result.text = 0; // the caller loads the image and reports
}

// The image is prepared before any password is asked for, so an image that cannot be sent stops
// the write without a prompt. The identity from the handshake has to come first, since
// prepareImage works from it.
TransferResult RadioTransfer::write(const std::atomic<bool>* cancel)
{
    TransferResult result;
    if (!handshake(LINK_ACCESS_WRITE, result))
        return result;
    std::vector<uint8_t> image;
    if (m_hooks.prepareImage) {
        const int text = m_hooks.prepareImage(result.identity, image);
        if (text != 0)
            return stop(result, TransferStatus::Stopped, text, true);
    }
    if (image.empty() || image.size() > TRANSFER_IMAGE_LIMIT)
        return stop(result, TransferStatus::Stopped, kTextImageTooLarge, true);
    if (result.deviceState == LINK_STATE_WRITE_PASSWORD || result.deviceState == LINK_STATE_LOCKED) {
        // The kind is settled before passwordPhase, which overwrites deviceState.
        const uint8_t kind =
            result.deviceState == LINK_STATE_LOCKED ? LINK_PASSWORD_WRITE_LOCKED : LINK_PASSWORD_WRITE;
        if (!passwordPhase(kind, result))
            return result;
    }
    writeLoop(image, cancel, result);
    return result;
}

void RadioTransfer::writeLoop(const std::vector<uint8_t>& image, const std::atomic<bool>* cancel,
                              TransferResult& result)
{
    if (m_hooks.loopStarted)
        m_hooks.loopStarted();
    const size_t length = image.size();
    // Rounded down: with pieces of 1024, 2500 bytes make 2 blocks though three pieces go out, and
    // an image shorter than one piece reports a total of 0.
    const int64_t blocks = int64_t(length / LINK_MAX_WRITE_PIECE);
    if (m_hooks.progress)
        m_hooks.progress(0, blocks);
    for (size_t offset = 0; offset < length; offset += LINK_MAX_WRITE_PIECE) {
        // Checked before each piece but not after the last, so a cancel that comes later no longer
        // prevents the commit.
        if (cancelled(cancel)) {
            // The radio keeps what it had: it takes the image only when the end is committed.
            stop(result, TransferStatus::Aborted, kTextWriteStopped, true);
            return;
        }
        // The last piece may be shorter: 2500 bytes go out as 1024, 1024 and 452.
        const uint16_t piece = uint16_t(std::min<size_t>(LINK_MAX_WRITE_PIECE, length - offset));
        if (!m_session.transact(LINK_CMD_WRITE_BLOCK, image.data() + offset, piece,
                                LinkReplyCode(LINK_CMD_WRITE_BLOCK))) {
            stop(result, TransferStatus::Failed, kTextWriteFailed, true);
            return;
        }
        if (m_hooks.progress)
            m_hooks.progress(std::min<int64_t>(int64_t((offset + piece) / LINK_MAX_WRITE_PIECE), blocks),
                             blocks);
    }
    if (m_hooks.committing)
        m_hooks.committing();
    // This end commits the image, unlike the sendEnd(1) that stop() uses to abort.
    if (!m_session.sendEnd(0)) {
        // Tells a commit that went out without a good answer from one that was never sent. No
        // abort follows, as the radio may already have taken the image.
        result.commitUnconfirmed = m_session.requestSent();
        stop(result, TransferStatus::Failed, kTextWriteFailed, false);
        return;
    }
    if (m_hooks.progress)
        m_hooks.progress(blocks, blocks);
    result.status = TransferStatus::Done;
    result.text = kTextWriteComplete;
}
