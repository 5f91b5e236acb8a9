#pragma once
// BaseSock: one IPv4 socket of the network link. A TCP client with a connect time-out and a
// check of the peer's greeting, the heartbeat bookkeeping that keeps the repeater link open,
// and the datagram and listening operations of the class's interface.
//
// One instance is shared by the network link thread (connect, heartbeat, close) and the UI
// thread (transfers). Every operation takes the object's lock, so a close never pulls the
// descriptor from under a running send or receive; a caller that needs a send and the reading
// of its answer as one exchange holds ExchangeLock() around both. IsConnected() and State()
// never wait for the lock: the status bar asks them every second.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

struct sockaddr;

class BaseSock {
public:
    // Link states.
    static constexpr int kClosed = 0;
    static constexpr int kCreated = 1; // datagram socket or listening
    static constexpr int kConnected = 2;
    static constexpr int kBusy = 99; // connected, but the greeting said "Server busy"

    static constexpr int kSendTextLimit = 2560;
    static constexpr int kHeartbeatQuietMs = 3000;
    static constexpr int kHeartbeatAnswerMs = 200;
    static constexpr int kGreetingMs = 1000;
    static constexpr int kSilentHeartbeatLimit = 10;
    // A send that would block waits this long for room before the link counts as broken.
    static constexpr int kSendStallMs = 3000;

    BaseSock();
    virtual ~BaseSock();
    BaseSock(const BaseSock&) = delete;
    BaseSock& operator=(const BaseSock&) = delete;

    bool Create(bool udp);
    // True when connected (state 2) or when the peer said busy (state 99).
    virtual bool Connect(const QString& host, uint16_t port, int timeoutMs);
    virtual bool IsConnected() const;
    // Connected, and the peer has spoken since the connect (its greeting or any answer) and has
    // not ended its side: what the status may call a working link. A port that takes connections
    // and says nothing (a firewall's, another service's) is connected, not answering.
    bool IsAnswering() const;
    virtual bool IsUdp() const { return m_bUdp; }
    virtual bool Listen(uint16_t port);
    virtual bool Accept(BaseSock& peer);
    virtual void Close();
    // The text in the program's 8-bit code page, at most 2560 bytes; the length is not used.
    virtual int SendText(const QString& text, int length = -1);
    // Bytes sent; 0 when nothing was due; negative on failure (the link is then closed).
    virtual int Send(const char* data, int length);
    // Bytes received; 0 on time-out or when the peer has closed; negative on failure.
    virtual int Recv(char* buffer, int size, int timeoutMs);
    virtual int SendTo(const char* data, int length, const sockaddr* to, unsigned toLength);
    virtual int RecvFrom(char* buffer, int size, sockaddr* from, unsigned* fromLength);
    virtual bool GetPeerAddress(QString* address, uint16_t* port);

    int DrainInput();
    // True while the link stays open.
    bool SendHeartbeat();
    QString GetHost() const;
    uint16_t GetPort() const;

    int State() const { return m_nState.load(); }
    bool HasSocket() const { return m_socket.load() >= 0; }
    int SilentHeartbeats() const { return m_nSilentBeats.load(); }
    // The peer ended its side: a receive found the end of the stream. Cleared by Connect and Close.
    // Recv still returns 0 then, as for a time-out; a caller that waits for an answer asks this.
    bool PeerClosed() const { return m_bPeerClosed.load(); }
    // Looks, without waiting and without taking what waits to be read, whether the peer of a
    // connected link has ended its side or reset it since the last receive; then PeerClosed.
    bool NoticePeerClose();
    // Held for a whole exchange (send, then the reading of its answer) by a caller that shares
    // the link with the heartbeat.
    std::recursive_mutex& ExchangeLock() { return m_lock; }

    // Milliseconds of a monotonic clock; tests step it to cross the heartbeat's quiet time.
    void SetTickSourceForTests(std::function<uint32_t()> ticks);

private:
    uint32_t Now() const;
    void CloseHandle();
    int WaitReadable(int fd, int timeoutMs) const;

    mutable std::recursive_mutex m_lock;
    std::atomic<int> m_socket{-1};
    bool m_bUdp = false;
    std::atomic<int> m_nState{kClosed};
    QString m_strHost;
    uint16_t m_nPort = 0;
    uint32_t m_dwLastRecvTick = 0;
    std::atomic<int> m_nSilentBeats{0};
    std::atomic<bool> m_bPeerClosed{false};
    std::atomic<bool> m_bHeard{false};
    std::function<uint32_t()> m_ticks;
};
