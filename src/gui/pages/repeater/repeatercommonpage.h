#pragma once
// The repeater's general settings page: device id, name, work mode and vocoder, hang times,
// radio-id range, FSK deviation, read/write password and time synchronisation. Rows follow the
// module switches.

#include "core/repeaterpages/repeatercommon.h"
#include "gui/pages/repeater/repeatersettingspage.h"

class CCommonSet : public CRepeaterDocPage<REPEATER_COMMON_INFO, &RepeaterData::GetCommonSettings,
                                           &RepeaterData::SetCommonSettings> {
    Q_OBJECT
public:
    explicit CCommonSet(const RepeaterPageContext& context);

protected:
    std::vector<RepeaterRow<REPEATER_COMMON_INFO>> Rows() const override;
    void SetUpRules() override;
    void RulesAfterLoad(const REPEATER_COMMON_INFO& rec) override;
    bool CheckBeforeStore(bool validating) override;
    void SaveRules(REPEATER_COMMON_INFO& rec) override;

private:
    CommonSwitches m_switches;
    std::vector<RepeaterTimeZone> m_zones;
};
