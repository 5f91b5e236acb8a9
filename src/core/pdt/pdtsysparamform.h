#pragma once
// The PDT system parameters page over the 48-byte system block: timers, two bytes of option
// bits, the protocol version (sub-types 50 and 52), the optimisation of available base stations
// (sub-types 18 and 20), the alias options and the dynamic reorganisation hang time.

#include "core/model/modelstate.h"
#include "core/model/records_pdt.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <QStringList>

namespace PdtSysIds {
enum : int {
    IDC_TIMER1 = 1998,
    IDC_TIMER1_SPIN = 1999,
    IDC_TIMER2 = 1087,
    IDC_TIMER2_SPIN = 1042,
    IDC_TIMER3 = 1088,
    IDC_TIMER4 = 1090,
    IDC_VALUE11 = 1099,
    IDC_VALUE14 = 2001,
    IDC_VALUE21 = 2005,
    IDC_HANG_TIME = 2008,
    IDC_HANG_TIME_SPIN = 2009,
    IDC_TIMER16 = 3759,
    IDC_TIMER16_LABEL = 3758,
    IDC_TIMER16_SPIN = 3760,
    IDC_MODE = 3524,
    IDC_MODEL_CODE = 3663,
    IDC_PROTOCOL = 1104,
    IDC_PROTOCOL_LABEL = 1105,
    IDC_EXCLUSIVE_A = 3473,
    IDC_EXCLUSIVE_B = 3485,
    IDC_OPTION_1103 = 1103,
    IDC_OPTIMISE = 3859,
    IDC_SPEAKER_ALIAS = 3716,
    IDC_ALIAS_SYNC = 3879,
    IDC_ADD_CONTACTS = 3880,
    IDC_ALIAS_PRIORITY = 3878,
    IDC_HIDDEN_8 = 1027,
    IDC_HIDDEN_9 = 1028,
};
} // namespace PdtSysIds

namespace PdtSys {

// Sub-types 50 and 52 show the protocol version; 18 and 20 the base-station optimisation.
bool ProtocolSubType(const ModelState& m);
bool OptimiseSubType(const ModelState& m);

// The spin lists of the two 10-second timers and of the hang time; the first entry is the "off"
// text that stores 0.
QStringList TimerList();
QStringList HangTimeList();
// Edit 2001 on leaving: up to 600, or 999.
int CheckValue14(int typed);

std::vector<PageControl<PDT_SYSTEM_PARAM_INFO>> Table();
// Entries and what the model and sub-type show and allow.
void SetUp(CFormModel& form, const ModelState& model);
// After a load: one of two exclusive options shown, the alias-priority rule.
void RulesAfterLoad(CFormModel& form);
// The user checked one of the two exclusive options.
void OnExclusive(CFormModel& form, int clicked);
// The user chose an alias priority (also after a load, as shown only).
void OnAliasPriority(CFormModel& form);
// The user left edit 2001.
void OnValue14(CFormModel& form);

} // namespace PdtSys
