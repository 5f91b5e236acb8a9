#pragma once
// Opening the link to a radio by its device path: a SCSI-generic node, or "unix:PATH" for a
// radio simulated by another process. Also the radio a user names in the environment.

#include "core/link/linktransport.h"

#include <QString>
#include <memory>

constexpr char RADIO_ENV_VARIABLE[] = "OLVY_RADIO";
constexpr char UNIX_DEVICE_PREFIX[] = "unix:";

// Why a link did not open: no radio there, a node the user may not open, or a path that is no
// radio's device node (%1 the path in the last two).
constexpr int LINK_TEXT_NO_RADIO = 80016;
constexpr int LINK_TEXT_NODE_PERMISSION = 99103;
constexpr int LINK_TEXT_NOT_A_NODE = 99161;
constexpr bool LinkTextTakesNode(int text)
{
    return text == LINK_TEXT_NODE_PERMISSION || text == LINK_TEXT_NOT_A_NODE;
}

// The link to the device, or null with *error set to the message the user sees.
std::unique_ptr<LinkTransport> OpenLinkTransport(const QString& device, QString* error);
// The same with *errorText set to the message's text number, for a caller that finds its texts
// elsewhere than in the start folder.
std::unique_ptr<LinkTransport> OpenLinkTransportText(const QString& device, int* errorText);

// The device path OLVY_RADIO names ("unix:PATH" or a device node); empty when unset.
QString RadioFromEnvironment();
