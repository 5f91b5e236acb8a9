#include "gui/pages/general/calllistfrm.h"

#include "core/general/calllistsource.h"
#include "core/model/machinedata.h"
#include "gui/pages/pageregistry.h"

#include <QPushButton>

CCallListFrm::CCallListFrm(const PageContext& context) : CGridPage(context.registration)
{
    auto source = std::make_unique<CCallListSource>(context.image, context.model.signalSystem);
    const CCallListSource* calls = source.get();
    SetRecordSource(std::move(source));
    GridColumn kind;
    kind.header = 1434;
    kind.widthTwips = 1200;
    kind.text = [calls](int slot) { return CCallListSource::KindText(calls->KindOf(slot)); };
    GridColumn name;
    name.header = 2261;
    name.widthTwips = 2200;
    name.text = [calls](int slot) { return calls->Name(slot); };
    SetColumns({kind, name});
}

void CCallListFrm::OnInitialUpdate()
{
    CGridPage::OnInitialUpdate();
    // An overview: nothing to add, delete or cancel; OK closes it.
    AddButton()->hide();
    DeleteButton()->hide();
    for (int id : {kCancelId, kHelpId})
        if (auto* b = findChild<QPushButton*>(QString::number(id)))
            b->hide();
}
