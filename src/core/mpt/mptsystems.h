#pragma once
// The six stored MPT1327 systems and the working copy: which systems are in use, their names,
// and the switch that stores the working copy into its system and loads another one. The system
// selection page's rules run on the form model.

#include "core/model/records_mpt.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <QString>

class CMachineData;

namespace MptSystemIds {
constexpr int kInUse[MPT_SYSTEMS] = {1283, 1284, 1285, 1286, 1287, 1288};
constexpr int kName[MPT_SYSTEMS] = {3620, 3621, 3623, 3625, 3627, 3629};
constexpr int kNameLabel[MPT_SYSTEMS] = {3619, 3622, 3624, 3626, 3628, 3630};
constexpr int IDC_CURRENT = 3632;
constexpr int IDC_CURRENT_LABEL = 3631;
} // namespace MptSystemIds

namespace MptSystems {

using L = MPT_NETWORK_LIST_INFO;

// "NetWork 1" .. "NetWork 6".
QString DefaultName(int system);
// The working copy into its stored system, then system index into the working copy; the list's
// current index names it. False (nothing copied) when the working copy already holds it.
bool SwitchTo(CMachineData& image, int index);

std::vector<PageControl<L>> Table();
// Captions of the in-use boxes.
void SetUp(CFormModel& form);
// The combo offers the systems in use; the entry of current (else the first) is selected.
void FillSystemList(CFormModel& form, int current);
// After a load: labels and names follow the boxes, the combo the systems in use.
void AfterLoad(CFormModel& form, const L& list);
// A click on the in-use box of system n (0-based): the last system in use stays ticked
// (false). A newly ticked system takes its default name; an unticked one loses its name and,
// when the list's current system was it, the list's current index becomes the first other
// system in use.
bool OnInUseClicked(CFormModel& form, L& list, int n);

} // namespace MptSystems
