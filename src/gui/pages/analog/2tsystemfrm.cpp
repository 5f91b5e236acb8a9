#include "gui/pages/analog/2tsystemfrm.h"

#include "gui/app/ufui.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subtabctrl.h"

#include <QEvent>

using namespace TwoToneSystemIds;

C2TSystemFrm::C2TSystemFrm(const PageContext& context) : CRecordStripPage(context) {}

std::unique_ptr<CRecordStripForm> C2TSystemFrm::MakeRules(CFormModel& form, CMachineData& image)
{
    return std::make_unique<CTwoToneSystemForm>(form, image);
}

std::vector<FormItem> C2TSystemFrm::OwnControls() const
{
    using K = FormItemKind;
    std::vector<FormItem> items = {
        {.kind = K::Group, .id = 1927, .text = 2611},
        {.kind = K::Edit, .id = IDC_NAME, .text = 2612, .label = IDC_NAME_LABEL, .maxLength = 16}};
    for (int k = 0; k < 6; ++k)
        items.push_back({.kind = K::Edit,
                         .id = kValues[k],
                         .text = 2613 + k,
                         .label = kValueLabels[k],
                         .spin = kValueSpins[k],
                         .maxLength = k == 5 ? 3 : 4});
    items.push_back({.kind = K::List, .id = IDC_CHOICE, .text = 2619, .label = IDC_CHOICE_LABEL});
    items.push_back({.kind = K::Check, .id = IDC_FLAG1, .text = 2620});
    items.push_back({.kind = K::Check, .id = IDC_FLAG2, .text = 2621});
    items.push_back({.kind = K::Check, .id = IDC_FLAG3, .text = 2622});
    return items;
}

void C2TSystemFrm::SetUpOwn()
{
    Tabs()->setUsesScrollButtons(false);
    for (int k = 0; k < 6; ++k) {
        const auto& r = CTwoToneSystemForm::kRanges[k];
        SetSpinRange(kValueSpins[k], r.lo, r.hi, r.step);
    }
    if (auto* d = qobject_cast<CSubEdit*>(ControlWidget(kValues[3])))
        d->SetAllowedChars(QStringLiteral("0123456789") + theUi.DecimalSep(), true);
    if (QWidget* name = ControlWidget(IDC_NAME))
        name->installEventFilter(this);
    On(IDC_NAME, [this] { Act([this] { static_cast<CTwoToneSystemForm&>(Rules()).OnNameEdited(); }); });
}

bool C2TSystemFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == ControlWidget(IDC_NAME))
        static_cast<CTwoToneSystemForm&>(Rules()).OnNameFocus();
    return CRecordStripPage::eventFilter(watched, event);
}
