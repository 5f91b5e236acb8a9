#include "gui/pages/analog/2tdecodetemfrm.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"

using namespace TwoToneDecodeIds;

C2TDecodeTemFrm::C2TDecodeTemFrm(const PageContext& context) : CRecordStripPage(context) {}

std::unique_ptr<CRecordStripForm> C2TDecodeTemFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CTwoToneDecodeForm>(form, image);
}

std::vector<FormItem> C2TDecodeTemFrm::OwnControls() const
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

void C2TDecodeTemFrm::SetUpOwn()
{
    using F = CTwoToneDecodeForm;
    const QString digits = QStringLiteral("0123456789") + theUi.DecimalSep();
    for (int id : {IDC_TONE_A, IDC_TONE_B})
        if (auto* edit = qobject_cast<CSubEdit*>(ControlWidget(id)))
            edit->SetAllowedChars(digits, true);
    SetSpinRange(IDC_TONE_A_SPIN, F::kToneLo, F::kToneHi, F::kToneStep);
    SetSpinRange(IDC_TONE_B_SPIN, F::kToneLo, F::kToneHi, F::kToneStep);
    if (CSubSpin* spin = Spin(IDC_TIME_SPIN)) {
        spin->AddString(F::TimeOffText());
        for (int ms = F::kTimeStep; ms <= 255 * F::kTimeStep; ms += F::kTimeStep)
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

    On(IDC_SINGLE, [this] { F::SingleToneRule(Form()); });
    On(IDC_ALERT, [this] { F::AlertRule(Form()); });
    On(IDC_FLAG5, [this] { F::TimeRule(Form()); });
    On(IDC_CHOICE, [this] { Act([this] { static_cast<CTwoToneDecodeForm&>(Rules()).OnChoiceChange(); }); });
}
