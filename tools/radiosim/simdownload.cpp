// Bulk downloads as the simulated radio takes them.
#include "simdownload.h"

#include <algorithm>
#include <cstring>

namespace {

// Puts the least significant byte first, so 00 02 00 00 gives 512. It does no bounds check: the
// caller makes sure that at + 3 lies inside d.
uint32_t u32le(const std::vector<uint8_t>& d, size_t at)
{
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

// Differs from every accepted reply, which is the command with its top bit set, such as 0x80C1 for
// 0x00C1.
constexpr uint16_t kRefused = 0x80FF;
constexpr uint32_t kVoiceSlot = 512000;
constexpr uint32_t kLargest = 16u << 20;

} // namespace

void SimDownload::setConfig(const SimDownloadConfig& config)
{
    std::lock_guard lock(m_mutex);
    m_config = config;
}

SimDownloadConfig SimDownload::config() const
{
    std::lock_guard lock(m_mutex);
    return m_config;
}

// On false the reply arguments are untouched and a running download keeps its state. A refusal
// returns before a record is made, so records() shows only the prepares that were accepted.
bool SimDownload::onCommand(uint16_t command, const std::vector<uint8_t>& data,
                            const std::vector<uint8_t>& identity, uint16_t* replyCommand,
                            std::vector<uint8_t>* replyData)
{
    std::lock_guard lock(m_mutex);
    bool header = false;
    uint32_t expected = 0;
    switch (command) {
    case 0x00C1: // firmware query
    case 0x004F: // MPT1327 data
        header = true;
        break;
    case 0x004D: // language
    case 0x0052: // string list
    case 0x005C: // alert tone
        if (data.size() < 4)
            return false;
        expected = u32le(data, 0);
        break;
    case 0x004E: // power-on picture: its size in two or four bytes
        // 34 12 gives 0x1234, or 4660 bytes; a length of 0, 1 or 3 bytes is not taken as a
        // prepare.
        if (data.size() == 2)
            expected = uint32_t(data[0] | data[1] << 8);
        else if (data.size() >= 4)
            expected = u32le(data, 0);
        else
            return false;
        break;
    case 0x0050: // one voice group
        expected = kVoiceSlot;
        break;
    default:
        return false;
    }
    replyData->clear();
    if (m_config.refusePrepare) {
        *replyCommand = kRefused;
        return true;
    }
    *replyCommand = uint16_t(command | 0x8000);
    if (command == 0x00C1) {
        *replyData = {0, 0, 0};
        replyData->insert(replyData->end(), identity.begin(), identity.end());
    } else if (command == 0x0052) {
        *replyData = {0, 0, 0, uint8_t(m_config.stringCapacity), uint8_t(m_config.stringCapacity >> 8)};
    }
    // The record must exist before the state leaves Idle, because onRawBlock and finish work on
    // m_records.back().
    SimDownloadRecord record;
    record.command = command;
    record.prepareData = data;
    m_records.push_back(std::move(record));
    // Status blocks left unread from an earlier download would otherwise be read as this one's.
    m_status.clear();
    // The prepare is still answered as accepted, but no blocks are taken and the record stays
    // incomplete.
    if (expected > kLargest) {
        m_state = State::Idle;
        return true;
    }
    m_expected = expected;
    m_state = header ? State::ExpectHeader : State::Data;
    // With nothing to send, no data block would ever trigger the end, so the status blocks are
    // queued here.
    if (!header && expected == 0)
        finish();
    return true;
}

bool SimDownload::takesRawBlocks() const
{
    std::lock_guard lock(m_mutex);
    return m_state != State::Idle;
}

// Call it only while takesRawBlocks() is true: m_records.back() needs at least one record.
int SimDownload::onRawBlock(const uint8_t* block, size_t length)
{
    std::lock_guard lock(m_mutex);
    SimDownloadRecord& record = m_records.back();
    if (m_state == State::ExpectHeader) {
        if (length == 1 && block[0] == 0xFF) {
            record.aborted = true;
            m_state = State::Idle;
        } else if (length == 6 && block[0] == 0xC2 && block[1] == 0x00) {
            // C2 00 00 02 00 00 announces 512 bytes.
            record.headerSeen = true;
            record.headerLength = uint32_t(block[2]) | uint32_t(block[3]) << 8 | uint32_t(block[4]) << 16 |
                                  uint32_t(block[5]) << 24;
            // The record keeps the length as announced; only the count waited for is capped.
            m_expected = std::min(record.headerLength, kLargest);
            m_state = State::Data;
            if (m_expected == 0)
                finish();
        } else if (length == 512) {
            // Going back to Idle makes takesRawBlocks() false, so later blocks go to the framed
            // protocol too. Blocks of other sizes are ignored and the wait for the header goes on.
            m_state = State::Idle;
            return 1;
        }
        return 0;
    }
    if (m_state != State::Data)
        return 0;
    // Right after the header a lone 0xFF says no data follows; once data flows, every block is
    // data, a lone 0xFF as well, as a radio takes it.
    if (record.headerSeen && record.blocks == 0 && length == 1 && block[0] == 0xFF) {
        record.aborted = true;
        m_state = State::Idle;
        return 0;
    }
    // Cannot wrap below zero, since the insert below never lets the data grow past m_expected.
    // With 1000 expected and blocks of 512, the second adds 488 and its other 24 bytes are left
    // out.
    const uint32_t remaining = m_expected - uint32_t(record.data.size());
    // Tested before the block is stored: with 2, two blocks are kept and the third returns -1;
    // with 0 the first is already lost.
    if (m_config.dropAfterBlocks >= 0 && record.blocks >= m_config.dropAfterBlocks) {
        m_state = State::Idle;
        return -1;
    }
    record.data.insert(record.data.end(), block, block + std::min<size_t>(length, remaining));
    ++record.blocks;
    if (record.data.size() >= m_expected)
        finish();
    return 0;
}

// Runs with m_mutex already held by the caller; locking it again here would deadlock. The two
// status blocks are read in the order they are pushed.
void SimDownload::finish()
{
    m_records.back().complete = true;
    m_state = State::Idle;
    m_status.push_back({0xC2, 0x80, m_config.firstStatus});
    m_status.push_back({0xC5, 0x00, m_config.secondStatus});
}

bool SimDownload::hasStatus() const
{
    std::lock_guard lock(m_mutex);
    return !m_status.empty();
}

// Hands out one block a call. What does not fit in length is dropped with the block, not kept for
// the next call.
int SimDownload::readStatus(uint8_t* buffer, size_t length)
{
    std::lock_guard lock(m_mutex);
    if (m_status.empty())
        return 0;
    const std::vector<uint8_t> block = std::move(m_status.front());
    m_status.pop_front();
    const size_t count = std::min(length, block.size());
    std::memcpy(buffer, block.data(), count);
    return int(count);
}

std::vector<SimDownloadRecord> SimDownload::records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}
