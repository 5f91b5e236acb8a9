#pragma once
// The page style of the MPT1327 system settings: a form page over the working copy of the current
// system whose parts are the blocks it names, so only a change there reloads it.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

template <auto... Blocks> class CMptWorkPage : public CRecordFormPage<MPT_SYSTEM_INFO> {
public:
    explicit CMptWorkPage(const PageContext& context)
        : CRecordFormPage(context, [](CMachineData& d) -> MPT_SYSTEM_INFO& { return d.m_mptWork; })
    {
    }

protected:
    void DeclareParts(CPageSnapshot& parts) override { (parts.Add(Record().*Blocks), ...); }
};
