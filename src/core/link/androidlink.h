#pragma once
// AndroidLink: the text-command link of the Android-based handheld over the frame's socket. A
// request is an 8-bit keyword, optionally followed by "[" fields separated by "," "]", with no
// terminator; an answer is recognised by a keyword found anywhere in what arrives within the
// time-out.

#include <QByteArray>
#include <QString>
#include <QStringList>

class BaseSock;

class AndroidLink {
public:
    // The reply buffer: at most this many bytes are read for one answer.
    static constexpr int kReplyLimit = 1024;
    static constexpr int kAnswerMs = 5000;
    static constexpr int kOpenWifiAnswerMs = 1000;
    static constexpr int kEndAnswerMs = 1000;
    // The message for a field refused by BuildRequest.
    static constexpr int kTextUnsafeField = 99190;
    static constexpr int kTextNoAnswer = 99191;
    static constexpr int kTextApnRefused = 440;

    explicit AndroidLink(BaseSock& sock) : m_sock(sock) {}

    // Every answer wait of the link is at most this long (0: as each command asks). The radio's
    // waits are seconds long; tests and a caller that knows its radio answers fast shorten them.
    static void SetAnswerWaitLimit(int ms);
    static int AnswerWaitLimit();

    // A field the radio would read as the end of a field or of the list.
    static bool IsSafeField(const QString& field);
    // The request in the program's 8-bit code page. False, with nothing built, when a field is not
    // safe (see IsSafeField): such a field would change the command.
    static bool BuildRequest(const char* keyword, const QStringList& fields, QByteArray* request,
                             bool withBrackets = true);
    static QByteArray BareRequest(const char* keyword) { return QByteArray(keyword); }

    // Sends the request and reads its answer as one exchange, so the heartbeat cannot slip in
    // between. The answer holds what arrived (empty on a time-out). Returns the bytes sent, negative
    // when nothing could be sent (no connection), -2 when the receive failed or the radio closed
    // the connection.
    static constexpr int kSendFailed = -1;
    static constexpr int kReceiveFailed = -2;
    int Exchange(const QByteArray& request, int timeoutMs, QByteArray* answer);
    // Reads one answer; 0 for a time-out, negative on a receive error or when the radio closed the
    // connection. A heartbeat answer that comes in meanwhile is dropped and the wait goes on for
    // the time that is left.
    int Receive(int timeoutMs, QByteArray* answer);

    // The answer keyword is looked for as a text: up to the first NUL.
    static bool Contains(const QByteArray& answer, const char* keyword);
    // The lines after the keyword (each ended by a line feed; a CR before it is dropped; a last line
    // without one counts too). Empty when the keyword is missing.
    static QStringList ListAfter(const QByteArray& answer, const char* keyword);

    // Wi-Fi command results: the answer's keyword decides (success wins when both are there).
    enum class Outcome { SendFailed, NoAnswer, Success, Failure };
    Outcome Command(const QByteArray& request, int timeoutMs = kAnswerMs);
    // The answer to CMD_ADD_APN: 0 when the radio took the entry (its own answer keyword or the
    // success answer), else the text to show: kTextApnRefused for an operation failure,
    // kTextNoAnswer for no answer or one this link does not know.
    static int AddApnAnswerText(const QByteArray& answer);

    BaseSock& Sock() { return m_sock; }

private:
    BaseSock& m_sock;
};
