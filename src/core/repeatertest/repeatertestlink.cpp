// The repeater test dialog's exchanges, on its worker thread.
#include "core/repeatertest/repeatertestlink.h"

#include "core/link/basesock.h"
#include "core/repeatertest/repeatertestcmds.h"

#include <QThread>
#include <mutex>

// Runs a test dialog's line exchanges over a socket and reports the outcomes as signals. Sending,
// querying, checking and polling go through sendLine and receive, which test the link first and
// log the traffic. Queries and checks hold the exchange lock from the line to the last receive,
// and SockLineIo takes the same lock again inside, so it has to be one that a thread can lock
// twice. A stop request is seen between steps; it does not cut short a receive that is already
// waiting.
RepeaterTestLink::RepeaterTestLink(BaseSock& sock) : m_sock(sock), m_io(std::make_unique<SockLineIo>(sock)) {}

RepeaterTestLink::~RepeaterTestLink() = default;

bool RepeaterTestLink::linkUp()
{
    if (m_io->Connected())
        return true;
    Q_EMIT LinkDown();
    return false;
}

// Gives 0 when the link is down beforehand, else the result of the send; exchanges that wait for
// an answer treat anything under 1 as failed.
int RepeaterTestLink::sendLine(const std::string& line)
{
    if (!linkUp())
        return 0;
    const QByteArray bytes = QByteArray::fromStdString(line);
    Q_EMIT Logged(bytes, false);
    const int result = m_io->SendLine(line);
    if (result < 0 && !m_io->Connected())
        Q_EMIT LinkDown();
    return result;
}

// Gives -1 for a failed receive or a lost link. A 0 means that nothing came while the link is
// still up, so callers may try again.
int RepeaterTestLink::receive(char* buffer, int size, int timeoutMs)
{
    if (!linkUp())
        return -1;
    const int got = m_io->Receive(buffer, size, timeoutMs);
    if (got > 0)
        Q_EMIT Logged(QByteArray(buffer, got), true);
    else if (got < 0 || !m_io->Connected())
        return -1;
    return got;
}

void RepeaterTestLink::Send(const QByteArray& line)
{
    const int result = sendLine(line.toStdString());
    Q_EMIT Sent(line, result);
}

bool RepeaterTestLink::queryItem(int item)
{
    const char* keyword = RepeaterItemKeyword(item);
    if (!keyword || !linkUp())
        return false;
    std::lock_guard lock(m_sock.ExchangeLock());
    if (sendLine(RepeaterTest::Query(keyword)) < 1)
        return false;
    for (int attempt = 0; attempt < 3 && !m_stopping; ++attempt) {
        char buffer[1024];
        const int got = receive(buffer, int(sizeof buffer), 800);
        if (got < 0)
            return false;
        const std::string_view block(buffer, size_t(got));
        const size_t at = RepeaterTest::FindAnswer(block, keyword);
        // Each block is searched by itself, unlike in Check, which joins them. A block without the
        // answer uses up one of the three attempts.
        if (at == std::string_view::npos)
            continue;
        Q_EMIT Answered(item, QByteArray(buffer + at, qsizetype(size_t(got) - at)));
        return true;
    }
    return false;
}

void RepeaterTestLink::Query(int item)
{
    if (m_stopping || !queryItem(item))
        Q_EMIT Unanswered(item);
}

void RepeaterTestLink::ReadTuning()
{
    int done = 0;
    for (int item : RepeaterTest::kTuningQueries) {
        // A stop leaves without TuningRead, so that signal means the whole list was gone through,
        // answered or not.
        if (m_stopping)
            return;
        if (!queryItem(item))
            Q_EMIT Unanswered(item);
        Q_EMIT TuningStep(++done);
    }
    Q_EMIT TuningRead();
}

void RepeaterTestLink::Check(int index)
{
    if (index < 0 || index > 64 || m_stopping)
        return;
    std::lock_guard lock(m_sock.ExchangeLock());
    if (sendLine(RepeaterTest::Check(index)) < 1) {
        Q_EMIT CheckFailed(index);
        return;
    }
    QByteArray block;
    for (int attempt = 0; attempt < 3 && !m_stopping; ++attempt) {
        char buffer[1024];
        // Blocks are joined until the prefix shows, so one split across two receives is still
        // found. The size asked for shrinks to keep the sum within 1023 bytes: with 1000
        // collected, at most 23 more.
        const int got = receive(buffer, int(std::min<qsizetype>(1023 - block.size(), sizeof buffer)), 1000);
        if (got < 0)
            break;
        if (got == 0)
            continue;
        block.append(buffer, got);
        const qsizetype at = block.indexOf(REPEATER_ANSWER_PREFIX);
        if (at >= 0) {
            // sizeof counts the prefix's closing null, hence the minus 1.
            Q_EMIT Checked(index, block.mid(at + qsizetype(sizeof REPEATER_ANSWER_PREFIX) - 1));
            return;
        }
        if (block.size() >= 1023)
            break;
    }
    Q_EMIT CheckFailed(index);
}

void RepeaterTestLink::poll(bool ber)
{
    if (m_stopping)
        return;
    char buffer[1024];
    std::lock_guard lock(m_sock.ExchangeLock());
    // A timeout gives 0, which goes out as an empty block and not as PollFailed.
    const int got = receive(buffer, ber ? 128 : int(sizeof buffer), ber ? 100 : 1000);
    if (got < 0)
        Q_EMIT PollFailed(ber);
    else if (ber)
        Q_EMIT BerReceived(QByteArray(buffer, got));
    else
        Q_EMIT ReportsReceived(QByteArray(buffer, got));
}

void RepeaterTestLink::PollBer()
{
    poll(true);
}

void RepeaterTestLink::ReadReports()
{
    poll(false);
}

void RepeaterTestLink::Drain()
{
    std::lock_guard lock(m_sock.ExchangeLock());
    m_sock.DrainInput();
}

void RepeaterTestLink::Pause(int ms)
{
    QThread::msleep(ulong(ms));
}
