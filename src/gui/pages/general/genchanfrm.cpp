/*
 * Binds the channel options block to a form whose rules live in CGenChanForm; the page only
 * forwards control events to it and supplies the message display.
 */
#include "gui/pages/general/genchanfrm.h"

#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"

using namespace GenChanIds;

CGenChanFrm::CGenChanFrm(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> GEN_CHAN_INFO& { return d.m_generalSettings.Chan; }),
      m_rules(
          std::make_unique<CGenChanForm>(Form(), context.image, [](int text) { theUi.ShowMessage(text); }))
{
}

CGenChanFrm::~CGenChanFrm() = default;

void CGenChanFrm::DeclareParts(CPageSnapshot& parts)
{
    // The base adds the general-settings area; without this call the snapshot would hold the zones
    // and channels only.
    CGenFormPage::DeclareParts(parts);
    // The lists name zones and their channels.
    parts.Add(Image().m_zones);
    parts.Add(Image().m_channels);
}

void CGenChanFrm::SetUpRules()
{
    m_rules->SetControlTexts();
    On(Mode, [this] { m_rules->OnModeChange(); });
    On(Option, [this] { m_rules->OnOptionClick(); });
    for (int pair = 0; pair < 3; ++pair) {
        // The pair index is captured by value because the handlers run after the loop has ended.
        On(Zone[pair], [this, pair] { m_rules->OnZoneChange(pair); });
        On(Channel[pair], [this, pair] { m_rules->OnChannelChange(pair); });
    }
}
