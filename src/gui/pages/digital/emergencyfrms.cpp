#include "gui/pages/digital/emergencyfrms.h"

using M = MAN_DOWN_INFO;
using namespace EmergencyIds;

// ---- other emergency settings ----

CEmerOtherFrm::CEmerOtherFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> M& { return d.m_manDown; })
{
}

std::vector<PageControl<M>> CEmerOtherFrm::Table() const
{
    // The delay and pre-alert edits show and store the man-down times, as the man-down page does.
    return {
        Check(IDC_LONE_WORKER, 4028, &M::LoneWorkerOn),
        Check(IDC_BACKUP, 4029, &M::bLoneWorkerBackup),
        Check(IDC_PRE_ALERT, 4030, &M::bLoneWorkerPreAlert),
        Number(IDC_RESPONSE, 4031, &M::LoneWorkerResponseTime, {.label = 1175, .spin = 1184, .maxLength = 3},
               1, 255),
        Number(IDC_REMINDER, 4032, &M::LoneWorkerReminderTime, {.label = 1177, .spin = 1187, .maxLength = 3},
               0, 255),
        Number(IDC_INQUIRE, 4033, &M::ScurityInquirePreAlertTime,
               {.label = IDC_INQUIRE_LABEL, .spin = IDC_INQUIRE_SPIN, .maxLength = 3}, 0, 255),
        Number(IDC_DELAY, 4034, &M::ManDownDelayTime, {.label = 1169, .spin = 1171, .maxLength = 3}, 10, 240),
        Number(IDC_DELAY_PRE_ALERT, 4035, &M::ManDownPreAlertTime,
               {.label = 1172, .spin = 1174, .maxLength = 3}, 10, 240),
        CloseButton<M>(1066),
        HelpButton<M>()};
}

void CEmerOtherFrm::SetUpRules()
{
    // The lone-worker switch is kept in the record and never offered here.
    Form().Show(IDC_LONE_WORKER, false);
    const bool fiveTone = Image().Model().FiveToneSet();
    for (int id : {IDC_INQUIRE, IDC_INQUIRE_LABEL, IDC_INQUIRE_SPIN})
        Form().Show(id, fiveTone);
}

// ---- emergency systems ----

namespace {

StripPageDecl emergencySystemPage(const PageContext& context, EmergencyVariant variant)
{
    using F = CEmergencySystemForm;
    const ModelState& model = context.model;
    return {
        .rules = [&model, variant](CFormModel& form, CMachineData& image)
            -> std::unique_ptr<CRecordStripForm> { return std::make_unique<F>(form, image, model, variant); },
        // The lists name channels, contacts and telegrams: a change there shows when the page is
        // activated again, so a deleted channel is no longer offered.
        .parts =
            [variant](CPageSnapshot& parts, CMachineData& image) {
                parts.Add(image.m_channels);
                if (variant == EmergencyVariant::Digital)
                    parts.Add(image.m_digitalContacts);
                if (variant == EmergencyVariant::FiveTone)
                    parts.Add(image.m_fiveToneTelegrams);
            },
    };
}

} // namespace

StripPageDecl EmergencyDigitalPage(const PageContext& context)
{
    return emergencySystemPage(context, EmergencyVariant::Digital);
}

StripPageDecl EmergencyMdcPage(const PageContext& context)
{
    return emergencySystemPage(context, EmergencyVariant::Mdc);
}

StripPageDecl EmergencyFiveTonePage(const PageContext& context)
{
    return emergencySystemPage(context, EmergencyVariant::FiveTone);
}

StripPageDecl EmergencyAnalogPage(const PageContext& context)
{
    return emergencySystemPage(context, EmergencyVariant::Analog);
}
