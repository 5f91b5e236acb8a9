#pragma once
// The PDT positioning settings: positioning on, time zone, report target, when and how often the
// radio reports its position, the report events and slowed-down reporting. Each sub-type family
// shows its own set; hidden settings keep their values.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CPdtBaseGpsFrm : public CRecordFormPage<PDT_POSITIONING_INFO> {
    Q_OBJECT
public:
    explicit CPdtBaseGpsFrm(const PageContext& context);

protected:
    std::vector<PageControl<PDT_POSITIONING_INFO>> Table() const override;
    void SetUpRules() override;
    void RulesAfterLoad() override;

private:
    void OnIntervalEdited();
    void ShowInterval(int code);

    uint8_t m_subType;
};
