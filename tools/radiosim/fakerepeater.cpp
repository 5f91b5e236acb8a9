// The fake repeater's test lines.
#include "fakerepeater.h"

#include "simsocket.h"

#include <sys/socket.h>
#include <unistd.h>

// The socket is listening before the thread starts, so port() can be used as soon as the
// constructor returns.
FakeRepeater::FakeRepeater()
{
    m_listen = ListenOnLoopback(0, &m_port);
    m_thread = std::thread([this] { run(); });
}

// run() waits at most 50 ms at a time and so soon sees m_stop. The join comes before the close
// because the thread still uses m_listen until it ends.
FakeRepeater::~FakeRepeater()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
}

void FakeRepeater::setAnswer(const std::string& key, const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_answers[key] = text;
}

std::vector<std::string> FakeRepeater::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void FakeRepeater::run()
{
    while (!m_stop) {
        if (!Readable(m_listen, 50))
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        SendAll(fd, "Welcome to the repeater\r\n");
        std::string pending;
        while (!m_stop) {
            if (!Readable(fd, 50))
                continue;
            char buffer[2048];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            pending.append(buffer, size_t(n));
            size_t end;
            // TCP keeps no line limits: one read may hold several lines or part of one. The
            // unfinished rest stays in pending for the next read.
            while ((end = pending.find("\r\n")) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                onLine(fd, line);
            }
        }
        ::close(fd);
    }
}

void FakeRepeater::onLine(int fd, const std::string& line)
{
    static const std::string kQuery = "TEST_CHCU_TO_OAM:";
    // Heartbeats are counted but not added to m_lines.
    if (line == "TEST_CHCU_TO_OAM:HEARTBEAT;") {
        ++m_heartbeats;
        SendAll(fd, "HEARTBEAT\r\n");
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(line);
    }
    if (line.rfind(kQuery, 0) != 0 || line.size() < kQuery.size() + 2 || line.substr(line.size() - 2) != "=?")
        return;
    // Cuts off the prefix and the closing =?, so TEST_CHCU_TO_OAM:CLOCK=? gives CLOCK.
    const std::string key = line.substr(kQuery.size(), line.size() - kQuery.size() - 2);
    std::string answer;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_answers.find(key);
        if (it == m_answers.end())
            return;
        // Copied under the lock; the delay and the send follow without it, so setAnswer() and
        // lines() need not wait for them.
        answer = kQuery + it->second + "\r\n";
    }
    if (m_delayMs > 0)
        ::usleep(useconds_t(m_delayMs) * 1000);
    SendAll(fd, answer);
}
