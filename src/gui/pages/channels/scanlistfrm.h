#pragma once
// The scan-list page.

#include "gui/pages/recordstrippage.h"

StripPageDecl ScanListPage(const PageContext& context);
