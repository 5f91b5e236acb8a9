#pragma once
// The MPT1327 timers and counters pages: one byte of a 16-byte block of the working copy per
// edit, each kept in its spin's range when the edit loses the focus; the timers page adds the two
// CLIM lists, whose entry index is the byte.

#include "core/model/records_mpt.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <QStringList>

namespace MptTimers {

constexpr int kClimEntries = 254;
constexpr int IDC_CLIM = 3500;
constexpr int IDC_CLIME = 1068;

std::vector<PageControl<MPT_SYSTEM_INFO>> TimerTable();
std::vector<PageControl<MPT_SYSTEM_INFO>> CounterTable();
// The 254 entries of a CLIM list: off, 5..13 in one unit, 10..253 in another.
const QStringList& ClimEntries();
// Timer labels: the name and the unit text.
void SetUpTimers(CFormModel& form);

} // namespace MptTimers
