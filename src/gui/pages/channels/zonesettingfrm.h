#pragma once
// The zone page.

#include "core/channels/zoneform.h"
#include "gui/pages/channels/stripformpage.h"

class CZoneSettingFrm : public CStripFormPage {
    Q_OBJECT
public:
    explicit CZoneSettingFrm(QWidget* parent = nullptr);
    // After channels or contacts changed: the zone shown again from the image.
    void RefreshCurrentZone() { RefreshCurrentList(); }

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineTables& image) override;
    const StripIds& StripControlIds() const override { return ZoneIds::kStrip; }
    int NameLabelText() const override { return 4601; }
    int NameLabelId() const override { return 1389; }
    std::vector<FormItem> OwnControls() const override;
    void DeclareSnapshot() override;
    void SetUpOwn() override;
    void OnMemberSelected() override;

private:
    CZoneForm& zone() { return static_cast<CZoneForm&>(Rules()); }
};
