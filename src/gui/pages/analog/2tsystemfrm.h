#pragma once
// The 8 2-tone systems on a strip without navigation. The rules live in
// core/analog/twotonesystemform.h; the page binds the name check to the name edit's focus.

#include "gui/pages/recordstrippage.h"

StripPageDecl TwoToneSystemPage(const PageContext& context);
