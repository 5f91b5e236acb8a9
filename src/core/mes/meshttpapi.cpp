/*
 * Carries a station's dealings with the production server: fetching a signing token, listing
 * orders, reading one order, and checking and moving a lot. Each call blocks on one HTTP exchange,
 * and its result becomes a MesOutcome holding the text to show. GetToken stores the token and key
 * that sign the later requests, and GetMoList fills the list that GetMoInfo indexes, so they come
 * in that order. post sorts a reply into transport failure, unreadable answer, refusal or success,
 * and failedBy and lotFailure word the failures from that. m_signLock guards the token and key,
 * and m_cancel is shared by all exchanges.
 */
#include "core/mes/meshttpapi.h"

#include "core/app/ufapp.h"
#include "core/base/clock.h"
#include "core/mes/md5digest.h"

#include <QMutexLocker>
#include <QUrl>
#include <exception>
#include <json/reader.h>
#include <json/writer.h>
#include <memory>

namespace {

// Bad syntax and too deep nesting both come back as false; the parser's own error text is dropped.
bool parseJson(const QByteArray& text, Json::Value* out)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        // An answer nested deeper than the reader's stack limit throws.
        return reader->parse(text.constData(), text.constData() + text.size(), out, &errors);
    } catch (const std::exception&) {
        *out = Json::Value();
        return false;
    }
}

// A member that is a string, else empty (an object or array member would throw in asString).
QByteArray member(const Json::Value& object, const char* name)
{
    if (!object.isObject())
        return {};
    const Json::Value& v = object[name];
    if (!v.isString())
        return {};
    // Taken by its two ends rather than as a C string, so a NUL inside the value does not cut it
    // short.
    const char* begin = nullptr;
    const char* end = nullptr;
    v.getString(&begin, &end);
    return QByteArray(begin, qsizetype(end - begin));
}

std::string str(const QByteArray& bytes)
{
    return bytes.toStdString();
}

// The elements of a JSON array; none for null or any other value.
Json::Value elementsOf(const Json::Value& value)
{
    // Iterating a JSON object would visit its member values, so anything but an array becomes an
    // empty one and the callers' loops do not run.
    return value.isArray() ? value : Json::Value(Json::arrayValue);
}

// The same of a data text.
Json::Value elementsOf(const QByteArray& text)
{
    // The server's data member is itself JSON written inside a string, hence this second parse.
    // Text that does not parse counts as an empty list, not as an error.
    Json::Value value;
    return parseJson(text, &value) ? elementsOf(value) : Json::Value(Json::arrayValue);
}

// A text of 0 means there is no numbered text, and Banner then shows message instead.
MesOutcome outcome(bool ok, MesOutcome::Kind kind, int text, bool clearBusy, const QString& message = {})
{
    MesOutcome o;
    o.ok = ok;
    o.kind = kind;
    o.text = text;
    o.message = message;
    o.clearBusy = clearBusy;
    return o;
}

// A refusal shows the server's reason (an answer without one fails with a cause of its own).
MesOutcome refusal(const QByteArray& msg)
{
    return outcome(false, MesOutcome::Failed, 0, true, QString::fromUtf8(msg).trimmed());
}

} // namespace

QString MesOutcome::Banner() const
{
    if (!text)
        return message;
    const QString shown = theUf.LoadLangString(text);
    // The cause fills the text's place marker; without a cause the text is shown just as it was
    // loaded.
    return cause.isEmpty() ? shown : shown.arg(cause);
}

// Puts a failed exchange into words for the operator. The arguments fill the markers in ascending
// order, so a translated text may place them freely but must keep their numbers.
QString HttpFailureText(const HttpResult& result, const HttpEndpoint& endpoint)
{
    const auto number = [](int n) { return theUf.LoadLangString(n); };
    switch (result.failure) {
    case HttpFailure::None:
        return {};
    case HttpFailure::BadRequest:
        return number(MesHttpApi::kTextHttpBadRequest);
    case HttpFailure::NoConnection:
        return number(MesHttpApi::kTextHttpNoConnection)
            .arg(endpoint.host)
            .arg(endpoint.port)
            .arg(result.error);
    case HttpFailure::NotHttp:
        return number(MesHttpApi::kTextHttpNotHttp).arg(endpoint.host).arg(endpoint.port);
    case HttpFailure::NoAnswer:
        // The time-out is shown in seconds: 10000 ms becomes "10" and 1500 ms becomes "1.5".
        return number(MesHttpApi::kTextHttpNoAnswer)
            .arg(endpoint.host)
            .arg(endpoint.port)
            .arg(QString::number(endpoint.timeoutMs / 1000.0));
    case HttpFailure::Status:
        return number(MesHttpApi::kTextHttpStatus).arg(result.status);
    case HttpFailure::Cut:
        return number(MesHttpApi::kTextHttpCut);
    case HttpFailure::TooLarge:
        return number(MesHttpApi::kTextHttpTooLarge).arg(endpoint.maxReplyBytes);
    case HttpFailure::Cancelled:
        return number(MesHttpApi::kTextHttpGivenUp);
    case HttpFailure::NameTimedOut:
        return number(MesHttpApi::kTextHttpNoLookup)
            .arg(endpoint.host)
            .arg(QString::number(endpoint.timeoutMs / 1000.0));
    }
    return {};
}

MesHttpApi::MesHttpApi(const Settings& settings) : m_settings(settings) {}

// Meant for an answer that already failed. The order of the tests matters: a transport failure
// also leaves parsed false, so it must be looked at first or it would be reported as a format
// error. A refusal without a message gets a general cause.
MesOutcome MesHttpApi::failedBy(int text, const Answer& answer, bool clearBusy) const
{
    MesOutcome o = outcome(false, MesOutcome::Failed, text, clearBusy);
    if (!answer.transport.isEmpty())
        o.cause = answer.transport;
    else if (!answer.parsed)
        o.cause = theUf.LoadLangString(kTextAnswerFormat);
    else if (!answer.msg.isEmpty())
        o.cause = QString::fromUtf8(answer.msg);
    else
        o.cause = theUf.LoadLangString(kTextRefused);
    return o;
}

// Asks only for a host and a signing key; it does not tell whether a token has been fetched.
bool MesHttpApi::IsConfigured() const
{
    return !m_settings.endpoint.host.isEmpty() && !m_settings.signKey.isEmpty();
}

QByteArray MesHttpApi::MakeTimeStamp() const
{
    return QByteArray::number(olvy::currentDateTime().toMSecsSinceEpoch());
}

// The signature is the MD5 of stamp, token and key joined by '&', as 32 lower-case hexadecimal
// digits: "1700", "T" and "K" hash the text "1700&T&K". The caller must send the very same stamp
// beside it, or the two do not match.
QByteArray MesHttpApi::SignRequest(const QByteArray& timeStamp) const
{
    Md5Digest md5;
    {
        QMutexLocker lock(&m_signLock);
        md5.Update(timeStamp + '&' + m_token + '&' + m_key);
    }
    return md5.ToString().toLatin1();
}

QByteArray MesHttpApi::SignToken() const
{
    // The caller gets its own value, which stays as it is when GetToken stores a new token.
    QMutexLocker lock(&m_signLock);
    return m_token;
}

QByteArray MesHttpApi::WriteBody(const Json::Value& value)
{
    // The server has always read this writer's form: no blanks, members sorted, a closing line feed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::FastWriter writer;
    return QByteArray::fromStdString(writer.write(value));
#pragma GCC diagnostic pop
}

// Sends once and tells three results apart: transport filled means no usable HTTP reply, parsed
// false without it means a 2xx reply that could not be read, and parsed true leaves success to the
// result code.
MesHttpApi::Answer MesHttpApi::post(const QByteArray& path, const Json::Value& body) const
{
    Answer answer;
    const HttpResult reply = HttpPost(path, WriteBody(body), m_settings.endpoint, &m_cancel);
    if (!reply.ok) {
        answer.transport = HttpFailureText(reply, m_settings.endpoint);
        // A status line is an answer: the server said what became of the request.
        answer.answerLost = reply.sent && reply.failure != HttpFailure::Status;
        answer.cancelled = reply.failure == HttpFailure::Cancelled;
        if (reply.failure == HttpFailure::Status)
            answer.refusal = QStringLiteral("HTTP %1").arg(reply.status);
        return answer;
    }
    Json::Value root;
    // The server did reply with a 2xx status, so it may have carried the request out; what became
    // of it is unknown, hence answerLost. A result code that is a number rather than a string also
    // counts as unreadable.
    if (!parseJson(reply.body, &root) || !root.isObject() || !root["resultcode"].isString()) {
        answer.answerLost = true;
        return answer;
    }
    answer.parsed = true;
    // Only the string "0" is a refusal; any other string, even an empty one, is a success.
    answer.success = member(root, "resultcode") != "0";
    answer.data = member(root, "data");
    answer.msg = member(root, "msg");
    if (!answer.success)
        answer.refusal =
            QStringLiteral("resultcode 0") +
            (answer.msg.isEmpty() ? QString() : QStringLiteral(": ") + QString::fromUtf8(answer.msg));
    return answer;
}

// Signs at the top level of the body, whereas lotBody puts the same two members inside data. The
// body is taken by value, so the caller's object stays unsigned.
MesHttpApi::Answer MesHttpApi::postSigned(const QByteArray& path, Json::Value body) const
{
    // Made once and used twice: a second call could return a later millisecond than the one
    // signed.
    const QByteArray stamp = MakeTimeStamp();
    body["sign"] = str(SignRequest(stamp));
    body["timestemp"] = str(stamp);
    return post(path, body);
}

MesOutcome MesHttpApi::GetToken()
{
    QByteArray key;
    {
        // The lock is held only for the copy. Keeping it through the request would block every
        // signature on another thread until the server answers.
        QMutexLocker lock(&m_signLock);
        key = m_settings.signKey;
    }
    // Percent-encoding keeps characters such as '&' or '#' in the key from ending the parameter
    // early.
    const HttpResult reply =
        HttpGet("/api/LotSn/GetToken?signKey=" + QUrl::toPercentEncoding(QString::fromUtf8(key)),
                m_settings.endpoint, &m_cancel);
    // The answer object comes written as one JSON string.
    Json::Value root;
    // A reply of "{\"resultcode\":\"1\"}" written as a JSON string is unwrapped here and parsed
    // again. One that is an object straight away skips this and is used as it is.
    if (reply.ok && parseJson(reply.body, &root) && root.isString()) {
        const std::string inner = root.asString();
        if (!parseJson(QByteArray::fromStdString(inner), &root))
            root = Json::Value();
    }
    if (!reply.ok) {
        MesOutcome o = outcome(false, MesOutcome::Failed, kTextTokenFailedBy, true);
        o.cause = HttpFailureText(reply, m_settings.endpoint);
        return o;
    }
    if (!root.isObject() || !root["resultcode"].isString())
        return outcome(false, MesOutcome::Failed, kTextTokenFormat, true);
    if (member(root, "resultcode") == "0")
        return outcome(false, MesOutcome::Failed, kTextTokenFailed, true);
    Json::Value data;
    // The token sits one level deeper still, in an object written as text inside data.
    if (parseJson(member(root, "data"), &data)) {
        // Token and key change under one lock, so SignRequest cannot pair a new token with an old
        // key.
        QMutexLocker lock(&m_signLock);
        m_token = member(data, "signToken");
        m_key = m_settings.signKey;
    }
    return outcome(true, MesOutcome::None, 0, false);
}

MesOutcome MesHttpApi::GetMoList(int stationEntry)
{
    // Cleared before the request, so a failure leaves no orders, and an index into an earlier list
    // no longer holds.
    m_orders.clear();
    // Entry 1 stands for ST01 and every other value for AS23. The choice is kept even when the
    // request fails.
    m_operationId = stationEntry == 1 ? "ST01" : "AS23";
    Json::Value body(Json::objectValue);
    body["OperationID"] = str(m_operationId);
    const Answer answer = postSigned("/api/InterFace/GetMoList/", body);
    if (!answer.parsed || !answer.success)
        return failedBy(kTextListFailedBy, answer, false);
    for (const Json::Value& element : elementsOf(answer.data)) {
        MoListEntry entry;
        // The raw bytes are kept beside the decoded text because GetMoInfo sends them back;
        // decoding would replace bytes that are not valid UTF-8, and the server would no longer
        // find its own number.
        entry.moNoRaw = member(element, "MoNo");
        entry.orgIdRaw = member(element, "OrgId");
        entry.moNo = QString::fromUtf8(entry.moNoRaw);
        entry.orgId = QString::fromUtf8(entry.orgIdRaw);
        m_orders.push_back(entry);
    }
    return outcome(true, MesOutcome::None, 0, false);
}

MesOutcome MesHttpApi::GetMoInfo(int index)
{
    // Another order's information must never stand for this one.
    m_info = MoInfo();
    // An index outside the list ends here without a request and without a text to show, with
    // m_info already blank.
    if (index < 0 || index >= m_orders.size())
        return outcome(false, MesOutcome::None, 0, false);
    Json::Value body(Json::objectValue);
    body["MoNo"] = str(m_orders[index].moNoRaw);
    body["OrgId"] = str(m_orders[index].orgIdRaw);
    const Answer answer = postSigned("/api/InterFace/GetMoInfo/", body);
    if (!answer.parsed || !answer.success)
        return failedBy(kTextInfoFailedBy, answer, false);
    // Each element overwrites the one before, so the last one stands; an empty list leaves m_info
    // blank and the call still succeeds.
    for (const Json::Value& element : elementsOf(answer.data)) {
        m_info.sono = member(element, "SONO");
        m_info.mono = member(element, "MONO");
        m_info.productCode = member(element, "ProductCode");
        m_info.createDate = member(element, "CreateDate");
        m_info.productName = member(element, "ProductName");
        m_info.filePath = member(element, "FilePath");
    }
    return outcome(true, MesOutcome::None, 0, false);
}

// Builds the body for both lot calls, which go to the same path and are told apart by funcName.
// The signature is already inside, so it is sent with post, not postSigned.
Json::Value MesHttpApi::lotBody(bool move, const MesLot& lot, const QString& testResult,
                                const QString& testValue, const QString& barcode,
                                const QString& computerName) const
{
    const QByteArray stamp = MakeTimeStamp();
    Json::Value data(Json::objectValue);
    // These members are sent as empty strings rather than left out.
    for (const char* name : {"OrgId", "PrimaryLotType", "SecondaryLotType", "SecondaryScan", "SoMoType",
                             "TestMessageText", "UserId", "businessMode", "businessStep"})
        data[name] = "";
    data["IsMo"] = move ? "1" : "";
    data["OperationID"] = str(lot.operationId);
    data["PrimaryScan"] = barcode.toStdString();
    data["SoMoNo"] = str(lot.moNo);
    // A check carries no result, whatever the caller passed.
    data["TestResult"] = move ? testResult.toStdString() : std::string();
    data["TestValue"] = move ? testValue.toStdString() : std::string();
    data["WorkUnit"] = computerName.toStdString();
    data["funcName"] = move ? "INTERFACE_LOTMOVE" : "INTERFACE_LOTCHECK";
    data["sign"] = str(SignRequest(stamp));
    data["timestemp"] = str(stamp);
    data["userCode"] = "869";
    Json::Value body(Json::objectValue);
    body["data"] = data;
    return body;
}

// Empty when the answer is a success. A refusal with a message shows the server's words alone; one
// without, like a transport failure, shows failedText with a cause; an unreadable reply shows
// formatText.
std::optional<MesOutcome> MesHttpApi::lotFailure(const Answer& answer, int failedText, int formatText) const
{
    std::optional<MesOutcome> failed;
    if (!answer.transport.isEmpty() || (answer.parsed && !answer.success && answer.msg.isEmpty()))
        failed = failedBy(failedText, answer, true);
    else if (!answer.parsed)
        failed = outcome(false, MesOutcome::Failed, formatText, true);
    else if (!answer.success)
        failed = refusal(answer.msg);
    // The facts of the answer travel with the outcome, so the caller can tell a clear refusal from
    // a request that may have been carried out unseen.
    if (failed) {
        failed->answerLost = answer.answerLost;
        failed->cancelled = answer.cancelled;
        failed->refusal = answer.refusal;
    }
    return failed;
}

MesOutcome MesHttpApi::LotCheck(const QString& barcode, const QString& computerName)
{
    // The plan is this radio's or none: an earlier radio's serial and ESN are never written again.
    m_psn.clear();
    m_esn.clear();
    const Answer answer = post("/api/InterFace/InterFaceFunction/",
                               lotBody(false, CurrentLot(), {}, {}, barcode, computerName));
    if (const std::optional<MesOutcome> failed = lotFailure(answer, kTextCheckFailedBy, kTextCheckFormat))
        return *failed;
    Json::Value data;
    if (parseJson(answer.data, &data) && data.isObject()) {
        // With several elements the last one's serial and ESN stand; without a PSNInfo array both
        // stay empty.
        for (const Json::Value& element : elementsOf(data["PSNInfo"])) {
            m_psn = member(element, "PSN");
            m_esn = member(element, "PDTESN");
        }
    }
    // The one lot outcome that leaves clearBusy false: a passed check is progress, not the end of
    // the work on this radio.
    return outcome(true, MesOutcome::Progress, kTextCheckPassed, false);
}

// The lot comes from the caller, while LotCheck takes CurrentLot() itself. When the outcome has
// answerLost set, the move may already be recorded, so repeating it blindly could record it twice.
MesOutcome MesHttpApi::LotMove(const QString& testResult, const QString& testValue, const QString& barcode,
                               const QString& computerName, const MesLot& lot)
{
    const Answer answer = post("/api/InterFace/InterFaceFunction/",
                               lotBody(true, lot, testResult, testValue, barcode, computerName));
    if (const std::optional<MesOutcome> failed = lotFailure(answer, kTextMoveFailedBy, kTextMoveFormat))
        return *failed;
    return outcome(true, MesOutcome::Passed, kTextMovePassed, true);
}
