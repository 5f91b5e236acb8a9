/*
 * Describes the alert page as rows bound to the whole image and runs the rules that tie its
 * controls together. RulesAfterLoad has to run once the fields are loaded and before OnCloseAll,
 * because it takes the copy of the tones that OnCloseAll restores. Both go through closeAll, whose
 * argument tells a user's click from a load.
 */
#include "core/general/alertsetupform.h"

#include <algorithm>

using namespace AlertIds;

namespace {
using I = CMachineTables;

template <class F> FieldBinding<I> alertField(int id, FieldKind kind, F ALERT_INFO::*field)
{
    return BindWith<I>(
        id, kind, [field](const I& m) { return int64_t(m.m_alert.*field); },
        [field](I& m, int64_t v) { m.m_alert.*field = static_cast<F>(v); });
}

// Runs parallel to AlertIds::CallTones and to the texts from 1059 on: index 3 ties control 3841
// and text 1062 to KeypadTone. Reordering one of them alone would attach a switch to the wrong
// tone.
uint8_t ALERT_SETUP_INFO::*const kCallTones[6] = {
    &ALERT_SETUP_INFO::CallingTone, &ALERT_SETUP_INFO::PrivateCallTone, &ALERT_SETUP_INFO::GroupCallTone,
    &ALERT_SETUP_INFO::KeypadTone,  &ALERT_SETUP_INFO::MessageTone,     &ALERT_SETUP_INFO::CallEndTone};

// The tones close-all silences.
constexpr int kSilenced[] = {Escalert,     ChanFree,     BatteryWarning, TalkPermit,   CallTones[0],
                             CallTones[1], CallTones[2], CallTones[3],   CallTones[4], CallTones[5]};
} // namespace

std::vector<PageControl<I>> CAlertSetUpForm::Table()
{
    // Two rows convert their values. The volume offset is a signed number kept in an unsigned
    // byte: -5 is stored as 251 and read back through int8_t. The low-battery interval is stored
    // in units of five: 635 becomes 127, and a typed 12 becomes 2, which shows as 10.
    std::vector<PageControl<I>> rows = {
        Group<I>(1919, 1622),
        Check(CloseAll, 1000, alertField(CloseAll, FieldKind::Check, &ALERT_INFO::bCloseAllTone)),
        Check(Escalert, 1001, alertField(Escalert, FieldKind::Check, &ALERT_INFO::bEscalertTone)),
        List(TalkPermit, 1002, alertField(TalkPermit, FieldKind::ListIndex, &ALERT_INFO::TalkPermitTone),
             {.label = TalkPermitLabel}, {1011, 1012, 1013, 1014}),
        Check(ChanFree, 1003, alertField(ChanFree, FieldKind::Check, &ALERT_INFO::bChanFreeIndiTone)),
        Check(BatteryWarning, 1004,
              alertField(BatteryWarning, FieldKind::Check, &ALERT_INFO::bBatteryWarningTone)),
        Number(VolOffset, 1005,
               BindWith<I>(
                   VolOffset, FieldKind::Number,
                   [](const I& m) { return int64_t(int8_t(m.m_alert.VolOffset)); },
                   [](I& m, int64_t v) { m.m_alert.VolOffset = uint8_t(int8_t(v)); }),
               {.label = VolOffsetLabel, .spin = VolOffsetSpin, .maxLength = 3}, -25, 25),
        Number(LowBattery, 1006,
               BindWith<I>(
                   LowBattery, FieldKind::Number,
                   [](const I& m) { return int64_t(m.m_alert.RxLowBatteryInterval) * 5; },
                   [](I& m, int64_t v) { m.m_alert.RxLowBatteryInterval = uint8_t(v / 5); }),
               {.label = LowBatteryLabel, .spin = LowBatterySpin, .maxLength = 3}, 0, 635, 5),
        Number(NoService, 1051,
               BindWith<I>(
                   NoService, FieldKind::Number,
                   [](const I& m) { return int64_t(m.m_generalSettings.Misc.NoServiceToneInterval); },
                   [](I& m, int64_t v) {
                       // The row's range of 0 to 3600 lets 1 to 4 through, so the value is
                       // corrected again here: 3 is stored as 5.
                       m.m_generalSettings.Misc.NoServiceToneInterval = uint16_t(NoServiceValue(int(v)));
                   }),
               {.label = NoServiceLabel, .spin = NoServiceSpin, .maxLength = 4}, 0, 3600),
        Column<I>(),
    };
    for (int n = 0; n < 6; ++n)
        rows.push_back(Check(CallTones[n], 1059 + n,
                             BindWith<I>(
                                 CallTones[n], FieldKind::Check,
                                 [n](const I& m) { return int64_t(m.m_alertSetup.*kCallTones[n]); },
                                 [n](I& m, int64_t v) { m.m_alertSetup.*kCallTones[n] = uint8_t(v); })));
    rows.push_back(CloseButton<I>(1066));
    rows.push_back(CloseButton<I>(1088, 90001));
    rows.push_back(HelpButton<I>());
    return rows;
}

void CAlertSetUpForm::DeclareParts(CPageSnapshot& parts, const CMachineTables& image)
{
    parts.Add(image.m_alert);
    // Outside the alert record, yet the page's own: a change of them is a change too.
    parts.Add(image.m_generalSettings.Misc.NoServiceToneInterval);
    // The switches are added one by one, so a change elsewhere in the set-up block does not count
    // as a change of this page.
    for (auto field : kCallTones)
        parts.Add(image.m_alertSetup.*field);
}

bool CAlertSetUpForm::ShowsNoServiceTone(const ModelState& model)
{
    const ModelTraits& t = model.Traits();
    return t.noServiceTone ||
           (t.noServiceToneGx && (model.radioSubType == 0x32 || model.radioSubType == 0x34));
}

int CAlertSetUpForm::NoServiceValue(int typed)
{
    // Zero is kept apart, as the clamp would lift it to 5. So -1 gives 0, 3 gives 5 and 4000 gives
    // 3600.
    if (typed <= 0)
        return 0;
    return std::clamp(typed, 5, 3600);
}

void CAlertSetUpForm::SetUp(const ModelState& model)
{
    m_form.Show(BatteryWarning, model.radioKind != 1);
    const bool noService = ShowsNoServiceTone(model);
    for (int id : {NoService, NoServiceSpin, NoServiceLabel})
        m_form.Show(id, noService);
}

void CAlertSetUpForm::RulesAfterLoad()
{
    m_loaded.clear();
    // The copies must be taken before closeAll, which clears these controls when the switch was
    // loaded as on.
    for (int id : kSilenced)
        m_loaded[id] = m_form.Control(id);
    closeAll(false);
}

void CAlertSetUpForm::OnCloseAll()
{
    closeAll(true);
}

// Applies the switch to the controls. With user false it only disables and clears; restoring and
// Touch are kept for a click.
void CAlertSetUpForm::closeAll(bool user)
{
    const bool on = m_form.IsChecked(CloseAll);
    for (int id : {VolOffset, VolOffsetSpin, VolOffsetLabel, LowBattery, LowBatterySpin, LowBatteryLabel,
                   TalkPermitLabel})
        m_form.Enable(id, !on);
    for (int id : kSilenced) {
        m_form.Enable(id, !on);
        if (on) {
            // No selection stands for a silenced talk-permit tone; SaveRules turns it into the
            // stored value.
            if (id == TalkPermit)
                m_form.SetCurSel(id, -1);
            else
                m_form.SetChecked(id, false);
        } else if (user) {
            // What the page loaded comes back; those controls count as edited again only where
            // they differ from the image.
            const FormControl& was = m_loaded[id];
            if (id == TalkPermit)
                m_form.SetCurSel(id, was.current);
            else
                m_form.SetChecked(id, was.checked);
        }
        if (user)
            m_form.Touch(id);
    }
    // The loop near the top enabled the low-battery controls whatever their warning says. This
    // disables them again if the warning is off, and has to follow the loop that restores the
    // warning's check mark.
    if (!on)
        UpdateBatteryWarning();
}

void CAlertSetUpForm::UpdateBatteryWarning()
{
    // With close-all on, the interval stays disabled even if the warning is checked.
    if (m_form.IsChecked(CloseAll))
        return;
    const bool on = m_form.IsChecked(BatteryWarning);
    for (int id : {LowBattery, LowBatterySpin, LowBatteryLabel})
        m_form.Enable(id, on);
}

void CAlertSetUpForm::OnNoServiceLeft()
{
    bool ok = false;
    const int typed = m_form.Text(NoService).trimmed().toInt(&ok);
    // Text that is no number is left as typed, and the edit is rewritten only if the value
    // changes: "3" becomes "5", while "60" is not touched.
    if (ok && typed != NoServiceValue(typed))
        m_form.SetText(NoService, QString::number(NoServiceValue(typed)));
}

void CAlertSetUpForm::SaveRules(CMachineTables& image) const
{
    // The edit check matters: a list that has no selection but was not edited leaves the stored
    // byte as it is.
    if (m_form.IsEdited(TalkPermit) && m_form.CurSel(TalkPermit) < 0)
        image.m_alert.TalkPermitTone = 255;
}
