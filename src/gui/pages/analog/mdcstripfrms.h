#pragma once
// The MDC1200 record pages on the strip: the 8 systems, and the 64 message and 64 status entries.
// The rules live in core/analog/mdcforms.h; a page lays out its controls and binds their
// handlers. The pages that show records the upkeep moved show them anew when activated.

#include "core/analog/mdcforms.h"
#include "gui/pages/recordstrippage.h"

class CMdcSystemFrm : public CRecordStripPage {
    Q_OBJECT
public:
    explicit CMdcSystemFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
};

class CMdcEntryFrm : public CRecordStripPage {
    Q_OBJECT
public:
    using CRecordStripPage::CRecordStripPage;

protected:
    int GoToLength() const override { return 2; }
    void DeclareSnapshot(CPageSnapshot& parts) override;
};

class CMdcShortFrm : public CMdcEntryFrm {
    Q_OBJECT
public:
    explicit CMdcShortFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
};

class CMdcStatusFrm : public CMdcEntryFrm {
    Q_OBJECT
public:
    explicit CMdcStatusFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
};
