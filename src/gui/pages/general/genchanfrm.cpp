#include "gui/pages/general/genchanfrm.h"

#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"

using namespace GenChanIds;

CGenChanFrm::CGenChanFrm(QWidget* parent) : CGenFormPage(QStringLiteral("CGenChanFrm"), 802, 92011, parent) {}

CGenChanFrm::~CGenChanFrm() = default;

std::vector<FormItem> CGenChanFrm::Controls() const
{
    using K = FormItemKind;
    return {
        {.kind = K::Group, .id = Group, .text = 802},
        {.kind = K::List, .id = Mode, .text = 838, .label = 1065},
        {.kind = K::List, .id = Zone[0], .text = 841, .label = 1068},
        {.kind = K::List, .id = Channel[0], .text = 842, .label = 1028},
        {.kind = K::List, .id = Zone[1], .text = 844, .label = 1070},
        {.kind = K::List, .id = Channel[1], .text = 845, .label = 1071},
        {.kind = K::List, .id = Zone[2], .text = 847, .label = 1038},
        {.kind = K::List, .id = Channel[2], .text = 848, .label = 1040},
        {.kind = K::Check, .id = Option, .text = 837},
        {.kind = K::Edit, .id = OptionValue, .text = 839, .label = 1066, .spin = OptionSpin, .maxLength = 3},
        {.kind = K::CloseButton, .id = Close, .text = 90008},
        {.kind = K::HelpButton, .id = Help, .text = 90040},
    };
}

void CGenChanFrm::SetControlTexts()
{
    m_rules =
        std::make_unique<CGenChanForm>(Form(), *g_pMachineData, [](int text) { theUi.ShowMessage(text); });
    m_rules->SetControlTexts();
    SetSpinRange(OptionSpin, 0, 255, 1);
    On(Mode, [this] { m_rules->OnModeChange(); });
    On(Option, [this] { m_rules->OnOptionClick(); });
    for (int pair = 0; pair < 3; ++pair) {
        On(Zone[pair], [this, pair] { m_rules->OnZoneChange(pair); });
        On(Channel[pair], [this, pair] { m_rules->OnChannelChange(pair); });
    }
}

void CGenChanFrm::LoadFromImage()
{
    m_rules->LoadFromImage();
}

void CGenChanFrm::SaveToImage()
{
    if (m_rules)
        m_rules->SaveToImage();
}

void CGenChanFrm::FillZoneChannelCombos()
{
    if (m_rules)
        m_rules->FillZoneChannelCombos();
}
