#include "core/mes/httpclient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

const char* const kMesUserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-CN; rv:1.9.2.3) Gecko/20100401 Firefox/3.6.3";

namespace {

HttpResult exchange(bool post, const QByteArray& path, const QByteArray& body, const HttpEndpoint& endpoint)
{
    HttpResult result;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(endpoint.host);
    url.setPort(endpoint.port);
    const QUrl target = QUrl::fromEncoded(path, QUrl::StrictMode);
    if (endpoint.host.isEmpty() || !url.isValid() || !target.isValid() || !path.startsWith('/')) {
        result.failure = HttpFailure::BadRequest;
        result.error = QStringLiteral("invalid server address or path");
        return result;
    }
    url.setPath(target.path(QUrl::FullyEncoded), QUrl::StrictMode);
    if (target.hasQuery())
        url.setQuery(target.query(QUrl::FullyEncoded), QUrl::StrictMode);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kMesUserAgent));
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(endpoint.timeoutMs);
    if (post)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));

    QNetworkAccessManager manager;
    QNetworkReply* reply = post ? manager.post(request, body) : manager.get(request);
    QEventLoop loop;
    bool tooLarge = false;
    bool sent = false;
    QObject::connect(reply, &QNetworkReply::requestSent, &loop, [&] { sent = true; });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (!tooLarge && reply->bytesAvailable() > endpoint.maxReplyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // setTransferTimeout restarts on every byte; this bounds the whole exchange as well.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(endpoint.timeoutMs * 3);
    if (!reply->isFinished())
        loop.exec();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const auto fail = [&](HttpFailure failure, const QString& why) {
        result.failure = failure;
        result.error = why;
    };
    if (tooLarge) {
        fail(HttpFailure::TooLarge,
             QStringLiteral("the server's reply is larger than %1 bytes").arg(endpoint.maxReplyBytes));
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        fail(
            HttpFailure::NoAnswer,
            QStringLiteral("no answer from %1:%2 within the time-out").arg(endpoint.host).arg(endpoint.port));
    } else if (result.status == 0 && sent &&
               (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ProtocolFailure)) {
        // The network layer drops an answer without a status line and says the connection closed.
        fail(HttpFailure::NotHttp, reply->errorString());
    } else if (result.status == 0) {
        fail(HttpFailure::NoConnection, reply->errorString());
    } else {
        result.body = reply->readAll();
        if (result.body.size() > endpoint.maxReplyBytes)
            fail(HttpFailure::TooLarge,
                 QStringLiteral("the server's reply is larger than %1 bytes").arg(endpoint.maxReplyBytes));
        else if (result.status < 200 || result.status >= 300)
            fail(HttpFailure::Status, QStringLiteral("the server answered HTTP %1").arg(result.status));
        else if (error != QNetworkReply::NoError)
            fail(HttpFailure::Cut, reply->errorString()); // a 2xx whose body did not arrive whole
        else
            result.ok = true;
    }
    if (!result.ok)
        result.body.clear();
    delete reply;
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
