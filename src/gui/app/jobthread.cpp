/*
 * Runs jobs one after another on a worker's own thread and reports each end back through the event
 * queue of the thread that owns the object. The pending count is changed only on that owner's
 * side, so it needs no lock as long as Start, Post, WaitIdle and Finish are called there.
 */
#include "gui/app/jobthread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <utility>

void CJobThread::Start(std::unique_ptr<QObject> worker)
{
    m_thread = new QThread;
    m_worker = worker.release();
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

void CJobThread::Post(std::function<void()> job, std::function<void()> back)
{
    if (!m_thread)
        return;
    ++m_pending;
    QMetaObject::invokeMethod(
        m_worker,
        [this, job = std::move(job), back = std::move(back)] {
            job();
            QMetaObject::invokeMethod(
                &m_back,
                [this, back] {
                    // Counted down before back runs, so back already sees its own job as done and
                    // may post the next one.
                    --m_pending;
                    if (back)
                        back();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

bool CJobThread::WaitIdle(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_pending > 0 && (timeoutMs < 0 || clock.elapsed() < timeoutMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // One more round serves events already waiting, even when nothing was pending or the timeout
    // was 0.
    QCoreApplication::processEvents();
    return m_pending == 0;
}

void CJobThread::Finish(std::function<void()> last)
{
    // Clearing the pointer first makes a later Post or a second Finish, such as the destructor's,
    // do nothing.
    QThread* thread = std::exchange(m_thread, nullptr);
    if (!thread)
        return;
    // Ends the thread's loop after this job, not before the jobs queued ahead of it.
    QMetaObject::invokeMethod(
        m_worker,
        [last = std::move(last)] {
            if (last)
                last();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Blocks without serving events until the queued jobs and last are done. Only then is the
    // worker deleted, when no job can still be using it.
    thread->wait();
    delete std::exchange(m_worker, nullptr);
    delete thread;
    // The thread has ended, so no new end can arrive; removing the queued ones keeps their
    // callbacks from running after Finish.
    QCoreApplication::removePostedEvents(&m_back, QEvent::MetaCall);
    m_pending = 0;
}
