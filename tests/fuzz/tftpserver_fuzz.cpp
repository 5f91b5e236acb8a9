// Feeds arbitrary datagrams to the TFTP server: to its request reader directly, and to a server on
// 127.0.0.1 serving a folder as the tftpserve tool does (uploads welcome). The input is a run of
// datagrams, each a flag byte (bit 0: to the transfer's port once one answered, else to the
// server's), a length byte and that many bytes. Besides crashes it checks that a request's name is
// what the datagram holds up to its NUL (at most 255 bytes), that every answer is a well-formed
// packet, and that no transfer reads or writes a file outside the served folder.

#include "core/loader/tftpserver.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kAnswerWaitMs = 3;

void CheckRequestReader(const char* bytes, size_t size)
{
    olvy::TftpRequest request;
    const bool isRequest = size >= 4 && bytes[0] == 0 && (bytes[1] == 1 || bytes[1] == 2);
    if (olvy::parseTftpRequest(bytes, qsizetype(size), &request) != isRequest)
        std::abort();
    if (!isRequest)
        return;
    const size_t nameBytes = strnlen(bytes + 2, std::min<size_t>(255, size - 2));
    if (request.upload != (bytes[1] == 2) || request.nameBytes != qsizetype(nameBytes) ||
        request.name != QString::fromUtf8(bytes + 2, qsizetype(nameBytes)))
        std::abort();
}

// A folder "served" inside a folder of its own, which must hold nothing else afterwards.
struct Served {
    QTemporaryDir outer;
    QString root;
    Served()
    {
        if (!outer.isValid() || !QDir(outer.path()).mkdir(QStringLiteral("served")))
            std::abort();
        root = QDir(outer.path()).filePath(QStringLiteral("served"));
        QFile file(QDir(root).filePath(QStringLiteral("kernel.img")));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(1300, 'k')) != 1300)
            std::abort();
    }
    bool Inside(const QString& path) const
    {
        const QFileInfo info(path);
        return QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(root) && info.fileName() != u"." &&
               info.fileName() != u"..";
    }
    // Removes what uploads stored; false when anything appeared outside the folder.
    bool Tidy() const
    {
        if (QDir(outer.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) !=
            QStringList{QStringLiteral("served")})
            return false;
        const QDir dir(root);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (name != u"kernel.img")
                QFile::remove(dir.filePath(name));
        return true;
    }
};

olvy::TftpServer* MakeServer(const Served& served)
{
    auto* server = new olvy::TftpServer;
    const QDir dir(served.root);
    server->setReadResolver([dir](const QString& name, const QHostAddress&) {
        if (!olvy::isSafeTftpName(name))
            return QString();
        const QString path = dir.filePath(name);
        return QFileInfo(path).isFile() ? path : QString();
    });
    server->setWriteResolver([dir](const QString& name, const QHostAddress&) {
        return olvy::isSafeTftpName(name) ? dir.filePath(name) : QString();
    });
    QObject::connect(server, &olvy::TftpServer::transferStarted,
                     [&served](const QString&, const QString& path, qint64, bool) {
                         if (!served.Inside(path))
                             std::abort(); // a transfer of a file outside the served folder
                     });
    return server;
}

// Every datagram the server sends is a data, acknowledgement or error packet.
void CheckAnswer(const char* p, ssize_t n)
{
    if (n < 4 || p[0] != 0 || (p[1] != 3 && p[1] != 4 && p[1] != 5))
        std::abort();
    if ((p[1] == 3 && n > 516) || (p[1] == 4 && n != 4) || (p[1] == 5 && p[n - 1] != 0))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    if (size >= 2)
        CheckRequestReader(bytes + 2, std::min<size_t>(uint8_t(bytes[1]), size - 2));

    static const Served* served = new Served;
    static olvy::TftpServer* server = MakeServer(*served);
    olvy::TftpServer::Options options;
    options.address = QHostAddress(QHostAddress::LocalHost);
    options.port = 0;
    options.timeoutMs = 20;
    options.retries = 1;
    options.staleAcks = 3;
    options.maxUpload = 4096;
    if (!server->start(options))
        std::abort();

    const int client = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (client < 0 || ::bind(client, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
        std::abort();
    quint16 transferPort = 0;
    for (size_t at = 0; at + 2 <= size;) {
        const bool toTransfer = data[at] & 1;
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        sockaddr_in to = local;
        to.sin_port = htons(toTransfer && transferPort ? transferPort : server->port());
        ::sendto(client, bytes + at + 2, length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        at += 2 + length;
        pollfd p{client, POLLIN, 0};
        while (::poll(&p, 1, kAnswerWaitMs) > 0) {
            char answer[2048];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n =
                ::recvfrom(client, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n < 0)
                break;
            CheckAnswer(answer, n);
            if (ntohs(from.sin_port) != server->port())
                transferPort = ntohs(from.sin_port);
        }
    }
    ::close(client);
    server->stop();
    if (server->busy() || !served->Tidy())
        std::abort();
    return 0;
}
