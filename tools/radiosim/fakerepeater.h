#pragma once
// A fake repeater's test-line side on 127.0.0.1: it accepts connections one after another,
// greets each as the repeater does, records every line it receives, answers queries
// ("TEST_CHCU_TO_OAM:KEY=?") with the answer text set for the key, and answers a heartbeat with a
// short line. An answer can be held back for a while, as a busy repeater does.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeRepeater {
public:
    FakeRepeater();
    ~FakeRepeater();
    FakeRepeater(const FakeRepeater&) = delete;
    FakeRepeater& operator=(const FakeRepeater&) = delete;

    uint16_t port() const { return m_port; }
    // The answer to a query of key: the whole text after the prefix, e.g. "CLOCK1424".
    void setAnswer(const std::string& key, const std::string& text);
    void setAnswerDelayMs(int ms) { m_delayMs = ms; }
    // Every line received (without its line end), in order.
    std::vector<std::string> lines() const;
    int heartbeats() const { return m_heartbeats; }

private:
    void run();
    void onLine(int fd, const std::string& line);

    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_delayMs{0};
    std::atomic<int> m_heartbeats{0};
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_answers;
    std::vector<std::string> m_lines;
    std::thread m_thread;
};
