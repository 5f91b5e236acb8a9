#pragma once
// Runs one installation sequence against a board console: ticks the step machine from a timer,
// types its commands (one after another, with their pauses), tells the TFTP server which file the
// board may fetch now and whether an upload is welcome, and passes everything else on as signals,
// in the order the machine gave them: the end of a sequence is reported only once every command
// before it went to the console.

#include "core/loader/installsequence.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <deque>
#include <mutex>

namespace olvy {

class TftpServer;

// A board console: the serial line or the telnet shell.
class LoaderConsole : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Ready to take commands (the serial line open, the shell logged in).
    virtual bool isReady() const = 0;
    virtual void send(const QByteArray& bytes) = 0;
    // Closes the console; what was sent before goes out first.
    virtual void stop() = 0;
Q_SIGNALS:
    void received(const QByteArray& bytes);
    // The console was lost (failed connection or log-in, a closed line).
    void failed(const QString& reason);
};

class LoaderRunner : public QObject {
    Q_OBJECT
public:
    explicit LoaderRunner(TftpServer* server, QObject* parent = nullptr);
    ~LoaderRunner() override;

    // Full paths of the image table; the TFTP server sends only the current step's file.
    void setImagePaths(const std::array<QString, kImageCount>& paths);
    // Where an upload from the board is stored.
    void setUploadPath(const QString& path);
    void setIntervalScale(double scale) { m_scale = scale; }

    // Starts a sequence on the console (not owned); the failure of the start, if any, comes as
    // the failed signal. Start the console after this, so that its failure is heard.
    bool start(InstallSequence::Kind kind, const LoaderJob& job, LoaderConsole* console);
    // The failure for the first file the sequence would send that cannot go to the board (of the
    // image paths set); empty when every file can. start refuses the same files, but an owner
    // asks first when opening the console touches the board.
    std::vector<LoaderCommand> refusedImage(InstallSequence::Kind kind, const LoaderJob& job) const;
    void cancel();
    bool running() const { return m_sequence.running(); }
    const InstallSequence& sequence() const { return m_sequence; }

Q_SIGNALS:
    void progress(int value, int range);
    void status(const QString& text, int value, int range);
    void statusValue(int value);
    void macFromBoard(const QString& mac);
    void failed(const QString& text, int textId);
    void finished(int textId);
    void configFetched(const QString& path);
    void configCheckFailed();
    void stopped();

private:
    void onTick();
    void execute(const std::vector<LoaderCommand>& commands);
    void pump();
    void perform(const LoaderCommand& c);
    void publishServedFile();
    void end();
    // No more ticks, queued commands or console signals for the run that was going.
    void detach();
    QString resolveRead(const QString& name, const QHostAddress& from);
    QString resolveWrite(const QString& name, const QHostAddress& from);

    TftpServer* m_server;
    InstallSequence m_sequence;
    QPointer<LoaderConsole> m_console;
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_scale = 1.0;
    std::deque<LoaderCommand> m_queue; // commands not yet carried out
    bool m_pumping = false;
    std::array<QString, kImageCount> m_paths;

    // Shared with the server thread.
    std::mutex m_mutex;
    QString m_servedName;
    QString m_servedPath;
    bool m_uploadOpen = false;
    QHostAddress m_board;
    QString m_uploadPath;
};

} // namespace olvy
