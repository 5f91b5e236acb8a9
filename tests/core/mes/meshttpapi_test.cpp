// The production server's HTTP client and interface against the Python stand-in on 127.0.0.1.
#include "core/app/ufapp.h"
#include "core/base/clock.h"
#include "core/config/globals.h"
#include "core/mes/httpclient.h"
#include "core/mes/meshttpapi.h"
#include "mesfake.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The trailing '!' makes the two uses of the key differ: in the GetToken query it travels
// percent-encoded as "KEY%21", while the signature is taken over the raw bytes.
const QByteArray kKey = "0123456789abcdefKEY!";
// The nine characters to"k\en/1 include a quote and a backslash, which JSON must escape. If the
// client kept the answer's escapes, its token and each signature made with it would differ from
// the ones expected here.
const QString kToken = QStringLiteral("to\"k\\en/1");

// Fixture for the tests that talk to the Python server. The server process is shared by the suite
// through s_server, while the settings are built afresh for each test. A test describes the
// answers with Routes, builds a MesHttpApi from m_settings or calls HttpGet and HttpPost directly,
// and then reads back from the server what it received. Changes to m_settings belong before the
// MesHttpApi that should use them is built.
class MesApi : public testing::Test {
protected:
    // The globals are saved before the skip and the assertion because GoogleTest runs TearDown
    // even when SetUp skips or fails, and TearDown writes the saved values back.
    void SetUp() override
    {
        // With the clock held still, every request carries the timestemp 1765000000123, so the
        // tests can spell out whole bodies and signatures.
        olvy::setClockForTests([] { return QDateTime::fromMSecsSinceEpoch(1765000000123, Qt::UTC); });
        // The banners in the shipped English texts.
        m_startDir = g_strStartDir;
        m_langBase = g_nLangBase;
        g_strStartDir = TestResDir();
        g_nLangBase = 200000;
        if (!MesFakeServer::HavePython())
            GTEST_SKIP() << "python3 is needed for the stand-in server";
        // One server for the suite: Python starts slowly on a loaded machine.
        if (!s_server) {
            s_server = std::make_unique<MesFakeServer>();
            ASSERT_TRUE(s_server->Start(Scenario({}))) << s_server->Error().toStdString();
        }
        // The server outlives a single test, so the routes and the recorded requests of the
        // previous one have to go. Tests that count requests or expect none rely on this clean
        // start.
        s_server->SetScenario(Scenario({}));
        s_server->ClearRequests();
        m_settings.endpoint.host = QStringLiteral("127.0.0.1");
        m_settings.endpoint.port = s_server->Port();
        m_settings.endpoint.timeoutMs = 3000;
        m_settings.signKey = kKey;
    }
    void TearDown() override
    {
        olvy::setClockForTests({});
        g_strStartDir = m_startDir;
        g_nLangBase = m_langBase;
    }
    // Ends the shared server after the suite's last test instead of leaving it to static
    // destruction at program exit.
    static void TearDownTestSuite() { s_server.reset(); }

    // Key and token go along with every set of routes, because SetScenario is given the whole
    // scenario each time. The server needs both to check a signature itself (sign_ok).
    static QJsonObject Scenario(const QJsonObject& routes)
    {
        return {{"key", QString::fromLatin1(kKey)}, {"token", kToken}, {"routes", routes}};
    }
    // Replaces the earlier routes rather than adding to them. A request without a route gets the
    // server's ordinary answer, so Routes({}) brings back normal service. The recorded requests
    // are not cleared here.
    void Routes(const QJsonObject& routes) { s_server->SetScenario(Scenario(routes)); }
    // Computes the expected signature apart from the client: MD5 in lower-case hex over stamp,
    // token and key joined by '&', here 1765000000123&to"k\en/1&0123456789abcdefKEY!. The token
    // goes in decoded, as UTF-8.
    static QString Sign(const QByteArray& stamp)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(QByteArray(stamp + '&' + kToken.toUtf8() + '&' + kKey),
                                     QCryptographicHash::Md5)
                .toHex());
    }
    // Builds an answer whose data member is text holding JSON, not nested JSON: Answer("1",
    // QJsonArray{}) gives data the string "[]". A string passes unchanged, and without the second
    // argument the member is left out. Pass only a string, an array or an object, since a number
    // or a bool would end up as "{}".
    static QJsonObject Answer(const QString& code, const QJsonValue& data = QJsonValue::Undefined)
    {
        QJsonObject o{{"resultcode", code}, {"timestemp", "1"}};
        if (!data.isUndefined())
            o["data"] = data.isString()
                            ? data
                            : QString::fromUtf8(QJsonDocument(data.isArray() ? QJsonDocument(data.toArray())
                                                                             : QJsonDocument(data.toObject()))
                                                    .toJson(QJsonDocument::Compact));
        return o;
    }

    static inline std::unique_ptr<MesFakeServer> s_server;
    MesHttpApi::Settings m_settings;
    QString m_startDir;
    int m_langBase = 0;
};

} // namespace

TEST_F(MesApi, RequestsCarryThePartsTheServerReads)
{
    MesHttpApi api(m_settings);
    ASSERT_TRUE(api.GetToken().ok);
    EXPECT_EQ(api.SignToken(), kToken.toUtf8()) << "the quoted answer is decoded with its escapes";
    ASSERT_TRUE(api.GetMoList(1).ok);
    // The requests come in the order received, so the token's GET is at 0 and the list's POST at
    // 1.
    const auto requests = s_server->Requests();
    ASSERT_EQ(requests.size(), 2);

    const QJsonObject get = requests[0];
    EXPECT_EQ(get["method"].toString(), "GET");
    EXPECT_EQ(get["path"].toString(), "/api/LotSn/GetToken?signKey=0123456789abcdefKEY%21");
    EXPECT_EQ(get["headers"].toObject()["User-Agent"].toString(), QString::fromLatin1(kMesUserAgent));
    EXPECT_EQ(get["headers"].toObject()["Connection"].toString(), "close");

    const QJsonObject post = requests[1];
    const QByteArray stamp = "1765000000123";
    EXPECT_EQ(post["method"].toString(), "POST");
    EXPECT_EQ(post["path"].toString(), "/api/InterFace/GetMoList/");
    EXPECT_EQ(post["headers"].toObject()["Content-Type"].toString(), "application/json");
    const QString body = post["body"].toString();
    // The whole body is compared, so the order of the members, the compact form and the closing
    // newline all count. GetMoList(1) is what selects operation ST01; GetMoList(0) selects AS23.
    EXPECT_EQ(body, "{\"OperationID\":\"ST01\",\"sign\":\"" + Sign(stamp) + "\",\"timestemp\":\"" + stamp +
                        "\"}\n");
    // The length is counted in UTF-8 bytes, not characters, and includes the closing newline.
    EXPECT_EQ(post["headers"].toObject()["Content-Length"].toString(), QString::number(body.toUtf8().size()));
    EXPECT_TRUE(post["sign_ok"].toBool()) << "hashlib agrees on the signature";
    EXPECT_TRUE(post["sorted_ok"].toBool());
}

// Calls HttpGet and HttpPost directly, so no token or signature is involved. Each route from /a to
// /g shapes one way in which a reply can arrive or fail to.
TEST_F(MesApi, TransportEdges)
{
    HttpEndpoint endpoint = m_settings.endpoint;
    Routes({{"/a", QJsonObject{{"raw", "{\"note\":\"200\"}"}, {"status", 404}}},
            {"/b", QJsonObject{{"split", QJsonObject{{"resultcode", "1"}, {"data", "abcdefghijklmnop"}}}}},
            {"/c", QJsonObject{{"big", 100000}}},
            {"/d", QJsonObject{{"silent", true}}},
            {"/e", QJsonObject{{"wire", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: "
                                        "chunked\r\n\r\n5;x=1\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"}}},
            {"/f", QJsonObject{{"wire", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel"}}},
            {"/g", QJsonObject{{"wire", "HTTP/1.0 200 OK\nContent-Type: text/plain\n\nuntil the end"}}}});
    // The body need not be JSON at this level. HttpPost adds nothing to it: 57 bytes in, a
    // Content-Length of 57 out.
    const QByteArray body57(57, 'x');
    const HttpResult posted = HttpPost("/b", body57, endpoint);
    EXPECT_TRUE(posted.ok);
    EXPECT_EQ(s_server->Requests().last()["headers"].toObject()["Content-Length"].toString(), "57");
    EXPECT_EQ(posted.body, "{\"data\": \"abcdefghijklmnop\", \"resultcode\": \"1\"}")
        << "both pieces of the reply";

    const HttpResult notFound = HttpGet("/a", endpoint);
    EXPECT_FALSE(notFound.ok) << "a 404 holding \"200\" is no success";
    EXPECT_EQ(notFound.status, 404);
    EXPECT_EQ(notFound.failure, HttpFailure::Status);

    const HttpResult big = HttpGet("/c", endpoint);
    EXPECT_TRUE(big.ok);
    EXPECT_GT(big.body.size(), 100000) << "read until the server closes";
    // The reply of more than 100000 bytes that just succeeded now exceeds the limit. The limit
    // stays set for the requests below, whose replies are far shorter.
    endpoint.maxReplyBytes = 50000;
    EXPECT_EQ(HttpGet("/c", endpoint).failure, HttpFailure::TooLarge) << "past the cap it fails, never cuts";

    // Chunked bodies and interim answers are read as the server means them.
    const HttpResult chunked = HttpGet("/e", endpoint);
    EXPECT_TRUE(chunked.ok);
    EXPECT_EQ(chunked.body, "hello world");
    // The chunk announces 5 bytes but only "hel" arrives, so the 3 bytes must not pass for a
    // complete body.
    EXPECT_EQ(HttpGet("/f", endpoint).failure, HttpFailure::Cut) << "a chunk broken off";
    // This reply also ends its header lines with a bare newline instead of CR LF, which the client
    // has to accept.
    EXPECT_EQ(HttpGet("/g", endpoint).body, "until the end")
        << "no length: the body ends with the connection";

    // Shortened only now, so that waiting for the silent route costs 0.4 s while the replies above
    // had the full 3 s. The endpoint is a copy, so m_settings keeps its own time-out.
    endpoint.timeoutMs = 400;
    const HttpResult silent = HttpGet("/d", endpoint);
    EXPECT_FALSE(silent.ok);
    EXPECT_EQ(silent.failure, HttpFailure::NoAnswer);
    EXPECT_FALSE(silent.error.isEmpty());

    // Listening without a port number lets the system pick a free one. Closing the server again
    // leaves a port where a connection is refused at once instead of running into the time-out.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    endpoint.port = closed.serverPort();
    closed.close();
    EXPECT_EQ(HttpGet("/a", endpoint).failure, HttpFailure::NoConnection) << "nobody listening";
}

// A valid token is fetched first, because the point of each case is also that a later answer, good
// or bad, leaves that token usable for signing.
TEST_F(MesApi, TokenAnswers)
{
    MesHttpApi api(m_settings);
    ASSERT_TRUE(api.GetToken().ok);
    // A text of 0 means that no message is expected.
    struct Case {
        const char* name;
        QJsonObject route;
        bool ok;
        int text;
    };
    // The resultcode must be a string: the number 1 counts as a format error although "1" is
    // success. HTTP 500 is told apart from an answer in the wrong form, since it gives
    // kTextTokenFailedBy and not kTextTokenFormat.
    const Case cases[] = {
        {"resultcode 0", MesJson(Answer("0")), false, MesHttpApi::kTextTokenFailed},
        {"no data keeps the token", MesJson(Answer("1")), true, 0},
        {"no resultcode", MesJson(QJsonObject{{"data", "{}"}}), false, MesHttpApi::kTextTokenFormat},
        {"resultcode of another type", MesJson(QJsonObject{{"resultcode", 1}}), false,
         MesHttpApi::kTextTokenFormat},
        {"not JSON", QJsonObject{{"raw", "\"{oops\""}}, false, MesHttpApi::kTextTokenFormat},
        {"HTTP 500", QJsonObject{{"raw", "{}"}, {"status", 500}}, false, MesHttpApi::kTextTokenFailedBy},
    };
    for (const Case& c : cases) {
        Routes({{"/api/LotSn/GetToken", c.route}});
        const MesOutcome o = api.GetToken();
        EXPECT_EQ(o.ok, c.ok) << c.name;
        EXPECT_EQ(o.text, c.text) << c.name;
        // A failed token request asks for the busy state to be cleared. A failed list request does
        // not, as OrdersAndInformation checks.
        EXPECT_EQ(o.clearBusy, !c.ok) << c.name;
        EXPECT_EQ(api.SignToken(), kToken.toUtf8()) << c.name << ": the token stays";
    }
}

TEST_F(MesApi, OrdersAndInformation)
{
    MesHttpApi api(m_settings);
    ASSERT_TRUE(api.GetToken().ok);
    // The second order has an object where the OrgId text belongs. The order must stay in the
    // list, with just that member empty, so that the indexes still match the server's array.
    const QJsonArray orders{QJsonObject{{"MoNo", "MO-1"}, {"OrgId", "7"}},
                            QJsonObject{{"MoNo", "mo-2"}, {"OrgId", QJsonObject{}}}};
    Routes({{"/api/InterFace/GetMoList/", MesJson(Answer("1", orders))},
            {"/api/InterFace/GetMoInfo/",
             MesJson(Answer("1", QJsonArray{QJsonObject{{"SONO", "S1"}, {"FilePath", "\\\\srv\\a"}},
                                            QJsonObject{{"SONO", "S2"},
                                                        {"MONO", "M2"},
                                                        {"ProductCode", "P"},
                                                        {"CreateDate", "2026-01-02"},
                                                        {"ProductName", "机型"},
                                                        {"FilePath", "\\\\srv\\cfg"}}}))}});
    ASSERT_TRUE(api.GetMoList(0).ok);
    ASSERT_EQ(api.Orders().size(), 2);
    EXPECT_EQ(api.Orders()[0].moNo, "MO-1");
    EXPECT_EQ(api.Orders()[1].orgId, "") << "a member of another type reads empty";
    EXPECT_EQ(api.OperationId(), "AS23");

    // Emptied so that the check below can show that a refused index sends nothing. With two
    // orders, 2 is the first index past the end.
    s_server->ClearRequests();
    EXPECT_FALSE(api.GetMoInfo(2).ok) << "an index past the list is refused";
    EXPECT_FALSE(api.GetMoInfo(-1).ok);
    EXPECT_TRUE(s_server->Requests().isEmpty()) << "without a request";
    // Index 0 stands for the first order of the fetched list, whose MoNo and OrgId go into the
    // body ahead of the signature.
    ASSERT_TRUE(api.GetMoInfo(0).ok);
    EXPECT_TRUE(s_server->Requests().last()["body"].toString().startsWith(
        "{\"MoNo\":\"MO-1\",\"OrgId\":\"7\",\"sign\""));
    EXPECT_EQ(api.Info().sono, "S2") << "the later element wins";
    EXPECT_EQ(QString::fromUtf8(api.Info().productName), "机型");
    EXPECT_EQ(api.Info().filePath, "\\\\srv\\cfg");

    // An empty array empties the list; a failed answer returns false without a banner.
    Routes({{"/api/InterFace/GetMoList/", MesJson(Answer("1", QJsonArray{}))}});
    EXPECT_TRUE(api.GetMoList(1).ok);
    EXPECT_TRUE(api.Orders().isEmpty());
    EXPECT_EQ(api.OperationId(), "ST01");
    // An answer nested deeper than the JSON reader's stack limit is no answer either.
    const QString deep = QString(1200, u'[') + QString(1200, u']');
    // Three kinds of failure share one result: a refusal, valid JSON that is an array instead of
    // an object, and text the parser rejects.
    for (const QJsonObject& route :
         {MesJson(Answer("0")), QJsonObject{{"raw", "[1,2]"}}, QJsonObject{{"raw", deep}}}) {
        Routes({{"/api/InterFace/GetMoList/", route}});
        const MesOutcome o = api.GetMoList(1);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.text, MesHttpApi::kTextListFailedBy);
        EXPECT_FALSE(o.clearBusy);
    }

    // A failed information request leaves no earlier order's information behind.
    Routes({{"/api/InterFace/GetMoList/", MesJson(Answer("1", orders))},
            {"/api/InterFace/GetMoInfo/", QJsonObject{{"raw", "oops"}, {"status", 500}}}});
    // The list was emptied above and has to be filled again. Otherwise GetMoInfo(1) would be
    // refused for its index, and the HTTP 500 would never be reached. The information of S2 is
    // still held at this point, so the empty fields below show that it was cleared.
    ASSERT_TRUE(api.GetMoList(0).ok);
    EXPECT_FALSE(api.GetMoInfo(1).ok);
    EXPECT_TRUE(api.Info().sono.isEmpty());
    EXPECT_TRUE(api.Info().filePath.isEmpty());
}

// Every failure names what failed and why: the status, the time-out, the cut answer, the closed
// port, the answer's form or the server's refusal.
TEST_F(MesApi, FailuresSayWhatFailedAndWhy)
{
    MesHttpApi api(m_settings);
    ASSERT_TRUE(api.GetToken().ok);
    const QString at = QStringLiteral("127.0.0.1:%1").arg(s_server->Port());
    // The cause is the part of the banner that follows the request's own prefix.
    struct Case {
        const char* name;
        QJsonObject route;
        QString cause;
    };
    // The 500 case carries a body with resultcode "1" to show that the HTTP status decides before
    // the body does. When a refusal brings a msg, that text takes the place of the general
    // sentence about a refusal.
    const Case cases[] = {
        {"404", QJsonObject{{"raw", "nope"}, {"status", 404}}, "The production server answered HTTP 404."},
        {"500", QJsonObject{{"raw", "{\"resultcode\":\"1\"}"}, {"status", 500}},
         "The production server answered HTTP 500."},
        {"time-out", QJsonObject{{"silent", true}}, "No answer from " + at + " within 0.5 s."},
        {"cut", QJsonObject{{"cut", Answer("1", QJsonArray{})}},
         "The production server's answer broke off before its end."},
        {"not JSON", QJsonObject{{"raw", "<html>"}}, "The answer is not in the expected format."},
        {"no status line", QJsonObject{{"nohttp", "hello\r\n\r\n"}},
         "The answer of the production server at " + at + " is not HTTP."},
        {"refused with a message", MesJson(QJsonObject{{"resultcode", "0"}, {"msg", "工单已关闭"}}),
         "工单已关闭"},
        {"refused", MesJson(Answer("0")), "The production server refused the request."},
    };
    // The time-out appears in the message, 500 ms as "0.5 s", and keeps the silent case short. It
    // is set before quick is built.
    m_settings.endpoint.timeoutMs = 500;
    MesHttpApi quick(m_settings);
    ASSERT_TRUE(quick.GetToken().ok);
    for (const Case& c : cases) {
        Routes({{"/api/InterFace/GetMoList/", c.route}});
        const MesOutcome o = quick.GetMoList(1);
        EXPECT_FALSE(o.ok) << c.name;
        EXPECT_EQ(o.kind, MesOutcome::Failed) << c.name;
        EXPECT_EQ(o.Banner(), "Fetching the work-order list failed: " + c.cause) << c.name;
    }

    // The other requests name themselves; the format texts stay for answers that arrived.
    Routes({{"/api/InterFace/GetMoList/", MesJson(Answer("1", QJsonArray{QJsonObject{{"MoNo", "M"}}}))},
            {"/api/InterFace/GetMoInfo/", QJsonObject{{"raw", ""}, {"status", 503}}},
            {"INTERFACE_LOTCHECK", QJsonObject{{"raw", ""}, {"status", 500}}},
            {"INTERFACE_LOTMOVE", QJsonObject{{"raw", ""}, {"status", 500}}}});
    ASSERT_TRUE(api.GetMoList(0).ok);
    EXPECT_EQ(api.GetMoInfo(0).Banner(),
              "Fetching the work order's information failed: The production server answered HTTP 503.");
    const MesOutcome check = api.LotCheck(QStringLiteral("BC"), QStringLiteral("pc"));
    EXPECT_EQ(check.Banner(), "The pass-station check failed: The production server answered HTTP 500.");
    EXPECT_TRUE(check.clearBusy);
    EXPECT_EQ(api.LotMove("1", "R", QStringLiteral("BC"), QStringLiteral("pc"), api.CurrentLot()).Banner(),
              "The final pass-station move failed: The production server answered HTTP 500.");

    // Nobody listening.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    m_settings.endpoint.port = closed.serverPort();
    closed.close();
    MesHttpApi away(m_settings);
    const MesOutcome token = away.GetToken();
    EXPECT_EQ(token.text, MesHttpApi::kTextTokenFailedBy);
    // Only the beginning is compared: what follows the opening bracket is not fixed by this test.
    EXPECT_TRUE(token.Banner().startsWith(
        QStringLiteral("Getting the token from the production server failed: No connection to the production "
                       "server at 127.0.0.1:%1 (")
            .arg(m_settings.endpoint.port)))
        << token.Banner().toStdString();
}

// A request goes out once, whatever comes back: an answer without a status line, bytes that are
// no HTTP, a connection closed after the request was read. The server may have carried it out (a
// pass-station move recorded twice), so the request fails and says so.
TEST_F(MesApi, EachRequestGoesOutOnceWhateverComesBack)
{
    MesHttpApi api(m_settings);
    ASSERT_TRUE(api.GetToken().ok);
    ASSERT_TRUE(api.GetMoList(1).ok);
    // One cause text serves all three faults, even the connection closed without an answer. The
    // address and port are filled in here, and the loop puts the result into each request's own
    // text.
    const QString notHttp = theUf.LoadLangString(MesHttpApi::kTextHttpNotHttp)
                                .arg(QStringLiteral("127.0.0.1"))
                                .arg(s_server->Port());
    struct Fault {
        const char* name;
        QJsonObject answer;
    };
    const Fault faults[] = {
        {"closed after reading", QJsonObject{{"close", true}}},
        {"no status line", QJsonObject{{"nohttp", "hello\r\n\r\n"}}},
        {"garbage", QJsonObject{{"garbage", 300}}},
    };
    // Pairs a route with the call that reaches it and the text its failure must use, so that each
    // call can be run against each fault.
    struct Call {
        const char* route;
        int text;
        std::function<MesOutcome()> run;
    };
    const Call calls[] = {
        {"/api/LotSn/GetToken", MesHttpApi::kTextTokenFailedBy, [&] { return api.GetToken(); }},
        {"/api/InterFace/GetMoList/", MesHttpApi::kTextListFailedBy, [&] { return api.GetMoList(1); }},
        {"INTERFACE_LOTCHECK", MesHttpApi::kTextCheckFailedBy,
         [&] { return api.LotCheck(QStringLiteral("BC"), QStringLiteral("pc")); }},
        {"INTERFACE_LOTMOVE", MesHttpApi::kTextMoveFailedBy,
         [&] { return api.LotMove("1", "R", QStringLiteral("BC"), QStringLiteral("pc"), api.CurrentLot()); }},
    };
    // Three faults times four calls give twelve exchanges. Routes replaces the previous set, so
    // only the call under test meets the fault. The failed GetToken of each round leaves the
    // earlier token in place, and the calls after it can still sign.
    for (const Fault& f : faults) {
        for (const Call& c : calls) {
            Routes({{QLatin1String(c.route), f.answer}});
            s_server->ClearRequests();
            const MesOutcome o = c.run();
            EXPECT_FALSE(o.ok) << f.name << ", " << c.route;
            EXPECT_EQ(o.Banner(), theUf.LoadLangString(c.text).arg(notHttp)) << f.name << ", " << c.route;
            // The record is cleared just before the call, so a hidden second attempt would show up
            // here as 2.
            EXPECT_EQ(s_server->Requests().size(), 1) << f.name << ", " << c.route << ": sent once";
        }
    }
}

// An exchange given up ends within moments of the time given, whatever the time-out: before it
// starts nothing goes out; while the answer is awaited, the request is out and may be held.
TEST_F(MesApi, AGivenUpExchangeEndsAtOnce)
{
    Routes({{"/d", QJsonObject{{"silent", true}}}});
    HttpEndpoint endpoint = m_settings.endpoint;
    // Ten seconds is far beyond the limits checked below, so an early end can only come from the
    // cancel and not from the time-out.
    endpoint.timeoutMs = 10000;
    HttpCancel cancel;
    cancel.Now();
    HttpResult reply = HttpGet("/d", endpoint, &cancel);
    EXPECT_EQ(reply.failure, HttpFailure::Cancelled);
    EXPECT_FALSE(reply.sent);
    EXPECT_TRUE(s_server->Requests().isEmpty());

    // Without the reset, the cancel would still be due from Now() and the second exchange would
    // end before its request went out.
    cancel.Reset();
    cancel.Within(300);
    QElapsedTimer timer;
    timer.start();
    reply = HttpGet("/d", endpoint, &cancel);
    EXPECT_EQ(reply.failure, HttpFailure::Cancelled);
    EXPECT_TRUE(reply.sent);
    // The lower bound shows that the exchange really waited for the 300 ms, with 50 ms of
    // tolerance. The upper bound leaves room for a slow machine yet stays well under the 10 s
    // time-out.
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_LT(timer.elapsed(), 2000);
    // The 300 ms have passed by now. If the new time replaced the old one, Due() would be false
    // for another 5 s.
    cancel.Within(5000);
    EXPECT_TRUE(cancel.Due()) << "an earlier time set stays";
}

// What a failed pass-station move says of itself, for the log of a report dropped later: the
// server's refusal, or an answer lost (unreadable, none, or not awaited), after which the server
// may hold the report.
TEST_F(MesApi, AFailedMoveSaysWhetherTheServerMayHoldIt)
{
    // Long enough that the silent case ends through GiveUp after 300 ms and not through the
    // time-out, which would not set cancelled.
    m_settings.endpoint.timeoutMs = 30000;
    MesHttpApi api(m_settings);
    ASSERT_TRUE(api.GetToken().ok);
    struct Case {
        const char* name;
        QJsonObject answer;
        int giveUpMs; // -1 not given up
        bool lost, cancelled;
        const char* refusal;
    };
    // The line runs between answers that say no and answers that say nothing. HTTP 500 and
    // resultcode 0 count as refusals and fill in the refusal text. An unreadable HTTP 200, a
    // closed connection and a give-up leave the outcome open, so lost is true and the refusal
    // stays empty.
    const Case cases[] = {
        {"HTTP 500", QJsonObject{{"raw", "down"}, {"status", 500}}, -1, false, false, "HTTP 500"},
        {"refused", MesJson(QJsonObject{{"resultcode", "0"}, {"msg", "已过站"}}), -1, false, false,
         "resultcode 0: 已过站"},
        {"refused without a reason", MesJson(Answer("0")), -1, false, false, "resultcode 0"},
        {"unreadable HTTP 200", QJsonObject{{"raw", "<html>"}}, -1, true, false, ""},
        {"closed after reading", QJsonObject{{"close", true}}, -1, true, false, ""},
        {"given up", QJsonObject{{"silent", true}}, 300, true, true, ""},
    };
    for (const Case& c : cases) {
        Routes({{"INTERFACE_LOTMOVE", c.answer}});
        // The give-up is set before the move starts, because LotMove blocks until it has its
        // result.
        if (c.giveUpMs >= 0)
            api.GiveUp(c.giveUpMs);
        const MesOutcome o =
            api.LotMove("1", "R", QStringLiteral("BC"), QStringLiteral("pc"), api.CurrentLot());
        // Called after every case, also when nothing was given up. After the last case it is what
        // lets the closing LotMove through.
        api.Resume();
        EXPECT_FALSE(o.ok) << c.name;
        EXPECT_EQ(o.answerLost, c.lost) << c.name;
        EXPECT_EQ(o.cancelled, c.cancelled) << c.name;
        EXPECT_EQ(o.refusal, QString::fromUtf8(c.refusal)) << c.name;
    }
    Routes({});
    EXPECT_TRUE(api.LotMove("1", "R", QStringLiteral("BC"), QStringLiteral("pc"), api.CurrentLot()).ok)
        << "requests go out again after Resume";
}

TEST_F(MesApi, PassStation)
{
    MesHttpApi api(m_settings);
    ASSERT_TRUE(api.GetToken().ok);
    ASSERT_TRUE(api.GetMoList(1).ok);
    // Two PSNInfo entries with different values show which one counts: the later one, A2 with E2.
    Routes({{"INTERFACE_LOTCHECK",
             MesJson(Answer(
                 "1", QJsonObject{{"PSNInfo", QJsonArray{QJsonObject{{"PSN", "A1"}, {"PDTESN", "E1"}},
                                                         QJsonObject{{"PSN", "A2"}, {"PDTESN", "E2"}}}}}))}});
    MesOutcome check = api.LotCheck(QStringLiteral("BC-9"), QStringLiteral("host-3"));
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.kind, MesOutcome::Progress);
    EXPECT_EQ(check.text, MesHttpApi::kTextCheckPassed);
    EXPECT_FALSE(check.clearBusy) << "the run goes on";
    EXPECT_EQ(api.PlannedSerial(), "A2");
    EXPECT_EQ(api.PlannedEsn(), "E2");
    EXPECT_TRUE(s_server->Requests().last()["sign_ok"].toBool());

    Routes({{"INTERFACE_LOTCHECK", MesJson(Answer("1", QJsonObject{}))}});
    EXPECT_TRUE(api.LotCheck(QStringLiteral("BC-9"), QStringLiteral("host-3")).ok);
    EXPECT_TRUE(api.PlannedSerial().isEmpty()) << "no PSNInfo: no plan, never the last radio's";
    EXPECT_TRUE(api.PlannedEsn().isEmpty());

    // The check gets a refusal with a reason, the move an answer that is not JSON. The first must
    // pass on the server's own words, the second must report the format.
    Routes({{"INTERFACE_LOTCHECK", MesJson(QJsonObject{{"resultcode", "0"}, {"msg", "条码未投产"}})},
            {"INTERFACE_LOTMOVE", QJsonObject{{"raw", "Error"}}}});
    check = api.LotCheck(QStringLiteral("BC-9"), QStringLiteral("host-3"));
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.message, "条码未投产");
    EXPECT_TRUE(check.clearBusy);
    const MesOutcome moveFailed =
        api.LotMove("1", "OK;", QStringLiteral("BC-9"), QStringLiteral("host-3"), api.CurrentLot());
    EXPECT_FALSE(moveFailed.ok);
    EXPECT_EQ(moveFailed.text, MesHttpApi::kTextMoveFormat);
    // Now both are refused without a msg, so the text has to name the request and the cause has to
    // supply the general sentence.
    Routes({{"INTERFACE_LOTCHECK", MesJson(Answer("0"))}, {"INTERFACE_LOTMOVE", MesJson(Answer("0"))}});
    const MesOutcome checkRefused = api.LotCheck(QStringLiteral("BC-9"), QStringLiteral("host-3"));
    EXPECT_EQ(checkRefused.text, MesHttpApi::kTextCheckFailedBy)
        << "a refusal without a reason still says what was refused";
    EXPECT_EQ(checkRefused.cause, theUf.LoadLangString(MesHttpApi::kTextRefused));
    EXPECT_EQ(
        api.LotMove("1", "OK;", QStringLiteral("BC-9"), QStringLiteral("host-3"), api.CurrentLot()).text,
        MesHttpApi::kTextMoveFailedBy);

    // A report kept for later goes under the station and order of its own run.
    Routes({});
    // The current operation is ST01, from GetMoList(1) above. The report must still carry AS23 and
    // MO-7 from the last argument.
    const MesOutcome move =
        api.LotMove("1", "W1;V1;", QStringLiteral("BC-9"), QStringLiteral("host-3"), {"AS23", "MO-7"});
    EXPECT_TRUE(move.ok);
    EXPECT_EQ(move.kind, MesOutcome::Passed);
    const QByteArray stamp = "1765000000123";
    // The members inside data are sorted by character code, capitals before small letters, so
    // TestValue comes before businessMode and funcName. Members without a value are sent as "" and
    // not left out. The "1" and "W1;V1;" given to LotMove arrive as TestResult and TestValue.
    EXPECT_EQ(s_server->Requests().last()["body"].toString(),
              "{\"data\":{\"IsMo\":\"1\",\"OperationID\":\"AS23\",\"OrgId\":\"\",\"PrimaryLotType\":\"\","
              "\"PrimaryScan\":\"BC-9\",\"SecondaryLotType\":\"\",\"SecondaryScan\":\"\",\"SoMoNo\":\"MO-7\","
              "\"SoMoType\":\"\",\"TestMessageText\":\"\",\"TestResult\":\"1\",\"TestValue\":\"W1;V1;\","
              "\"UserId\":\"\",\"WorkUnit\":\"host-3\",\"businessMode\":\"\",\"businessStep\":\"\","
              "\"funcName\":\"INTERFACE_LOTMOVE\",\"sign\":\"" +
                  Sign(stamp) + "\",\"timestemp\":\"" + stamp + "\",\"userCode\":\"869\"}}\n");
}

// Runs without the fixture and without a server: stamping and signing work on an object that is
// not configured.
TEST(MesSign, StampAndDigest)
{
    MesHttpApi api({});
    EXPECT_FALSE(api.IsConfigured());
    olvy::setClockForTests([] { return QDateTime::fromMSecsSinceEpoch(42, Qt::UTC); });
    EXPECT_EQ(api.MakeTimeStamp(), "42");
    EXPECT_EQ(api.SignRequest("42"), api.SignRequest("42")) << "the same millisecond signs alike";
    // The fixed clock is global and would reach into later tests. Taking it off also gives a
    // current stamp, whose signature must differ from that of "43".
    olvy::setClockForTests({});
    const QByteArray sign = api.SignRequest(api.MakeTimeStamp());
    // An MD5 digest has 16 bytes, which makes 32 hex digits.
    EXPECT_EQ(sign.size(), 32);
    EXPECT_EQ(sign, sign.toLower());
    EXPECT_NE(sign, api.SignRequest("43"));
}

namespace {

// Marks the child: the test case looks for this variable to tell which of its two roles it plays.
constexpr char kSilentResolverVariable[] = "OLVY_TEST_SILENT_RESOLVER";
// Must stay distinct from the codes a test run returns by itself, 0 for passed and 1 for failed,
// and from the 127 used when the program cannot be started.
constexpr int kNoNamespaces = 77;

// Runs this test program's current case again in a child of its own, in private mount and network
// namespaces: loopback up, a name server on 127.0.0.1 that takes every query and never answers, and
// resolv.conf naming it, so no network is needed. The child's exit code; -1 when it ran past
// limitMs (it is killed), kNoNamespaces when the machine gives no namespaces.
int runWithSilentResolver(int limitMs)
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("resolv.conf"));
    {
        // The inner block closes the file, and so flushes it, before the child mounts it. With
        // timeout:30 the resolver itself would wait 30 s, far longer than the limits the child
        // checks.
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write("nameserver 127.0.0.1\noptions timeout:30 attempts:1\n") < 0)
            return kNoNamespaces;
    }
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Everything the child needs is made before the fork: after it, only system calls.
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    // Limits the child to the very test that is running, named as suite.case, so it does not
    // repeat the rest of the program.
    const QByteArray filter = QByteArray("--gtest_filter=") + test->test_suite_name() + '.' + test->name();
    const QByteArray confPath = QFile::encodeName(conf);
    // Has the form "inside outside count": for user 1000 it reads "0 1000 1", making that one user
    // root within the new namespace.
    const QByteArray uidMap = QByteArray::number(::geteuid()).prepend("0 ").append(" 1");
    const QByteArray gidMap = QByteArray::number(::getegid()).prepend("0 ").append(" 1");
    const bool root = ::geteuid() == 0;
    // The marker stands ahead of the copied variables, so a lookup by name meets it first.
    std::vector<QByteArray> environment{QByteArray(kSilentResolverVariable) + "=1"};
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    // These pointers lead into the arrays held by environment, which must stay alive and unchanged
    // until execve. The closing null pointer marks the end of the list.
    std::vector<char*> envp;
    for (QByteArray& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(filter.constData()), nullptr};

    // The child leaves only through execve or _exit. A plain exit would run the parent's exit
    // handlers and write out its buffered output a second time.
    const pid_t child = ::fork();
    if (child == 0) {
        const auto put = [](const char* file, const QByteArray& text) {
            const int fd = ::open(file, O_WRONLY);
            return fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size() &&
                   ::close(fd) == 0;
        };
        // Without root, a user namespace of its own gives the rights to the other two.
        if (::unshare(CLONE_NEWNS | CLONE_NEWNET | (root ? 0 : CLONE_NEWUSER)) != 0)
            ::_exit(kNoNamespaces);
        // The order matters: without privileges the kernel accepts a gid_map only after setgroups
        // has been denied.
        if (!root && !(put("/proc/self/setgroups", "deny") && put("/proc/self/uid_map", uidMap) &&
                       put("/proc/self/gid_map", gidMap)))
            ::_exit(kNoNamespaces);
        // The mounts are made private first, so that the bind over /etc/resolv.conf stays in this
        // namespace and does not spread to the machine's own.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(confPath.constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
            ::_exit(kNoNamespaces);
        // A bound UDP socket that nobody reads swallows the queries. Without it the port would be
        // closed, and the resolver could be told so at once instead of waiting.
        const int server = ::socket(AF_INET, SOCK_DGRAM, 0);
        ifreq lo{};
        std::strcpy(lo.ifr_name, "lo");
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(53);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A new network namespace starts with loopback down. The flags are read first so that the
        // others are kept when IFF_UP is added. The comparison with 0 can never hold and only lets
        // the assignment sit inside the chain.
        if (server < 0 || ::ioctl(server, SIOCGIFFLAGS, &lo) != 0 || (lo.ifr_flags |= IFF_UP) == 0 ||
            ::ioctl(server, SIOCSIFFLAGS, &lo) != 0 ||
            ::bind(server, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0)
            ::_exit(kNoNamespaces);
        // The name server's socket stays open in the program that follows.
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    if (child < 0)
        return kNoNamespaces;
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    // WNOHANG returns 0 while the child still runs, so the loop can watch the limit and looks
    // again every 20 ms.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // After the kill the child is waited for once more, so that it does not remain as a
        // zombie.
        if (timer.elapsed() > limitMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child ended by a signal has no exit code and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A server given by name whose name server never answers: the time-out bounds the lookup, and a
// give-up (the station closing, a termination signal) ends it at once; nothing waits for the
// resolver. A name that resolves is reached through the same lookup.
TEST(HttpClient, ANameLookupWithoutAnswerIsTimedOutAndGivenUp)
{
    // The case plays two roles. Without the variable it is the parent: it starts the child, judges
    // its exit code and then tries a name that does resolve. With the variable it is the child,
    // and the checks after this block run against the silent name server.
    if (!qEnvironmentVariableIsSet(kSilentResolverVariable)) {
        const int code = runWithSilentResolver(kChildStateMs);
        if (code == kNoNamespaces)
            GTEST_SKIP() << "no private mount and network namespaces here";
        EXPECT_NE(code, -1) << "a lookup held the exchange past its time-out and its give-up";
        EXPECT_EQ(code, 0) << "see the child's output above";

        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        HttpResult reply;
        // HttpGet blocks, so it needs a thread of its own while this one accepts and answers. The
        // port is copied when the thread is made; reply is shared and may be read only after the
        // join.
        std::thread client([&, port = server.serverPort()] {
            reply = HttpGet("/a", {QStringLiteral("localhost"), port, 3000});
        });
        // No event loop runs here, so the waitFor calls drive the sockets. If nobody connects,
        // there is no pending socket to answer, and the client ends by its own 3 s time-out.
        const bool reached = server.waitForNewConnection(5000);
        if (QTcpSocket* answer = server.nextPendingConnection()) {
            answer->waitForReadyRead(3000);
            answer->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
            answer->waitForBytesWritten(3000);
            answer->disconnectFromHost();
        }
        client.join();
        EXPECT_TRUE(reached) << "localhost was not reached";
        EXPECT_EQ(reply.body, "ok") << reply.error.toStdString();
        return;
    }
    // The third value is the time-out of 300 ms. The lookup has to end by it, long before the 30 s
    // set in resolv.conf, and sent must be false because no connection was ever made.
    const HttpEndpoint named{QStringLiteral("production-server.example"), 1456, 300};
    QElapsedTimer timer;
    timer.start();
    HttpResult reply = HttpGet("/api/LotSn/GetToken", named);
    EXPECT_EQ(reply.failure, HttpFailure::NameTimedOut) << reply.error.toStdString();
    EXPECT_FALSE(reply.sent);
    EXPECT_LT(timer.elapsed(), 2000);
    // The message comes from the language texts, which the fixture would otherwise set up. Nothing
    // is put back, since the child process runs only this case.
    g_strStartDir = TestResDir();
    g_nLangBase = 200000;
    EXPECT_EQ(HttpFailureText(reply, named),
              "The name production-server.example of the production server was not resolved within 0.3 s: "
              "check the name server, or give the server's address as host in section [mes_server] of "
              "system.ini.");

    HttpCancel cancel;
    cancel.Within(200);
    timer.restart();
    // With a time-out of 30 s only the cancel after 200 ms can end this lookup in time, and the
    // failure must then be Cancelled and not NameTimedOut.
    reply = HttpPost("/api/InterFace/GetMoList/", "{}", {named.host, 1456, 30000}, &cancel);
    EXPECT_EQ(reply.failure, HttpFailure::Cancelled) << reply.error.toStdString();
    EXPECT_FALSE(reply.sent);
    EXPECT_LT(timer.elapsed(), 1500);
}
