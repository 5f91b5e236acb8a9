// Codecs of the radio's test-mode commands.
#include "core/station/testcommands.h"

#include "core/model/bytefield.h"

namespace {

// Record i starts at 36 + 72 * i, so the sixteenth starts at 1116 and its point number takes bytes
// 1150 and 1151, the last two of the table. A larger offset or size here would read past the end.
constexpr int kRecordOffset = 36;
constexpr int kRecordSize = 72;
constexpr int kPointNumberOffset = 34;

} // namespace

// No length is passed, so the caller must supply all 1152 bytes, as TakeTuningTable does. Points
// that no record names keep 0 for both frequencies.
TestPointTable ParseTuningTable(const uint8_t* table)
{
    TestPointTable points{};
    for (int i = 0; i < TEST_POINT_ENTRIES; ++i) {
        const uint8_t* record = table + kRecordOffset + kRecordSize * i;
        const int n = get16(record + kPointNumberOffset);
        if (n == 0 || n > TEST_POINT_ENTRIES)
            break;
        // The slot follows the record's own number, not its position: a first record numbered 5
        // fills points[4]. Dividing by 1e6 turns a stored 457500000 into 457.5.
        points[size_t(n - 1)] = {get32(record) / 1e6, get32(record + 4) / 1e6};
    }
    return points;
}

std::optional<std::vector<uint8_t>> TakeStartBlock(const uint8_t* data, size_t length, uint16_t expected,
                                                   size_t blockSize)
{
    // The length test must come before get16, which reads bytes 1 and 2. Bytes after the block are
    // ignored, and the status byte is not examined.
    if (!data || length < 3 + blockSize || get16(data + 1) != expected)
        return std::nullopt;
    return std::vector<uint8_t>(data + 3, data + 3 + blockSize);
}

std::optional<std::vector<uint8_t>> TakeTuningTable(const uint8_t* data, size_t length)
{
    return TakeStartBlock(data, length, TEST_TUNING_TABLE_SIZE + 3, TEST_TUNING_TABLE_SIZE);
}

std::optional<std::vector<uint8_t>> TakeToneBlock(const uint8_t* data, size_t length)
{
    return TakeStartBlock(data, length, TEST_TONE_BLOCK_SIZE + 3, TEST_TONE_BLOCK_SIZE);
}

uint16_t ToneBlockRx(const std::vector<uint8_t>& block, int n)
{
    return block.size() >= TEST_TONE_BLOCK_SIZE && n >= 0 && n < 16 ? get16(block.data() + 2 * n) : 0xFFFF;
}

uint16_t ToneBlockTx(const std::vector<uint8_t>& block, int n)
{
    // Transmit codes follow the sixteen two-byte receive codes, so pair 3 has its receive code at
    // byte 6 and its transmit code at byte 38. A bad index or short block gives 0xFFFF.
    return block.size() >= TEST_TONE_BLOCK_SIZE && n >= 0 && n < 16 ? get16(block.data() + 32 + 2 * n)
                                                                    : 0xFFFF;
}

bool IsWideTuneItem(int item)
{
    return item == 16 || item == 17;
}

std::optional<TuneItemValues> ReadTuneItemReply(int item, const uint8_t* data, size_t length)
{
    // The echo is one byte, so only the low 8 bits of item are compared.
    if (!data || length < 4 || data[1] != uint8_t(item))
        return std::nullopt;
    TuneItemValues out;
    // The reply's length picks the layout, not IsWideTuneItem: 18 is two leading bytes plus eight
    // values of two bytes, 6 is two plus one of four.
    if (length == 18) {
        out.count = 8;
        for (int i = 0; i < 8; ++i)
            out.values[size_t(i)] = get16(data + 2 + 2 * i);
    } else if (length == 6) {
        out.count = 1;
        // A 32-bit value with its top bit set comes out negative.
        out.values[0] = int32_t(get32(data + 2));
    } else {
        out.count = 1;
        out.values[0] = get16(data + 2);
    }
    return out;
}

std::optional<uint32_t> ReadTunePointReply(const uint8_t* data, size_t length)
{
    if (data && length == 3)
        return get16(data + 1);
    if (data && length == 5)
        return get32(data + 1);
    return std::nullopt;
}

std::vector<uint8_t> TuneSetRequest(int item, uint32_t value)
{
    // Low byte first: 0x1234 goes out as 34 12 for a narrow item and 34 12 00 00 for a wide one.
    if (IsWideTuneItem(item))
        return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return {uint8_t(value), uint8_t(value >> 8)};
}

std::optional<uint32_t> ReadTuneSetReply(int item, const uint8_t* data, size_t length)
{
    // This reply has no item echo, so item serves only to choose the width, and the value starts
    // right after the status byte.
    if (IsWideTuneItem(item))
        return data && length >= 5 ? std::optional<uint32_t>(get32(data + 1)) : std::nullopt;
    return data && length >= 3 ? std::optional<uint32_t>(get16(data + 1)) : std::nullopt;
}

std::optional<uint16_t> ReadTuneReadReply(int item, const uint8_t* data, size_t length)
{
    if (!data || length < 4 || data[1] != uint8_t(item))
        return std::nullopt;
    return get16(data + 2);
}

std::optional<uint32_t> ReadMeasureReply(uint8_t kind, const uint8_t* data, size_t length)
{
    // Any kind other than TEST_MEASURE_BER takes the one-byte path.
    if (kind == TEST_MEASURE_BER)
        return data && length >= 5 ? std::optional<uint32_t>(get32(data + 1)) : std::nullopt;
    return data && length >= 2 ? std::optional<uint32_t>(data[1]) : std::nullopt;
}

std::optional<uint16_t> ReadVoltageReply(const uint8_t* data, size_t length)
{
    return data && length >= 3 ? std::optional<uint16_t>(get16(data + 1)) : std::nullopt;
}

QString FormatBerPercent(int64_t hundredths)
{
    return QString::asprintf("%.2f%%", double(hundredths) / 100.0);
}

QString FormatVoltage(uint32_t millivolts)
{
    return QString::asprintf("%.3fV", millivolts / 1000.0);
}

QString FormatFrequency(double mhz)
{
    return QString::asprintf("%.6f", mhz);
}

const std::array<const char*, 27>& FixedTestFrequencyTexts()
{
    static const std::array<const char*, 27> texts = {
        "457.500 MHz", "457.550 MHz", "457.700 MHz", "457.825 MHz", "457.925 MHz", "458.000 MHz",
        "458.200 MHz", "458.250 MHz", "467.450 MHz", "467.500 MHz", "467.550 MHz", "467.600 MHz",
        "467.650 MHz", "467.700 MHz", "467.750 MHz", "467.775 MHz", "467.825 MHz", "467.875 MHz",
        "467.925 MHz", "467.950 MHz", "467.975 MHz", "468.000 MHz", "468.050 MHz", "468.150 MHz",
        "468.200 MHz", "468.250 MHz", "468.300 MHz"};
    return texts;
}
