#pragma once
// The repeater pages' rules on their form models, apart from the repeater document, which the
// program core reaches without the page kit. The device information page shows the seven device
// texts all or none, so a half-read repeater never shows a mix of old and new values.

#include "core/repeater/repeaterdata.h"

class CFormModel;

// The page's edits, in the order of the document's device texts (serial number .. network address).
inline constexpr int kRepeaterInfoEdits[kRepeaterDeviceTexts] = {3431, 3432, 3433, 3434, 3435, 3436, 3437};

// Shows the document's device texts in the edits, as a load (no user edit). False, the edits
// keeping what they show, when there is no document or any text is missing or empty.
bool ShowRepeaterDeviceInfo(const RepeaterData& data, CFormModel& form);
