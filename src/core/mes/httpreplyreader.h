#pragma once
// HttpReplyReader: the bytes a server sends back on one connection, read as one HTTP/1.1 answer:
// its status line, its headers and its body, framed by its length, by chunks or by the end of the
// connection. A failed status ends the answer at its headers; a body larger than the cap fails.

#include "core/mes/httpclient.h"

#include <QByteArray>
#include <QString>

class HttpReplyReader {
public:
    explicit HttpReplyReader(qint64 maxBodyBytes) : m_cap(maxBodyBytes) {}

    void Feed(const QByteArray& bytes);
    // The server closed the connection: a body without a length ends here, any other answer is cut.
    void Closed();

    bool Finished() const { return m_done || m_failure != HttpFailure::None; }
    // 0 until a status line and its headers came whole.
    int Status() const { return m_headDone ? m_status : 0; }
    HttpFailure Failure() const { return m_failure; }
    const QString& Error() const { return m_error; }
    QByteArray TakeBody() { return std::move(m_body); }

private:
    enum class Framing { Length, Chunked, UntilClose };
    enum class Chunk { Size, Data, DataEnd, Trailer };

    void fail(HttpFailure failure, const QString& why);
    bool takeLine(QByteArray* line);
    void tooLarge();
    void addBody(const QByteArray& bytes);
    // Moves what has come of the m_left body bytes awaited into the body; true once all came.
    bool moveBody();
    // One step of parsing; false when it needs more bytes or the answer is finished.
    bool parseStep();
    bool parseHead();
    bool parseHeader(const QByteArray& line);
    bool parseChunk();

    const qint64 m_cap;
    QByteArray m_in;
    qsizetype m_headBytes = 0;
    int m_status = 0;
    qint64 m_length = -1;
    bool m_chunked = false;
    bool m_headDone = false;
    Framing m_framing = Framing::UntilClose;
    Chunk m_chunk = Chunk::Size;
    qint64 m_left = 0;
    QByteArray m_body;
    bool m_done = false;
    HttpFailure m_failure = HttpFailure::None;
    QString m_error;
};
