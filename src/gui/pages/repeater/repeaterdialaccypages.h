#pragma once
// The repeater's dial plan and accessory pages.

#include "gui/pages/repeater/repeatersettingspage.h"

class CDialPlan : public CRepeaterRecordPage<REPEATER_DIALPLAN_INFO> {
    Q_OBJECT
public:
    explicit CDialPlan(const RepeaterPageContext& context);

protected:
    std::vector<RepeaterRow<REPEATER_DIALPLAN_INFO>> Rows() const override;
    void Read(REPEATER_DIALPLAN_INFO& rec) const override { Data().GetDialPlan(&rec); }
    void Write(const REPEATER_DIALPLAN_INFO& rec, const REPEATER_DIALPLAN_INFO& before) const override
    {
        Data().SetDialPlan(rec, &before);
    }
    void SetUpRules() override;
    void RulesAfterLoad(const REPEATER_DIALPLAN_INFO& rec) override;
};

class CAccySetting : public CRepeaterRecordPage<REPEATER_ACCY_INFO> {
    Q_OBJECT
public:
    explicit CAccySetting(const RepeaterPageContext& context);

protected:
    std::vector<RepeaterRow<REPEATER_ACCY_INFO>> Rows() const override;
    void Read(REPEATER_ACCY_INFO& rec) const override { Data().GetAccySettings(&rec); }
    void Write(const REPEATER_ACCY_INFO& rec, const REPEATER_ACCY_INFO& before) const override
    {
        Data().SetAccySettings(rec, &before);
    }
};
