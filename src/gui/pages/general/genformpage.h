#pragma once
// The general-settings page style: a form page over one block of the general settings whose
// parts are the whole general-settings area, so the close check and the reload also see a change
// another page made there.

#include "core/general/generalarea.h"
#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

#include <concepts>

template <class Rec> class CGenFormPage : public CRecordFormPage<Rec> {
public:
    using CRecordFormPage<Rec>::CRecordFormPage;
    // A page over the whole general-settings area.
    explicit CGenFormPage(const PageContext& context) requires std::same_as<Rec, GENERAL_SETTINGS_INFO>
        : CRecordFormPage<Rec>(context, [](CMachineData& d) -> Rec& { return d.m_generalSettings; })
    {
    }

protected:
    void DeclareParts(CPageSnapshot& parts) override
    {
        AddGeneralArea(parts, this->Image().m_generalSettings);
    }
};
