#pragma once
// The production server's HTTP client: one GET or POST on one connection, its status line, its
// whole body, bounded in time and in size. A request goes out once and is never sent again, whatever
// comes back. Blocking: call it on a worker thread; it keeps no state between calls. Another thread
// may give an exchange up through its HttpCancel.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <limits>

struct HttpEndpoint {
    QString host; // a name or an address
    quint16 port = 1456;
    int timeoutMs = 10000;                  // connect and read: no progress for this long fails
    qint64 maxReplyBytes = 8 * 1024 * 1024; // a larger body fails instead of being cut
};

// Why an exchange failed.
enum class HttpFailure {
    None,
    BadRequest,   // no host, or a path that is not one
    NoConnection, // refused, unreachable, reset before the request went out
    NotHttp,      // the request went out, and what came back had no status line (or nothing came)
    NoAnswer,     // nothing for the time-out
    Status,       // a status other than 2xx
    Cut,          // the connection ended before the whole body
    TooLarge,     // the body is larger than the cap
    Cancelled,    // given up through its HttpCancel
    NameTimedOut, // the host's name was not resolved within the time-out
};

// Gives exchanges up from another thread: at once, or once their answer has had a while longer. An
// exchange looks at it between short waits, so it ends within a few tens of milliseconds of the time.
class HttpCancel {
public:
    void Now() { Within(0); }
    // An earlier time set before stays.
    void Within(int ms);
    void Reset() { m_dueMs = kNever; }
    bool Due() const;

private:
    static constexpr qint64 kNever = std::numeric_limits<qint64>::max();
    std::atomic<qint64> m_dueMs{kNever}; // on the steady clock
};

struct HttpResult {
    bool ok = false; // a 2xx status line and the whole body read
    int status = 0;  // 0 without a status line
    QByteArray body;
    HttpFailure failure = HttpFailure::None;
    bool sent = false; // the whole request went out: a server may have acted on it, answered or not
    QString error;     // why it failed, in the network layer's words (diagnostics); never holds the request
};

// The agent line the server has always seen.
extern const char* const kMesUserAgent;

HttpResult HttpGet(const QByteArray& pathAndQuery, const HttpEndpoint& endpoint,
                   const HttpCancel* cancel = nullptr);
HttpResult HttpPost(const QByteArray& path, const QByteArray& body, const HttpEndpoint& endpoint,
                    const HttpCancel* cancel = nullptr);
