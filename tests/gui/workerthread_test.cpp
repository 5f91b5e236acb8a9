#include "gui/app/workerthread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>

namespace {

bool waitFor(const std::function<bool()>& met)
{
    QElapsedTimer clock;
    clock.start();
    while (!met() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return met();
}

} // namespace

TEST(WorkerThread, TheEndIsReportedOnTheStartingThreadOnceTheWorkEnded)
{
    CWorkerThread worker;
    std::atomic<bool> worked = false;
    QThread* doneOn = nullptr;
    bool runningAtDone = true;
    worker.Start([&] { worked = true; },
                 [&] {
                     doneOn = QThread::currentThread();
                     runningAtDone = worker.Running();
                 });
    EXPECT_TRUE(worker.Running());
    ASSERT_TRUE(waitFor([&] { return doneOn != nullptr; }));
    EXPECT_TRUE(worked);
    EXPECT_EQ(doneOn, QThread::currentThread());
    EXPECT_FALSE(runningAtDone);
}

// Stop serves the work's blocking question to the UI thread, and a stopped run never reports its
// end, also when the work had ended and its report waited in the queue.
TEST(WorkerThread, StopAnswersTheWorkAndDropsItsEnd)
{
    QObject ui;
    CWorkerThread worker;
    int ends = 0;
    std::atomic<bool> answered = false;
    worker.Start(
        [&] {
            QMetaObject::invokeMethod(
                &ui, [&] { answered = true; }, Qt::BlockingQueuedConnection);
        },
        [&] { ++ends; });
    worker.Stop();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(worker.Running());

    worker.Start([] {}, [&] { ++ends; });
    QThread::msleep(100); // the end is queued, not yet handled
    worker.Stop();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 0);

    worker.Start([] {}, [&] { ++ends; });
    EXPECT_TRUE(waitFor([&] { return ends == 1; }));
}

// Workers stopped together: one whose end is queued while another is still waited for (and
// served) reports nothing either.
TEST(WorkerThread, StoppedTogetherNoneReports)
{
    QObject ui;
    CWorkerThread slow, quick;
    int ends = 0;
    std::atomic<bool> answered = false;
    quick.Start([] {}, [&] { ++ends; });
    slow.Start(
        [&] {
            QThread::msleep(100); // the quick one's end is queued by now
            QMetaObject::invokeMethod(
                &ui, [&] { answered = true; }, Qt::BlockingQueuedConnection);
        },
        [&] { ++ends; });
    CWorkerThread* both[] = {&slow, &quick};
    CWorkerThread::StopTogether(both);
    QCoreApplication::processEvents();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(slow.Running());
    EXPECT_FALSE(quick.Running());
    EXPECT_EQ(ends, 0);
}

TEST(WorkerThread, RunOffUiThreadReturnsOnceTheWorkEnded)
{
    std::atomic<bool> offUi = false;
    QThread* ui = QThread::currentThread();
    RunOffUiThread([&] {
        QThread::msleep(20);
        offUi = QThread::currentThread() != ui;
    });
    EXPECT_TRUE(offUi);
}
