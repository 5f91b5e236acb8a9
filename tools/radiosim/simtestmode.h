#pragma once
// The simulated radio's test mode and tuning: it answers the test commands (enter, tuning table,
// tones, point and signal choices, PTT, tuning items with a value per point, measurements) and
// keeps the 730-byte adjust frame that a tuning read returns and a tuning write replaces. It can
// answer with a bad status, a wrong echo or a wrong inner length on purpose.

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

enum class SimTestFault {
    None,
    Status,      // every test command answers status 2
    Echo,        // TUNE_ITEM, TUNE_SET and TUNE_READ echo something else
    InnerLength, // the tuning table and tone replies announce a wrong inner length
    Silent,      // test commands get no answer
};

struct SimTestConfig {
    SimTestFault fault = SimTestFault::None;
    int faultAfter = 0; // test commands answered normally before the fault
    std::vector<uint32_t> berSamples = {120, 250, 9000, 80}; // answered in turn, then again
    uint8_t rssi = 87;
    uint16_t millivolts = 7400;
};

struct SimTestState {
    bool inTestMode = false;
    bool tuning = false;
    bool keyed = false; // the transmitter
    int mode = 0;
    int point = 1;
    int signal = 0;
    int item = -1;
    int tunePoint = 1;
    int tuneEnds = 0; // TUNE_END received
    int lastTuneEndCode = -1;
    std::map<int, int> saves; // item → SAVE count
    std::map<int, int> undos;
};

class SimTestMode {
public:
    SimTestMode();
    void setConfig(const SimTestConfig& config);
    // Band of the radio, for the tuning table's points and the adjust frame.
    void setBand(int lowMHz, int highMHz);

    // True when the command is the test mode's or the tuning grid's, with the reply.
    bool onCommand(uint16_t command, const std::vector<uint8_t>& data, uint16_t* replyCommand,
                   std::vector<uint8_t>* replyData, bool* silent);

    SimTestState state() const;
    // Values of an item at points 1-8 (index 0-7).
    std::vector<uint32_t> itemValues(int item) const;
    void setItemValue(int item, int pointIndex, uint32_t value);
    // Every TUNE_SET value received, in order.
    std::vector<uint32_t> tuneSets() const;
    std::vector<uint8_t> adjustFrame() const;
    void setAdjustFrame(std::vector<uint8_t> frame);
    int adjustWrites() const;

private:
    bool faultNow(SimTestFault kind);

    mutable std::mutex m_mutex;
    SimTestConfig m_config;
    SimTestState m_state;
    std::map<int, std::vector<uint32_t>> m_values;
    std::vector<uint32_t> m_sets;
    std::vector<uint8_t> m_adjust;
    int m_low = 400, m_high = 470;
    int m_commands = 0;
    size_t m_berIndex = 0;
    int m_adjustWrites = 0;
};
