#pragma once
// The 5-tone record pages on the strip: systems, user tone sets, encode sequences and telegrams,
// decode definitions, auto-acknowledge entries and status entries. The rules live in the forms
// of core/analog/fivetoneforms.h; a page lays out its controls and binds their handlers. Tables
// the reference upkeep changed show anew on the open pages that show them when they are
// activated, as any change by another writer does.

#include "core/analog/fivetoneforms.h"
#include "gui/pages/recordstrippage.h"

class C5TStripPage : public CRecordStripPage {
    Q_OBJECT
public:
    using CRecordStripPage::CRecordStripPage;

    // OK closes these pages; their dialogs hide Cancel.
    bool HasCancel() const override { return false; }

protected:
    // The form of the page's own type.
    template <class Form> Form& Own() { return static_cast<Form&>(Rules()); }
};

class C5TSystemFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TSystemFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
};

class CUserDefSys5TFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit CUserDefSys5TFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
};

class C5TEncodeSeqFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TEncodeSeqFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;
};

class C5TEncodeTelFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TEncodeTelFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;
};

class C5TDecodeDefineFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TDecodeDefineFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;
};

class C5TAutoAckFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TAutoAckFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;
};

class C5TStatusFrm : public C5TStripPage {
    Q_OBJECT
public:
    explicit C5TStatusFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
};
