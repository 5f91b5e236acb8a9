// The simulated repeater board as a program: its U-Boot console on a pty (the slave's path is
// printed; opening it resets the board), its Linux shell as a telnet server on loopback, and its
// TFTP client talking to the loader's server.
//   boardsim [--telnet-port N] [--tftp-port N] [--nand TEXT] [--release RNNN]
//            [--silent] [--tftp-timeout] [--unknown-command] [--no-nand N]
#include "boardsim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated repeater board for the program loader. It prints its serial console (a pty: "
        "type its path in the loader's port box; opening it resets the board) and its telnet shell "
        "on 127.0.0.1.\nThe loader reaches it with 127.0.0.1 as the board address and, in "
        "[SECTION_PROGRAM_LOADER] of the program's system.ini, telnetport=2323 (or the --telnet-port "
        "given) and tftpport=N for the --tftp-port N given."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("telnet-port"),
                      QStringLiteral("Telnet port on 127.0.0.1 (default 2323)."), QStringLiteral("n"),
                      QStringLiteral("2323")});
    parser.addOption({QStringLiteral("tftp-port"),
                      QStringLiteral("Port of the loader's TFTP server (default 69)."), QStringLiteral("n"),
                      QStringLiteral("69")});
    parser.addOption({QStringLiteral("nand"), QStringLiteral("Flash size in the banner."),
                      QStringLiteral("text"), QStringLiteral("512 MiB")});
    parser.addOption({QStringLiteral("release"), QStringLiteral("U-Boot release in the banner."),
                      QStringLiteral("text"), QStringLiteral("R004")});
    parser.addOption({QStringLiteral("silent"), QStringLiteral("Answer nothing.")});
    parser.addOption({QStringLiteral("tftp-timeout"), QStringLiteral("Every TFTP transfer times out.")});
    parser.addOption({QStringLiteral("unknown-command"), QStringLiteral("U-Boot knows no command.")});
    parser.addOption({QStringLiteral("no-nand"), QStringLiteral("Banners without the flash size."),
                      QStringLiteral("n"), QStringLiteral("0")});
    parser.process(app);

    boardsim::Board board;
    board.tftpPort = quint16(parser.value(QStringLiteral("tftp-port")).toUInt());
    board.faults.nand = parser.value(QStringLiteral("nand"));
    board.faults.release = parser.value(QStringLiteral("release"));
    board.faults.silent = parser.isSet(QStringLiteral("silent"));
    board.faults.tftpTimeout = parser.isSet(QStringLiteral("tftp-timeout"));
    board.faults.unknownCommand = parser.isSet(QStringLiteral("unknown-command"));
    board.faults.bannersWithoutNand = parser.value(QStringLiteral("no-nand")).toInt();

    int master = -1, slave = -1;
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    // Closing our slave end lets the master see when the loader opens and closes the line.
    ::close(slave);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    board.serialOut = [master](const QByteArray& b) {
        if (::write(master, b.constData(), size_t(b.size())) < 0) {
            // Nobody has the line open: the text is lost, as on a real wire.
        }
    };

    // Poll the master: a hang-up means nobody has the line open; its end resets the board.
    bool lineOpen = false;
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [&] {
        pollfd p{master, POLLIN, 0};
        ::poll(&p, 1, 0);
        const bool open = !(p.revents & POLLHUP);
        if (open && !lineOpen)
            QTimer::singleShot(500, [&] { board.powerOn(); });
        lineOpen = open;
        if (p.revents & POLLIN) {
            char buf[1024];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                board.serialIn(QByteArray(buf, int(n)));
        }
    });
    poller.start(10);

    QTcpServer telnet;
    if (!telnet.listen(QHostAddress::LocalHost,
                       quint16(parser.value(QStringLiteral("telnet-port")).toUInt()))) {
        std::fprintf(stderr, "boardsim: telnet port: %s\n", qPrintable(telnet.errorString()));
        return 1;
    }
    QObject::connect(&telnet, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = telnet.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        s->write(board.shellConnect());
        QObject::connect(s, &QTcpSocket::readyRead, s,
                         [&board, s] { s->write(board.shellIn(s->readAll())); });
    });

    std::printf("serial %s\ntelnet 127.0.0.1:%u\n", name, unsigned(telnet.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
