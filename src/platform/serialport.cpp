/*
 * Runs a terminal line with one background thread that waits in poll on two descriptors, the line
 * and an eventfd. open() sets the line up and starts the thread; send() appends to the queue and
 * writes the eventfd, so the thread wakes and does the writing; received bytes and errors leave as
 * signals emitted from that thread. close() sets the stop flag, wakes the thread, joins it and
 * only then closes the descriptors. The mutex guards the queue and the stop flag; the descriptors
 * go without, as they change only while no thread runs.
 */
#include "platform/serialport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// B0 marks a speed that is not offered; open() has to turn it away, since B0 set on a terminal
// means hang up.
speed_t speedFor(int baud)
{
    switch (baud) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 921600:
        return B921600;
    default:
        return B0;
    }
}

QString sysError(const char* call)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(call), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

SerialPort::SerialPort(QObject* parent) : QObject(parent) {}

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::open(const QString& path, int baud)
{
    // Ends the thread of an earlier open first: assigning to a std::thread that is still joinable
    // terminates the program.
    close();
    m_error.clear();
    const speed_t speed = speedFor(baud);
    if (speed == B0) {
        m_error = QStringLiteral("unsupported speed %1").arg(baud);
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from waiting for a carrier, and later lets reads and writes on the
    // line return EAGAIN instead of stalling the thread.
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = sysError("open");
        return false;
    }
    auto fail = [&](const char* call) {
        m_error = sysError(call);
        ::close(fd);
        return false;
    };
    if (!::isatty(fd))
        return fail("isatty");
    if (::ioctl(fd, TIOCEXCL) != 0)
        return fail("TIOCEXCL");
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return fail("tcgetattr");
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return fail("cfsetspeed");
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return fail("tcsetattr");
    const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0)
        return fail("eventfd");
    // Stored only once every step has succeeded, so a failed open leaves m_fd at -1 and the port
    // counts as closed.
    m_fd = fd;
    m_wakeFd = wake;
    m_path = path;
    {
        std::lock_guard lock(m_mutex);
        // Cleared before the thread starts, which would otherwise see the stop of the last close()
        // and end at once.
        m_stop = false;
        m_queue.clear();
    }
    m_thread = std::thread([this] { run(); });
    return true;
}

void SerialPort::close()
{
    // Lets close() be called again on a closed port. It must not run on the reader thread, which
    // would then join itself.
    if (m_fd < 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_fd);
    ::close(m_wakeFd);
    m_fd = -1;
    m_wakeFd = -1;
    std::lock_guard lock(m_mutex);
    m_queue.clear();
}

void SerialPort::send(const QByteArray& text)
{
    if (m_fd < 0 || text.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(text);
    }
    wake();
}

void SerialPort::wake()
{
    const uint64_t one = 1;
    if (::write(m_wakeFd, &one, sizeof one) < 0 && errno != EAGAIN)
        return;
}

// Writes what the line takes now; false on a write error. Partly written texts stay at the front.
bool SerialPort::writeQueued()
{
    std::lock_guard lock(m_mutex);
    while (!m_queue.empty()) {
        QByteArray& front = m_queue.front();
        const ssize_t n = ::write(m_fd, front.constData(), size_t(front.size()));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return true;
            return false;
        }
        // If the line takes 4 bytes of 10, the other 6 wait at the front for the next POLLOUT.
        if (n < front.size()) {
            front.remove(0, int(n));
            return true;
        }
        m_queue.pop_front();
    }
    return true;
}

// Writes what is still queued, waiting for the line for at most kFlushMs.
void SerialPort::flushQueued()
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (!writeQueued())
            return;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return;
        }
        // The limit covers the whole flush, not each wait: after 300 ms at most 700 are left.
        const qint64 left = kFlushMs - timer.elapsed();
        if (left <= 0)
            return;
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, int(left)) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return;
    }
}

void SerialPort::run()
{
    char buffer[kReadBlock];
    QElapsedTimer hangUpSince;
    for (;;) {
        bool pending;
        bool stop;
        {
            std::lock_guard lock(m_mutex);
            // A text queued after this look is not missed: send() also writes the eventfd, so the
            // poll below returns and the next round finds it.
            stop = m_stop;
            pending = !m_queue.empty();
        }
        if (stop) {
            flushQueued();
            return;
        }
        // POLLOUT is asked for only with something queued, since an idle line is usually writable
        // and the poll would spin.
        pollfd fds[2] = {{m_fd, short(POLLIN | (pending ? POLLOUT : 0)), 0}, {m_wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            Q_EMIT errorReported(sysError("poll"));
            return;
        }
        if (fds[1].revents & POLLIN) {
            // Reading sets the counter back to zero; left unread, it would make the next poll
            // return at once.
            uint64_t count;
            if (::read(m_wakeFd, &count, sizeof count) < 0) {
                // Nothing to do: the counter was already drained.
            }
        }
        bool hungUp = false;
        // Input goes before the hang-up flags, so bytes still buffered when the line drops are
        // delivered.
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0)
                Q_EMIT dataReceived(QByteArray(buffer, int(n)));
            else if (n == 0)
                hungUp = true; // end of file on a terminal: the line was hung up
            else if (errno != EAGAIN && errno != EINTR) {
                Q_EMIT errorReported(sysError("read"));
                return;
            }
        } else if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            if (fds[0].revents & POLLNVAL) {
                Q_EMIT errorReported(QStringLiteral("serial line closed"));
                return;
            }
            hungUp = true;
        }
        // A hang-up (an adapter pulled, a pty whose other end closed) that lasts is reported at
        // once, not at the caller's time-out; a passing one is waited out.
        if (hungUp) {
            // The first sign starts the clock and later rounds compare it with kHangUpMs; the 20
            // ms pause is there because poll returns at once while a hang-up lasts.
            if (!hangUpSince.isValid())
                hangUpSince.start();
            else if (hangUpSince.elapsed() >= kHangUpMs) {
                Q_EMIT errorReported(QStringLiteral("serial line hung up (cable or adapter removed?)"));
                return;
            }
            ::usleep(20000);
        } else {
            hangUpSince.invalidate();
        }
        if (pending || (fds[0].revents & POLLOUT)) {
            if (!writeQueued())
                Q_EMIT errorReported(sysError("write"));
        }
    }
}

QStringList SerialPort::availablePorts()
{
    QStringList ports;
    const QDir dev(QStringLiteral("/dev"));
    // QDir::System is needed, as device nodes are not regular files.
    const QStringList names =
        dev.entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                      QDir::System | QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // Legacy ttyS nodes exist for every possible port; only those with a device behind them count.
        if (name.startsWith(QLatin1String("ttyS")) &&
            !QFile::exists(QStringLiteral("/sys/class/tty/%1/device/driver").arg(name)))
            continue;
        ports << dev.filePath(name);
    }
    return ports;
}

} // namespace platform
