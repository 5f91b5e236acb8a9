#include "gui/pages/analog/2tsystemfrm.h"

#include "core/analog/twotonesystemform.h"

using namespace TwoToneSystemIds;

StripPageDecl TwoToneSystemPage(const PageContext&)
{
    using R = TWO_TONE_SYSTEM_INFO;
    using F = CTwoToneSystemForm;
    return {
        .rules = StripRules<F>(),
        .rows =
            [](CRecordStripForm&) {
                std::vector<StripRow> rows = {
                    Group<R>(1927, 2611),
                    OnFocus<F>(
                        Acting<F>(OwnEdit<R>(IDC_NAME, 2612, {.label = IDC_NAME_LABEL, .maxLength = 16}),
                                  &F::OnNameEdited),
                        &F::OnNameFocus)};
                for (int k = 0; k < 6; ++k) {
                    const F::Range& r = F::kRanges[k];
                    rows.push_back(OwnEdit<R>(kValues[k], 2613 + k,
                                              {.label = kValueLabels[k],
                                               .spin = kValueSpins[k],
                                               .maxLength = k == 5 ? 3 : 4,
                                               .allowed = k == 3 ? "0123456789" : nullptr,
                                               .decimalPoint = k == 3,
                                               .lo = r.lo,
                                               .hi = r.hi,
                                               .step = r.step}));
                }
                rows.push_back(OwnList<R>(IDC_CHOICE, 2619, {.label = IDC_CHOICE_LABEL}));
                rows.push_back(OwnCheck<R>(IDC_FLAG1, 2620));
                rows.push_back(OwnCheck<R>(IDC_FLAG2, 2621));
                rows.push_back(OwnCheck<R>(IDC_FLAG3, 2622));
                return rows;
            },
        .tabsFit = true,
    };
}
