#pragma once
// The DMR RX group lists: eight tabs over the 32 lists, a name, and the members picked from the
// group and special contacts in the order the user gives them.

#include "core/digital/rxgroupform.h"
#include "gui/pages/pageregistry.h"
#include "gui/pages/recordstrippage.h"

class CDigitalRxGroupListFrm : public CRecordStripPage {
    Q_OBJECT
public:
    explicit CDigitalRxGroupListFrm(const PageContext& context);
    // The page for the region the frame selected: the DMR lists are built; the PDT and MPT1327
    // group lists still open a placeholder.
    static QWidget* Make(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    int NameLabelText() const override { return 3810; }
    int NameLabelId() const override { return 1477; }
    std::pair<int, int> ListTitleTexts() const override { return {4606, 4607}; }
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void OnMemberSelected() override;

private:
    CRxGroupListForm& groups() { return static_cast<CRxGroupListForm&>(Rules()); }
};
