#include "gui/pages/analog/2tdecodetemfrm.h"

#include "core/analog/twotonedecodeform.h"
#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"

using namespace TwoToneDecodeIds;

StripPageDecl TwoToneDecodePage(const PageContext&)
{
    using R = TWO_TONE_DECODE_INFO;
    using F = CTwoToneDecodeForm;
    const auto tone = [](int id, int text, int label, int spin) {
        return OwnEdit<R>(id, text,
                          {.label = label,
                           .spin = spin,
                           .maxLength = 6,
                           .allowed = "0123456789",
                           .decimalPoint = true,
                           .lo = F::kToneLo,
                           .hi = F::kToneHi,
                           .step = F::kToneStep});
    };
    return {
        .rules = StripRules<F>(),
        .rows =
            [tone](CRecordStripForm&) {
                return std::vector<StripRow>{
                    tone(IDC_TONE_A, 2625, IDC_TONE_A_LABEL, IDC_TONE_A_SPIN),
                    tone(IDC_TONE_B, 2626, IDC_TONE_B_LABEL, IDC_TONE_B_SPIN),
                    WithEntries(OwnList<R>(IDC_SINGLE, 2628, {.label = IDC_SINGLE_LABEL})
                                    .OnChange(&F::SingleToneRule),
                                {2601, 2602}),
                    Acting<F>(OwnList<R>(IDC_CHOICE, 2627, {.label = IDC_CHOICE_LABEL}), &F::OnChoiceChange),
                    WithEntries(
                        OwnList<R>(IDC_ALERT, 5437, {.label = IDC_ALERT_LABEL}).OnChange(&F::AlertRule),
                        {2266, 2267}),
                    OwnEdit<R>(IDC_TIME, 2635,
                               {.label = IDC_TIME_LABEL,
                                .spin = IDC_TIME_SPIN,
                                .maxLength = 5,
                                .mode = 1,
                                .spinTexts = OffThenNumbers(F::kTimeOffText, F::kTimeStep, 255 * F::kTimeStep,
                                                            F::kTimeStep)}),
                    OwnCheck<R>(IDC_FLAG1, 2629),
                    OwnCheck<R>(IDC_FLAG2, 2630),
                    OwnCheck<R>(IDC_FLAG3, 2631),
                    OwnCheck<R>(IDC_FLAG4, 2632),
                    OwnCheck<R>(IDC_FLAG5, 2633).OnChange(&F::TimeRule),
                };
            },
        .goToLength = 5,
        .setUp =
            [](CRecordStripPage& page) {
                // The choice list's first entry is never offered; the others keep their place as data.
                const QStringList choices =
                    theUi.SplitLangList(theUf.LoadLangString(2636), theUi.DecimalSep());
                std::vector<FormEntry> entries;
                for (int i = 1; i < choices.size(); ++i)
                    entries.push_back({choices[i], uint32_t(i)});
                page.Form().SetEntries(IDC_CHOICE, std::move(entries));
            },
    };
}
