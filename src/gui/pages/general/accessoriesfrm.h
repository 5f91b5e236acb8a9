#pragma once
// The accessories page: connector pin functions and the accessory values.

#include "core/general/accessoriesform.h"
#include "gui/pages/formpage.h"

class CAccessoriesFrm : public CCoreFormPage<CRecordFormPage<ACCESSORY_INFO>, AccessoryTable> {
    Q_OBJECT
public:
    explicit CAccessoriesFrm(const PageContext& context);

protected:
    void SetUpRules() override;
};
