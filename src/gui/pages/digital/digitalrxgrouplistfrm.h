#pragma once
// The RX group lists: eight tabs over the 32 lists, a name, and the members in the order the user
// gives them: DMR lists of group and special contacts, PDT group lists of PDT group contacts and
// monitor lists, or the MPT1327 group lists of the working system. The region (DMR, PDT or
// MPT1327 group lists) is the one the page command selects; the command opens it anew for another
// region.

#include "gui/pages/recordstrippage.h"

StripPageDecl DigitalRxGroupListPage(const PageContext& context);
