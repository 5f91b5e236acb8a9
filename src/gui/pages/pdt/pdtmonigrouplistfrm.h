#pragma once
// The 32 PDT monitor group lists: eight tabs, a name, the list kind and, for kind 1, members
// picked from the PDT group contacts in ascending order.

#include "core/pdt/monitorlistform.h"
#include "gui/pages/pageregistry.h"
#include "gui/pages/recordstrippage.h"

class CPdtMoniGroupListFrm : public CRecordStripPage {
    Q_OBJECT
public:
    explicit CPdtMoniGroupListFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    int NameLabelText() const override { return 3810; }
    int NameLabelId() const override { return 1477; }
    std::pair<int, int> ListTitleTexts() const override { return {4606, 4607}; }
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;

private:
    CPdtMonitorListForm& lists() { return static_cast<CPdtMonitorListForm&>(Rules()); }
};
