#pragma once
// The roaming-list page.

#include "core/channels/roamlistform.h"
#include "gui/pages/recordstrippage.h"

class CRoamListFrm : public CRecordStripPage {
    Q_OBJECT
public:
    explicit CRoamListFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    int NameLabelText() const override { return 5900; }
    int NameLabelId() const override { return 3544; }
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
};
