#pragma once
// Rules of the repeater's fan, dial plan and accessory pages on their form models. Corrections
// run when an edit is left and in the store, never while the user types.

#include "core/repeater/repeatersettings.h"

#include <QString>
#include <QStringView>
#include <cstdint>

class CFormModel;

// Fan page controls.
inline constexpr int kFanStartEdit = 3481;
inline constexpr int kFanStopEdit = 3482;
inline constexpr int kFanAmpEdit = 3480;
inline constexpr int kFanSwrEdit = 3483;
inline constexpr int kFanModeList = 3577;
// The fan modes as the document stores them.
inline constexpr uint32_t kFanAlwaysOn = 0;
inline constexpr uint32_t kFanByTemperature = 1;

// Brings the changed temperature into its range, then moves the others until fan stop < fan start
// < amplifier threshold; changedId is one of the three temperature edits.
void OrderFanTemperatures(REPEATER_FAN_INFO& fan, int changedId);
// The same on the three edits; edits the rule changes count as the user's.
void ApplyFanOrder(CFormModel& form, int changedId);
// Digits and "." only; an empty text is no SWR.
bool IsSwrText(QStringView text);
// The two modes sorted by their texts, each entry's data its stored code, so the stored value
// keeps its meaning in every language.
void FillFanModes(CFormModel& form);
// A stored mode the list does not offer shows as temperature control (as a load: nothing is
// written unless the user chooses).
void ShowFanMode(CFormModel& form, int32_t stored);

// Accessory gains: shown in dB, stored + 42; every store keeps the byte in range.
inline constexpr int kGainMin = -42;
inline constexpr int kGainMax = 20;
uint8_t StoredGain(int64_t shownDb);

// A dotted quad of four decimal parts 0..255; false leaves *address alone.
bool ParseDottedQuad(QStringView text, uint32_t* address);
