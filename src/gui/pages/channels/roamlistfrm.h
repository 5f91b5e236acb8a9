#pragma once
// The roaming-list page.

#include "gui/pages/recordstrippage.h"

StripPageDecl RoamListPage(const PageContext& context);
