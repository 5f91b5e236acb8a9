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

// The emergency-system strips; the variant decides the rest.
StripPageDecl EmergencyDigitalPage(const PageContext& context);
StripPageDecl EmergencyMdcPage(const PageContext& context);
StripPageDecl EmergencyFiveTonePage(const PageContext& context);
StripPageDecl EmergencyAnalogPage(const PageContext& context);
