/*
 * Moves a run on from two sides: the timer asks the step machine for commands, and console bytes
 * and finished transfers are fed to it in between. Commands pass through execute into m_queue, and
 * pump carries them out; no new tick is taken while one waits. The TFTP server calls the resolvers
 * from its own thread, so they read only the fields under m_mutex, which publishServedFile
 * refreshes from the sequence.
 */
#include "core/loader/loaderrunner.h"

#include "core/loader/tftpserver.h"

#include <QFile>
#include <QFileInfo>

namespace olvy {

LoaderRunner::LoaderRunner(TftpServer* server, QObject* parent) : QObject(parent), m_server(server)
{
    connect(&m_timer, &QTimer::timeout, this, &LoaderRunner::onTick);
    m_server->setReadResolver([this](const QString& n, const QHostAddress& a) { return resolveRead(n, a); });
    m_server->setWriteResolver(
        [this](const QString& n, const QHostAddress& a) { return resolveWrite(n, a); });
    // With this as context the lambda runs in the runner's thread, although the server emits from
    // its own, so m_sequence needs no lock.
    connect(m_server, &TftpServer::transferFinished, this,
            [this](const QString&, const QString& path, bool ok, qint64, bool upload, const QHostAddress&) {
                if (!ok)
                    return;
                if (upload) {
                    std::lock_guard lock(m_mutex);
                    if (path == m_uploadPath)
                        m_sequence.markUploaded();
                    return;
                }
                // The loop goes on after a match: two images with the same path are both marked as
                // sent.
                for (int i = 0; i < kImageCount; ++i)
                    if (!m_paths[size_t(i)].isEmpty() && m_paths[size_t(i)] == path)
                        m_sequence.markSent(i);
            });
}

LoaderRunner::~LoaderRunner()
{
    // The resolvers hold this, so the server must outlive the runner. The setter waits for the
    // mutex the server holds during a resolver call, so afterwards none is running or can start.
    m_server->setReadResolver({});
    m_server->setWriteResolver({});
}

void LoaderRunner::setImagePaths(const std::array<QString, kImageCount>& paths)
{
    m_paths = paths;
}

void LoaderRunner::setUploadPath(const QString& path)
{
    std::lock_guard lock(m_mutex);
    m_uploadPath = path;
}

QString LoaderRunner::resolveRead(const QString& name, const QHostAddress& from)
{
    std::lock_guard lock(m_mutex);
    // Without the first test an empty name would match when nothing is served.
    return !m_servedName.isEmpty() && name == m_servedName ? m_servedPath : QString();
}

QString LoaderRunner::resolveWrite(const QString&, const QHostAddress& from)
{
    std::lock_guard lock(m_mutex);
    // Only in the upload step, and only from the board.
    if (!m_uploadOpen || m_uploadPath.isEmpty())
        return {};
    // Tolerant conversion lets an IPv4 address equal its IPv6-mapped form. A null board address
    // skips the test, and loopback passes it.
    if (!m_board.isNull() && !from.isEqual(m_board, QHostAddress::TolerantConversion) && !from.isLoopback())
        return {};
    return m_uploadPath;
}

void LoaderRunner::publishServedFile()
{
    const int image = m_sequence.servedImage();
    std::lock_guard lock(m_mutex);
    m_servedName.clear();
    m_servedPath.clear();
    if (image >= 0 && !m_paths[size_t(image)].isEmpty()) {
        m_servedPath = m_paths[size_t(image)];
        // The board asks by bare name: /data/root.bin is served as root.bin.
        m_servedName = QFileInfo(m_servedPath).fileName();
    }
    m_uploadOpen = m_sequence.expectsUpload();
}

bool LoaderRunner::start(InstallSequence::Kind kind, const LoaderJob& job, LoaderConsole* console)
{
    cancel();
    // A sequence started from the end of another (the configuration check) takes over the console.
    detach();
    m_console = console;
    // Restarted before the sequence, which is started at time 0 and later gets the time since this
    // point.
    m_clock.start();
    {
        std::lock_guard lock(m_mutex);
        m_board = QHostAddress(job.boardIp);
        // What an earlier run left there (of another board, perhaps) is never taken for this
        // board's configuration.
        if (kind == InstallSequence::ConfigCheck && !m_uploadPath.isEmpty())
            QFile::remove(m_uploadPath);
    }
    if (console) {
        connect(console, &LoaderConsole::received, this, [this](const QByteArray& b) { m_sequence.feed(b); });
        connect(console, &LoaderConsole::failed, this, [this](const QString& reason) {
            if (!m_sequence.running())
                return;
            m_sequence.cancel();
            Q_EMIT failed(reason, 0);
            end();
        });
    }
    // Every file is looked at before the board gets the first command.
    std::vector<LoaderCommand> first = refusedImage(kind, job);
    if (first.empty()) {
        if (kind == InstallSequence::System)
            first = m_sequence.startSystem(job, 0);
        else if (kind == InstallSequence::Application)
            first = m_sequence.startApplication(job, 0);
        else
            first = m_sequence.startConfigCheck(job, 0);
    }
    execute(first);
    // The timer is not active yet, so pump leaves the ending to this branch and stopped is emitted
    // once.
    if (!m_sequence.running()) {
        end();
        return false;
    }
    const int interval = kind == InstallSequence::System ? 1000 : 500;
    // At a scale of 0.001 the 500 ms become 0.5 and are cut to 0, which would fire on every pass
    // of the event loop; hence the minimum of 1.
    m_timer.start(std::max(1, int(interval * m_scale)));
    return true;
}

std::vector<LoaderCommand> LoaderRunner::refusedImage(InstallSequence::Kind kind, const LoaderJob& job) const
{
    for (int i : InstallSequence::sentImages(kind)) {
        if (!job.checked[size_t(i)])
            continue;
        LoaderCommand refused;
        refused.type = LoaderCommand::Failed;
        refused.textId = imageFileRefusal(m_paths[size_t(i)], i);
        refused.text = m_paths[size_t(i)];
        if (refused.textId != 0)
            return {refused};
    }
    return {};
}

void LoaderRunner::cancel()
{
    const bool was = m_sequence.running();
    m_sequence.cancel();
    if (was)
        end();
}

void LoaderRunner::detach()
{
    // A pause already under way is not stopped: its shot calls pump later, which finds the queue
    // empty or goes on with the next run's commands.
    m_timer.stop();
    m_queue.clear();
    if (m_console)
        disconnect(m_console, nullptr, this, nullptr);
}

void LoaderRunner::end()
{
    detach();
    publishServedFile();
    Q_EMIT stopped();
}

void LoaderRunner::onTick()
{
    if (!m_queue.empty())
        return; // the last commands are still being typed
    // Intervals are multiplied by the scale and elapsed time is divided by it: at 0.5 a tick after
    // 250 ms counts as 500 for the sequence.
    const qint64 now = qint64(m_clock.elapsed() / m_scale);
    // A console that never gets ready (a shell that does not log in) still meets the step's time-out.
    const auto commands =
        m_console && !m_console->isReady() ? m_sequence.idleTick(now) : m_sequence.tick(now);
    // Published before the commands go out, so that a command that makes the board fetch a file
    // finds it served.
    publishServedFile();
    execute(commands);
}

void LoaderRunner::execute(const std::vector<LoaderCommand>& commands)
{
    m_queue.insert(m_queue.end(), commands.begin(), commands.end());
    pump();
}

// Carries out the queued commands in order; a command with a pause waits for it, and so does
// everything behind it.
void LoaderRunner::pump()
{
    if (m_pumping)
        return;
    while (!m_queue.empty()) {
        LoaderCommand& front = m_queue.front();
        if (front.type == LoaderCommand::Send && front.delayMs > 0) {
            const int wait = int(front.delayMs * m_scale) + 1;
            // Cleared so that the command is sent after its pause and does not wait again.
            front.delayMs = 0;
            m_pumping = true;
            QTimer::singleShot(wait, this, [this] {
                m_pumping = false;
                pump();
            });
            return;
        }
        // Copied and removed first: a slot called from perform may cancel the run and clear the
        // queue.
        const LoaderCommand c = front;
        m_queue.pop_front();
        perform(c);
    }
    // An active timer tells a run that has just finished from one still in start or already ended.
    if (!m_sequence.running() && m_timer.isActive())
        end();
}

void LoaderRunner::perform(const LoaderCommand& c)
{
    switch (c.type) {
    case LoaderCommand::Send:
        if (m_console)
            m_console->send(c.bytes);
        break;
    case LoaderCommand::Progress:
        Q_EMIT progress(c.value, c.range);
        break;
    case LoaderCommand::Status:
        Q_EMIT status(c.text, c.value, c.range);
        break;
    case LoaderCommand::StatusValue:
        Q_EMIT statusValue(c.value);
        break;
    case LoaderCommand::MacFromBoard:
        Q_EMIT macFromBoard(c.text);
        break;
    case LoaderCommand::Failed:
        if (m_console)
            m_console->stop();
        Q_EMIT failed(c.text, c.textId);
        break;
    case LoaderCommand::Finished:
        Q_EMIT finished(c.textId);
        break;
    case LoaderCommand::ConfigFetched: {
        // Copied out so that the signal goes out unlocked: a slot may call setUploadPath, which
        // takes the same mutex.
        QString path;
        {
            std::lock_guard lock(m_mutex);
            path = m_uploadPath;
        }
        Q_EMIT configFetched(path);
        break;
    }
    case LoaderCommand::ConfigCheckFailed:
        Q_EMIT configCheckFailed();
        break;
    }
}

} // namespace olvy
