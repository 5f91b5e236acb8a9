/*
 * Plays a board in memory: a boot console and a shell, both using one blocking TFTP client. Serial
 * bytes are gathered into lines, run as boot commands and answered through serialOut; shell bytes
 * pass a log-in first and are answered by the return value. A boot console fetch lands in ram,
 * from where a flash write copies it to nand, while the shell's fetches land in files. A transfer
 * holds up its caller until it ends, so the server must run in another thread or process.
 */
#include "boardsim.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace boardsim {

namespace {

// High byte first: 01 02 reads as 258. The casts to quint8 keep bytes from 0x80 up from turning
// negative, and the caller makes sure that at + 1 is inside the packet.
quint16 get16(const QByteArray& b, int at)
{
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

QByteArray packet(quint16 op, quint16 n, const QByteArray& tail = {})
{
    QByteArray b;
    b.append(char(op >> 8)).append(char(op)).append(char(n >> 8)).append(char(n)).append(tail);
    return b;
}

// The high byte of op is fixed at zero, so op must fit in one byte. Appending "octet" leaves out
// its terminator, hence the explicit zero after it.
QByteArray requestPacket(quint16 op, const QString& name)
{
    QByteArray b;
    b.append('\0').append(char(op)).append(name.toLatin1()).append('\0').append("octet").append('\0');
    return b;
}

struct Udp {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in peer{};
    ~Udp() { ::close(fd); }
    void send(const QByteArray& b, const sockaddr_in& to)
    {
        ::sendto(fd, b.constData(), size_t(b.size()), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // An empty result stands for silence, a failed call and an empty datagram alike; the transfer
    // loop counts them all as silence.
    QByteArray receive(int ms, sockaddr_in* from)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return {};
        char buf[1024];
        socklen_t len = sizeof *from;
        const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(from), &len);
        return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
    }
};

sockaddr_in address(const QHostAddress& host, quint16 port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    // toIPv4Address gives host byte order, hence the swap.
    sa.sin_addr.s_addr = htonl(host.toIPv4Address());
    return sa;
}

// Splits a shell line into words, honouring double and single quotes.
QStringList words(const QString& line)
{
    QStringList out;
    QString cur;
    QChar quote;
    // Records that the current word had quotes, so that "" still yields an empty word where plain
    // spaces yield none.
    bool any = false;
    for (QChar c : line) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            any = true;
        } else if (c.isSpace()) {
            if (any || !cur.isEmpty())
                out << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    // The last word has no space after it to end it; a quote left open ends here too.
    if (any || !cur.isEmpty())
        out << cur;
    return out;
}

} // namespace

namespace {

// What a transfer does with a packet from the server: a reply to send (empty for none), kept for
// a resend on silence when `keep`; whether the transfer is over once the reply is sent.
struct Step {
    QByteArray reply;
    bool keep = true;
    bool done = false;
};

// One client transfer: the request, then every data or acknowledgement packet of the server's
// transfer port handed to `answer`. An error packet or too long a silence ends it.
bool tftpTransfer(const QHostAddress& server, quint16 port, const QByteArray& request, QString* error,
                  int timeoutMs, int retries, const std::function<Step(const QByteArray&)>& answer)
{
    Udp udp;
    // Starts as the port that takes requests and is replaced by the port the server answers from.
    sockaddr_in to = address(server, port);
    QByteArray last = request;
    udp.send(last, to);
    bool havePeer = false;
    int silent = 0;
    for (;;) {
        sockaddr_in from{};
        const QByteArray p = udp.receive(timeoutMs, &from);
        // With timeoutMs 300 and retries 3, the last packet is resent after the first three
        // silences and the fourth ends the transfer, about 1.2 seconds after the request.
        if (p.isEmpty()) {
            if (++silent > retries) {
                *error = QStringLiteral("timeout");
                return false;
            }
            udp.send(last, to);
            continue;
        }
        silent = 0;
        // Too short for the operation and block number that are read from here on.
        if (p.size() < 4)
            continue;
        if (get16(p, 0) == 5) {
            *error = QStringLiteral("server error");
            return false;
        }
        if (!havePeer) {
            to = from;
            havePeer = true;
        }
        const Step step = answer(p);
        if (!step.reply.isEmpty()) {
            // Sent before the check for done, so the last block of a fetch is still acknowledged.
            udp.send(step.reply, to);
            if (step.keep)
                last = step.reply;
        }
        if (step.done)
            return true;
    }
}

} // namespace

bool tftpGet(const QHostAddress& server, quint16 port, const QString& name, QByteArray* data, QString* error,
             int timeoutMs, int retries)
{
    data->clear();
    // Number of the next block to store; a fetch starts at block 1.
    quint16 expect = 1;
    return tftpTransfer(server, port, requestPacket(1, name), error, timeoutMs, retries,
                        [&](const QByteArray& p) -> Step {
                            if (get16(p, 0) != 3)
                                return {};
                            const quint16 n = get16(p, 2);
                            // A block out of turn, such as a repeat after a lost acknowledgement,
                            // is acknowledged under its own number but not stored, or its bytes
                            // would appear twice. The reply is not kept for resending.
                            if (n != expect)
                                return {packet(4, n), false};
                            data->append(p.mid(4));
                            ++expect;
                            // A full packet has 4 + 512 = 516 bytes and a shorter one ends the
                            // file. 1000 bytes come as packets of 516 and 492; a file of exactly
                            // 512 bytes ends with a second packet of 4.
                            return {packet(4, n), true, p.size() < 516};
                        });
}

bool tftpPut(const QHostAddress& server, quint16 port, const QString& name, const QByteArray& data,
             QString* error, int timeoutMs, int retries)
{
    // The last block sent; 0 matches the server's acknowledgement of the request itself.
    quint16 block = 0;
    qsizetype sent = 516;
    return tftpTransfer(server, port, requestPacket(2, name), error, timeoutMs, retries,
                        [&](const QByteArray& p) -> Step {
                            // Repeated acknowledgements get no answer, as replying to each would
                            // send the following blocks twice.
                            if (get16(p, 0) != 4 || get16(p, 2) != block)
                                return {};
                            // The acknowledgement of a short packet ends the transfer. For 1024
                            // bytes, blocks 1 and 2 are full, block 3 carries no data (4 bytes in
                            // all), and its acknowledgement arrives here.
                            if (block > 0 && sent < 516)
                                return {QByteArray(), true, true};
                            // Taken before block is raised: acknowledgement 1 asks for block 2,
                            // which starts at byte 512.
                            const qint64 at = qint64(block) * 512;
                            ++block;
                            QByteArray next = packet(3, block, data.mid(at, 512));
                            sent = next.size();
                            return {next};
                        });
}

// The only place that fills in the defaults; neither powerOn nor a reset command restores them, so
// changes last as long as the object.
Board::Board()
{
    env[QStringLiteral("bootcmd")] = QStringLiteral(
        "nand read.e 0xc0200000 0x6400000 0x180000; fpga load 0 0xc0200000 0x180000; nand read.e "
        "0xc0700000 0x2400000 0x200000; bootm 0xc0700000");
    env[QStringLiteral("bootdelay")] = QStringLiteral("3");
    env[QStringLiteral("baudrate")] = QStringLiteral("115200");
    files[QStringLiteral("/autostart/chcu_config.ini")] = "[repeater]\r\nid=1\r\n";
}

// Only the output is held back: a silent board still runs and records its boot commands.
void Board::say(const QByteArray& text)
{
    if (!faults.silent && serialOut)
        serialOut(text);
}

void Board::banner()
{
    ++m_banners;
    m_atPrompt = false;
    QByteArray b = "\r\n\r\nU-Boot 2010.12 " + faults.release.toLatin1() +
                   " (Simulated board)\r\n\r\nI2C:   ready\r\nDRAM:  128 MiB\r\n";
    // The count already includes this banner: with bannersWithoutNand at 2, the first two lack the
    // line and the third has it.
    if (m_banners > faults.bannersWithoutNand)
        b += "NAND:  " + faults.nand.toLatin1() + "\r\n";
    b += "MMC:   davinci: 0\r\nNet:   Ethernet PHY: GENERIC @ 0x00\r\nHit any key to stop autoboot:  3 ";
    say(b);
}

// Restarts the banner count, which the reset command leaves running.
void Board::powerOn()
{
    m_banners = 0;
    banner();
}

void Board::serialIn(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (c != '\r' && c != '\n') {
            m_serialLine += c;
            continue;
        }
        // Only a carriage return ends a line here, so CR LF counts once. An unfinished line waits
        // in m_serialLine for the next call.
        if (c == '\n')
            continue;
        const QString line = QString::fromLatin1(m_serialLine);
        m_serialLine.clear();
        if (!m_atPrompt) {
            // Any key stops the autoboot.
            m_atPrompt = true;
            say("\r\nU-Boot > ");
            // A bare return has had its prompt already; text typed before the return goes on to
            // run as a command.
            if (line.trimmed().isEmpty())
                continue;
        }
        ubootLine(line);
    }
}

void Board::ubootLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty())
        ubootCommands << trimmed;
    say("\r\n");
    QStringList w = words(trimmed);
    const QString verb = w.value(0);
    if (verb.isEmpty()) {
        say("U-Boot > ");
        return;
    }
    if (faults.unknownCommand) {
        say("Unknown command '" + verb.toLatin1() + "' - try 'help'\r\nU-Boot > ");
        return;
    }
    // Base 0 goes by the prefix: 0x200 is 512 and 200 is 200. Text that is no number gives 0.
    auto number = [](const QString& s) { return s.toULongLong(nullptr, 0); };
    if (verb == QLatin1String("printenv")) {
        QByteArray out;
        for (auto it = env.cbegin(); it != env.cend(); ++it)
            out += it.key().toLatin1() + '=' + it.value().toLatin1() + "\r\n";
        say(out + "\r\nEnvironment size: 512/131068 bytes\r\nU-Boot > ");
    } else if (verb == QLatin1String("setenv")) {
        // The value is the rest of the line, its single quotes removed.
        const QString rest = trimmed.mid(6).trimmed();
        // Cut from the raw line, not from the split words, so inner spacing survives: setenv
        // bootcmd 'a;  b' stores a;  b under bootcmd. A name alone is stored with an empty value.
        const int gap = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
        QString value = gap < 0 ? QString() : rest.mid(gap + 1).trimmed();
        if (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')) && value.size() >= 2)
            value = value.mid(1, value.size() - 2);
        env[gap < 0 ? rest : rest.left(gap)] = value;
        say("U-Boot > ");
    } else if (verb == QLatin1String("saveenv")) {
        say("Saving Environment to NAND...\r\nErasing Nand...\r\nWriting to Nand... done\r\nU-Boot > ");
    } else if (verb == QLatin1String("reset")) {
        ++resets;
        say("resetting ...\r\n");
        banner();
    } else if (verb == QLatin1String("tftp") && w.size() >= 3) {
        // Without an earlier setenv of serverip the address is null, and the command ends in the
        // timeout answer below.
        const QHostAddress server(env.value(QStringLiteral("serverip")));
        QByteArray data;
        QString error;
        say("Using DaVinci-EMAC device\r\nTFTP from server " + server.toString().toLatin1() +
            "; our IP address is " + env.value(QStringLiteral("ipaddr")).toLatin1() + "\r\nFilename '" +
            w[2].toLatin1() + "'.\r\nLoading: ");
        if (faults.tftpTimeout || server.isNull() ||
            !tftpGet(server, tftpPort, w[2], &data, &error, 300, 3)) {
            say("T T T \r\nRetry count exceeded; starting again\r\nERROR: tftp timeout\r\nU-Boot > ");
            return;
        }
        ram[number(w[1])] = data;
        say("#################\r\ndone\r\nBytes transferred = " + QByteArray::number(data.size()) + " (" +
            QByteArray::number(data.size(), 16) + " hex)\r\nU-Boot > ");
    } else if (verb == QLatin1String("nand") && w.size() >= 4 && w[1] == QLatin1String("erase")) {
        // The optional word clean moves offset and size along by one.
        const int first = w[2] == QLatin1String("clean") ? 3 : 2;
        erased.append({number(w.value(first)), number(w.value(first + 1))});
        say("\r\nNAND erase: device 0 offset " + w.value(first).toLatin1() + ", size " +
            w.value(first + 1).toLatin1() +
            "\r\nErasing at 0x0 --  25% complete.\rErasing at 0x0 --  50% complete.\rErasing at 0x0 -- 100% "
            "complete.\r\nOK\r\nU-Boot > ");
    } else if (verb == QLatin1String("nand") && w.size() >= 5 && w[1].startsWith(QLatin1String("write"))) {
        const quint64 addr = number(w[2]);
        const quint64 offset = number(w[3]);
        const quint64 length = number(w[4]);
        // The address must be exactly the one given to tftp, as ram is not searched for ranges;
        // any other gives empty bytes. With 1000 bytes loaded, a length of 0x200 stores the first
        // 512 and a length of 0x800 stores all 1000, while the answer repeats the length asked
        // for.
        nand[offset] = ram.value(addr).left(int(length));
        say("\r\nNAND write: device 0 offset " + w[3].toLatin1() + ", size " + w[4].toLatin1() + "\r\n " +
            QByteArray::number(length) + " bytes written: OK\r\nU-Boot > ");
    } else {
        say("Unknown command '" + verb.toLatin1() + "' - try 'help'\r\nU-Boot > ");
    }
}

QString Board::prompt() const
{
    return QStringLiteral("root@board:") + m_cwd + QStringLiteral("# ");
}

// In /autostart, ./a.ini becomes /autostart/a.ini. The root is treated apart because //a.ini would
// not match the keys of files. A .. is not resolved.
QString Board::absolute(const QString& name) const
{
    QString n = name;
    if (n.startsWith(QLatin1String("./")))
        n = n.mid(2);
    if (n.startsWith(QLatin1Char('/')))
        return n;
    return (m_cwd == QLatin1String("/") ? QString() : m_cwd) + QLatin1Char('/') + n;
}

// Log-in, half-typed line and folder start afresh, while files and the recorded commands carry
// over from the session before.
QByteArray Board::shellConnect()
{
    m_login = Login;
    m_shellLine.clear();
    m_cwd = QStringLiteral("/");
    if (faults.silent)
        return {};
    // Telnet options first, then the log-in prompt, all at once.
    return QByteArray("\xff\xfd\x01\xff\xfd\x1f\xff\xfb\x01\xff\xfb\x03", 12) + "\r\nboard login: ";
}

QByteArray Board::shellIn(const QByteArray& bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Skips three bytes in all: two here and one by the loop.
        if (quint8(c) == 0xff && i + 2 < bytes.size()) {
            i += 2; // option negotiation: ignored
            continue;
        }
        if (c == '\x03') {
            m_shellLine.clear();
            if (m_login == Shell)
                out += "^C\r\n" + prompt().toLatin1();
            continue;
        }
        // Drops the line feed of a CR LF pair, which would otherwise run an empty line and print a
        // second prompt.
        if (c == '\n' && m_shellLine.isEmpty())
            continue;
        if (c != '\r' && c != '\n' && c != '\0') {
            m_shellLine += c;
            continue;
        }
        const QString line = QString::fromLatin1(m_shellLine);
        m_shellLine.clear();
        // The line is thrown away, so unlike the boot console a silent shell neither runs nor
        // records commands, and the log-in does not advance.
        if (faults.silent)
            continue;
        switch (m_login) {
        case Login:
            // Whatever name was typed is accepted; only the password is compared.
            if (faults.askPassword) {
                m_login = Password;
                out += "\r\nPassword: ";
            } else {
                m_login = Shell;
                out += "\r\n" + prompt().toLatin1();
            }
            break;
        case Password:
            if (line == faults.password) {
                m_login = Shell;
                out += "\r\n" + prompt().toLatin1();
            } else {
                m_login = Login;
                out += "\r\nLogin incorrect\r\nboard login: ";
            }
            break;
        case Shell:
            out += "\r\n" + shellLine(line) + prompt().toLatin1();
            break;
        }
    }
    return out;
}

// Returns the command's output without the prompt, which shellIn adds; success is mostly an empty
// answer. Separators and pipes have no meaning here: one line is one command.
QByteArray Board::shellLine(const QString& line)
{
    const QStringList w = words(line);
    if (w.isEmpty())
        return {};
    // Recorded before it runs, so commands that fail are listed too.
    shellCommands << line.trimmed();
    const QString verb = w[0];
    if (verb == QLatin1String("cd")) {
        const QString dir = absolute(w.value(1, QStringLiteral("/")));
        // A folder exists as a marker entry in files, its path followed by /., which mkdir adds.
        // The root and /autostart exist without one.
        if (dir != QLatin1String("/") && !files.contains(dir + QLatin1String("/.")) &&
            dir != QLatin1String("/autostart"))
            return "sh: cd: can't cd to " + w.value(1).toLatin1() + "\r\n";
        m_cwd = dir;
        return {};
    }
    if (verb == QLatin1String("mkdir")) {
        const QString dir = absolute(w.value(1));
        if (dir == QLatin1String("/autostart") || files.contains(dir + QLatin1String("/.")))
            return "mkdir: can't create directory '" + w.value(1).toLatin1() + "': File exists\r\n";
        files[dir + QLatin1String("/.")] = {};
        return {};
    }
    if (verb == QLatin1String("rm")) {
        if (!files.remove(absolute(w.value(1))))
            return "rm: can't remove '" + w.value(1).toLatin1() + "': No such file or directory\r\n";
        return {};
    }
    if (verb == QLatin1String("tftp")) {
        const bool get = w.contains(QLatin1String("-g"));
        const bool put = w.contains(QLatin1String("-pl")) || w.contains(QLatin1String("-p"));
        const QHostAddress server(w.last());
        QString name;
        // Stops before the last word, which is the server, so an option has a word after it to
        // read. tftp -g -r a.bin HOST gives a.bin, used as both the remote and the local name.
        for (int i = 1; i + 1 < w.size(); ++i)
            if (w[i] == QLatin1String("-r") || w[i] == QLatin1String("-l") || w[i] == QLatin1String("-pl"))
                name = w[i + 1];
        QString error;
        if (faults.tftpTimeout)
            return "tftp: timeout\r\n";
        if (get) {
            // Looks like success to the client; only the missing or unchanged entry in files tells
            // the difference.
            if (faults.skipFetch)
                return {};
            QByteArray data;
            if (!tftpGet(server, tftpPort, name, &data, &error, 300, 3))
                return "tftp: " + error.toLatin1() + "\r\n";
            files[absolute(name)] = data;
            return {};
        }
        if (put) {
            if (!files.contains(absolute(name)))
                return "tftp: can't open '" + name.toLatin1() + "': No such file or directory\r\n";
            if (!tftpPut(server, tftpPort, name, files.value(absolute(name)), &error, 300, 3))
                return "tftp: " + error.toLatin1() + "\r\n";
            return {};
        }
        return "BusyBox v1.13.2 multi-call binary\r\n";
    }
    if (verb == QLatin1String("mv") || verb == QLatin1String("cp")) {
        // Counted from the end, so options before the two names are passed over.
        const QString from = absolute(w.value(w.size() - 2));
        const QString to = absolute(w.last());
        if (!files.contains(from))
            return verb.toLatin1() + ": can't stat '" + w.value(w.size() - 2).toLatin1() +
                   "': No such file or directory\r\n";
        files[to] = files.value(from);
        if (verb == QLatin1String("mv"))
            files.remove(from);
        return {};
    }
    if (verb == QLatin1String("tar")) {
        const QString archive = absolute(w.last());
        if (!files.contains(archive))
            return "tar: can't open '" + w.last().toLatin1() + "': No such file or directory\r\n";
        // Nothing is unpacked: one fixed entry in the current folder receives the archive's own
        // bytes, which shows which archive was used.
        files[absolute(QStringLiteral("tools/unpacked"))] = files.value(archive);
        return "tools/\r\ntools/unpacked\r\n";
    }
    // Only the file's presence is checked; no mode is kept.
    if (verb == QLatin1String("chmod"))
        return files.contains(absolute(w.last()))
                   ? QByteArray()
                   : "chmod: " + w.last().toLatin1() + ": No such file or directory\r\n";
    // Matches the full path only, and the script must have been put into files first.
    if (verb == QLatin1String("/autostart/apprestart.sh"))
        return files.contains(verb) ? QByteArray("restarting application\r\n")
                                    : QByteArray("sh: /autostart/apprestart.sh: not found\r\n");
    return "sh: " + verb.toLatin1() + ": not found\r\n";
}

} // namespace boardsim
