/*
 * Overwrites every field of the record with a fixed starting value.
 */
#include "core/model/pocdeviceinfo.h"

void POC_DEVICE_INFO::InitDefaults()
{
    IMEI_1 = IMEI_2 = QStringLiteral("1111111111111111");
    WIFIMAC = BluetoothMAC = QStringLiteral("AA-BB_CC-DD-EE-FF");
    // The first octet goes in the top byte, giving 0xC0A80164.
    const uint32_t address = (192u << 24) | (168u << 16) | (1u << 8) | 100u; // 192.168.1.100
    BusinessIP = NetworkIP = RemoveIP = LogIP = address;
    BusinessPort = NetworkPort = RemovePort = LogPort = 2301;
    Account = QStringLiteral("Admin");
    Password.clear();
}
