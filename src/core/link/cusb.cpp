/*
 * Answers which radios are attached from a provider when one is set, else from the global path
 * list plus the environment's radio if not already in it. The chosen device and the connected
 * state both derive from that list, built afresh at each call.
 */
#include "core/link/cusb.h"

#include "core/config/globals.h"
#include "core/link/linkdevice.h"

namespace {

CUSB::DeviceListProvider& provider()
{
    static CUSB::DeviceListProvider p;
    return p;
}

} // namespace

void CUSB::SetDeviceListProvider(DeviceListProvider p)
{
    provider() = std::move(p);
}

QStringList CUSB::DeviceList()
{
    if (provider())
        return provider()();
    QStringList list = g_arrDevicePaths;
    const QString extra = RadioFromEnvironment();
    if (!extra.isEmpty() && !list.contains(extra))
        list << extra;
    return list;
}

QString CUSB::ChosenDevice()
{
    const QStringList devices = DeviceList();
    return devices.contains(g_strDevicePath) ? g_strDevicePath : devices.value(0);
}

bool CUSB::IsDeviceConnected() const
{
    return !DeviceList().isEmpty();
}
