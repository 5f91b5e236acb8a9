// Feeds arbitrary answers of the production server to the HTTP client and to the station's five
// requests, through a server on 127.0.0.1 that answers each request with the input. The first byte
// picks the request (bits 0-2) and whether the rest is the whole HTTP answer (bit 7) or the body of
// a 200 answer. Besides crashes it checks that the client's result is either a 2xx answer with its
// body or a failure with its reason and no body, and that a failed request says what failed.

#include "fuzzseeds.h"

#include "core/mes/httpclient.h"
#include "core/mes/meshttpapi.h"

#include <QCoreApplication>
#include <arpa/inet.h>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Turns each input into a server answer and a client call, and aborts when the result contradicts
// itself. AnswerServer accepts connections on a thread of its own, while the fuzz entry queues the
// answer and then calls the client; the two sides meet in a queue guarded by a mutex. An answer
// has to be queued before the call that fetches it, since a connection that finds the queue empty
// is closed without a byte.
constexpr uint8_t kWholeAnswer = 0x80;

// Answers each connection's request with the next queued answer, then closes it.
class AnswerServer {
public:
    AnswerServer()
    {
        // Port 0 lets the system choose a free port, which getsockname then reports. The socket
        // listens before the thread starts, so an early connection waits in the backlog instead of
        // being refused.
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
            ::listen(m_listen, 8) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
            std::abort();
        m_port = ntohs(sa.sin_port);
        // The detached thread uses this without end, so the object must not be destroyed; the fuzz
        // entry allocates it once and keeps it.
        std::thread([this] { run(); }).detach();
    }
    quint16 Port() const { return m_port; }
    void Queue(const QByteArray& answer)
    {
        std::lock_guard lock(m_mutex);
        m_answers.push_back(answer);
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_answers.clear();
    }

private:
    void run()
    {
        for (;;) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            readRequest(fd);
            QByteArray answer;
            {
                // The lock covers only taking the answer; sending happens outside it, so a slow
                // client does not hold up Queue or Clear.
                std::lock_guard lock(m_mutex);
                if (!m_answers.empty()) {
                    answer = m_answers.front();
                    m_answers.pop_front();
                }
            }
            for (qsizetype at = 0; at < answer.size();) {
                // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
                // connection the client has already closed into an error here; without it SIGPIPE
                // would end the fuzzer.
                const ssize_t n =
                    ::send(fd, answer.constData() + at, size_t(answer.size() - at), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                at += n;
            }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }
    // The head and a body of its Content-Length, so that closing sends no reset.
    static void readRequest(int fd)
    {
        QByteArray request;
        // -1 means that the end of the head has not been seen. After that it is the size of the
        // whole request: a head of 100 bytes, its blank line and a body of 20 give 100 + 4 + 20 =
        // 124.
        qsizetype need = -1;
        char buffer[4096];
        while (need < 0 || request.size() < need) {
            pollfd p{fd, POLLIN, 0};
            // Connections are served one after another, so a client that stays silent may hold the
            // thread for two seconds at most per wait.
            if (::poll(&p, 1, 2000) <= 0)
                return;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, n);
            const qsizetype end = request.indexOf("\r\n\r\n");
            if (need < 0 && end >= 0) {
                // Lower-casing keeps the length, so the offset also fits the original bytes. The
                // name with its colon has 15 characters. A match after the head is body text and
                // does not count, and without the header the length is 0.
                const qsizetype at = request.toLower().indexOf("content-length:");
                const qsizetype length =
                    at >= 0 && at < end
                        ? request.mid(at + 15, request.indexOf("\r\n", at) - at - 15).trimmed().toLongLong()
                        : 0;
                need = end + 4 + length;
            }
        }
    }

    int m_listen = -1;
    quint16 m_port = 0;
    std::mutex m_mutex;
    std::deque<QByteArray> m_answers;
};

QByteArray Answer200(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void CheckOutcome(const MesOutcome& outcome)
{
    // An outcome that is not ok may also be of a kind other than Failed, and then needs no text.
    // For Failed, either a nonzero text or a message that is not blank is enough.
    if (outcome.ok && outcome.kind == MesOutcome::Failed)
        std::abort();
    // A failure banner says what failed.
    if (!outcome.ok && outcome.kind == MesOutcome::Failed && outcome.text == 0 &&
        outcome.message.trimmed().isEmpty())
        std::abort();
}

void WriteSeeds(const QString& dir)
{
    // JSON inside a JSON string inside another one: the quotes take one backslash at the second
    // level and three at the third. The raw literal sends these backslashes as they stand. In the
    // other successful answers only the data field is nested.
    const QByteArray token =
        R"("{\"resultcode\":\"1\",\"timestemp\":\"1\",\"data\":\"{\\\"signToken\\\":\\\"tok\\\"}\"}")";
    const QByteArray list =
        R"({"resultcode":"1","timestemp":"1","data":"[{\"MoNo\":\"M1\",\"OrgId\":\"7\"}]"})";
    const QByteArray info =
        R"({"resultcode":"1","data":"[{\"SONO\":\"S1\",\"MONO\":\"M1\",\"ProductCode\":\"P\",\"CreateDate\":\"2024\",\"ProductName\":\"N\",\"FilePath\":\"a\\\\b\"}]"})";
    const QByteArray check =
        R"({"resultcode":"1","data":"{\"PSNInfo\":[{\"PSN\":\"123\",\"PDTESN\":\"456\"}]}"})";
    const QByteArray refused = R"({"resultcode":"0","msg":"no such lot"})";
    // The leading byte is the selector the fuzz entry reads, here 1 for GetToken; with bit 7 clear
    // the rest gets wrapped by Answer200.
    WriteFuzzSeed(dir, QStringLiteral("seed-token"), char(1) + token);
    WriteFuzzSeed(dir, QStringLiteral("seed-list"), char(2) + list);
    WriteFuzzSeed(dir, QStringLiteral("seed-info"), char(3) + info);
    WriteFuzzSeed(dir, QStringLiteral("seed-check"), char(4) + check);
    WriteFuzzSeed(dir, QStringLiteral("seed-move"), char(5) + refused);
    // 0x80 has zero in its low bits, so this complete answer goes to the plain HttpGet.
    WriteFuzzSeed(dir, QStringLiteral("seed-http"), char(kWholeAnswer) + Answer200(list));
    // 0x84 sends this to LotCheck: an error status with a chunked body, whose single chunk of 5
    // bytes stops in the middle of a JSON object.
    WriteFuzzSeed(
        dir, QStringLiteral("seed-chunked"),
        char(kWholeAnswer | 4) +
            QByteArray("HTTP/1.1 500 Oops\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"a\":\r\n0\r\n\r\n"));
}

} // namespace

OLVY_FUZZ_SEEDS(WriteSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are static like the application itself.
    static int argc = 1;
    static char name[] = "mesanswer_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    static AnswerServer* server = new AnswerServer;
    Q_UNUSED(app);
    // An answer that an earlier input left unread would otherwise be served to this one's request.
    server->Clear();

    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QByteArray answer = (data[0] & kWholeAnswer) ? rest : Answer200(rest);
    MesHttpApi::Settings settings;
    settings.endpoint.host = QStringLiteral("127.0.0.1");
    settings.endpoint.port = server->Port();
    settings.endpoint.timeoutMs = 2000;
    // A small limit that inputs can easily pass; case 0 checks that the body stays within it.
    settings.endpoint.maxReplyBytes = 4096;
    settings.signKey = "0123456789abcdefKEY!";
    MesHttpApi api(settings);

    switch (data[0] & 7) {
    case 0: {
        server->Queue(answer);
        const HttpResult result = HttpGet("/api/LotSn/GetToken?signKey=k", settings.endpoint);
        // ok and an empty error must go together.
        if (result.ok != (result.error.isEmpty()) ||
            (result.ok && (result.status < 200 || result.status > 299)) ||
            (!result.ok && !result.body.isEmpty()) || result.body.size() > settings.endpoint.maxReplyBytes)
            std::abort();
        break;
    }
    case 1:
        server->Queue(answer);
        CheckOutcome(api.GetToken());
        break;
    case 2:
        server->Queue(answer);
        // Bit 3 supplies the argument: 0x0A picks request 2 with 1, and 0x02 the same request with
        // 0.
        CheckOutcome(api.GetMoList(data[0] >> 3 & 1));
        break;
    case 3:
        // GetMoInfo(0) needs an order to refer to, so a fixed list with one order is served first
        // and the input second. Answers leave the queue in the order they went in, one for each
        // connection, so these two lines must not be swapped.
        server->Queue(Answer200(R"({"resultcode":"1","data":"[{\"MoNo\":\"M1\",\"OrgId\":\"7\"}]"})"));
        server->Queue(answer);
        if (!api.GetMoList(0).ok || api.Orders().size() != 1)
            std::abort();
        CheckOutcome(api.GetMoInfo(0));
        break;
    case 4:
        server->Queue(answer);
        CheckOutcome(api.LotCheck(QStringLiteral("SN1"), QStringLiteral("pc")));
        break;
    // Selectors 5, 6 and 7 all end up here.
    default:
        server->Queue(answer);
        CheckOutcome(api.LotMove(QStringLiteral("1"), QStringLiteral("ok"), QStringLiteral("SN1"),
                                 QStringLiteral("pc"), api.CurrentLot()));
        break;
    }
    return 0;
}
