#pragma once
// The roaming-list page.

#include "core/channels/roamlistform.h"
#include "gui/pages/channels/stripformpage.h"

class CRoamListFrm : public CStripFormPage {
    Q_OBJECT
public:
    explicit CRoamListFrm(QWidget* parent = nullptr);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineTables& image) override;
    const StripIds& StripControlIds() const override { return RoamIds::kStrip; }
    int NameLabelText() const override { return 5900; }
    int NameLabelId() const override { return 3544; }
    std::vector<FormItem> OwnControls() const override;
    void DeclareSnapshot() override;
    void SetUpOwn() override;
};
