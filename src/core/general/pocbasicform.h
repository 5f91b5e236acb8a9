#pragma once
// The network radio's basic settings: the addresses and ports of four servers of the cellular
// push-to-talk service, and the account and password the radio logs in with.

#include "core/model/records_misc.h"
#include "core/pagekit/pagecontrol.h"

#include <cstdint>
#include <vector>

namespace PocBasicIds {
constexpr int Address[4] = {3982, 3984, 3986, 3988};
constexpr int AddressLabel[4] = {3983, 3985, 3987, 3989};
constexpr int Port[4] = {3993, 1006, 1007, 1008};
constexpr int PortLabel[4] = {3994, 3995, 3996, 3997};
constexpr int Account = 1009;
constexpr int AccountLabel = 3998;
constexpr int Password = 1980;
constexpr int PasswordLabel = 3999;
constexpr int Close = 1048;
} // namespace PocBasicIds

// An IPv4 address held as one number, first dotted field in the most significant byte. 0 shows
// as blank fields; a blank or missing field reads as 0 and a field above 255 as 255.
QString PocAddressText(uint32_t address);
uint32_t PocAddressValue(const QString& text);
// A port is a signed number; a text that does not start with one reads as 0.
QString PocPortText(uint32_t stored);
uint32_t PocPortValue(const QString& text);

std::vector<PageControl<POC_DEVICE_INFO>> PocBasicTable();
