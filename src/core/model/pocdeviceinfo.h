#pragma once
// Device identities and network service settings of the network radio; only its JSON file carries them.

#include <QString>
#include <cstdint>

struct POC_DEVICE_INFO {
    QString IMEI_1;
    QString IMEI_2;
    QString WIFIMAC;
    QString BluetoothMAC;
    uint32_t BusinessIP = 0;
    uint32_t NetworkIP = 0;
    uint32_t RemoveIP = 0;
    uint32_t LogIP = 0;
    uint32_t BusinessPort = 0;
    uint32_t NetworkPort = 0;
    uint32_t RemovePort = 0;
    uint32_t LogPort = 0;
    QString Account;
    QString Password;

    void InitDefaults();
};
