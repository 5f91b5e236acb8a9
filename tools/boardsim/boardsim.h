#pragma once
// A simulated repeater board for the program loader: its U-Boot console (fed and read as bytes,
// put on a pty by the program), its Linux shell (one telnet session), and a TFTP client that
// fetches into its flash and file system and uploads its configuration file. Faults are set in
// `faults`.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace boardsim {

// A blocking RFC 1350 client; false with the reason on failure.
bool tftpGet(const QHostAddress& server, quint16 port, const QString& name, QByteArray* data, QString* error,
             int timeoutMs = 1000, int retries = 4);
bool tftpPut(const QHostAddress& server, quint16 port, const QString& name, const QByteArray& data,
             QString* error, int timeoutMs = 1000, int retries = 4);

class Board {
public:
    struct Faults {
        bool silent = false;         // prints nothing at all
        bool tftpTimeout = false;    // every TFTP transfer fails with "timeout"
        bool skipFetch = false;      // the shell's tftp returns at once, fetching nothing
        bool unknownCommand = false; // U-Boot knows no command
        int bannersWithoutNand = 0;  // this many banners lack the flash size
        QString nand = QStringLiteral("512 MiB");
        QString release = QStringLiteral("R004");
        bool askPassword = true;
        QString password = QStringLiteral("Mirtolak");
    };
    Faults faults;
    quint16 tftpPort = 69; // where the board's TFTP client sends its requests

    // U-Boot state
    QMap<QString, QString> env;
    QMap<quint64, QByteArray> ram;  // tftp load address -> file
    QMap<quint64, QByteArray> nand; // write offset -> bytes written
    QList<QPair<quint64, quint64>> erased;
    QStringList ubootCommands;
    int resets = 0;

    // Linux state
    QMap<QString, QByteArray> files; // full path -> bytes
    QStringList shellCommands;

    Board();

    // U-Boot console.
    std::function<void(const QByteArray&)> serialOut;
    void powerOn();
    void serialIn(const QByteArray& bytes);

    // Linux shell: a new telnet session's greeting, and its answers to what the client types.
    QByteArray shellConnect();
    QByteArray shellIn(const QByteArray& bytes);

private:
    void say(const QByteArray& text);
    void banner();
    void ubootLine(const QString& line);
    QByteArray shellLine(const QString& line);
    QString prompt() const;
    QString absolute(const QString& name) const;

    QByteArray m_serialLine;
    bool m_atPrompt = false;
    int m_banners = 0;
    enum { Login, Password, Shell } m_login = Login;
    QByteArray m_shellLine;
    QString m_cwd = QStringLiteral("/");
};

} // namespace boardsim
