// Serves the plain-named files of one folder over TFTP, to check the program's server against
// standard clients: tftpserve --root DIR [--port N] [--bind ADDRESS] [--uploads]
#include "core/base/atomicfile.h"
#include "core/loader/tftpserver.h"
#include "servedfolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <cstdio>

// Exits with 2 when the folder is unusable and 1 when the server cannot start; otherwise the event
// loop's result is the exit code.
int main(int argc, char** argv)
{
    olvy::ignoreFileSizeLimitSignal();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a folder over TFTP (loopback unless told)."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("root"), QStringLiteral("Folder to serve."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("UDP port (default 69)."), QStringLiteral("n"),
                      QStringLiteral("69")});
    parser.addOption({QStringLiteral("bind"), QStringLiteral("Local address (default 127.0.0.1)."),
                      QStringLiteral("address"), QStringLiteral("127.0.0.1")});
    parser.addOption({QStringLiteral("uploads"), QStringLiteral("Store uploads in the folder.")});
    parser.process(app);
    const QString root = parser.value(QStringLiteral("root"));
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        std::fprintf(stderr, "tftpserve: --root must name a folder\n");
        return 2;
    }
    const QDir dir(root);
    olvy::TftpServer server;
    // The name is resolved anew at each call, so files added to the folder while the server runs
    // can be found. root is captured by value, so the resolver holds its own copy.
    server.setReadResolver(
        [root](const QString& name, const QHostAddress&) { return tftpserve::servedFile(root, name); });
    const bool uploads = parser.isSet(QStringLiteral("uploads"));
    // The resolver is installed even without --uploads and then gives an empty path for every
    // name, the same result uploadFile gives for a name it rejects.
    server.setWriteResolver([root, uploads](const QString& name, const QHostAddress&) {
        return uploads ? tftpserve::uploadFile(root, name) : QString();
    });
    // Connected before start(), so lines logged while starting are printed too.
    QObject::connect(&server, &olvy::TftpServer::logLine,
                     [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    olvy::TftpServer::Options options;
    options.address = QHostAddress(parser.value(QStringLiteral("bind")));
    options.port = quint16(parser.value(QStringLiteral("port")).toUInt());
    QString error;
    // QHostAddress parses only literal addresses, so a host name leaves it null. That is tested
    // first: start() is then not called, error stays empty and the message falls back to "bad
    // address".
    if (options.address.isNull() || !server.start(options, &error)) {
        std::fprintf(stderr, "tftpserve: %s\n",
                     qPrintable(error.isEmpty() ? QStringLiteral("bad address") : error));
        return 1;
    }
    std::fprintf(stderr, "tftpserve: serving %s on %s:%u\n", qPrintable(dir.absolutePath()),
                 qPrintable(options.address.toString()), unsigned(server.port()));
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    // server is a local of main, so it lives exactly as long as this loop needs it.
    return app.exec();
}
