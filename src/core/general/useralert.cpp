/*
 * Converts alert templates between the packed record and an editable form, and runs the page that
 * edits one template at a time. ShowTemplate loads a template, CommitCell collects changes to its
 * steps, and SaveTemplate writes the whole template back. ShowTemplate drops pending edits, so
 * SaveTemplate has to come first if they are to be kept. The in-use switch is different: a
 * permitted click is saved at once and references to the template are removed.
 */
#include "core/general/useralert.h"

#include "core/app/ufapp.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads leading digits only: 12a gives 12, and empty text or -5 gives 0. The cap in the loop keeps
// long input from overflowing.
int typedNumber(const QString& text)
{
    const QString t = text.trimmed();
    int v = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            break;
        v = std::min(100000, v * 10 + (c.unicode() - u'0'));
    }
    return v;
}

} // namespace

AlertTemplate UserAlert::Load(const ALERT_INFO& a, int t)
{
    AlertTemplate tpl;
    tpl.inUse = a.TemplateFree[t] == 0;
    // A free template's bytes are filler, as Store writes 0xFF there, so they are not read as
    // values.
    if (!tpl.inUse)
        return tpl;
    tpl.repeat = a.TemplateA[t];
    tpl.interval = a.TemplateB[t];
    for (int s = 0; s < ALERT_TEMPLATE_TONES; ++s)
        tpl.steps[s] = {a.TemplateFreq[t][s] * 10, a.TemplateDuration[t][s] * 10};
    return tpl;
}

void UserAlert::Store(ALERT_INFO& a, int t, const AlertTemplate& tpl)
{
    if (!tpl.inUse) {
        a.TemplateFree[t] = 1;
        a.TemplateA[t] = a.TemplateB[t] = 0xFF;
        std::memset(a.TemplateFreq[t], 0xFF, ALERT_TEMPLATE_TONES);
        std::memset(a.TemplateDuration[t], 0xFF, ALERT_TEMPLATE_TONES);
        return;
    }
    a.TemplateFree[t] = 0;
    a.TemplateA[t] = uint8_t(std::clamp(tpl.repeat, 0, 255));
    a.TemplateB[t] = uint8_t(std::clamp(tpl.interval, 0, 255));
    for (int s = 0; s < ALERT_TEMPLATE_TONES; ++s) {
        // The byte holds tens of hertz: 2100 is stored as 210. Clamping comes before the cast
        // because 2560 would otherwise wrap to 0.
        a.TemplateFreq[t][s] = uint8_t(std::clamp(tpl.steps[s].freqHz / 10, 0, 255));
        a.TemplateDuration[t][s] = uint8_t(std::clamp(tpl.steps[s].durationMs / 10, 0, 255));
    }
}

AlertTemplate UserAlert::Defaults()
{
    AlertTemplate tpl;
    tpl.inUse = true;
    tpl.repeat = 1;
    tpl.interval = 3;
    // Steps 0, 2 and 4 sound at 2100 Hz with 0 Hz steps between them, 100 ms each.
    for (int s = 0; s < 5; ++s)
        tpl.steps[s] = {s % 2 ? 0 : 2100, 100};
    return tpl;
}

int UserAlert::NormaliseFrequency(const QString& text)
{
    const int v = typedNumber(text);
    if (v < kMinFreqHz)
        return 0;
    // Rounding down to tens matches the stored unit, so a value within the limits such as 1237
    // becomes 1230.
    return std::min(v, kMaxHz) / 10 * 10;
}

int UserAlert::NormaliseDuration(const QString& text)
{
    // A duration below 10 ms becomes 0, which SetCell takes as the end of the sequence.
    return std::min(typedNumber(text), kMaxHz) / 10 * 10;
}

void UserAlert::SetCell(AlertTemplate& tpl, int step, int column, const QString& text)
{
    if (step < 0 || step >= ALERT_TEMPLATE_TONES)
        return;
    if (column == 1) {
        tpl.steps[step].freqHz = NormaliseFrequency(text);
        return;
    }
    const int ms = NormaliseDuration(text);
    if (ms != 0) {
        tpl.steps[step].durationMs = ms;
        return;
    }
    // A step without duration ends the sequence, so the later steps are cleared with it and no gap
    // is left.
    for (int s = step; s < ALERT_TEMPLATE_TONES; ++s)
        tpl.steps[s] = {};
}

// Sends the user to the duration of the first step that has none, up to the one asked for. With
// steps 0 to 2 filled, asking for step 6 gives step 3, column 2.
std::pair<int, int> UserAlert::CellToEdit(const AlertTemplate& tpl, int step, int column)
{
    for (int s = 0; s <= step && s < ALERT_TEMPLATE_TONES; ++s)
        if (tpl.steps[s].durationMs == 0)
            return {s, 2};
    return {step, column};
}

bool UserAlert::OtherInUse(const ALERT_INFO& a, int t)
{
    for (int i = 0; i < ALERT_TEMPLATES; ++i)
        if (i != t && a.TemplateFree[i] == 0)
            return true;
    return false;
}

// Timers number user templates from 8 and the decode records from 1, so template 2 is 10 in a
// timer and 3 in a decode. Each matching reference is set to 0.
void UserAlert::RemoveTemplateReferences(CMachineTables& image, int t)
{
    for (GEN_TIME_ENTRY& e : image.m_generalSettings.Time.Entries)
        if (e.AlertTemplate > 7 && e.AlertTemplate == t + 8)
            e.AlertTemplate = 0;
    for (TWO_TONE_DECODE_INFO& d : image.m_twoToneDecodes)
        if (d.isUsed() && d.alertTemplate == t + 1)
            d.alertTemplate = 0;
    for (DTMF_DECODE_INFO& d : image.m_dtmfDecodes)
        if (d.isUsed() && d.value2 == t + 1)
            d.value2 = 0;
}

using namespace UserAlertIds;

CUserAlertForm::CUserAlertForm(CFormModel& form, CMachineTables& image, std::function<void(int)> message)
    : m_form(form), m_image(image), m_message(std::move(message))
{
}

void CUserAlertForm::ShowTemplate(int t)
{
    m_tab = std::clamp(t, 0, ALERT_TEMPLATES - 1);
    const CFormModel::LoadScope loading(m_form);
    showControls(UserAlert::Load(m_image.m_alert, m_tab));
    // Clearing comes after the fill, so the new template starts with no pending edits.
    m_form.ClearEdits();
    m_stepsEdited = false;
}

void CUserAlertForm::showControls(const AlertTemplate& tpl)
{
    m_form.SetChecked(InUse, tpl.inUse);
    for (int id : {Repeat, RepeatSpin, RepeatLabel, Interval, IntervalSpin, IntervalLabel, Grid, Play, Stop})
        m_form.Enable(id, tpl.inUse);
    m_form.SetText(Repeat, !tpl.inUse        ? QString()
                           : tpl.repeat == 0 ? theUf.LoadLangString(ContinuousText)
                                             : QString::number(tpl.repeat));
    m_form.SetText(Interval, tpl.inUse ? QString::number(tpl.interval) : QString());
    // The steps live in m_steps and not in a control's text; Shown puts them back together with
    // the repeat and interval texts.
    m_steps = tpl.steps;
}

AlertTemplate CUserAlertForm::Shown() const
{
    AlertTemplate tpl;
    tpl.inUse = m_form.IsChecked(InUse);
    if (!tpl.inUse)
        return tpl;
    const QString repeat = m_form.Text(Repeat).trimmed();
    // The continuous text stands for repeat 0 and has to be recognised before a number is read.
    tpl.repeat =
        repeat == theUf.LoadLangString(ContinuousText) ? 0 : std::clamp(theUf.LeadingInt(repeat), 0, 255);
    tpl.interval = std::clamp(theUf.LeadingInt(m_form.Text(Interval).trimmed()), 0, 255);
    tpl.steps = m_steps;
    return tpl;
}

bool CUserAlertForm::SaveTemplate()
{
    if (!Edited())
        return false;
    UserAlert::Store(m_image.m_alert, m_tab, Shown());
    m_form.ClearEdits();
    m_stepsEdited = false;
    return true;
}

void CUserAlertForm::OnInUseClick()
{
    const bool on = m_form.IsChecked(InUse);
    // The last template in use cannot be switched off: the switch is set back, its edit mark is
    // cleared, and nothing is saved.
    if (!on && !UserAlert::OtherInUse(m_image.m_alert, m_tab)) {
        {
            const CFormModel::LoadScope restoring(m_form);
            m_form.SetChecked(InUse, true);
        }
        m_form.ClearEdit(InUse);
        if (m_message)
            m_message(LastInUseText);
        return;
    }
    {
        const CFormModel::LoadScope filling(m_form);
        showControls(on ? UserAlert::Defaults() : AlertTemplate{});
    }
    // The fill replaced the steps without CommitCell, so they are marked here before SaveTemplate
    // checks for edits.
    m_stepsEdited = true;
    SaveTemplate();
    // This runs after switching on too, so an old reference to this number does not pick up the
    // new template.
    UserAlert::RemoveTemplateReferences(m_image, m_tab);
}

void CUserAlertForm::CommitCell(int step, int column, const QString& text)
{
    if (!m_form.IsChecked(InUse) || step < 0 || step >= ALERT_TEMPLATE_TONES)
        return;
    AlertTemplate tpl;
    tpl.steps = m_steps;
    UserAlert::SetCell(tpl, step, column, text);
    // SetCell works on a copy, so typing a value that cleans up to the current one does not count
    // as an edit.
    if (tpl.steps != m_steps) {
        m_steps = tpl.steps;
        m_stepsEdited = true;
    }
}
