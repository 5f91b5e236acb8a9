#pragma once
// The repeater's general settings page: device id, name, work mode and vocoder, hang times,
// radio-id range, FSK deviation, read/write password and time synchronisation. Rows follow the
// module switches.

#include "core/repeaterpages/repeatercommon.h"
#include "gui/pages/repeater/repeatersettingspage.h"

class CCommonSet : public CRepeaterRecordPage<REPEATER_COMMON_INFO> {
    Q_OBJECT
public:
    explicit CCommonSet(const RepeaterPageContext& context);

protected:
    std::vector<RepeaterRow<REPEATER_COMMON_INFO>> Rows() const override;
    void Read(REPEATER_COMMON_INFO& rec) const override { Data().GetCommonSettings(&rec); }
    void Write(const REPEATER_COMMON_INFO& rec, const REPEATER_COMMON_INFO& before) const override
    {
        Data().SetCommonSettings(rec, before);
    }
    void SetUpRules() override;
    void RulesAfterLoad(const REPEATER_COMMON_INFO& rec) override;
    bool CheckBeforeStore(bool validating) override;
    void SaveRules(REPEATER_COMMON_INFO& rec) override;

private:
    CommonSwitches m_switches;
    std::vector<RepeaterTimeZone> m_zones;
};
