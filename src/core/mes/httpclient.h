#pragma once
// The production server's HTTP client: one GET or POST on one connection, its status line, its
// whole body, bounded in time and in size. A request goes out once and is never sent again, whatever
// comes back. Blocking: call it on a worker thread; it keeps no state between calls.

#include <QByteArray>
#include <QString>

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

HttpResult HttpGet(const QByteArray& pathAndQuery, const HttpEndpoint& endpoint);
HttpResult HttpPost(const QByteArray& path, const QByteArray& body, const HttpEndpoint& endpoint);
