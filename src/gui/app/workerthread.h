#pragma once
// Device work off the UI thread. The UI thread keeps serving its events while it waits: the work
// may ask it something and wait for the answer (a blocking queued call).

#include <functional>
#include <span>

class QThread;

// One run at a time, its end reported on the thread that started it.
class CWorkerThread {
public:
    CWorkerThread() = default;
    ~CWorkerThread() { Stop(); }
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    bool Running() const { return m_thread != nullptr; }
    // done runs once work has ended, unless Stop came first.
    void Start(std::function<void()> work, std::function<void()> done);
    // Waits for the work to end; its done is dropped. serveEvents: the UI thread keeps serving its
    // events meanwhile (the work's queued reports still arrive); else it only waits.
    void Stop(bool serveEvents = true);
    // Stop for a group at once: none of them reports its end, also one that ends while another
    // is waited for.
    static void StopTogether(std::span<CWorkerThread* const> workers, bool serveEvents = true);

private:
    QThread* m_thread = nullptr;
};

// Runs work on a thread of its own and returns when it has ended. Input waits meanwhile: no second
// request starts and no window closes under it.
void RunOffUiThread(const std::function<void()>& work);
