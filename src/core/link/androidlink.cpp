// The text-command link of the Android-based handheld.
#include "core/link/androidlink.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/link/basesock.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// What the heartbeat's peer says back; never an answer of this link.
bool isHeartbeatAnswer(const QByteArray& chunk)
{
    // A chunk that also holds "CMD_" is kept, because a command's answer can arrive in the same
    // read as the heartbeat's.
    return chunk.contains("HEARTBEAT") && !chunk.contains("CMD_");
}

// Cuts at the first NUL, so "OK\0CMD_X" is searched as "OK" and bytes behind the terminator cannot
// match a keyword.
QByteArray asText(const QByteArray& answer)
{
    const int end = answer.indexOf('\0');
    return end < 0 ? answer : answer.left(end);
}

// One limit for all links of the process; atomic because it is read and set without a lock.
std::atomic<int> g_answerWaitLimit{0};

int limited(int timeoutMs)
{
    // With a limit of 200, a wait of 5000 becomes 200 and one of 100 stays 100.
    const int limit = g_answerWaitLimit.load();
    return limit > 0 ? std::min(timeoutMs, limit) : timeoutMs;
}

} // namespace

void AndroidLink::SetAnswerWaitLimit(int ms)
{
    g_answerWaitLimit = std::max(0, ms);
}

int AndroidLink::AnswerWaitLimit()
{
    return g_answerWaitLimit.load();
}

bool AndroidLink::IsSafeField(const QString& field)
{
    return !field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char(']'));
}

bool AndroidLink::BuildRequest(const char* keyword, const QStringList& fields, QByteArray* request,
                               bool withBrackets)
{
    // Every field is checked before anything is built, so a refusal leaves *request untouched.
    for (const QString& field : fields)
        if (!IsSafeField(field))
            return false;
    QByteArray text(keyword);
    if (withBrackets) {
        text += '[';
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // Fields "a" and "b" give keyword[a,b]; an empty list still gives the brackets,
            // keyword[].
            if (i > 0)
                text += ',';
            text += theUf.WideToAnsi(fields[i]);
        }
        text += ']';
    }
    *request = text;
    return true;
}

int AndroidLink::Exchange(const QByteArray& request, int timeoutMs, QByteArray* answer)
{
    answer->clear();
    // The lock is recursive, so Send and Receive can take it again on this thread.
    std::lock_guard lock(m_sock.ExchangeLock());
    const int sent = m_sock.Send(request.constData(), int(request.size()));
    if (sent <= 0)
        return kSendFailed;
    // A time-out is no failure here: Receive gives 0 and the caller gets the sent count with an
    // empty answer.
    return Receive(timeoutMs, answer) < 0 ? kReceiveFailed : sent;
}

int AndroidLink::Receive(int timeoutMs, QByteArray* answer)
{
    answer->clear();
    std::lock_guard lock(m_sock.ExchangeLock());
    timeoutMs = limited(timeoutMs);
    QElapsedTimer timer;
    timer.start();
    char buffer[kReplyLimit + 4];
    for (;;) {
        // The time left is worked out anew on each pass, so a dropped heartbeat does not restart
        // the wait: one at 1200 of 5000 ms leaves 3800.
        const int left = std::max(0, timeoutMs - int(timer.elapsed()));
        std::memset(buffer, 0, sizeof buffer);
        const int n = m_sock.Recv(buffer, kReplyLimit, left);
        // A closed connection answers nothing more: waiting on it would only repeat the question.
        if (n == 0 && m_sock.PeerClosed())
            return -1;
        if (n <= 0)
            return n;
        QByteArray chunk(buffer, n);
        if (isHeartbeatAnswer(chunk)) {
            if (timer.elapsed() < timeoutMs)
                continue;
            return 0;
        }
        *answer = chunk;
        return n;
    }
}

bool AndroidLink::Contains(const QByteArray& answer, const char* keyword)
{
    // An unfilled keyword buffer would match every answer.
    return keyword && *keyword && asText(answer).contains(keyword);
}

QStringList AndroidLink::ListAfter(const QByteArray& answer, const char* keyword)
{
    if (!Contains(answer, keyword))
        return {};
    const QByteArray text = asText(answer);
    // The list starts right behind the first occurrence of the keyword: "KEY\r\nA\r\n\r\nB" gives
    // "A" and "B", as empty lines are skipped.
    const QByteArray rest = text.mid(text.indexOf(keyword) + qsizetype(std::strlen(keyword)));
    QStringList lines;
    for (QByteArray line : rest.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines << theUf.AnsiToWide(line);
    }
    return lines;
}

int AndroidLink::AddApnAnswerText(const QByteArray& answer)
{
    if (Contains(answer, g_szCmdAddApnResp) || Contains(answer, g_szCmdOperationSuccess))
        return 0;
    if (Contains(answer, g_szCmdOperationFailure))
        return kTextApnRefused;
    return kTextNoAnswer;
}

AndroidLink::Outcome AndroidLink::Command(const QByteArray& request, int timeoutMs)
{
    QByteArray answer;
    const int sent = Exchange(request, timeoutMs, &answer);
    if (sent == kSendFailed)
        return Outcome::SendFailed;
    // A failed receive gets here with an empty answer, matches neither keyword and ends as
    // NoAnswer.
    if (Contains(answer, g_szCmdOperationSuccess))
        return Outcome::Success;
    if (Contains(answer, g_szCmdOperationFailure))
        return Outcome::Failure;
    return Outcome::NoAnswer;
}
