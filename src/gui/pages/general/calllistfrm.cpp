/*
 * Fills a read-only grid with two columns, call kind and name, computed per slot from a record
 * source.
 */
#include "gui/pages/general/calllistfrm.h"

#include "core/general/calllistsource.h"
#include "core/model/machinedata.h"
#include "gui/pages/gridcolumns.h"
#include "gui/pages/pageregistry.h"

CCallListFrm::CCallListFrm(const PageContext& context) : CGridPage(context.registration)
{
    auto source = std::make_unique<CCallListSource>(context.image, context.model.signalSystem);
    // Taken before the move empties source, because the column callbacks below still read from the
    // object.
    const CCallListSource* calls = source.get();
    SetRecordSource(std::move(source));
    GridColumn kind = GridCol::Headed({1434, 1200}, GridEditor::None);
    kind.text = [calls](int slot) { return CCallListSource::KindText(calls->KindOf(slot)); };
    GridColumn name = GridCol::Headed({2261, 2200}, GridEditor::None);
    name.text = [calls](int slot) { return calls->Name(slot); };
    SetColumns({kind, name});
}
