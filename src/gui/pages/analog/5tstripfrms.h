#pragma once
// The 5-tone record pages on the strip: systems, user tone sets, encode sequences and telegrams,
// decode definitions, auto-acknowledge entries and status entries. The rules live in the forms
// of core/analog/fivetoneforms.h; a page lays out its controls and binds their handlers. A page
// whose action changed other tables through the reference upkeep has the open pages that show
// them reload at once.

#include "core/analog/fivetoneforms.h"
#include "gui/pages/recordstrippage.h"

// The open 5-tone pages that show a table the upkeep changed reload it.
void RefreshFiveTonePages(const FiveToneRefs::Changes& changes);

class C5TStripPage : public CRecordStripPage {
    Q_OBJECT
public:
    using CRecordStripPage::CRecordStripPage;

protected:
    void OnRecordsWritten() override;
    virtual FiveToneRefs::Changes TakeChanges() = 0;
    // The form of the page's own type.
    template <class Form> Form& Own() { return static_cast<Form&>(Rules()); }
};

class C5TSystemFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TSystemFrm(CMachineData& image, QWidget* parent = nullptr);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    FiveToneRefs::Changes TakeChanges() override { return Own<CFiveToneSystemForm>().TakeChanges(); }
};

class CUserDefSys5TFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit CUserDefSys5TFrm(CMachineData& image, QWidget* parent = nullptr);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    FiveToneRefs::Changes TakeChanges() override { return {}; }
};

class C5TEncodeSeqFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TEncodeSeqFrm(CMachineData& image, QWidget* parent = nullptr);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;
    FiveToneRefs::Changes TakeChanges() override { return Own<CFiveToneSequenceForm>().TakeChanges(); }
};

class C5TEncodeTelFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TEncodeTelFrm(CMachineData& image, QWidget* parent = nullptr);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;
    FiveToneRefs::Changes TakeChanges() override { return Own<CFiveToneTelegramForm>().TakeChanges(); }
};

class C5TDecodeDefineFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TDecodeDefineFrm(CMachineData& image, QWidget* parent = nullptr);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;
    FiveToneRefs::Changes TakeChanges() override { return Own<CFiveToneDecodeForm>().TakeChanges(); }
};

class C5TAutoAckFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TAutoAckFrm(CMachineData& image, QWidget* parent = nullptr);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;
    FiveToneRefs::Changes TakeChanges() override { return Own<CFiveToneAutoAckForm>().TakeChanges(); }
};

class C5TStatusFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TStatusFrm(CMachineData& image, QWidget* parent = nullptr);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    FiveToneRefs::Changes TakeChanges() override { return {}; }
};
