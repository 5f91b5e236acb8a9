#pragma once
// RepeaterTestLink: runs the repeater test dialog's exchanges on a worker thread. Each exchange
// (a line and the receives of its answer) holds the link's exchange lock, so the heartbeat never
// reads answer bytes; results go back by queued signals. Move it to a thread and call its slots
// with queued invocations.

#include <QByteArray>
#include <QObject>
#include <atomic>
#include <memory>
#include <string>

class BaseSock;
class RepeaterLineIo;

class RepeaterTestLink : public QObject {
    Q_OBJECT
public:
    explicit RepeaterTestLink(BaseSock& sock);
    ~RepeaterTestLink() override;

    // From any thread: queries, checks and receives still queued do nothing; lines still go.
    void RequestStop() { m_stopping = true; }
    void Resume() { m_stopping = false; }

public Q_SLOTS:
    void Send(const QByteArray& line);
    void Query(int item);
    // The tuning start: every item query in order, then TuningRead.
    void ReadTuning();
    void Check(int index);
    // One receive of the BER poll (128 bytes, 100 ms) or of the measurement reports (1024, 1000).
    void PollBer();
    void ReadReports();
    // Input waiting on the link is dropped.
    void Drain();
    void Pause(int ms);

Q_SIGNALS:
    // Every line sent and every block received, for the log.
    void Logged(const QByteArray& text, bool received);
    void LinkDown();
    void Sent(const QByteArray& line, int result);
    // The text after the answer prefix.
    void Answered(int item, const QByteArray& text);
    void Unanswered(int item);
    void TuningStep(int done);
    void TuningRead();
    void Checked(int index, const QByteArray& text);
    void CheckFailed(int index);
    void BerReceived(const QByteArray& block);
    void ReportsReceived(const QByteArray& block);
    // A receive of the timer's poll failed: the timer stops.
    void PollFailed(bool ber);

private:
    bool linkUp();
    int sendLine(const std::string& line);
    int receive(char* buffer, int size, int timeoutMs);
    bool queryItem(int item);
    void poll(bool ber);

    BaseSock& m_sock;
    std::unique_ptr<RepeaterLineIo> m_io;
    std::atomic<bool> m_stopping{false};
};
