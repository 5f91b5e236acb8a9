#pragma once
// The small general-settings pages: key lock, battery save, temperature protection, lone worker
// and VOX. Each is a table of rows over one block plus the rule that ties its controls together;
// the rules work on the form model alone.

#include "core/model/machinetables.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <vector>

namespace KeyLockIds {
constexpr int AutoLock = 1283;
constexpr int Time = 1866;
constexpr int TimeLabel = 1202;
} // namespace KeyLockIds

namespace BatterySaveIds {
constexpr int Mode = 1068;
constexpr int Time = 1117;
constexpr int TimeSpin = 1118;
constexpr int TimeLabel = 1876;
} // namespace BatterySaveIds

namespace TemperatureIds {
constexpr int Protection = 3487;
constexpr int Close = 1066;
} // namespace TemperatureIds

namespace LoneWorkerIds {
constexpr int Backup = 1165;
constexpr int PreAlert = 1179;
constexpr int ResponseTime = 1185;
constexpr int ReminderTime = 1186;
constexpr int ReminderSpin = 1187;
constexpr int ReminderLabel = 1177;
constexpr int InquireTime = 1167;
constexpr int InquireSpin = 1168;
constexpr int InquireLabel = 1166;
} // namespace LoneWorkerIds

namespace VoxIds {
constexpr int Vox = 1027;
constexpr int Cancel = 1028;
constexpr int ProceedTone = 1029;
constexpr int NoVoxWhenRx = 1030;
constexpr int GainLevel = 1019;
constexpr int GainLabel = 1020;
constexpr int KeepTime = 1097;
constexpr int KeepSpin = 1078;
constexpr int KeepLabel = 1024;
} // namespace VoxIds

// Key lock: the lock time is one of four numbers, offered only while the auto lock is on.
std::vector<PageControl<GEN_MISC_INFO>> KeyLockTable();
void KeyLockSetUp(CFormModel& form);
void KeyLockRule(CFormModel& form);

// Battery save: the time (stored in units of 5 s) counts only for a mode other than the first.
std::vector<PageControl<GEN_MISC_INFO>> BatterySaveTable();
void BatterySaveSetUp(CFormModel& form);
void BatterySaveRule(CFormModel& form);

std::vector<PageControl<GEN_MISC_INFO>> TemperatureTable();

// Lone worker: the reminder time counts only with the pre-alert on; the inquiry pre-alert time
// is kept but never offered.
std::vector<PageControl<MAN_DOWN_INFO>> LoneWorkerTable();
void LoneWorkerSetUp(CFormModel& form);
void LoneWorkerRule(CFormModel& form);

// VOX: the options count only with the switch on; switching it on sets "no VOX while receiving"
// (userClick), a load only enables.
std::vector<PageControl<GEN_VOX_INFO>> VoxTable();
void VoxSetUp(CFormModel& form);
void VoxRule(CFormModel& form, bool userClick);
// No channel keeps VOX without the radio-wide switch: clears the VOX flag of every channel in
// use; free records keep their bytes. Returns how many flags it cleared.
int ClearChannelVox(CMachineTables& image);
