#include "core/mes/httpclient.h"

#include "core/mes/httpreplyreader.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>

const char* const kMesUserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-CN; rv:1.9.2.3) Gecko/20100401 Firefox/3.6.3";

namespace {

// The request's target as it goes on the wire: printable ASCII from "/" on, nothing that could end
// the request line or start another.
bool validTarget(const QByteArray& path)
{
    if (!path.startsWith('/'))
        return false;
    if (!std::all_of(path.begin(), path.end(), [](char c) { return c > 0x20 && c < 0x7F; }))
        return false;
    return QUrl::fromEncoded(path, QUrl::StrictMode).isValid();
}

// One request on one connection, and the answer read from it. Nothing is sent again: a request
// whose answer went wrong may have been carried out already (a pass-station move recorded twice),
// so it fails and the caller says so. This is why no stack that resends on its own is used here.
HttpResult exchange(bool post, const QByteArray& path, const QByteArray& body, const HttpEndpoint& endpoint)
{
    HttpResult result;
    const auto fail = [&](HttpFailure failure, const QString& why) {
        result.failure = failure;
        result.error = why;
        return result;
    };
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(endpoint.host, QUrl::StrictMode);
    url.setPort(endpoint.port);
    if (endpoint.host.isEmpty() || !url.isValid() || url.host().isEmpty() || !validTarget(path))
        return fail(HttpFailure::BadRequest, QStringLiteral("invalid server address or path"));

    QByteArray request = (post ? "POST " : "GET ") + path + " HTTP/1.1\r\n";
    request += "Host: " + url.authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    request += "User-Agent: " + QByteArray(kMesUserAgent) + "\r\n";
    if (post) {
        request += "Content-Type: application/json\r\n";
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    request += "Connection: close\r\n\r\n";
    if (post)
        request += body;

    // No progress for the time-out fails; so does the whole exchange taking three times as long.
    const QDeadlineTimer whole(qint64(endpoint.timeoutMs) * 3);
    const auto wait = [&] { return int(std::min<qint64>(endpoint.timeoutMs, whole.remainingTime())); };
    const auto noAnswer = [&] {
        return fail(
            HttpFailure::NoAnswer,
            QStringLiteral("no answer from %1:%2 within the time-out").arg(endpoint.host).arg(endpoint.port));
    };

    QTcpSocket socket;
    socket.connectToHost(url.host(), endpoint.port);
    if (!socket.waitForConnected(wait())) {
        if (socket.error() == QAbstractSocket::SocketTimeoutError)
            return noAnswer();
        return fail(HttpFailure::NoConnection, socket.errorString());
    }
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(wait())) {
            if (socket.error() == QAbstractSocket::SocketTimeoutError)
                return noAnswer();
            // The connection went before the request did.
            if (socket.bytesToWrite() > 0)
                return fail(HttpFailure::NoConnection, socket.errorString());
        }
    }

    result.sent = true;

    HttpReplyReader reader(endpoint.maxReplyBytes);
    for (;;) {
        reader.Feed(socket.readAll());
        if (reader.Finished())
            break;
        if (socket.state() != QAbstractSocket::ConnectedState) {
            reader.Closed();
            break;
        }
        if (!socket.waitForReadyRead(wait())) {
            if (socket.error() == QAbstractSocket::SocketTimeoutError)
                return noAnswer();
            reader.Feed(socket.readAll());
            reader.Closed();
            break;
        }
    }
    socket.abort();

    result.status = reader.Status();
    if (reader.Failure() != HttpFailure::None)
        return fail(reader.Failure(), reader.Error());
    if (result.status < 200 || result.status >= 300)
        return fail(HttpFailure::Status, QStringLiteral("the server answered HTTP %1").arg(result.status));
    result.body = reader.TakeBody();
    result.ok = true;
    return result;
}

} // namespace

HttpResult HttpGet(const QByteArray& pathAndQuery, const HttpEndpoint& endpoint)
{
    return exchange(false, pathAndQuery, {}, endpoint);
}

HttpResult HttpPost(const QByteArray& path, const QByteArray& body, const HttpEndpoint& endpoint)
{
    return exchange(true, path, body, endpoint);
}
