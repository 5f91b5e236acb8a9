#pragma once
// The general-settings page style: a form page over one block of the general settings whose
// parts are the whole general-settings area, so the close check and the reload also see a change
// another page made there.

#include "core/general/generalarea.h"
#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

template <class Rec> class CGenFormPage : public CRecordFormPage<Rec> {
public:
    using CRecordFormPage<Rec>::CRecordFormPage;

protected:
    void DeclareParts(CPageSnapshot& parts) override
    {
        AddGeneralArea(parts, this->Image().m_generalSettings);
    }
};
