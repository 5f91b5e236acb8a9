#pragma once
// The repeater's fan page: temperatures kept in order, the fan mode stored as its own code.

#include "gui/pages/repeater/repeatersettingspage.h"

class CFanCtrl : public CRepeaterRecordPage<REPEATER_FAN_INFO> {
    Q_OBJECT
public:
    explicit CFanCtrl(const RepeaterPageContext& context);

protected:
    std::vector<RepeaterRow<REPEATER_FAN_INFO>> Rows() const override;
    void Read(REPEATER_FAN_INFO& rec) const override { Data().GetFanSettings(&rec); }
    void Write(const REPEATER_FAN_INFO& rec, const REPEATER_FAN_INFO& before) const override
    {
        Data().SetFanSettings(rec, &before);
    }
    void SetUpRules() override;
    void RulesAfterLoad(const REPEATER_FAN_INFO& rec) override;
    bool CheckBeforeStore(bool validating) override;
};
