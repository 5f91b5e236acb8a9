#pragma once
// The scan-list page.

#include "core/channels/scanlistform.h"
#include "gui/pages/recordstrippage.h"

class CScanListFrm : public CRecordStripPage {
    Q_OBJECT
public:
    explicit CScanListFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    int NameLabelText() const override { return 4200; }
    int NameLabelId() const override { return 1061; }
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;

private:
    CScanListForm& scan() { return static_cast<CScanListForm&>(Rules()); }
};
