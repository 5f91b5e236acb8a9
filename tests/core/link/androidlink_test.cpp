// The text-command link: request framing, the exchange on a real socket, answer matching.
#include "core/config/globals.h"
#include "core/link/androidlink.h"
#include "core/link/basesock.h"
#include "loopbackserver.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class AndroidLinkTest : public testing::Test {
protected:
    // The tests take their keywords from the g_szCmd buffers, so these must be filled before a
    // request is built or an answer matched. A buffer left empty would match nothing, and its
    // request would go out without a keyword.
    void SetUp() override { FillKeywordBuffers(); }
    // Connects sock to the server (which greets first, so the connect does not wait).
    static bool connectTo(BaseSock& sock, const LoopbackServer& server)
    {
        return sock.Create(false) && sock.Connect(QStringLiteral("127.0.0.1"), server.port(), 2000);
    }
};

TEST_F(AndroidLinkTest, RequestsAreTheKeywordAndBracketedFieldsWithNothingAfter)
{
    struct Case {
        const char* keyword;
        QStringList fields;
        QByteArray wire;
    } cases[] = {
        {"CMD_FORGET_PASSWORD", {QStringLiteral("secret")}, "CMD_FORGET_PASSWORD[secret]"},
        {"CMD_FORGET_PASSWORD", {QString()}, "CMD_FORGET_PASSWORD[]"},
        {"CMD_PRESET_WIFI",
         {QStringLiteral("Office"), QStringLiteral("pw 1")},
         "CMD_PRESET_WIFI[Office,pw 1]"},
        {"CMD_ADD_APN",
         {QStringLiteral("SIM1"), QStringLiteral("cmnet"), QString(), QString(), QStringLiteral("460")},
         "CMD_ADD_APN[SIM1,cmnet,,,460]"},
        // Outside the code page: the default character takes the place.
        {"CMD_CONNECT_WIFI", {QString::fromUtf8("net\xe0\xb8\x81")}, "CMD_CONNECT_WIFI[net?]"},
    };
    // The three UTF-8 bytes e0 b8 81 are one character, U+0E01, so one question mark is due in the
    // last case, not three. The null QStrings in the APN case must keep their commas, because the
    // position of a value tells which field it is.
    for (const Case& c : cases) {
        QByteArray request;
        ASSERT_TRUE(AndroidLink::BuildRequest(c.keyword, c.fields, &request)) << c.wire.constData();
        EXPECT_EQ(request, c.wire);
    }
}

TEST_F(AndroidLinkTest, FieldThatWouldChangeTheCommandIsRefused)
{
    // A comma separates fields and a closing bracket ends the request, so "a,b" would arrive as
    // two fields and "net]x" would end the command early. The bad text stands second in the list,
    // which shows that the check goes past the first field.
    for (const QString& bad :
         {QStringLiteral("a,b"), QStringLiteral("net]x"), QStringLiteral("]"), QStringLiteral(",")}) {
        // The preset text shows that a refused build leaves the caller's buffer alone instead of
        // clearing it or leaving half a request in it.
        QByteArray request = "untouched";
        EXPECT_FALSE(AndroidLink::BuildRequest("CMD_CONNECT_WIFI", {QStringLiteral("ok"), bad}, &request))
            << bad.toStdString();
        EXPECT_EQ(request, "untouched");
    }
    // An opening bracket inside a field is accepted, since the field list has already been opened
    // by then.
    EXPECT_TRUE(AndroidLink::IsSafeField(QStringLiteral("[still fine")));
}

TEST_F(AndroidLinkTest, AnswerKeywordsAreFoundAnywhereUpToTheFirstNul)
{
    EXPECT_TRUE(AndroidLink::Contains("xxCMD_OPERATION_SUCCESSyy", "CMD_OPERATION_SUCCESS"));
    // The length is given by hand: 2 letters, the NUL and 21 keyword characters make 24. Without
    // it the QByteArray would end at the NUL and the keyword behind it would not be in the data at
    // all.
    EXPECT_FALSE(AndroidLink::Contains(QByteArray("ab\0CMD_OPERATION_SUCCESS", 24), "CMD_OPERATION_SUCCESS"));
    // A keyword buffer that was never filled matches nothing.
    EXPECT_FALSE(AndroidLink::Contains("anything", ""));

    // Items may end in LF or CR LF, and the last one counts without a line end. A header with
    // nothing behind it gives an empty list, not a list with one empty name.
    EXPECT_EQ(AndroidLink::ListAfter("CMD_NEARBY_WIFI_RESP\nOffice\r\nLab 5G\nlast", "CMD_NEARBY_WIFI_RESP"),
              (QStringList{QStringLiteral("Office"), QStringLiteral("Lab 5G"), QStringLiteral("last")}));
    EXPECT_EQ(AndroidLink::ListAfter("CMD_NEARBY_WIFI_RESP\n", "CMD_NEARBY_WIFI_RESP"), QStringList());
    EXPECT_EQ(AndroidLink::ListAfter("CMD_SAVED_WIFI_RESP\nHome\n", "CMD_NEARBY_WIFI_RESP"), QStringList());
}

TEST_F(AndroidLinkTest, ExchangeSendsExactlyTheRequestAndMatchesTheAnswer)
{
    struct Case {
        std::string answer;
        AndroidLink::Outcome outcome;
    } cases[] = {
        {"CMD_OPERATION_SUCCESS", AndroidLink::Outcome::Success},
        {"CMD_OPERATION_FAILURE", AndroidLink::Outcome::Failure},
        {"CMD_OPERATION_FAILURE CMD_OPERATION_SUCCESS", AndroidLink::Outcome::Success},
        {"SOMETHING_ELSE", AndroidLink::Outcome::NoAnswer},
        {"", AndroidLink::Outcome::NoAnswer},
    };
    // With both keywords in one answer success decides, although failure stands first in the text.
    // An unknown text and silence both come out as NoAnswer.
    for (const Case& c : cases) {
        // Declared before the server so that it outlives the handler, which writes to it by
        // reference.
        std::string received;
        LoopbackServer server([&](LoopbackServer&, int fd) {
            LoopbackServer::sendText(fd, "HELLO\r\n");
            received = LoopbackServer::readFor(fd, 3000, "]");
            if (!c.answer.empty())
                LoopbackServer::sendText(fd, c.answer);
            // Keeps the connection open beyond the 300 ms the client waits, so the empty answer is
            // tested as silence and not as a close.
            LoopbackServer::readFor(fd, 1000);
        });
        BaseSock sock;
        ASSERT_TRUE(connectTo(sock, server));
        AndroidLink link(sock);
        QByteArray request;
        ASSERT_TRUE(AndroidLink::BuildRequest(g_szCmdConnectWifi, {QStringLiteral("Office")}, &request));
        EXPECT_EQ(link.Command(request, 300), c.outcome) << c.answer;
        sock.Close();
        EXPECT_EQ(received, "CMD_CONNECT_WIFI[Office]");
    }
}

TEST_F(AndroidLinkTest, AddApnAnswers)
{
    const struct {
        QByteArray answer;
        int text;
    } cases[] = {
        {"CMD_ADD_APN_RESP", 0},
        {"CMD_OPERATION_SUCCESS", 0},
        {"CMD_OPERATION_FAILURE", AndroidLink::kTextApnRefused},
        {"CMD_OPERATION_FAILURE CMD_ADD_APN_RESP", 0},
        {"", AndroidLink::kTextNoAnswer},
        {"TEST_OAM_TO_CHCU:HEARTBEAT_ACK;", AndroidLink::kTextNoAnswer},
    };
    // 0 means there is no error text to show. The command's own response keyword and the general
    // success both give it, and the response keyword outweighs a failure in the same answer. A
    // heartbeat acknowledgement counts as no answer.
    for (const auto& c : cases)
        EXPECT_EQ(AndroidLink::AddApnAnswerText(c.answer), c.text) << c.answer.constData();
}

// A radio that shut its side, and one that says nothing: neither holds the caller for the wait
// the command asked for.
TEST_F(AndroidLinkTest, WaitsEndWhenTheRadioClosesOrAtTheLimit)
{
    for (const bool closes : {true, false}) {
        SCOPED_TRACE(closes ? "closed" : "silent");
        // SHUT_WR ends the sending side alone, which the client sees as the end of the stream. The
        // loop then holds the descriptor until the server stops, so in the silent case the client
        // does not see a close.
        LoopbackServer server([&](LoopbackServer& s, int fd) {
            LoopbackServer::sendText(fd, "HELLO\r\n");
            LoopbackServer::readFor(fd, 3000, "CMD_SAVED_WIFI");
            if (closes)
                ::shutdown(fd, SHUT_WR);
            while (!s.stopping())
                LoopbackServer::waitFor(fd, 0, 10);
        });
        BaseSock sock;
        ASSERT_TRUE(connectTo(sock, server));
        AndroidLink link(sock);
        if (!closes)
            AndroidLink::SetAnswerWaitLimit(200);
        QByteArray answer;
        QElapsedTimer timer;
        timer.start();
        const int result = link.Exchange(AndroidLink::BareRequest(g_szCmdSavedWifi), 10000, &answer);
        // The limit is static and outlives this link, so it is put back to 0 before the checks.
        // Left at 200 ms it would also cut the waits of later tests.
        AndroidLink::SetAnswerWaitLimit(0);
        // A silent radio is no error here: the result is the number of request bytes sent and the
        // answer stays empty. A caller must therefore look at the answer too, as a positive result
        // does not prove that one came.
        EXPECT_EQ(result, closes ? AndroidLink::kReceiveFailed : int(std::strlen(g_szCmdSavedWifi)));
        EXPECT_LT(timer.elapsed(), 3000);
        EXPECT_TRUE(answer.isEmpty());
    }
}

TEST_F(AndroidLinkTest, HeartbeatAnswerDuringTheWaitIsNotTheReply)
{
    LoopbackServer server([&](LoopbackServer&, int fd) {
        LoopbackServer::sendText(fd, "HELLO\r\n");
        LoopbackServer::readFor(fd, 3000, "CMD_SAVED_WIFI");
        LoopbackServer::sendText(fd, "TEST_OAM_TO_CHCU:HEARTBEAT_ACK;\r\n");
        // The pause keeps the acknowledgement and the reply from arriving as one block, so the
        // exchange has to go on waiting after the first of them.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        LoopbackServer::sendText(fd, "CMD_SAVED_WIFI_RESP\nHome\n");
        LoopbackServer::readFor(fd, 1000);
    });
    BaseSock sock;
    ASSERT_TRUE(connectTo(sock, server));
    AndroidLink link(sock);
    QByteArray answer;
    ASSERT_GT(link.Exchange(AndroidLink::BareRequest(g_szCmdSavedWifi), 3000, &answer), 0);
    EXPECT_EQ(AndroidLink::ListAfter(answer, g_szCmdSavedWifiResp), QStringList{QStringLiteral("Home")});
}

// A Qt message handler is a plain function and cannot capture, so the list it fills is reached
// through this pointer. Null means that nothing is collected.
QStringList* g_logLines = nullptr;

void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (g_logLines)
        *g_logLines << message;
}

TEST_F(AndroidLinkTest, PasswordsNeverReachTheLog)
{
    LoopbackServer server([&](LoopbackServer&, int fd) {
        LoopbackServer::sendText(fd, "HELLO\r\n");
        LoopbackServer::readFor(fd, 3000, "]");
        LoopbackServer::sendText(fd, "CMD_WITH_RD_PASSWORD_RESP:2011");
        LoopbackServer::readFor(fd, 1000);
    });
    QStringList lines;
    g_logLines = &lines;
    // The link's debug notes must be switched on, or the search for the password would pass on an
    // empty log.
    QLoggingCategory::setFilterRules(QStringLiteral("olvy.link.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
    {
        // The inner scope destroys the socket while the handler is still installed, so messages
        // written on closing are searched as well.
        BaseSock sock;
        ASSERT_TRUE(connectTo(sock, server));
        AndroidLink link(sock);
        QByteArray request;
        ASSERT_TRUE(AndroidLink::BuildRequest(g_szCmdPcToAndroidBg, {QStringLiteral("s3cret-pw")}, &request));
        QByteArray answer;
        EXPECT_GT(link.Exchange(request, 2000, &answer), 0);
    }
    // The handler goes back before the pointer is cleared and before lines is destroyed, so no
    // later message can reach a dead list.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    g_logLines = nullptr;
    EXPECT_FALSE(lines.isEmpty()) << "the link's notes were on";
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << line.toStdString();
}

TEST_F(AndroidLinkTest, NoConnectionIsASendFailure)
{
    // Create is never called, so the request cannot leave; the outcome must be SendFailed and not
    // NoAnswer, which would mean a radio that stayed silent.
    BaseSock sock;
    AndroidLink link(sock);
    EXPECT_EQ(link.Command(AndroidLink::BareRequest(g_szCmdOpenWifi), 100), AndroidLink::Outcome::SendFailed);
}

} // namespace
