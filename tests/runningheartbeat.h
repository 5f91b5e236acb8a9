#pragma once
// The link's heartbeat sent every few milliseconds from a thread of its own, as the link thread
// sends it while an exchange runs; it stops when stop() is called or the object goes.

#include "core/link/basesock.h"

#include <atomic>
#include <chrono>
#include <thread>

class RunningHeartbeat {
public:
    RunningHeartbeat(BaseSock& sock, std::chrono::milliseconds every)
        : m_thread([this, &sock, every] {
              while (!m_stop) {
                  sock.SendHeartbeat();
                  std::this_thread::sleep_for(every);
              }
          })
    {
    }
    ~RunningHeartbeat() { stop(); }
    RunningHeartbeat(const RunningHeartbeat&) = delete;
    RunningHeartbeat& operator=(const RunningHeartbeat&) = delete;
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
