/*
 * Copies the device texts to the form only after all were read, so a failed read leaves every edit
 * untouched.
 */
#include "core/repeaterpages/repeaterinfo.h"

#include "core/pagekit/formmodel.h"

bool ShowRepeaterDeviceInfo(const RepeaterData& data, CFormModel& form)
{
    QString texts[kRepeaterDeviceTexts];
    if (!data.GetDeviceInfo(texts))
        return false;
    const CFormModel::LoadScope loading(form);
    for (int i = 0; i < kRepeaterDeviceTexts; ++i)
        form.SetText(kRepeaterInfoEdits[i], texts[i]);
    return true;
}
