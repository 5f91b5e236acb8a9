#pragma once
// The exchange routine of the radio test mode: one LINK_FRAME request and its reply on a link,
// each logged as an "S:" and an "R:" line. A failure while tuning is active first ends tuning in
// the radio (TUNE_END 1), as the radio must not be left in tuning after a broken exchange.

#include "core/link/linktransport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TestReply {
    bool ok = false;
    bool leftTuning = false; // the failure ended tuning
    uint16_t command = 0;
    std::vector<uint8_t> data; // status byte first
};

class TestSession {
public:
    // A null link is a radio that is not connected: every exchange fails at once, unlogged.
    explicit TestSession(LinkTransport* link) : m_link(link) {}

    void SetLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }
    bool Tuning() const { return m_tuning; }
    void SetTuning(bool on) { m_tuning = on; }

    TestReply Exchange(uint16_t command, const std::vector<uint8_t>& data);
    TestReply Exchange(uint16_t command, uint8_t byte)
    {
        return Exchange(command, std::vector<uint8_t>{byte});
    }

    enum class StartResult { Ok, ExchangeFailed, BadLength };
    // ENTER, READ_TUNING, READ_TONES.
    StartResult Start(std::vector<uint8_t>* tuningTable, std::vector<uint8_t>* toneBlock);

private:
    TestReply ExchangeOnce(uint16_t command, const std::vector<uint8_t>& data);
    using StartBlockReader = std::optional<std::vector<uint8_t>> (*)(const uint8_t* data, size_t length);
    // One block the start reads, taken from its reply.
    StartResult ReadStartBlock(uint16_t command, StartBlockReader take, std::vector<uint8_t>* block);

    LinkTransport* m_link;
    std::function<void(const std::string&)> m_log;
    bool m_tuning = false;
};
