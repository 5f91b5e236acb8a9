#pragma once
// The RX group lists: eight tabs over the 32 lists, a name, and the members in the order the user
// gives them: DMR lists of group and special contacts, PDT group lists of PDT group contacts and
// monitor lists, or the MPT1327 group lists of the working system.

#include "core/digital/rxgroupform.h"
#include "gui/pages/pageregistry.h"
#include "gui/pages/recordstrippage.h"

class CDigitalRxGroupListFrm : public CRecordStripPage {
    Q_OBJECT
public:
    // The region (DMR, PDT or MPT1327 group lists) is the one the page command selects; the
    // command opens it anew for another region.
    explicit CDigitalRxGroupListFrm(const PageContext& context);
    static QWidget* Make(const PageContext& context) { return new CDigitalRxGroupListFrm(context); }
    int Region() const { return m_region; }
    // The caption names the region's lists.
    QString Caption() const override;

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    int NameLabelText() const override { return 3810; }
    int NameLabelId() const override { return 1477; }
    std::pair<int, int> ListTitleTexts() const override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void OnMemberSelected() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;

private:
    int m_region;
};
