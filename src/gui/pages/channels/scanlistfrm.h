#pragma once
// The scan-list page.

#include "core/channels/scanlistform.h"
#include "gui/pages/channels/stripformpage.h"

class CScanListFrm : public CStripFormPage {
    Q_OBJECT
public:
    explicit CScanListFrm(QWidget* parent = nullptr);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineTables& image) override;
    const StripIds& StripControlIds() const override { return ScanIds::kStrip; }
    int NameLabelText() const override { return 4200; }
    int NameLabelId() const override { return 1061; }
    std::vector<FormItem> OwnControls() const override;
    void DeclareSnapshot() override;
    void SetUpOwn() override;

private:
    CScanListForm& scan() { return static_cast<CScanListForm&>(Rules()); }
};
