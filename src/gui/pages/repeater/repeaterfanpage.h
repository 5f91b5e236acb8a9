#pragma once
// The repeater's fan page: temperatures kept in order, the fan mode stored as its own code.

#include "gui/pages/repeater/repeatersettingspage.h"

class CFanCtrl : public CRepeaterDocPage<REPEATER_FAN_INFO, &RepeaterData::GetFanSettings,
                                         &RepeaterData::SetFanSettings> {
    Q_OBJECT
public:
    explicit CFanCtrl(const RepeaterPageContext& context);

protected:
    std::vector<RepeaterRow<REPEATER_FAN_INFO>> Rows() const override;
    void SetUpRules() override;
    void RulesAfterLoad(const REPEATER_FAN_INFO& rec) override;
    bool CheckBeforeStore(bool validating) override;
};
