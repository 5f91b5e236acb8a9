/*
 * Declares two settings pages whose base template is given the record type with its getter and
 * setter, so each class only supplies its rows. The dial plan also overrides the rule methods, for
 * a check box that no record field backs.
 */
#pragma once
// The repeater's dial plan and accessory pages.

#include "gui/pages/repeater/repeatersettingspage.h"

class CDialPlan : public CRepeaterDocPage<REPEATER_DIALPLAN_INFO, &RepeaterData::GetDialPlan,
                                          &RepeaterData::SetDialPlan> {
    Q_OBJECT
public:
    explicit CDialPlan(const RepeaterPageContext& context);

protected:
    std::vector<RepeaterRow<REPEATER_DIALPLAN_INFO>> Rows() const override;
    void SetUpRules() override;
    void RulesAfterLoad(const REPEATER_DIALPLAN_INFO& rec) override;
};

class CAccySetting : public CRepeaterDocPage<REPEATER_ACCY_INFO, &RepeaterData::GetAccySettings,
                                             &RepeaterData::SetAccySettings> {
    Q_OBJECT
public:
    explicit CAccySetting(const RepeaterPageContext& context);

protected:
    std::vector<RepeaterRow<REPEATER_ACCY_INFO>> Rows() const override;
};
