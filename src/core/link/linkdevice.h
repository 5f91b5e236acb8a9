#pragma once
// Opening the link to a radio by its device path: a SCSI-generic node, or "unix:PATH" for a
// radio simulated by another process. Also the radio a user names in the environment.

#include "core/link/linktransport.h"

#include <QString>
#include <memory>

constexpr char RADIO_ENV_VARIABLE[] = "OLVY_RADIO";
constexpr char UNIX_DEVICE_PREFIX[] = "unix:";

// The link to the device, or null with *error set to the message the user sees.
std::unique_ptr<LinkTransport> OpenLinkTransport(const QString& device, QString* error);

// The device path OLVY_RADIO names ("unix:PATH" or a device node); empty when unset.
QString RadioFromEnvironment();
