/*
 * Opens the link a download writes over and lends it to the given work on a worker thread, with
 * the job owning the link from Start until the work has ended or been stopped, so the work gets
 * only a reference.
 */
#include "gui/link/downloadlink.h"

#include "core/app/ufapp.h"
#include "core/link/cusb.h"
#include "core/link/linkdevice.h"
#include "gui/app/ufui.h"

std::unique_ptr<LinkTransport> OpenDownloadLink(const DownloadLinkFactory& factory)
{
    QString error;
    std::unique_ptr<LinkTransport> link;
    if (factory) {
        link = factory(&error);
    } else if (const QString device = CUSB::ChosenDevice(); !device.isEmpty()) {
        link = OpenLinkTransport(device, &error);
    }
    if (!link)
        theUi.ShowMessage(error.isEmpty() ? theUf.LoadLangString(80016) : error);
    return link;
}

void CLinkJob::Start(std::unique_ptr<LinkTransport> link, std::function<void(LinkTransport&)> work,
                     std::function<void()> done)
{
    m_link = std::move(link);
    m_cancel = false;
    LinkTransport* open = m_link.get();
    m_worker.Start([open, work = std::move(work)] { work(*open); },
                   [this, done = std::move(done)] {
                       m_link.reset();
                       done();
                   });
}

void CLinkJob::Stop()
{
    if (!m_worker.Running())
        return;
    // Set before the wait below, so work that watches the flag ends early.
    m_cancel = true;
    m_worker.Stop();
    m_link.reset();
}
