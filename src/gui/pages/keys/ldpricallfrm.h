#pragma once
// The dispatch private call: the contact to call, the auto-reset time and the ordered channels
// the call runs on.

#include "core/keys/dispatchcallform.h"
#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CLdPriCallFrm : public CRecordFormPage<PRIORITY_CALL_INFO> {
    Q_OBJECT
public:
    explicit CLdPriCallFrm(const PageContext& context);

protected:
    std::vector<PageControl<PRIORITY_CALL_INFO>> Table() const override;
    void SetUpRules() override;
    void RulesAfterLoad() override;
    void SaveRules() override;

private:
    void act(void (*rule)(CFormModel&));
    bool m_channelsEdited = false;
};
