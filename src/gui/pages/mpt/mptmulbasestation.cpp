#include "gui/pages/mpt/mptmulbasestation.h"

#include "core/model/machinedata.h"
#include "gui/pages/mpt/mptpageclose.h"

using namespace MptSystemIds;

CMptMulBaseStation::CMptMulBaseStation(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> MPT_NETWORK_LIST_INFO& { return d.m_mptNetworks; })
{
}

void CMptMulBaseStation::OnInitialUpdate()
{
    // No other page may keep a view of the working copy while this one can switch it.
    CloseMptPages(Image(), this);
    CRecordFormPage::OnInitialUpdate();
}

void CMptMulBaseStation::SetUpRules()
{
    MptSystems::SetUp(Form());
    for (int n = 0; n < MPT_SYSTEMS; ++n)
        On(kInUse[n], [this, n] { onInUse(n); });
    On(IDC_CURRENT, [this] {
        if (Form().SelData(IDC_CURRENT) == kNoSelection)
            return;
        Record().CurrentIndex = uint8_t(Form().SelData(IDC_CURRENT));
        SwitchToCurrent();
    });
}

void CMptMulBaseStation::RulesAfterLoad()
{
    MptSystems::AfterLoad(Form(), Record());
}

void CMptMulBaseStation::onInUse(int n)
{
    if (!MptSystems::OnInUseClicked(Form(), Record(), n))
        return;
    // The working copy follows the combo when its own system was unticked.
    if (!Form().IsChecked(kInUse[n]) && Image().MptSystemIndex() == n)
        SwitchToCurrent();
}

void CMptMulBaseStation::SwitchToCurrent()
{
    const int index = Record().CurrentIndex;
    if (index >= MPT_SYSTEMS || index == Image().MptSystemIndex())
        return;
    CloseMptPages(Image(), this);
    MptSystems::SwitchTo(Image(), index);
}
