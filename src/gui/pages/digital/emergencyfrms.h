#pragma once
// The emergency pages: the four emergency-system strips (digital, MDC, 5-tone, analog), whose
// rules are the variants of CEmergencySystemForm, and the other emergency settings, the first
// fields of the lone-worker and man-down block.

#include "core/digital/emergencysystems.h"
#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"
#include "gui/pages/recordstrippage.h"

class CEmerOtherFrm : public CRecordFormPage<MAN_DOWN_INFO> {
    Q_OBJECT
public:
    enum : int {
        IDC_LONE_WORKER = 1164,
        IDC_BACKUP = 1165,
        IDC_PRE_ALERT = 1179,
        IDC_RESPONSE = 1185,
        IDC_REMINDER = 1186,
        IDC_INQUIRE = 1167,
        IDC_INQUIRE_LABEL = 1166,
        IDC_INQUIRE_SPIN = 1168,
        IDC_DELAY = 1170,
        IDC_DELAY_PRE_ALERT = 1173,
    };
    explicit CEmerOtherFrm(const PageContext& context);

protected:
    std::vector<PageControl<MAN_DOWN_INFO>> Table() const override;
    void SetUpRules() override;
};

// One emergency-system strip; the variant decides the rest.
class CEmergencySystemPage : public CRecordStripPage {
    Q_OBJECT
public:
    CEmergencySystemPage(const PageContext& context, EmergencyVariant variant);
    CEmergencySystemForm& Own() { return static_cast<CEmergencySystemForm&>(Rules()); }

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void DeclareSnapshot(CPageSnapshot& parts) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ModelState& m_model;
    EmergencyVariant m_variant;
};

class CEmerDigitalFrm : public CEmergencySystemPage {
    Q_OBJECT
public:
    explicit CEmerDigitalFrm(const PageContext& context)
        : CEmergencySystemPage(context, EmergencyVariant::Digital)
    {
    }
};
class CEmerMDCFrm : public CEmergencySystemPage {
    Q_OBJECT
public:
    explicit CEmerMDCFrm(const PageContext& context) : CEmergencySystemPage(context, EmergencyVariant::Mdc) {}
};
class CEmer5TFrm : public CEmergencySystemPage {
    Q_OBJECT
public:
    explicit CEmer5TFrm(const PageContext& context)
        : CEmergencySystemPage(context, EmergencyVariant::FiveTone)
    {
    }
};
class CEmerAnaFrm : public CEmergencySystemPage {
    Q_OBJECT
public:
    explicit CEmerAnaFrm(const PageContext& context) : CEmergencySystemPage(context, EmergencyVariant::Analog)
    {
    }
};
