#pragma once
// The zone page.

#include "core/channels/zoneform.h"
#include "gui/pages/recordstrippage.h"

class CZoneSettingFrm : public CRecordStripPage {
    Q_OBJECT
public:
    explicit CZoneSettingFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    int NameLabelText() const override { return 4601; }
    int NameLabelId() const override { return 1389; }
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void OnMemberSelected() override;

private:
    CZoneForm& zone() { return static_cast<CZoneForm&>(Rules()); }
};
