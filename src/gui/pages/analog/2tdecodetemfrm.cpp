#include "gui/pages/analog/2tdecodetemfrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"

#include <algorithm>

using D = TWO_TONE_DECODE_INFO;
using B = C2TDecodeTemFrm;

namespace {
constexpr int kTimeStep = 50;
constexpr double kToneLo = 288.5, kToneHi = 3106.0, kToneStep = 0.1;

QString timeOffText()
{
    return theUf.LoadLangString(90029);
}

QString timeText(int stored)
{
    return stored == 0 ? timeOffText() : QString::number(stored * kTimeStep);
}

FieldBinding<D> flag(int id, int index)
{
    auto b = BindWith<D>(
        id, FieldKind::Check, [index](const D& r) { return int64_t(r.flags[index]); },
        [index](D& r, int64_t v) { r.flags[index] = uint8_t(v); });
    return b;
}
} // namespace

C2TDecodeTemFrm::C2TDecodeTemFrm(QWidget* parent)
    : CRecordStripPage(QStringLiteral("C2TDecodeTemFrm"), 2624, 92029,
                       {MAX_TWO_TONE_DECODES, QStringLiteral("Dec. %1")}, parent),
      m_image(g_pMachineData)
{
}

const std::vector<FieldBinding<D>>& C2TDecodeTemFrm::Bindings()
{
    static const std::vector<FieldBinding<D>> bindings = [] {
        std::vector<FieldBinding<D>> b = {
            BindNumber(IDC_TONE_A, &D::toneA, kToneLo, kToneHi, kToneStep, 10),
            BindNumber(IDC_TONE_B, &D::toneB, kToneLo, kToneHi, kToneStep, 10),
            // Any set flag shows as the second entry; it is stored again only when changed.
            BindWith<D>(
                IDC_SINGLE, FieldKind::ListIndex, [](const D& r) { return int64_t(r.flags[0] != 0 ? 1 : 0); },
                [](D& r, int64_t v) {
                    if ((r.flags[0] != 0) != (v != 0))
                        r.flags[0] = uint8_t(v);
                }),
            BindField(IDC_CHOICE, FieldKind::ListData, &D::mode),
            BindField(IDC_ALERT, FieldKind::ListData, &D::alertTemplate),
            BindText<D>(
                IDC_TIME, [](const D& r) { return timeText(r.value); },
                [](D& r, const QString& text) {
                    if (text == timeText(r.value))
                        return;
                    // The range check keeps the text on the list; past its end stays in the byte.
                    const int v = text == timeOffText() ? 0 : text.trimmed().toInt() / kTimeStep;
                    r.value = uint8_t(std::clamp(v, 0, 255));
                }),
            flag(IDC_FLAG1, 1),
            flag(IDC_FLAG2, 2),
            flag(IDC_FLAG3, 3),
            flag(IDC_FLAG4, 4),
            flag(IDC_FLAG5, 5),
        };
        return b;
    }();
    return bindings;
}

std::vector<FormItem> C2TDecodeTemFrm::RecordControls() const
{
    using K = FormItemKind;
    return {
        {.kind = K::Edit,
         .id = IDC_TONE_A,
         .text = 2625,
         .label = IDC_TONE_A_LABEL,
         .spin = IDC_TONE_A_SPIN,
         .maxLength = 6},
        {.kind = K::Edit,
         .id = IDC_TONE_B,
         .text = 2626,
         .label = IDC_TONE_B_LABEL,
         .spin = IDC_TONE_B_SPIN,
         .maxLength = 6},
        {.kind = K::List, .id = IDC_SINGLE, .text = 2628, .label = IDC_SINGLE_LABEL},
        {.kind = K::List, .id = IDC_CHOICE, .text = 2627, .label = IDC_CHOICE_LABEL},
        {.kind = K::List, .id = IDC_ALERT, .text = 5437, .label = IDC_ALERT_LABEL},
        {.kind = K::Edit,
         .id = IDC_TIME,
         .text = 2635,
         .label = IDC_TIME_LABEL,
         .spin = IDC_TIME_SPIN,
         .maxLength = 5,
         .mode = 1},
        {.kind = K::Check, .id = IDC_FLAG1, .text = 2629},
        {.kind = K::Check, .id = IDC_FLAG2, .text = 2630},
        {.kind = K::Check, .id = IDC_FLAG3, .text = 2631},
        {.kind = K::Check, .id = IDC_FLAG4, .text = 2632},
        {.kind = K::Check, .id = IDC_FLAG5, .text = 2633},
    };
}

TWO_TONE_DECODE_INFO& C2TDecodeTemFrm::record(int n) const
{
    return m_image->m_twoToneDecodes[n];
}

void C2TDecodeTemFrm::SetUpRecords()
{
    if (m_image != nullptr)
        Snapshot().Add(m_image->m_twoToneDecodes);
    const QString digits = QStringLiteral("0123456789") + theUi.DecimalSep();
    for (int id : {IDC_TONE_A, IDC_TONE_B}) {
        if (auto* edit = qobject_cast<CSubEdit*>(ControlWidget(id)))
            edit->SetAllowedChars(digits, true);
    }
    SetSpinRange(IDC_TONE_A_SPIN, kToneLo, kToneHi, kToneStep);
    SetSpinRange(IDC_TONE_B_SPIN, kToneLo, kToneHi, kToneStep);
    if (CSubSpin* spin = Spin(IDC_TIME_SPIN)) {
        spin->AddString(timeOffText());
        for (int ms = kTimeStep; ms <= 255 * kTimeStep; ms += kTimeStep)
            spin->AddString(QString::number(ms));
    }
    // The choice list's first entry is never offered; the others keep their place as data.
    const QStringList choices = theUi.SplitLangList(theUf.LoadLangString(2636), theUi.DecimalSep());
    std::vector<FormEntry> entries;
    for (int i = 1; i < choices.size(); ++i)
        entries.push_back({choices[i], uint32_t(i)});
    Form().SetEntries(IDC_CHOICE, std::move(entries));
    Form().SetEntryTexts(IDC_SINGLE, {theUf.LoadLangString(2601), theUf.LoadLangString(2602)});
    Form().SetEntries(IDC_ALERT, {{theUf.LoadLangString(2266), 0}, {theUf.LoadLangString(2267), 1}});

    On(IDC_SINGLE, [this] { SingleToneRule(Form()); });
    On(IDC_ALERT, [this] { AlertRule(Form()); });
    On(IDC_FLAG5, [this] { TimeRule(Form()); });
    On(IDC_CHOICE, [this] {
        // The choice reaches the image at once.
        if (m_image != nullptr && Form().SelData(IDC_CHOICE) != kNoSelection)
            record(CurrentRecord()).mode = uint8_t(Form().SelData(IDC_CHOICE));
        AlertRule(Form());
    });
}

bool C2TDecodeTemFrm::IsRecordUsed(int n) const
{
    return m_image != nullptr && record(n).isUsed();
}

void C2TDecodeTemFrm::LoadRecordFields(int n)
{
    LoadFields<D>(Form(), record(n), Bindings());
}

void C2TDecodeTemFrm::SaveRecordFields(int n)
{
    if (m_image == nullptr)
        return;
    D& r = record(n);
    SaveFields<D>(Form(), r, Bindings());
    r.entryNumber = uint8_t(n + 1);
    r.inUse = 0;
}

void C2TDecodeTemFrm::FreeRecord(int n)
{
    if (m_image != nullptr)
        FillFree(record(n));
}

void C2TDecodeTemFrm::SetDefaults(CFormModel& form)
{
    form.SetText(IDC_TONE_A, QStringLiteral("500.0"));
    form.SetText(IDC_TONE_B, QStringLiteral("1000.0"));
    form.SetCurSel(IDC_SINGLE, 0);
    form.SetCurSel(IDC_CHOICE, 1);
    form.SetCurSel(IDC_ALERT, 0);
    form.SetText(IDC_TIME, timeOffText());
    for (int id : {IDC_FLAG1, IDC_FLAG2, IDC_FLAG3, IDC_FLAG4, IDC_FLAG5})
        form.SetChecked(id, false);
    AlertRule(form);
    TimeRule(form);
}

void C2TDecodeTemFrm::SetRecordDefaults()
{
    SetDefaults(Form());
    SingleToneRule(Form());
}

void C2TDecodeTemFrm::OnRecordLoaded()
{
    AlertRule(Form());
    TimeRule(Form());
    SingleToneRule(Form());
}

void C2TDecodeTemFrm::SingleToneRule(CFormModel& form)
{
    const bool two = form.CurSel(IDC_SINGLE) == 0;
    for (int id : {IDC_TONE_B_LABEL, IDC_TONE_B, IDC_TONE_B_SPIN})
        form.Enable(id, two);
}

void C2TDecodeTemFrm::AlertRule(CFormModel& form)
{
    const bool on = form.CurSel(IDC_ALERT) != 0 && form.CurSel(IDC_CHOICE) != 1;
    form.Enable(IDC_FLAG4, on);
    if (!on)
        form.SetChecked(IDC_FLAG4, false);
}

void C2TDecodeTemFrm::TimeRule(CFormModel& form)
{
    const bool on = form.IsChecked(IDC_FLAG5);
    for (int id : {IDC_FLAG1, IDC_FLAG2, IDC_TIME_LABEL, IDC_TIME, IDC_TIME_SPIN})
        form.Enable(id, on);
    if (!on) {
        form.SetChecked(IDC_FLAG1, false);
        form.SetChecked(IDC_FLAG5, false);
    }
}

void C2TDecodeTemFrm::FillAlertTemplateCombo()
{
    if (m_image == nullptr)
        return;
    std::vector<FormEntry> entries = {{theUf.LoadLangString(90025), 0}};
    for (int i = 0; i < ALERT_TEMPLATES; ++i)
        if (m_image->m_alert.TemplateFree[i] == 0)
            entries.push_back({theUf.LoadLangString(976 + i), uint32_t(i + 1)});
    Form().SetEntries(IDC_ALERT, std::move(entries));
    if (IsRecordUsed(CurrentRecord()))
        Form().SelectByData(IDC_ALERT, record(CurrentRecord()).alertTemplate);
}
