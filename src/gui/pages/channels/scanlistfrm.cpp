#include "gui/pages/channels/scanlistfrm.h"

#include "core/config/globals.h"
#include "core/model/machinedata.h"

CScanListFrm::CScanListFrm(const PageContext& context) : CRecordStripPage(context) {}

std::unique_ptr<CRecordStripForm> CScanListFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CScanListForm>(form, image, image.Model().modelName);
}

std::vector<FormItem> CScanListFrm::OwnControls() const
{
    using K = FormItemKind;
    using namespace ScanIds;
    std::vector<FormItem> items = {
        {.kind = K::Label, .id = 1058, .text = 4201},
        {.kind = K::Label, .id = Priority[0]},
        {.kind = K::Button, .id = SetPriority[0], .text = 4262},
        {.kind = K::Label, .id = 1059, .text = 4202},
        {.kind = K::Label, .id = Priority[1]},
        {.kind = K::Button, .id = SetPriority[1], .text = 4263},
        {.kind = K::List, .id = QtMode, .text = 4246, .label = 1268},
        {.kind = K::List, .id = Option, .text = 4220, .label = 1269},
        {.kind = K::List, .id = DesignatedMode, .text = 4221, .label = 1125},
        {.kind = K::List, .id = DesignatedChannel, .text = 4222, .label = 1273},
        {.kind = K::Edit,
         .id = Time[ScanTimeA],
         .text = 4225,
         .label = 1265,
         .spin = TimeSpin[ScanTimeA],
         .maxLength = 4},
        {.kind = K::Edit,
         .id = Time[ScanTimeB],
         .text = 4226,
         .label = 1266,
         .spin = TimeSpin[ScanTimeB],
         .maxLength = 4},
        {.kind = K::Edit,
         .id = Time[ScanTimeC],
         .text = 4227,
         .label = 1272,
         .spin = TimeSpin[ScanTimeC],
         .maxLength = 4},
        {.kind = K::Edit,
         .id = Time[ScanTimeD],
         .text = 4228,
         .label = 1270,
         .spin = TimeSpin[ScanTimeD],
         .maxLength = 4},
    };
    const int captions[10] = {4247, 4229, 4230, 4231, 4232, 4233, 4234, 4235, 4236, 4237};
    for (int i = 0; i < 10; ++i)
        items.push_back({.kind = K::Check, .id = Switch[i], .text = captions[i]});
    return items;
}

void CScanListFrm::SetUpOwn()
{
    using namespace ScanIds;
    scan().SetControlTexts();
    for (int t = 0; t < ScanTimeCount; ++t) {
        const ScanTime& range = ScanTimeOf(t);
        SetSpinRange(TimeSpin[t], range.lo, range.hi, range.step);
        On(Time[t], [this, t] { Act([this, t] { scan().OnTimeFocusLost(t); }); });
    }
    On(DesignatedMode, [this] { Act([this] { scan().OnDesignatedModeChange(); }); });
    for (int which = 0; which < 2; ++which)
        On(SetPriority[which], [this, which] { Act([this, which] { scan().OnSetPriority(which); }); });
}
