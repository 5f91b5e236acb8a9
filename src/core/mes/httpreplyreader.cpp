/*
 * Turns bytes that arrive in pieces of any size into one HTTP answer. Each Feed appends to m_in
 * and repeats parseStep until a step needs more bytes or the answer is finished; what a step
 * leaves unread waits in m_in. The head is read line by line, and the empty line after it fixes
 * the framing, which decides how later bytes reach the body. The owner checks Finished after
 * feeding and calls Closed when the connection ends, because a body without a length is complete
 * only then.
 */
#include "core/mes/httpreplyreader.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// A status line and its header lines larger than this are no answer of the server's.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

} // namespace

void HttpReplyReader::Feed(const QByteArray& bytes)
{
    m_in += bytes;
    // Finished is asked before every step, as a step may return true although adding to the body
    // has just failed.
    while (!Finished() && parseStep()) {
    }
}

void HttpReplyReader::Closed()
{
    // A close after the last byte is normal and must not turn a finished answer into a cut one.
    if (Finished())
        return;
    if (!m_headDone)
        fail(HttpFailure::NotHttp, m_status || !m_in.isEmpty()
                                       ? QStringLiteral("the answer ended within its status line or headers")
                                       : QStringLiteral("the connection closed without an answer"));
    else if (m_framing == Framing::UntilClose)
        m_done = true;
    else
        fail(HttpFailure::Cut, QStringLiteral("the connection closed before the end of the answer"));
}

void HttpReplyReader::fail(HttpFailure failure, const QString& why)
{
    m_failure = failure;
    m_error = why;
}

// The next line without its CR LF (a bare LF ends a line too); false until a whole one came.
bool HttpReplyReader::takeLine(QByteArray* line)
{
    const qsizetype end = m_in.indexOf('\n');
    if (end < 0)
        return false;
    *line = m_in.left(end);
    // "Age: 1\r\nDa" gives "Age: 1" and leaves "Da" for the next call.
    if (line->endsWith('\r'))
        line->chop(1);
    m_in.remove(0, end + 1);
    return true;
}

void HttpReplyReader::tooLarge()
{
    fail(HttpFailure::TooLarge, QStringLiteral("the server's reply is larger than %1 bytes").arg(m_cap));
}

void HttpReplyReader::addBody(const QByteArray& bytes)
{
    // Checked before appending, so m_body never grows past m_cap; a body of exactly m_cap bytes
    // still passes.
    if (m_body.size() + bytes.size() > m_cap)
        tooLarge();
    else
        m_body += bytes;
}

bool HttpReplyReader::moveBody()
{
    // m_in may hold more than this piece: with 5 bytes awaited and 8 there, 5 move and 3 stay for
    // the next step.
    const qint64 n = std::min<qint64>(m_left, m_in.size());
    addBody(m_in.left(n));
    m_in.remove(0, n);
    m_left -= n;
    return m_left == 0;
}

bool HttpReplyReader::parseStep()
{
    if (!m_headDone)
        return parseHead();
    switch (m_framing) {
    case Framing::UntilClose:
        addBody(std::exchange(m_in, {}));
        return false;
    case Framing::Length:
        // False in both cases: either all of m_in was used up or the body is complete, and bytes
        // behind it stay unread.
        m_done = moveBody() && m_failure == HttpFailure::None;
        return false;
    case Framing::Chunked:
        return parseChunk();
    }
    return false;
}

bool HttpReplyReader::parseHead()
{
    // What does not begin as a status line is no HTTP answer, however it goes on.
    static const QByteArray http = "HTTP/";
    // Compares only as many bytes as have come: "HT" may still become a status line, while "SSH-"
    // fails at once without waiting for a line end.
    const qsizetype begin = std::min(m_in.size(), http.size());
    if (!m_status && m_in.left(begin) != http.left(begin)) {
        fail(HttpFailure::NotHttp, QStringLiteral("the answer has no status line"));
        return false;
    }
    QByteArray line;
    if (!takeLine(&line)) {
        // The unfinished line counts too, or a server that never sends a line feed could grow m_in
        // without limit.
        if (m_headBytes + m_in.size() > kMaxHeadBytes)
            fail(HttpFailure::NotHttp, QStringLiteral("the answer's status line and headers are too long"));
        return false;
    }
    m_headBytes += line.size() + 2;
    if (m_headBytes > kMaxHeadBytes) {
        fail(HttpFailure::NotHttp, QStringLiteral("the answer's status line and headers are too long"));
        return false;
    }
    if (!m_status) {
        static const QRegularExpression statusLine(QStringLiteral("^HTTP/\\d\\.\\d (\\d{3})(?: .*)?$"));
        const QRegularExpressionMatch match = statusLine.match(QString::fromLatin1(line));
        if (!match.hasMatch()) {
            fail(HttpFailure::NotHttp, QStringLiteral("the answer has no status line"));
            return false;
        }
        m_status = match.captured(1).toInt();
        return true;
    }
    if (!line.isEmpty())
        return parseHeader(line);
    // The empty line ended a head. After "100 Continue" the status goes back to 0, so the next
    // line is read as a status line again. 101 is kept out, as no second answer follows it, and
    // ends below as a failed status.
    if (m_status >= 100 && m_status < 200 && m_status != 101) {
        // An interim answer: the real one follows.
        m_status = 0;
        m_headBytes = 0;
        m_length = -1;
        m_chunked = false;
        return true;
    }
    m_headDone = true;
    // 204 is a success that never has a body; waiting for one would last until the connection
    // closes.
    if (m_status < 200 || m_status >= 300 || m_status == 204 || m_status == 304) {
        // A failed answer's body is not used: its status says what failed.
        m_done = true;
        return false;
    }
    // Chunked framing wins over a Content-Length sent beside it, as HTTP/1.1 demands.
    if (m_chunked) {
        m_framing = Framing::Chunked;
        return true;
    }
    if (m_length < 0) {
        m_framing = Framing::UntilClose;
        return true;
    }
    // Refused on the declared length alone, before any of the body is stored.
    if (m_length > m_cap) {
        tooLarge();
        return false;
    }
    m_framing = Framing::Length;
    m_left = m_length;
    m_done = m_left == 0;
    return !m_done;
}

bool HttpReplyReader::parseHeader(const QByteArray& line)
{
    const qsizetype colon = line.indexOf(':');
    // Refuses a line without a colon (-1) and one with an empty name (0).
    if (colon <= 0) {
        fail(HttpFailure::NotHttp, QStringLiteral("the answer has a header line without a name"));
        return false;
    }
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "transfer-encoding") {
        m_chunked = value.toLower().endsWith("chunked");
    } else if (name == "content-length") {
        bool ok = false;
        const qint64 length = value.toLongLong(&ok);
        // A repeated Content-Length is accepted only with the same value; two different ones leave
        // the end of the body unknown.
        if (!ok || length < 0 || (m_length >= 0 && m_length != length)) {
            fail(HttpFailure::NotHttp, QStringLiteral("the answer's Content-Length is not valid"));
            return false;
        }
        m_length = length;
    }
    return true;
}

// Goes from Size to Data to DataEnd and back to Size until a zero size leads to Trailer. For
// "5\r\nhello\r\n0\r\n\r\n" it reads 5, moves "hello", takes the empty rest of that line, reads 0
// and finishes on the empty line.
bool HttpReplyReader::parseChunk()
{
    QByteArray line;
    switch (m_chunk) {
    case Chunk::Size: {
        if (!takeLine(&line)) {
            if (m_in.size() > 1024)
                fail(HttpFailure::Cut, QStringLiteral("the answer's chunk size is not valid"));
            return false;
        }
        // Anything after a semicolon is a chunk extension and is dropped: "1A;x=1" is a size of
        // 26.
        const qsizetype semicolon = line.indexOf(';');
        bool ok = false;
        const qint64 size = (semicolon < 0 ? line : line.left(semicolon)).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0) {
            fail(HttpFailure::Cut, QStringLiteral("the answer's chunk size is not valid"));
            return false;
        }
        // Written as a subtraction because adding a huge size to the body's length could overflow.
        if (size > m_cap - m_body.size()) {
            tooLarge();
            return false;
        }
        m_left = size;
        m_chunk = size == 0 ? Chunk::Trailer : Chunk::Data;
        return true;
    }
    case Chunk::Data:
        if (!moveBody())
            return false;
        m_chunk = Chunk::DataEnd;
        return true;
    case Chunk::DataEnd:
        if (!takeLine(&line))
            return false;
        if (!line.isEmpty()) {
            fail(HttpFailure::Cut, QStringLiteral("the answer's chunk does not end where its size says"));
            return false;
        }
        m_chunk = Chunk::Size;
        return true;
    case Chunk::Trailer:
        if (!takeLine(&line))
            return false;
        // Trailer lines are read and ignored; the empty line ends the answer.
        m_done = line.isEmpty();
        return !m_done;
    }
    return false;
}
