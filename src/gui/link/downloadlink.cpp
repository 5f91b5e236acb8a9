#include "gui/link/downloadlink.h"

#include "core/app/ufapp.h"
#include "core/link/cusb.h"
#include "core/link/linkdevice.h"
#include "gui/app/ufui.h"

#include <QCoreApplication>
#include <QThread>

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
    m_thread = QThread::create([open, work = std::move(work)] { work(*open); });
    QObject::connect(m_thread, &QThread::finished, m_owner, [this, done = std::move(done)] {
        m_thread->deleteLater();
        m_thread = nullptr;
        m_link.reset();
        done();
    });
    m_thread->start();
}

void CLinkJob::Stop()
{
    if (!m_thread)
        return;
    m_cancel = true;
    QObject::disconnect(m_thread, nullptr, m_owner, nullptr);
    while (!m_thread->wait(10))
        QCoreApplication::processEvents();
    delete m_thread;
    m_thread = nullptr;
    m_link.reset();
}
