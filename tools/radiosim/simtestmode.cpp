// The simulated radio's test mode.
#include "simtestmode.h"

#include <algorithm>

namespace {

// Stores the low byte first and drops everything above 16 bits; b must already reach at + 1.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Items whose value travels as four bytes in replies instead of two.
bool wide(int item)
{
    return item == 16 || item == 17;
}

// Items with a value per point (the rest hold one value).
bool perPoint(int item)
{
    return (item >= 1 && item <= 3) || (item >= 5 && item <= 7) || (item >= 10 && item <= 15) ||
           (item >= 21 && item <= 24);
}

} // namespace

SimTestMode::SimTestMode()
{
    // Gives each item distinct values, so a mixed-up item or point shows: item 5 holds 500 to 507.
    // Wide items start at 70000, which does not fit 16 bits, so a reader that takes only two bytes
    // gets a wrong number.
    for (int item = 0; item <= 30; ++item) {
        std::vector<uint32_t> v(8);
        for (int p = 0; p < 8; ++p)
            v[size_t(p)] = wide(item) ? 70000u + uint32_t(p) : uint32_t(100 * item + p) % 4000;
        m_values[item] = v;
    }
    // setBand takes the mutex itself, so it must not be called with m_mutex held.
    setBand(400, 470);
}

void SimTestMode::setConfig(const SimTestConfig& config)
{
    std::lock_guard lock(m_mutex);
    m_config = config;
    // faultAfter counts from this call; the position in berSamples, the state and the item values
    // carry over.
    m_commands = 0;
}

void SimTestMode::setBand(int lowMHz, int highMHz)
{
    std::lock_guard lock(m_mutex);
    m_low = lowMHz;
    m_high = highMHz;
    // A table the radio fills as it was tuned: a 16-bit word per table word, test points set.
    m_adjust.assign(730, 0);
    put16(m_adjust, 4, 704);
    put16(m_adjust, 24, 730);
    // 352 words from offset 26 fill the frame exactly: 26 + 704 = 730. The frequency loop must
    // come second, because it overwrites the last 64 bytes of this pattern.
    for (int w = 0; w < 352; ++w)
        put16(m_adjust, 26 + size_t(2 * w), uint32_t(w * 7 + 3) & 0x7FFF);
    for (int j = 0; j < 8; ++j) {
        // For a low edge of 400 MHz, j = 1 gives 410012500 at offset 670 and 410000000 at offset
        // 702.
        const uint32_t hz = uint32_t(lowMHz) * 1000000u + uint32_t(j) * 10000000u + 12500u;
        put32(m_adjust, 26 + 640 + size_t(4 * j), hz);
        put32(m_adjust, 26 + 672 + size_t(4 * j), hz - 12500u);
    }
}

SimTestState SimTestMode::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

std::vector<uint32_t> SimTestMode::itemValues(int item) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(item);
    return it == m_values.end() ? std::vector<uint32_t>() : it->second;
}

void SimTestMode::setItemValue(int item, int pointIndex, uint32_t value)
{
    std::lock_guard lock(m_mutex);
    // An item not seen before gets eight zero values first; pointIndex must be 0 to 7.
    m_values[item].resize(8);
    m_values[item][size_t(pointIndex)] = value;
}

std::vector<uint32_t> SimTestMode::tuneSets() const
{
    std::lock_guard lock(m_mutex);
    return m_sets;
}

std::vector<uint8_t> SimTestMode::adjustFrame() const
{
    std::lock_guard lock(m_mutex);
    return m_adjust;
}

void SimTestMode::setAdjustFrame(std::vector<uint8_t> frame)
{
    std::lock_guard lock(m_mutex);
    m_adjust = std::move(frame);
}

int SimTestMode::adjustWrites() const
{
    std::lock_guard lock(m_mutex);
    return m_adjustWrites;
}

// Reads the configuration and counter without locking, so the caller must hold m_mutex. The
// current command is already counted: with faultAfter 2, commands one and two are answered
// normally and the third is the first to fail.
bool SimTestMode::faultNow(SimTestFault kind)
{
    return m_config.fault == kind && m_commands > m_config.faultAfter;
}

// Holds the mutex throughout, so a state read from another thread never sees a half-applied
// command. The reply code is the command with its top bit set, 0x0101 giving 0x8101. The two
// adjust-frame commands return before the counter, so they neither use up faultAfter nor suffer a
// fault.
bool SimTestMode::onCommand(uint16_t command, const std::vector<uint8_t>& data, uint16_t* replyCommand,
                            std::vector<uint8_t>* replyData, bool* silent)
{
    std::lock_guard lock(m_mutex);
    *silent = false;
    *replyCommand = uint16_t(command | 0x8000);
    std::vector<uint8_t>& out = *replyData;
    if (command == 0x0047) {
        out = m_adjust;
        return true;
    }
    if (command == 0x0048) {
        // A frame of another length is ignored yet gets the same empty reply; only adjustWrites()
        // tells the two apart.
        if (data.size() == 730) {
            m_adjust = data;
            ++m_adjustWrites;
        }
        out = {};
        return true;
    }
    if (command < 0x0101 || command > 0x0118)
        return false;
    ++m_commands;
    // Byte 0 is the status, 0 for success; the cases below append their payload after it.
    out = {0};
    const uint8_t arg = data.empty() ? 0 : data[0];
    const bool badEcho = faultNow(SimTestFault::Echo);
    // Taken before the switch, so it is the item an earlier 0x010C chose, or -1 when there is
    // none.
    const int item = m_state.item;
    // An item's value after the answer's first `at` bytes: four bytes for a wide item, else two.
    const auto putValue = [&](int which, size_t at, uint32_t v) {
        out.resize(at + (wide(which) ? 4 : 2));
        if (wide(which))
            put32(out, at, v);
        else
            put16(out, at, v);
    };
    switch (command) {
    case 0x0101:
        m_state.inTestMode = true;
        break;
    case 0x0102: {
        std::vector<uint8_t> table(1152, 0);
        const int points = m_high >= m_low ? 8 : 0;
        for (int i = 0; i < points; ++i) {
            // Rows are 72 bytes apart, starting at offset 36: point 3 (i = 2) lies at 180 and, in
            // a band from 400 MHz, holds 420000000 and 420025000.
            const size_t at = 36 + 72 * size_t(i);
            const uint32_t hz = uint32_t(m_low) * 1000000u + uint32_t(i) * 10000000u;
            put32(table, at, hz);
            put32(table, at + 4, hz + 25000u);
            put16(table, at + 34, uint32_t(i + 1));
        }
        out.resize(3);
        // The announced length includes the status byte and the length field itself: 3 + 1152 =
        // 1155. The fault announces one byte less while the data stays whole.
        put16(out, 1, faultNow(SimTestFault::InnerLength) ? 1154 : 1155);
        out.insert(out.end(), table.begin(), table.end());
        break;
    }
    case 0x0103: {
        std::vector<uint8_t> tones(64, 0xFF);
        // The literals 0023 and 0754 are octal, 19 and 492 in decimal.
        const uint16_t codes[7] = {0xFFFF, 670, 1148, 1862, 0x8000 | 0023, 0xC000 | 0754, 2541};
        for (int n = 0; n < 7; ++n) {
            put16(tones, size_t(2 * n), codes[n]);
            // The second half holds the same codes shifted by one, so the two entries of a pair
            // always differ: the first is 0xFFFF with 670. Pairs past the seventh keep the 0xFF
            // filling.
            put16(tones, 32 + size_t(2 * n), codes[(n + 1) % 7]);
        }
        out.resize(3);
        put16(out, 1, faultNow(SimTestFault::InnerLength) ? 66 : 67);
        out.insert(out.end(), tones.begin(), tones.end());
        break;
    }
    case 0x0104:
        m_state.point = arg;
        break;
    case 0x0105:
        m_state.signal = arg;
        break;
    case 0x0106:
        m_state.mode = arg;
        break;
    case 0x0107:
        m_state.keyed = arg != 0;
        break;
    case 0x010A: {
        // Everything returns to its defaults, saves and undos included, except the record of tune
        // ends, which can still be checked after test mode is left.
        SimTestState left;
        left.tuneEnds = m_state.tuneEnds;
        left.lastTuneEndCode = m_state.lastTuneEndCode;
        m_state = left;
    } break;
    case 0x010B:
        m_state.tuning = true;
        break;
    case 0x010C: {
        m_state.item = arg;
        m_state.tunePoint = 1;
        const auto& v = m_values[arg];
        out.push_back(badEcho ? uint8_t(arg + 1) : arg);
        if (perPoint(arg)) {
            out.resize(18);
            for (int p = 0; p < 8; ++p)
                put16(out, 2 + size_t(2 * p), v[size_t(p)]);
        } else {
            putValue(arg, 2, v[0]);
        }
        break;
    }
    case 0x010D: {
        m_state.tunePoint = arg;
        // Points count from 1, so point 3 reads index 2. A point outside 1 to 8, or no chosen
        // item, answers 0.
        putValue(item, 1, item >= 0 && arg >= 1 && arg <= 8 ? m_values[item][size_t(arg - 1)] : 0);
        break;
    }
    case 0x010E: {
        uint32_t v = 0;
        // Low byte first: data 34 12 (hex) gives 0x1234. Missing bytes count as zero and those
        // after the fourth are ignored.
        for (size_t i = 0; i < data.size() && i < 4; ++i)
            v |= uint32_t(data[i]) << (8 * i);
        m_sets.push_back(v);
        // The value goes to the point last selected, with points 0 and 1 both landing on index 0.
        // Without a chosen item it is only recorded in m_sets.
        if (item >= 0)
            m_values[item][size_t(std::max(0, m_state.tunePoint - 1) % 8)] = v;
        putValue(item, 1, badEcho ? v + 1 : v);
        break;
    }
    case 0x010F:
        // Reads the item named in the request and leaves the current item as it is.
        out.push_back(badEcho ? uint8_t(arg + 1) : arg);
        out.resize(4);
        put16(out, 2, m_values[arg][0]);
        break;
    case 0x0110:
        ++m_state.saves[arg];
        break;
    case 0x0111:
        ++m_state.undos[arg];
        break;
    case 0x0112:
        m_state.tuning = false;
        ++m_state.tuneEnds;
        m_state.lastTuneEndCode = arg;
        break;
    case 0x0113:
        if (arg == 2) {
            // The index keeps growing and wraps by the list size, so the default four samples give
            // 120 again on the fifth read; an empty list must skip the modulo.
            const uint32_t sample = m_config.berSamples.empty()
                                        ? 0
                                        : m_config.berSamples[m_berIndex++ % m_config.berSamples.size()];
            out.resize(5);
            put32(out, 1, sample);
        } else {
            out.push_back(m_config.rssi);
        }
        break;
    case 0x0118:
        out.resize(3);
        put16(out, 1, m_config.millivolts);
        break;
    default:
        break;
    }
    // The radio acts on the command, then answers badly or not at all.
    if (faultNow(SimTestFault::Silent))
        *silent = true;
    // Replaces the whole reply, so no payload follows the bad status.
    if (faultNow(SimTestFault::Status))
        out = {2};
    return true;
}
