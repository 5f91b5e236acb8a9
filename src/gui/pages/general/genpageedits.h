#pragma once
// Typing filters of the general-settings pages' edits.

#include "gui/controls/subedit.h"
#include "gui/pages/formpage.h"

// The characters an edit of the page takes when typed.
inline void AllowChars(CFormPage* page, int id, const QString& chars)
{
    if (auto* edit = qobject_cast<CSubEdit*>(page->ControlWidget(id)))
        edit->SetAllowedChars(chars, true);
}
