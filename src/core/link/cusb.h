#pragma once
// CUSB: whether a radio is attached, answered from the drive list.

#include <QStringList>
#include <functional>

class CUSB {
public:
    // The device paths of the radios attached now. By default the drive scan's list and the radio
    // named in the environment; tests put their own list in its place (empty restores the default).
    using DeviceListProvider = std::function<QStringList()>;
    static void SetDeviceListProvider(DeviceListProvider provider);
    static QStringList DeviceList();
    // The radio the user chose while it is still attached, else the first attached; empty when
    // none is.
    static QString ChosenDevice();

    bool IsDeviceConnected() const;
};
