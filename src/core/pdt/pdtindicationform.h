#pragma once
// The PDT indications page: 20 on/off switches, switch n in byte n of the block. Switch 0 locks
// switches 1..11 while it is on; switch 12 is the master of 13..17; switch 18 governs 19. Rules
// run by a load only enable and disable: a stored sub-selection is shown and kept as stored.

#include "core/model/records_pdt.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

namespace PdtIndication {

constexpr int kSwitches = 20;
constexpr int kFirstCheck = 1928; // switch n is check box 1928 + n
constexpr int IDC_LOCK = kFirstCheck;
constexpr int IDC_GROUP = kFirstCheck + 12;
constexpr int IDC_DEPENDENT_MASTER = kFirstCheck + 18;
constexpr int IDC_DEPENDENT = kFirstCheck + 19;

std::vector<PageControl<PDT_PAGE_BLOCKS>> Table();

// After a load: what the stored switches enable.
void RulesAfterLoad(CFormModel& form);
// The user's clicks.
void OnLock(CFormModel& form);
void OnGroup(CFormModel& form);
void OnGroupItem(CFormModel& form);
void OnDependentMaster(CFormModel& form);

} // namespace PdtIndication
