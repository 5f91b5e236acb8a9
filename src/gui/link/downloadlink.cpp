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
