#pragma once
// The link a download dialog writes over.

#include "core/link/linktransport.h"
#include "gui/app/workerthread.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// Tests put their own link in place of the radio's; error takes the message the user sees.
using DownloadLinkFactory = std::function<std::unique_ptr<LinkTransport>(QString* error)>;

// The factory's link when one is set, else the chosen radio's. Null when there is none, after
// showing why (text 80016 when no radio is attached).
std::unique_ptr<LinkTransport> OpenDownloadLink(const DownloadLinkFactory& factory);

// A dialog's transfer over an open link on a worker thread. Its end is reported on the dialog's
// thread once the link is closed. Stop cancels it and waits for it, handling events meanwhile (the
// worker's queued reports still reach the dialog); a stopped transfer's end is not reported.
class CLinkJob {
public:
    CLinkJob() = default;
    ~CLinkJob() { Stop(); }

    bool Running() const { return m_worker.Running(); }
    // The flag the work watches; Cancel sets it and the work ends early.
    const std::atomic<bool>* CancelFlag() const { return &m_cancel; }
    void Cancel() { m_cancel = true; }
    void Start(std::unique_ptr<LinkTransport> link, std::function<void(LinkTransport&)> work,
               std::function<void()> done);
    void Stop();

private:
    std::atomic<bool> m_cancel = false;
    std::unique_ptr<LinkTransport> m_link;
    CWorkerThread m_worker;
};
