#pragma once
// TelnetClient: one telnet session over TCP, seen as a plain text terminal. Option
// negotiation is answered on the way (the peer may echo and suppress go-ahead; every other
// option is refused), so the caller only sees the text the peer prints and only sends what a
// user would type. The object belongs to one thread; every wait is bounded by its time-out.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

struct telnet_t;
union telnet_event_t;

class TelnetClient {
public:
    TelnetClient();
    ~TelnetClient();
    TelnetClient(const TelnetClient&) = delete;
    TelnetClient& operator=(const TelnetClient&) = delete;

    // A TCP connection to host:port within the time; an open session is closed first.
    bool Connect(const QString& host, uint16_t port, int timeoutMs);
    bool IsConnected() const { return m_fd >= 0; }
    void Close();

    // The bytes as typed (a 0xFF byte is escaped for the wire). False when the link is gone.
    bool Send(const QByteArray& text);
    // Waits up to timeoutMs for text and appends what arrives to *text. Returns the number of
    // text bytes added: 0 on time-out; -1 when the link is gone (peer closed or an error).
    int Recv(QByteArray* text, int timeoutMs);
    // Receives until the text gathered since the call holds one of the needles. Returns that
    // needle's index, or -1 when the time is up or the link is gone. *seen gets the text.
    int WaitFor(const QList<QByteArray>& needles, int timeoutMs, QByteArray* seen = nullptr);

private:
    static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    bool sendRaw(const char* data, size_t size);

    int m_fd = -1;
    telnet_t* m_telnet = nullptr;
    QByteArray m_text; // text decoded by the last receive, not yet handed out
    bool m_failed = false;
};
