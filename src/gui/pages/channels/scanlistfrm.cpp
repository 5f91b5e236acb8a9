#include "gui/pages/channels/scanlistfrm.h"

#include "core/channels/scanlistform.h"
#include "core/model/machinedata.h"

StripPageDecl ScanListPage(const PageContext&)
{
    using R = SCAN_LIST_INFO;
    using K = FormItemKind;
    using F = CScanListForm;
    using namespace ScanIds;
    return {
        .rules = [](CFormModel& form, CMachineData& image) -> std::unique_ptr<CRecordStripForm> {
            return std::make_unique<F>(form, image, image.Model().modelName);
        },
        .rows =
            [](CRecordStripForm&) {
                std::vector<StripRow> rows;
                for (int which = 0; which < 2; ++which) {
                    rows.push_back(Item<R>(K::Label, which == 0 ? 1058 : 1059, which == 0 ? 4201 : 4202));
                    rows.push_back(Item<R>(K::Label, Priority[which]));
                    rows.push_back(Acting<F>(Item<R>(K::Button, SetPriority[which], 4262 + which),
                                             [which](F& f) { f.OnSetPriority(which); }));
                }
                rows.push_back(OwnList<R>(QtMode, 4246, {.label = 1268}));
                rows.push_back(OwnList<R>(Option, 4220, {.label = 1269}));
                rows.push_back(
                    Acting<F>(OwnList<R>(DesignatedMode, 4221, {.label = 1125}), &F::OnDesignatedModeChange));
                rows.push_back(OwnList<R>(DesignatedChannel, 4222, {.label = 1273}));
                const int texts[ScanTimeCount] = {4225, 4226, 4227, 4228};
                const int labels[ScanTimeCount] = {1265, 1266, 1272, 1270};
                for (int t = 0; t < ScanTimeCount; ++t) {
                    const ScanTime& range = ScanTimeOf(t);
                    rows.push_back(Acting<F>(OwnEdit<R>(Time[t], texts[t],
                                                        {.label = labels[t],
                                                         .spin = TimeSpin[t],
                                                         .maxLength = 4,
                                                         .lo = range.lo,
                                                         .hi = range.hi,
                                                         .step = range.step}),
                                             [t](F& f) { f.OnTimeFocusLost(t); }));
                }
                const int captions[10] = {4247, 4229, 4230, 4231, 4232, 4233, 4234, 4235, 4236, 4237};
                for (int i = 0; i < 10; ++i)
                    rows.push_back(OwnCheck<R>(Switch[i], captions[i]));
                return rows;
            },
        .nameLabelText = 4200,
        .nameLabelId = 1061,
        .setUp = [](CRecordStripPage& page) { page.Rules<F>().SetControlTexts(); },
    };
}
