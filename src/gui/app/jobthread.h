#pragma once
// A device conversation held by an object on a thread of its own: the jobs a dialog posts run
// there in order, and the UI thread counts those whose end it has not yet been told.

#include <QObject>

#include <functional>
#include <memory>

class QThread;

// Not copied: its QObject member is not.
class CJobThread {
public:
    ~CJobThread() { Finish(); }

    // The thread starts and takes the worker (an object without parent), which lives there.
    void Start(std::unique_ptr<QObject> worker);
    bool Running() const { return m_thread != nullptr; }
    // Jobs posted whose end has not yet come back.
    int Pending() const { return m_pending; }
    // job runs on the thread; then back, when given, on the UI thread. Nothing runs once finished.
    void Post(std::function<void()> job, std::function<void()> back = {});
    // Serves events until every posted job has come back, or timeoutMs (< 0: no limit) passed.
    bool WaitIdle(int timeoutMs = -1);
    // last runs after the jobs posted before it; then the thread ends and the worker goes. Ends not
    // yet come back are dropped.
    void Finish(std::function<void()> last = {});

private:
    // The UI thread's end of the jobs: what is queued for it is dropped with it.
    QObject m_back;
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;
    int m_pending = 0;
};
