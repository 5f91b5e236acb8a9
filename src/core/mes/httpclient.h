#pragma once
// The production server's HTTP client: one GET or POST, its status line, its whole body, bounded
// in time and in size. Blocking: it runs its own event loop, so call it on a worker thread (any
// QThread); it keeps no state between calls.

#include <QByteArray>
#include <QString>

struct HttpEndpoint {
    QString host; // a name or an address
    quint16 port = 1456;
    int timeoutMs = 10000;                  // connect and read: no progress for this long fails
    qint64 maxReplyBytes = 8 * 1024 * 1024; // a larger body fails instead of being cut
};

struct HttpResult {
    bool ok = false; // a 2xx status line and the whole body read
    int status = 0;  // 0 without a status line
    QByteArray body;
    QString error; // why it failed, for the user; never holds the request
};

// The agent line the server has always seen.
extern const char* const kMesUserAgent;

HttpResult HttpGet(const QByteArray& pathAndQuery, const HttpEndpoint& endpoint);
HttpResult HttpPost(const QByteArray& path, const QByteArray& body, const HttpEndpoint& endpoint);
