// The simulated radio's side of the link.
#include "radiosim.h"

#include <algorithm>
#include <cstring>

namespace {

// A packet is 12 bytes of header and 500 of payload.
constexpr size_t kPacket = 512;
constexpr size_t kPayload = 500;
constexpr size_t kMaxPending = 15728640;
constexpr uint16_t kRefused = 0x80FF; // the answer to a request out of turn

// Over a block that contains its own check byte the result is 0. writeBlock tests for that, and
// reply() computes the byte while its place is still 0.
uint8_t xorOf(const uint8_t* p, size_t n)
{
    uint8_t x = 0;
    while (n--)
        x ^= *p++;
    return x;
}

// Stores the size low byte first at offsets 24 to 27: an image of 0x12345 bytes gets 45 23 01 00.
// An image too short to have the field is left as it is.
void putLength(std::vector<uint8_t>& image)
{
    if (image.size() >= 28)
        for (int i = 0; i < 4; ++i)
            image[24 + size_t(i)] = uint8_t(image.size() >> (8 * i));
}

void putText(std::vector<uint8_t>& block, size_t offset, const std::string& text)
{
    // Sixteen two-byte units, low byte first, filled up with zeros; longer text is cut and then
    // has no terminator. "VR615" becomes 56 00 52 00 36 00 31 00 35 00 and 22 zero bytes. The
    // uint8_t cast keeps bytes above 0x7F from being sign-extended.
    for (size_t i = 0; i < 16; ++i) {
        const char16_t unit = i < text.size() ? char16_t(uint8_t(text[i])) : 0;
        block[offset + 2 * i] = uint8_t(unit);
        block[offset + 2 * i + 1] = uint8_t(unit >> 8);
    }
}

} // namespace

namespace {

void bandOf(const std::vector<uint8_t>& identity, SimTestMode& test)
{
    // The limits are stored low byte first, so 470 is D6 01. An identity too short to hold them
    // leaves the test mode's band unchanged.
    if (identity.size() >= 152)
        test.setBand(identity[148] | identity[149] << 8, identity[150] | identity[151] << 8);
}

} // namespace

RadioSim::RadioSim(Config config) : m_config(std::move(config))
{
    bandOf(m_config.identity, m_test);
}

std::vector<uint8_t> RadioSim::MakeIdentity(const std::string& model, const std::string& version,
                                            const std::string& hardware, uint16_t lowMHz, uint16_t highMHz,
                                            uint8_t subType)
{
    return MakeRadioIdentity(model, version, hardware, lowMHz, highMHz, subType);
}

std::vector<uint8_t> MakeRadioIdentity(const std::string& model, const std::string& version,
                                       const std::string& hardware, uint16_t lowMHz, uint16_t highMHz,
                                       uint8_t subType)
{
    // The three texts take 32 bytes each, from 36, 68 and 100, and so end where the next part
    // starts. Bytes that are not set below stay 0.
    std::vector<uint8_t> block(200, 0);
    for (size_t i = 0; i < 36; ++i)
        block[i] = uint8_t(0xA0 + i);
    putText(block, 36, model);
    putText(block, 68, version);
    putText(block, 100, hardware);
    for (size_t i = 132; i < 148; ++i)
        block[i] = uint8_t(i);
    block[148] = uint8_t(lowMHz);
    block[149] = uint8_t(lowMHz >> 8);
    block[150] = uint8_t(highMHz);
    block[151] = uint8_t(highMHz >> 8);
    for (size_t i = 152; i < 162; ++i)
        block[i] = uint8_t(0x50 + i);
    block[166] = subType;
    return block;
}

void RadioSim::setConfig(const Config& config)
{
    std::lock_guard lock(m_mutex);
    m_config = config;
    // The test mode holds its own copy of the band, so it has to follow a new identity. The
    // session itself, such as mode, pending data and queued answers, is not reset.
    bandOf(m_config.identity, m_test);
}

std::vector<uint8_t> RadioSim::image() const
{
    std::lock_guard lock(m_mutex);
    return m_image;
}

void RadioSim::setImage(std::vector<uint8_t> image)
{
    std::lock_guard lock(m_mutex);
    putLength(image);
    m_image = std::move(image);
}

void RadioSim::setImageRaw(std::vector<uint8_t> image)
{
    std::lock_guard lock(m_mutex);
    // The length field stays as given, so an image whose header disagrees with its size can be
    // served.
    m_image = std::move(image);
}

int RadioSim::commits() const
{
    std::lock_guard lock(m_mutex);
    return m_commits;
}

std::vector<uint16_t> RadioSim::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

uint64_t RadioSim::wireBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_wireBytes;
}

std::vector<uint8_t> RadioSim::lastPasswordForm() const
{
    std::lock_guard lock(m_mutex);
    return m_lastPasswordForm;
}

std::vector<std::vector<uint8_t>> RadioSim::keyTexts() const
{
    std::lock_guard lock(m_mutex);
    return m_keyTexts;
}

bool RadioSim::dropped() const
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

// Takes no lock: the callers hold m_mutex, and locking it again would deadlock. reply() asks
// before it counts its own answer, so the comparison is with the answers that came before.
bool RadioSim::faultActive() const
{
    return m_config.fault != Fault::None && m_answers >= m_config.faultAfter;
}

std::vector<uint8_t> RadioSim::serialData() const
{
    std::lock_guard lock(m_mutex);
    return m_serial;
}

std::vector<uint8_t> RadioSim::hardVersion() const
{
    std::lock_guard lock(m_mutex);
    return m_hardVersion;
}

std::vector<uint8_t> RadioSim::identity() const
{
    std::lock_guard lock(m_mutex);
    return m_config.identity;
}

bool RadioSim::present() const
{
    std::lock_guard lock(m_mutex);
    return !m_dropped && std::chrono::steady_clock::now() >= m_awayUntil;
}

// Checks one packet, collects its payload and, with the last packet of a frame, hands the command
// to onFrame. The return value speaks only of the link; answers wait in m_outbox for readBlock. A
// damaged packet also returns 0, so the sender notices it only by the missing answer.
int RadioSim::writeBlock(const uint8_t* block, size_t length)
{
    std::lock_guard lock(m_mutex);
    if (m_dropped)
        return -1;
    if (m_config.fault == Fault::Drop && faultActive()) {
        m_dropped = true;
        return -1;
    }
    m_wireBytes += length;
    // A restarting radio takes packets and answers none, on the connection it was finishing too.
    if (std::chrono::steady_clock::now() < m_awayUntil)
        return 0;
    if (m_download.takesRawBlocks()) {
        // 0 means that the download took the block and a negative value that the link dies.
        // Anything else falls through to the ordinary packet check.
        const int taken = m_download.onRawBlock(block, length);
        if (taken == 0)
            return 0;
        if (taken < 0) {
            m_dropped = true;
            return -1;
        }
    }
    // A packet that is not whole and intact is ignored, as a radio drops a damaged packet.
    if (length != kPacket || xorOf(block, kPacket) != 0 || block[0] != 0x5B || block[1] != 0x10 ||
        block[3] != 0x30)
        return 0;
    // Byte 2 counts the packets still to come, so a frame of three arrives with 2, 1, 0. Payloads
    // are joined in the order of arrival until the 0.
    m_rxFrame.insert(m_rxFrame.end(), block + 12, block + kPacket);
    if (block[2] != 0)
        return 0;
    std::vector<uint8_t> frame;
    // The swap empties the collecting buffer before the checks, so a frame that fails them leaves
    // nothing in front of the next one.
    frame.swap(m_rxFrame);
    if (frame.size() < 8 || frame[0] != 0x13)
        return 0;
    // Command and length have the high byte first.
    const uint16_t command = uint16_t(frame[1] << 8 | frame[2]);
    const size_t len = size_t(frame[3] << 8 | frame[4]);
    // A frame has 8 bytes besides its data. The sum runs from byte 1 through the check byte at len
    // + 6 and so must be 0.
    if (len + 8 > frame.size() || xorOf(frame.data() + 1, len + 6) != 0)
        return 0;
    if (command == 0x0046 && len > 0 && frame[5] == 0 && m_config.fault == Fault::DropAtCommit &&
        faultActive()) {
        // The link goes before the command is recorded or carried out, so the image and the commit
        // count stay as they were.
        m_dropped = true;
        return -1;
    }
    m_commands.push_back(command);
    onFrame(command, std::vector<uint8_t>(frame.begin() + 5, frame.begin() + 5 + long(len)));
    return 0;
}

// Gives one packet per call: -1 when the link is dropped, 0 when nothing is ready, otherwise the
// number of bytes copied.
int RadioSim::readBlock(uint8_t* buffer, size_t length)
{
    std::lock_guard lock(m_mutex);
    if (m_dropped)
        return -1;
    // A download's status comes only after the queued packets have been fetched.
    if (m_outbox.empty() && m_download.hasStatus()) {
        const int count = m_download.readStatus(buffer, length);
        m_wireBytes += uint64_t(count);
        return count;
    }
    // Only the front packet is looked at, so a late one holds back those behind it and the order
    // is kept.
    if (m_outbox.empty() || m_outbox.front().readyAt > std::chrono::steady_clock::now())
        return 0; // nothing to say yet
    std::vector<uint8_t> packet = std::move(m_outbox.front().packet);
    // The packet leaves the queue whole, even if the buffer took only part of it; callers should
    // offer 512 bytes.
    m_outbox.pop_front();
    size_t count = std::min(length, packet.size());
    if (m_config.fault == Fault::Short && faultActive())
        count = std::min<size_t>(count, 16); // the header and the start of the frame
    std::memcpy(buffer, packet.data(), count);
    m_wireBytes += count;
    return int(count);
}

void RadioSim::reply(uint16_t command, const std::vector<uint8_t>& data)
{
    const bool fault = faultActive();
    // Counted before the Silent fault returns, so an answer held back still moves the count on.
    ++m_answers;
    if (fault && m_config.fault == Fault::Silent)
        return;
    std::vector<uint8_t> frame(data.size() + 8);
    frame[0] = 0x13;
    frame[1] = uint8_t(command >> 8);
    frame[2] = uint8_t(command);
    frame[3] = uint8_t(data.size() >> 8);
    frame[4] = uint8_t(data.size());
    std::copy(data.begin(), data.end(), frame.begin() + 5);
    // The byte before this one stays 0, so leaving it out of the sum makes no difference to the
    // check on the other side.
    frame[6 + data.size()] = xorOf(frame.data() + 1, data.size() + 4);
    frame[7 + data.size()] = 0x31;
    // Rounded up: 1992 bytes of data make a frame of 2000 and 4 packets, while a handshake with a
    // 200-byte identity makes 211 and 1 packet.
    const size_t packets = (frame.size() + kPayload - 1) / kPayload;
    auto readyAt = std::chrono::steady_clock::now();
    if (fault && m_config.fault == Fault::Late)
        readyAt += std::chrono::milliseconds(m_config.lateMs);
    for (size_t k = 0; k < packets; ++k) {
        std::vector<uint8_t> packet(kPacket, 0);
        packet[0] = 0x5B;
        packet[1] = 0x10;
        packet[2] = uint8_t(packets - 1 - k);
        packet[3] = 0x30;
        const size_t from = k * kPayload;
        std::copy(frame.begin() + long(from), frame.begin() + long(std::min(frame.size(), from + kPayload)),
                  packet.begin() + 12);
        // Changed before the check byte is computed, so the packet is intact except for its count.
        // BadChecksum does the reverse and flips a bit after the sum.
        if (fault && m_config.fault == Fault::OversizeCount && k == 0)
            packet[2] = 9;
        packet[11] = xorOf(packet.data(), kPacket);
        if (fault && m_config.fault == Fault::BadChecksum)
            packet[11] ^= 0x01;
        if (fault && m_config.fault == Fault::Garbage)
            for (uint8_t& byte : packet) {
                // The generator's state is a member, so the same starting value gives the same
                // garbage again.
                m_random = m_random * 1103515245u + 12345u;
                byte = uint8_t(m_random >> 16);
            }
        m_outbox.push_back({std::move(packet), readyAt});
    }
}

void RadioSim::handshakeReply(uint8_t state)
{
    std::vector<uint8_t> data = {state, uint8_t(m_config.identityNumber),
                                 uint8_t(m_config.identityNumber >> 8)};
    // Three bytes precede the identity: the state, then the identity number with its low byte
    // first.
    data.insert(data.end(), m_config.identity.begin(), m_config.identity.end());
    reply(0x8045, data);
}

void RadioSim::onFrame(uint16_t command, const std::vector<uint8_t>& data)
{
    uint16_t answer = 0;
    std::vector<uint8_t> answerData;
    // Downloads see a command first, then the test mode, and the switch gets what neither took.
    if (m_download.onCommand(command, data, m_config.identity, &answer, &answerData)) {
        reply(answer, answerData);
        return;
    }
    bool silent = false;
    if (m_test.onCommand(command, data, &answer, &answerData, &silent)) {
        // Nothing is sent, but the answer is counted so that faultAfter keeps step.
        if (silent)
            ++m_answers;
        else
            reply(answer, answerData);
        return;
    }
    switch (command) {
    case 0x0045: // handshake: an access mode, or a password form
        // The length tells the two forms apart: one byte is a mode, 17 bytes are a password. A new
        // mode starts the session afresh, dropping unfinished written data and going back to the
        // start of the image.
        if (data.size() == 1) {
            m_mode = data[0];
            m_pending.clear();
            m_readOffset = 0;
            const int state = m_mode == 0 ? m_config.readState : m_config.writeState;
            // readState counts for mode 0 and writeState for the others. States 2 and 4 bar
            // reading, 3 and 4 the rest; the state is reported either way, and a password can
            // still open access.
            m_authorized = m_mode == 0 ? state != 2 && state != 4 : state != 3 && state != 4;
            handshakeReply(uint8_t(state));
        } else if (data.size() == 17 && m_mode >= 0) {
            m_lastPasswordForm = data;
            std::u16string typed;
            // Bytes 1 to 16 hold up to eight units, low byte first, ended by FFFF: "12" is 31 00
            // 32 00 FF FF. A password of eight units has no end mark.
            for (size_t i = 1; i + 1 < data.size(); i += 2) {
                const char16_t unit = char16_t(data[i] | data[i + 1] << 8);
                if (unit == 0xFFFF)
                    break;
                typed += unit;
            }
            const bool accepted =
                typed == m_config.password && !(m_config.fault == Fault::RefusePassword && faultActive());
            // A wrong password also takes away access that the mode had already given.
            m_authorized = accepted;
            handshakeReply(accepted ? 0 : 5);
        } else {
            reply(kRefused, {});
        }
        return;
    case 0x0049: { // a key text of the network radio's programmable keys
        m_keyTexts.push_back(data);
        // Both the reply's command and its length come from the configuration; a length of 0 sends
        // no status byte.
        std::vector<uint8_t> status(m_config.keyTextReplyLength, 0);
        if (!status.empty())
            status[0] = 0x01;
        reply(m_config.keyTextReply, status);
        return;
    }
    case 0x004B: { // next chunk of the stored image
        // The same command has two meanings: with no mode set, a single 01 is the status query,
        // otherwise it asks for image data.
        if (m_mode < 0 && data.size() == 1 && data[0] == 0x01) {
            // The status query that follows a key text.
            reply(0x804B, {0x01});
            return;
        }
        if (!m_authorized || m_mode != 0) {
            reply(kRefused, {});
            return;
        }
        const size_t count =
            std::min(m_config.chunkSize, m_image.size() - std::min(m_readOffset, m_image.size()));
        std::vector<uint8_t> chunk(m_image.begin() + long(m_readOffset),
                                   m_image.begin() + long(m_readOffset + count));
        // The radio reports the hardware version it holds now in the identity node's field.
        if (!m_hardVersion.empty() && m_readOffset == 0 && chunk.size() >= 308)
            std::copy(m_hardVersion.begin(), m_hardVersion.end(), chunk.begin() + 292);
        // An image of 2500 bytes with chunks of 1000 gives 1000, 1000, 500 and then empty answers.
        m_readOffset += count;
        reply(0x804B, chunk);
        return;
    }
    case 0x004C: // next piece of the image to store
        if (!m_authorized || m_mode != 2 || data.empty() || data.size() > 1024 ||
            m_pending.size() + data.size() > kMaxPending) {
            reply(kRefused, {});
            return;
        }
        // Collected apart from m_image, so a write that is broken off leaves the old image
        // readable.
        m_pending.insert(m_pending.end(), data.begin(), data.end());
        reply(0x804C, {});
        return;
    case 0x0082: // serial data: 1 writes it (mode 9), 0 reads it back (mode 8)
        if (data.size() == 1 && data[0] == 0 && m_mode == 8) {
            std::vector<uint8_t> back = m_serial;
            // Before serial data has been written, the answer is built from the 32 bytes at 100 in
            // the identity, where MakeRadioIdentity puts the hardware text.
            if (back.empty()) {
                back.assign(33, 0xFF);
                std::copy(m_config.identity.begin() + 100, m_config.identity.begin() + 132, back.begin() + 1);
            }
            // The stored copy still begins with the 1 of the write request; the answer carries 0
            // there.
            back[0] = 0;
            reply(0x8082, back);
        } else if ((data.size() == 33 || data.size() == 39) && data[0] == 1 && m_mode == 9) {
            // All 33 or 39 bytes are kept, so reading back gives the same length, but only 32 go
            // into the identity that later handshakes report.
            m_serial = data;
            if (m_config.identity.size() >= 132)
                std::copy(data.begin() + 1, data.begin() + 33, m_config.identity.begin() + 100);
            reply(0x8082, {});
        } else {
            reply(kRefused, {});
        }
        return;
    case 0x0083: // hardware version (mode 9)
        if (data.size() != 17 || data[0] != 1 || m_mode != 9) {
            reply(kRefused, {});
            return;
        }
        // These 16 bytes appear in two places afterwards: in the identity from 132 and in the
        // first chunk of a read from 292.
        m_hardVersion.assign(data.begin() + 1, data.end());
        if (m_config.identity.size() >= 148)
            std::copy(m_hardVersion.begin(), m_hardVersion.end(), m_config.identity.begin() + 132);
        reply(0x8083, {});
        return;
    case 0x0046: { // end: 0 commits what was written, 1 drops it
        // An end without access, outside mode 2 or with nothing collected changes no image, yet it
        // is answered like any other.
        const bool commits =
            !data.empty() && data[0] == 0 && m_authorized && m_mode == 2 && !m_pending.empty();
        if (commits) {
            m_image = std::move(m_pending);
            // Written after the move, from the final size, whatever length the program sent.
            putLength(m_image);
            ++m_commits;
        }
        // An end with 0 starts the restart even if nothing was committed. The answer queued below
        // can still be fetched, since readBlock does not look at m_awayUntil.
        if (!data.empty() && data[0] == 0 && m_config.rebootMs > 0)
            m_awayUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_config.rebootMs);
        // The session closes with either kind of end: a new handshake has to set a mode before
        // data can be read or written. The clear also matters after the move above, which leaves
        // the vector's content unspecified.
        m_pending.clear();
        m_mode = -1;
        m_authorized = false;
        // By now the new image is in place and counted; only the confirmation is missing.
        if (commits && m_config.fault == Fault::LoseCommitAnswer && faultActive())
            return;
        reply(0x8046, {});
        return;
    }
    default: // commands this radio takes without doing anything
        // The answer has the top bit set and no data, the form in which 0x0046 is answered by
        // 0x8046.
        reply(uint16_t(command | 0x8000), {});
        return;
    }
}
