#pragma once
// The 2-tone decode entries: 16 records in a strip with navigation. The rules that tie the
// controls together live in CTwoToneDecodeForm and work on the form model alone.

#include "gui/pages/recordstrippage.h"

StripPageDecl TwoToneDecodePage(const PageContext& context);
