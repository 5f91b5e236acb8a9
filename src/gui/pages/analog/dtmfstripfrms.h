#pragma once
// The DTMF record pages, the phone-interconnect systems page and the signalling personality page
// on the strip. The rules live in core/analog (dtmfforms.h, personalityform.h); a page lays out
// the controls its layout shows and binds their handlers. Controls a layout does not show keep
// their fields in the form model and load and save like shown ones.

#include "gui/pages/pageregistry.h"
#include "gui/pages/recordstrippage.h"

class CSignallingStripPage : public CRecordStripPage {
    Q_OBJECT
public:
    using CRecordStripPage::CRecordStripPage;

protected:
    // No Cancel button: OK and Help.
    std::vector<FormItem> PageButtons() const override;
    template <class Form> Form& Own() { return static_cast<Form&>(Rules()); }
};

// One page over the DTMF systems, shown in the layout of its class.
class CDtmfSystemFrm : public CSignallingStripPage {
    Q_OBJECT
public:
    explicit CDtmfSystemFrm(const PageContext& context);

protected:
    CDtmfSystemFrm(const PageContext& context, bool fiveToneLayout);
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;

private:
    bool m_fiveToneLayout;
};

// The DTMF systems in the layout of the 5-tone set: the two timings, the long timing and the
// star/hash option.
class CDtmfSystem5TFrm : public CDtmfSystemFrm {
    Q_OBJECT
public:
    explicit CDtmfSystem5TFrm(const PageContext& context);
};

class CDtmfCallListFrm : public CSignallingStripPage {
    Q_OBJECT
public:
    explicit CDtmfCallListFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;
};

class CDtmfDecodeFrm : public CSignallingStripPage {
    Q_OBJECT
public:
    explicit CDtmfDecodeFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;
};

class CPhoneSystemFrm : public CSignallingStripPage {
    Q_OBJECT
public:
    explicit CPhoneSystemFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    std::vector<FormItem> PageButtons() const override;
    void SetUpOwn() override;
};

// One page, laid out by the signalling set of the image's model.
class CPersonalFrm : public CSignallingStripPage {
    Q_OBJECT
public:
    explicit CPersonalFrm(const PageContext& context);
    // The five-tone models' personalities have a help topic of their own.
    int HelpTopicText() const override { return m_helpTopic; }

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;

private:
    int m_helpTopic;
    bool m_fiveTone;
    bool m_dtmfOnly;
};
