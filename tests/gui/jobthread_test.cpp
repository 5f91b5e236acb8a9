#include "gui/app/jobthread.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Jobs run in order on the worker's thread and come back on the UI thread; a wait serves the
// backs until none is pending.
TEST(JobThread, JobsRunInOrderOnTheWorkersThreadAndComeBack)
{
    CJobThread jobs;
    auto worker = std::make_unique<QObject>();
    QObject* object = worker.get();
    jobs.Start(std::move(worker));
    std::vector<int> ran;
    std::vector<int> back;
    std::vector<QThread*> ranOn;
    std::vector<QThread*> backOn;
    for (int i = 0; i < 3; ++i)
        jobs.Post(
            [&, i] {
                ran.push_back(i);
                ranOn.push_back(QThread::currentThread());
            },
            [&, i] {
                back.push_back(i);
                backOn.push_back(QThread::currentThread());
            });
    EXPECT_EQ(jobs.Pending(), 3);
    ASSERT_TRUE(jobs.WaitIdle(5000));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(back, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ranOn, std::vector<QThread*>(3, object->thread()));
    EXPECT_EQ(backOn, std::vector<QThread*>(3, QCoreApplication::instance()->thread()));
    EXPECT_NE(object->thread(), QCoreApplication::instance()->thread());
}

// Finish runs its last job after those queued before it, drops the backs that had not come back,
// and takes no more jobs.
TEST(JobThread, FinishRunsLastAfterTheQueueAndDropsTheBacks)
{
    CJobThread jobs;
    jobs.Start(std::make_unique<QObject>());
    std::vector<int> order;
    int backs = 0;
    jobs.Post(
        [&] {
            QThread::msleep(50);
            order.push_back(1);
        },
        [&] { ++backs; });
    jobs.Post([&] { order.push_back(2); }, [&] { ++backs; });
    jobs.Finish([&] { order.push_back(3); });
    EXPECT_FALSE(jobs.Running());
    EXPECT_EQ(jobs.Pending(), 0);
    jobs.Post([&] { order.push_back(4); }, [&] { ++backs; });
    EXPECT_TRUE(jobs.WaitIdle(100));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(backs, 0);
}
