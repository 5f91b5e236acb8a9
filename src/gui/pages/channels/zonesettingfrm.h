#pragma once
// The zone page.

#include "gui/pages/recordstrippage.h"

StripPageDecl ZoneSettingPage(const PageContext& context);
