#include "gui/app/workerthread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <utility>
#include <vector>

void CWorkerThread::Start(std::function<void()> work, std::function<void()> done)
{
    QThread* thread = QThread::create(std::move(work));
    m_thread = thread;
    // The thread object takes the report: deleting it drops a report still queued.
    QObject::connect(thread, &QThread::finished, thread, [this, thread, done = std::move(done)] {
        if (thread != m_thread)
            return; // stopped meanwhile
        m_thread = nullptr;
        thread->deleteLater();
        done();
    });
    thread->start();
}

void CWorkerThread::Stop(bool serveEvents)
{
    CWorkerThread* self = this;
    StopTogether({&self, 1}, serveEvents);
}

void CWorkerThread::StopTogether(std::span<CWorkerThread* const> workers, bool serveEvents)
{
    // All are taken before any wait, so an end report handled meanwhile finds its run stopped.
    std::vector<QThread*> threads;
    for (CWorkerThread* worker : workers)
        if (QThread* thread = std::exchange(worker->m_thread, nullptr))
            threads.push_back(thread);
    for (QThread* thread : threads) {
        while (serveEvents && !thread->wait(10))
            QCoreApplication::processEvents();
        thread->wait();
        delete thread;
    }
}

void RunOffUiThread(const std::function<void()>& work)
{
    QEventLoop loop;
    QThread* worker = QThread::create(work);
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
}
