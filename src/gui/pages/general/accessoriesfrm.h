#pragma once
// The accessories page: connector pin functions and the accessory values.

#include "core/general/accessoriesform.h"
#include "gui/pages/formpage.h"

class CAccessoriesFrm : public CRecordFormPage<ACCESSORY_INFO> {
    Q_OBJECT
public:
    explicit CAccessoriesFrm(const PageContext& context);

protected:
    std::vector<PageControl<ACCESSORY_INFO>> Table() const override { return AccessoryTable(); }
    void SetUpRules() override;
};
