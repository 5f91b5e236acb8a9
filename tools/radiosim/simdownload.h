#pragma once
// The simulated radio's side of bulk downloads: it answers the prepare commands, takes the raw
// header, then the abort byte or data blocks, and hands out the two status blocks. Each download is kept
// as a record so tests can compare what arrived with what was sent. It can be told to refuse a
// prepare, confirm with a bad status, or drop the link part-way.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

struct SimDownloadConfig {
    bool refusePrepare = false; // answer every prepare command out of turn
    uint8_t firstStatus = 0;    // status byte of the first status block
    uint8_t secondStatus = 0;
    int dropAfterBlocks = -1;       // the link dies when this many data blocks have arrived (-1 never)
    uint16_t stringCapacity = 1000; // answered to a string list prepare
};

struct SimDownloadRecord {
    uint16_t command = 0;             // the prepare command
    std::vector<uint8_t> prepareData; // its data
    bool headerSeen = false;
    uint32_t headerLength = 0;
    std::vector<uint8_t> data; // what arrived in data blocks
    int blocks = 0;
    bool complete = false; // the announced length arrived
    bool aborted = false;  // the abort byte came in place of the data, right after the header
};

class SimDownload {
public:
    void setConfig(const SimDownloadConfig& config);
    SimDownloadConfig config() const;

    // A framed command: true when it is one of the downloads' prepare commands, with the reply's
    // command and data.
    bool onCommand(uint16_t command, const std::vector<uint8_t>& data, const std::vector<uint8_t>& identity,
                   uint16_t* replyCommand, std::vector<uint8_t>* replyData);
    // True while raw blocks belong to a download rather than to the framed protocol.
    bool takesRawBlocks() const;
    // A raw block: 0 taken, 1 not a download's (a packet of the framed protocol: the host gave up
    // before the header), -1 when the link drops.
    int onRawBlock(const uint8_t* block, size_t length);
    // A pending status block: its length, 0 when none.
    int readStatus(uint8_t* buffer, size_t length);
    bool hasStatus() const;

    std::vector<SimDownloadRecord> records() const;

private:
    enum class State { Idle, ExpectHeader, Data };
    void finish();

    mutable std::mutex m_mutex;
    SimDownloadConfig m_config;
    State m_state = State::Idle;
    uint32_t m_expected = 0;
    std::vector<SimDownloadRecord> m_records;
    std::deque<std::vector<uint8_t>> m_status;
};
