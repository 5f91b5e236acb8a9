#include "gui/pages/digital/emergencyfrms.h"

#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"

#include <QEvent>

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

CEmergencySystemPage::CEmergencySystemPage(const PageContext& context, EmergencyVariant variant)
    : CRecordStripPage(context), m_model(context.model), m_variant(variant)
{
}

std::unique_ptr<CRecordStripForm> CEmergencySystemPage::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CEmergencySystemForm>(form, image, m_model, m_variant);
}

std::vector<FormItem> CEmergencySystemPage::OwnControls() const
{
    return const_cast<CEmergencySystemPage*>(this)->Own().Items();
}

void CEmergencySystemPage::SetUpOwn()
{
    SetSpinRanges(Own().SpinRanges());
    for (const auto& [spinId, words] : Own().ListSpins())
        if (CSubSpin* spin = Spin(spinId))
            for (const QString& w : words)
                spin->AddString(w);
    if (auto* ptt = qobject_cast<CSubEdit*>(ControlWidget(IDC_PTT_ID))) {
        ptt->SetAllowedChars(QStringLiteral("0123456789ABCDEF"), false);
        ptt->SetRangeCheck(true, QStringLiteral("EEE"), QStringLiteral("001"), true);
    }
    On(IDC_TYPE, [this] { Act([this] { Own().OnTypeSelected(); }); });
    On(IDC_MODE, [this] { Act([this] { Own().OnModeSelected(); }); });
    On(IDC_COUNT, [this] { Act([this] { Own().OnCountEdited(); }); });
    On(IDC_PTT_ID, [this] { Act([this] { Own().OnPttIdEdited(); }); });
    On(IDC_NAME, [this] { Act([this] { Own().OnSystemNameFocusLost(); }); });
    if (QWidget* name = ControlWidget(IDC_NAME))
        name->installEventFilter(this);
}

bool CEmergencySystemPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == ControlWidget(IDC_NAME))
        Own().OnSystemNameFocus();
    return CRecordStripPage::eventFilter(watched, event);
}

void CEmergencySystemPage::DeclareSnapshot(CPageSnapshot& parts)
{
    CRecordStripPage::DeclareSnapshot(parts);
    // The lists name channels, contacts and telegrams: a change there shows when the page is
    // activated again, so a deleted channel is no longer offered.
    parts.Add(Image().m_channels);
    if (m_variant == EmergencyVariant::Digital)
        parts.Add(Image().m_digitalContacts);
    if (m_variant == EmergencyVariant::FiveTone)
        parts.Add(Image().m_fiveToneTelegrams);
}
