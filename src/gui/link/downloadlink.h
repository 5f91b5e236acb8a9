#pragma once
// The link a download dialog writes over.

#include "core/link/linktransport.h"

#include <QString>
#include <functional>
#include <memory>

// Tests put their own link in place of the radio's; error takes the message the user sees.
using DownloadLinkFactory = std::function<std::unique_ptr<LinkTransport>(QString* error)>;

// The factory's link when one is set, else the chosen radio's. Null when there is none, after
// showing why (text 80016 when no radio is attached).
std::unique_ptr<LinkTransport> OpenDownloadLink(const DownloadLinkFactory& factory);
