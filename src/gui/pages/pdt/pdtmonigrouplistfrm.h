#pragma once
// The 32 PDT monitor group lists: eight tabs, a name, the list kind and, for kind 1, members
// picked from the PDT group contacts in ascending order.

#include "gui/pages/recordstrippage.h"

StripPageDecl PdtMoniGroupListPage(const PageContext& context);
