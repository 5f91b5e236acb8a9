#pragma once
// The radio's test-mode commands: codes, request builders, reply readers and value codings.
// Every reader takes the reply data as the link delivered it, status byte first.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

enum : uint16_t {
    LINK_CMD_TEST_ENTER = 0x0101,
    LINK_CMD_TEST_READ_TUNING = 0x0102,
    LINK_CMD_TEST_READ_TONES = 0x0103,
    LINK_CMD_TEST_SET_POINT = 0x0104,
    LINK_CMD_TEST_SET_SIGNAL = 0x0105,
    LINK_CMD_TEST_SET_MODE = 0x0106,
    LINK_CMD_TEST_PTT = 0x0107,
    LINK_CMD_TEST_SET_108 = 0x0108,
    LINK_CMD_TEST_SET_109 = 0x0109,
    LINK_CMD_TEST_EXIT = 0x010A,
    LINK_CMD_TEST_TUNE_BEGIN = 0x010B,
    LINK_CMD_TEST_TUNE_ITEM = 0x010C,
    LINK_CMD_TEST_TUNE_POINT = 0x010D,
    LINK_CMD_TEST_TUNE_SET = 0x010E,
    LINK_CMD_TEST_TUNE_READ = 0x010F,
    LINK_CMD_TEST_TUNE_SAVE = 0x0110,
    LINK_CMD_TEST_TUNE_UNDO = 0x0111,
    LINK_CMD_TEST_TUNE_END = 0x0112,
    LINK_CMD_TEST_MEASURE = 0x0113,
    LINK_CMD_TEST_SET_114 = 0x0114,
    LINK_CMD_TEST_VOLTAGE = 0x0118,
};

constexpr int TEST_TUNING_TABLE_SIZE = 1152;
constexpr int TEST_TONE_BLOCK_SIZE = 64;
constexpr int TEST_POINT_ENTRIES = 16;
constexpr int TEST_TONE_PAIRS = 7;
constexpr uint8_t TEST_MEASURE_BER = 2;
constexpr uint8_t TEST_MEASURE_RSSI = 7;
constexpr uint8_t TEST_VOLTAGE_KIND = 4;
constexpr uint32_t TEST_BER_FAILURE = 9000; // 90.00 %

// Test signal codes.
enum : int {
    TEST_SIGNAL_BER = 2,
    TEST_SIGNAL_FSK = 3,
    TEST_SIGNAL_VOLTAGE = 4,
    TEST_SIGNAL_RSSI = 7,
    TEST_SIGNAL_LOW_TONES = 8,
};

struct TestPointFreq {
    double rx = 0;
    double tx = 0;
};
using TestPointTable = std::array<TestPointFreq, TEST_POINT_ENTRIES>;

// The sixteen point frequencies of a tuning table (1152 bytes): records stop at the first point
// number 0 or above 16; a later record of the same number wins.
TestPointTable ParseTuningTable(const uint8_t* table);

// The payload of a start reply whose inner length must be `expected` (1155 tuning, 67 tones):
// the block after the length, or nothing when the length is wrong or the block is short.
std::optional<std::vector<uint8_t>> TakeStartBlock(const uint8_t* data, size_t length, uint16_t expected,
                                                   size_t blockSize);
std::optional<std::vector<uint8_t>> TakeTuningTable(const uint8_t* data, size_t length);
std::optional<std::vector<uint8_t>> TakeToneBlock(const uint8_t* data, size_t length);

// Receive and transmit tone code of pair n (0..15) of a tone block.
uint16_t ToneBlockRx(const std::vector<uint8_t>& block, int n);
uint16_t ToneBlockTx(const std::vector<uint8_t>& block, int n);

// Items whose value is 32 bits wide.
bool IsWideTuneItem(int item);

struct TuneItemValues {
    int count = 0; // 8, or 1
    std::array<int32_t, 8> values{};
};
// The reply to TUNE_ITEM: eight u16 at length 18, one u32 at length 6, else one u16 at bytes 2-3.
// Nothing when the echo is not `item` or the reply is too short to hold a value.
std::optional<TuneItemValues> ReadTuneItemReply(int item, const uint8_t* data, size_t length);
// The reply to TUNE_POINT: u16 at length 3, u32 at length 5; any other length is a failure.
std::optional<uint32_t> ReadTunePointReply(const uint8_t* data, size_t length);
// The value of TUNE_SET as sent: u32 for the wide items, else its low 16 bits.
std::vector<uint8_t> TuneSetRequest(int item, uint32_t value);
// The echo of TUNE_SET (same width as sent); nothing when too short.
std::optional<uint32_t> ReadTuneSetReply(int item, const uint8_t* data, size_t length);
// TUNE_READ: item echo and u16; nothing on a wrong echo or a short reply.
std::optional<uint16_t> ReadTuneReadReply(int item, const uint8_t* data, size_t length);
// MEASURE: kind 2 a u32 in 0.01 %, kind 7 one byte.
std::optional<uint32_t> ReadMeasureReply(uint8_t kind, const uint8_t* data, size_t length);
// VOLTAGE: u16 millivolts.
std::optional<uint16_t> ReadVoltageReply(const uint8_t* data, size_t length);

QString FormatBerPercent(int64_t hundredths); // "12.34%"
QString FormatVoltage(uint32_t millivolts);   // "7.400V"
QString FormatFrequency(double mhz);          // "%.6f"

// The 27 fixed frequency texts of the model with the fixed test frequencies.
const std::array<const char*, 27>& FixedTestFrequencyTexts();
