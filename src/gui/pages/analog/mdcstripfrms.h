#pragma once
// The MDC1200 record pages on the strip: the 8 systems, and the 64 message and 64 status entries.
// The rules live in core/analog/mdcforms.h; a page declares its rows and binds their handlers.
// The pages that show records the upkeep moved show them anew when activated.

#include "gui/pages/recordstrippage.h"

StripPageDecl MdcSystemPage(const PageContext& context);
StripPageDecl MdcShortPage(const PageContext& context);
StripPageDecl MdcStatusPage(const PageContext& context);
